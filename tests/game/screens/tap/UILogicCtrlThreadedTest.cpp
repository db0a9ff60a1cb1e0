#include <gtest/gtest.h>

#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/paint/model/GridCoreData.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/paintview/view/Panel_Loading.h"
#include "game/screens/detail/Panel_PaintDetail.h"
#include "game/screens/tap/UILogicCtrl.h"
#include "tests/game/paint/QuartersPicture.h"
#include "tests/game/paintview/playback/PlaybackTestSupport.h"

namespace pv::test {
namespace {

/// The tap logic over a real detail window whose replay is processed on the paint worker.
class UILogicCtrlThreaded : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        UIManager::Instance();
        ASSERT_TRUE(server::WriteTextFile(Under("/PlayerSave/PlayerDataProxy.dat"),
                                          R"({"myPictures": [{"picNameID": "quarters", "paintProgress": 0.5}]})"));
        DataManager::Instance().AddData(std::make_unique<PlayerDataProxy>());
        UseCatalogue({{"quarters", QuartersPackage()}});
        SaveSteps("quarters", {0, 1});
        UILogicCtrl::Instance();
    }
    static std::shared_ptr<NormalPicture> Picture(const std::string& name) {
        auto picture = std::make_shared<NormalPicture>();
        picture->SetPicName(name);
        return picture;
    }
};

// A locked picture is tapped, and while its ad is on its way a painted one opens in the detail window, whose replay
// takes the picture grid. Once the ad is watched, the locked picture's loading must find the grid free.
TEST_F(UILogicCtrlThreaded, AnAdWatchedWhileADetailWindowReplaysClosesItAndFreesThePictureGrid) {
    Panel_PaintDetail::ShowView(Picture("quarters"), std::make_shared<HVAEnterGameCustomData>());
    ASSERT_TRUE(FramesUntil([] { return PaintPlaybackHelper::GetPlaybackTxtureData() != nullptr; }));
    ASSERT_TRUE(GridCoreData::Current()) << "the replay holds the grid";

    auto locked = Picture("owl");
    locked->SetUnlockType(PicUnlockType::Video);
    UILogicCtrl::Instance().OnWatchADSuccessToUnlockLevel(true, locked, nullptr);

    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Loading>());
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_PaintDetail>());
    EXPECT_FALSE(GridCoreData::Current()) << "the picture's own processing would wait for it for ever";
}

} // namespace
} // namespace pv::test
