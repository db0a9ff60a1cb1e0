/*
 * Checks DataHelper's static functions in three situations: before any registry exists, with sizes
 * passed in as plain numbers, and with a loaded player proxy behind them. The click stamp is a
 * static that outlives a test, so the fixture sets it back to 0 and At then steps game time to the
 * second a test needs. The last test changes one picture's state step by step, so its checks
 * depend on their order.
 */
#include "game/core/data/DataHelper.h"

#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/util/GameUtil.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

class DataHelperTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        DataHelper::lastGlobalClickTime = 0;
    }
    // Steps in slices of at most 0.05 s and shortens the last one to land on the target, so 1.0 to
    // 1.3 takes about six steps. The 1e-4 tolerance keeps float rounding from leaving a sliver
    // that tiny steps never close. Time only moves forward, so a test must name rising seconds.
    static void At(float seconds) {
        test::StepUntil([seconds] { return engine::Time::time() + 1e-4f >= seconds; },
                        [seconds] { Step(1, std::min(0.05f, seconds - engine::Time::time())); },
                        std::numeric_limits<long>::max());
    }
};

TEST_F(DataHelperTest, ListClicksCoolDownForHalfASecondOfGameTime) {
    EXPECT_FALSE(DataHelper::CheckAndSetClickGolalCD()) << "the stamp starts at 0";
    At(1.0f);
    EXPECT_TRUE(DataHelper::CheckAndSetClickGolalCD());
    At(1.3f);
    EXPECT_FALSE(DataHelper::CheckAndSetClickGolalCD());
    // 1.6 is 0.6 s after the accepted click at 1.0 but only 0.3 s after the refused one at 1.3, so
    // acceptance here proves that a refused click leaves the stamp alone.
    At(1.6f);
    EXPECT_TRUE(DataHelper::CheckAndSetClickGolalCD());
    EXPECT_TRUE(DataHelper::CheckAndSetClickGolalCD(0)) << "no cool-down: always accepted, and the stamp moves";
    At(1.9f);
    EXPECT_FALSE(DataHelper::CheckAndSetClickGolalCD());
}

TEST_F(DataHelperTest, FixedRulesAnswerWithoutData) {
    EXPECT_EQ(DataHelper::GetFullMonthString(2, false), "February");
    // A month outside 1 to 12 comes back as its number in text.
    EXPECT_EQ(DataHelper::GetFullMonthString(13, false), "13");
    EXPECT_EQ(DataHelper::GetFullMonthString(12, true), "December") << "no translation: the key";
    EXPECT_TRUE(DataHelper::PicClassIsLocked(0));
    EXPECT_TRUE(DataHelper::PicClassIsLocked(1000));
    EXPECT_FALSE(DataHelper::PicClassIsLocked(5));
    EXPECT_TRUE(DataHelper::IsDeepLinkSinglePic("Picture"));
    EXPECT_FALSE(DataHelper::IsDeepLinkSinglePic(""));
    EXPECT_FALSE(DataHelper::GetGenericPicData(""));
    EXPECT_FALSE(DataHelper::GetGenericPicData("fox")) << "no registry yet";
    // Asked after the lookups above, through the accessor that does not create an instance, so the
    // check cannot itself bring the registry to life.
    EXPECT_FALSE(DataManager::InstanceNotAutoCreate()) << "fallbacks do not create the registry";
    EXPECT_EQ(DataHelper::GetLocalizationText("ok"), "ok");
    EXPECT_EQ(DataHelper::GetCurrentLanguage(), "English");
}

TEST_F(DataHelperTest, TheBannerRoomHoldsTheAdsHeightBetweenItsBoundsPlusAMargin) {
    // The room is the bounded banner height plus 30: on a canvas of 2400, 100 is raised to 220 and
    // gives 250, 300 stays and gives 330, 500 is cut to 360 and gives 390. On a canvas of 1000 the
    // upper bound is 150, below the lower one: 100 still rises to 220, while 300 falls to 150 and
    // gives 180.
    const struct {
        float canvas, banner, room;
    } cases[] = {
        {2400, 100, 250}, {2400, 300, 330}, {2400, 500, 390}, // between 220 and 360
        {4000, 100, 280},                                     // a sixteenth of a tall canvas is more than 220
        {1000, 100, 250}, {1000, 300, 180},                   // a low canvas: the least room exceeds the most
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DataHelper::BannerRoom(c.canvas, c.banner), c.room) << c.canvas << " / " << c.banner;
    EXPECT_FLOAT_EQ(DataHelper::GetBannerHeight(), DataHelper::BannerRoom(GameUtil::GetUICanvasSize().y, 0))
        << "without ads the least room is kept";
}

TEST_F(DataHelperTest, APictureNeedsItsVideoOnlyWhileUnpaintedAndUnwatched) {
    std::filesystem::create_directories(Under("/PlayerSave/"));
    auto* player = &test::AddLoadedProxy<PlayerDataProxy>();
    auto locked = std::make_shared<NormalPicture>();
    NetData_GalleryPicture record;
    record.picName = "fox";
    record.picUnlockType = "1";
    locked->Copy(record);
    // Guards the premise: unless "1" reads as Video, the unlock checks below would say nothing
    // about videos.
    ASSERT_EQ(locked->GetPicUnlockType(), PicUnlockType::Video);
    EXPECT_EQ(DataHelper::GetPicUnlokData(locked).unlockType, PictureUnlockData::UnlockType::onlyVideo);
    DataHelper::AddWatchUnlockVideoPic("fox");
    EXPECT_EQ(DataHelper::GetPicUnlokData(locked).unlockType, PictureUnlockData::UnlockType::notLock);
    EXPECT_EQ(DataHelper::GetPicUnlokData(nullptr).unlockType, PictureUnlockData::UnlockType::notLock);

    auto info = std::make_shared<MyPictureInfo>();
    info->picNameID = "owl";
    static_cast<PlayerSaveData*>(player->GetSaveData())->AddPic(info);
    // The unlock type is still "1" and "owl" was never watched, so only the painted entry added
    // above can lift the lock.
    record.picName = "owl";
    locked->Copy(record);
    EXPECT_EQ(DataHelper::GetPicUnlokData(locked).unlockType, PictureUnlockData::UnlockType::notLock)
        << "a painted picture";
    DataHelper::DeletePicSaveData("owl", false, false);
    EXPECT_FALSE(DataHelper::IsPictureHasPainted("owl"));
}

} // namespace
} // namespace pv
