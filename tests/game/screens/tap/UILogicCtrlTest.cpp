/*
 * Drives the tap logic through game events and reads its effects off the loading window, the
 * player record and the files on disk. SetUp writes a save with two started pictures, loads it
 * through the data manager, creates the logic and then records two kinds of event in order. Tests
 * send a tap or a detail exit and compare that record with the state of the window. The order in
 * SetUp matters: folders before files, the save before the load, and the logic before the first
 * dispatched event.
 */
#include "game/screens/tap/UILogicCtrl.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/scene/Camera.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/paintview/view/Panel_Loading.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "server/Files.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/support/PackedTemplates.h"

namespace pv::test {
namespace {

using Reason = GameEventArgs::DetailViewExitArgs::DetailViewExitReason;

/// The tap logic with the real loading window and player record; what follows a tap is read off the game events.
class UILogicCtrlTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        for (const auto& folder : GamePathDefine::AllFolderPaths())
            std::filesystem::create_directories(folder);
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        UIManager::Instance();
        // Two started pictures, each with its step file and both of its videos.
        ASSERT_TRUE(server::WriteTextFile(Under("/PlayerSave/PlayerDataProxy.dat"),
                                          R"({"myPictures": [{"picNameID": "cat", "paintProgress": 0.5},
                                                             {"picNameID": "dog", "paintProgress": 0.2}]})"));
        // Three files are made per picture, and their paths are kept in made, so a test can check
        // that exactly these are gone or still there.
        for (const std::string name : {"cat", "dog"})
            for (const std::string& file :
                 {GamePathDefine::GetPicSaveDataPath(name), GamePathDefine::GetVideoCachePath(name + ".mp4"),
                  GamePathDefine::GetVideoCachePath(name + "_wm.mp4")}) {
                ASSERT_TRUE(engine::WriteFileAtomic(file, engine::Bytes{1, 2, 3}, false));
                made[name].push_back(file);
            }
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<PlayerDataProxy>());
        engine::RoutineHost host;
        // The passes build on one another: load, then decode, then parse. No frame is stepped
        // before the check below, so each routine has to finish within StartRoutine.
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            host.StartRoutine((data.*pass)());
        ASSERT_TRUE(DataHelper::GetMyPic("cat"));
        // Tests that only dispatch events never name the logic themselves, so it is brought to
        // life here.
        UILogicCtrl::Instance();
        // Each handler notes the event and, at that same moment, whether the loading window is up.
        // Both vectors grow together, so loadingShownAt[i] belongs to events[i].
        for (GameEventType type : {GameEventType::Paint_UI_StartGame_, GameEventType::Data_AfterDeletePicture_})
            GameEventManager::RegistEvent(type, EventHandler::Bind(m_Owner, [this, type](const std::any&) {
                                              events.push_back(type);
                                              loadingShownAt.push_back(Loading());
                                          }));
    }
    void TearDown() override {
        engine::Templates::SetSource({});
        CoreTest::TearDown();
    }

    // Makes a fresh object on each call, so two pictures of the same name share nothing but that
    // name and what the game has stored under it.
    static std::shared_ptr<NormalPicture> Picture(const std::string& name, bool locked = false) {
        auto picture = std::make_shared<NormalPicture>();
        picture->SetPicName(name);
        if (locked) picture->SetUnlockType(PicUnlockType::Video);
        return picture;
    }
    static void Tap(std::shared_ptr<IPicData> picture) {
        GameEventManager::DispatchEvent(
            GameEventType::UI_PictureItemClick_,
            GameEventArgs::PictureItemClickArgs{std::move(picture), std::make_shared<HVAEnterGameCustomData>()});
    }
    static bool Loading() { return UIManager::Instance().IsWindowShown<Panel_Loading>(); }
    // Stands in for the detail window closing: only the exit reason and the picture's name reach
    // the logic, and no real window is needed.
    static void ExitDetail(Reason reason, const std::string& name) {
        GameEventArgs::DetailViewExitArgs exit;
        exit.exitReason = reason;
        exit.picData = Picture(name);
        GameEventManager::DispatchEvent(GameEventType::UI_DetailViewExit_, exit);
    }

    std::vector<GameEventType> events;
    std::vector<bool> loadingShownAt;
    std::map<std::string, std::vector<std::string>> made;

private:
    // Declared last and therefore destroyed first, before the vectors that the handlers bound to
    // it write into.
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

TEST_F(UILogicCtrlTest, ANewPictureOpensTheLoadingWindowWhichStartsItOnceShown) {
    Tap(Picture("fox"));
    EXPECT_EQ(CGameSettings::picName, "fox");
    EXPECT_TRUE(Loading());
    EXPECT_TRUE(events.empty()); // the start waits for the window's entry
    // One second's worth of frames lets the window finish its entry, after which the start event
    // is expected exactly once.
    Step(60);
    ASSERT_EQ(events, std::vector{GameEventType::Paint_UI_StartGame_});
    EXPECT_EQ(UIAdLogicCtrl::Instance().adPicName, "fox");
}

TEST_F(UILogicCtrlTest, TapsWithoutAPictureOrOnALockedPictureWithoutAnAdOpenNothing) {
    // The payload is a std::any, so a wrong type has to be noticed by the receiver. The next two
    // taps carry the right type, but one has default arguments and the other an empty name.
    GameEventManager::DispatchEvent(GameEventType::UI_PictureItemClick_, std::string("not a tap"));
    GameEventManager::DispatchEvent(GameEventType::UI_PictureItemClick_, GameEventArgs::PictureItemClickArgs{});
    Tap(Picture(""));
    // No network for the unlocking ad: the picture stays locked.
    Tap(Picture("owl", true));
    // Frames are run before checking, so that an opening or a start that merely came late would
    // also be caught.
    Step(60);
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(DataHelper::IsPicHasWatchedUnlockVideo("owl"));
}

TEST_F(UILogicCtrlTest, AWatchedUnlockingAdRecordsTheUnlockAndEntersTheLoadingWindow) {
    // Called directly with a success, so the test needs no ad network.
    UILogicCtrl::Instance().OnWatchADSuccessToUnlockLevel(true, Picture("owl", true), nullptr);
    EXPECT_TRUE(DataHelper::IsPicHasWatchedUnlockVideo("owl"));
    // Asks with a new object that is itself still marked as locked, so the notLock answer has to
    // come from the stored unlock and not from a change to the picture passed above.
    EXPECT_EQ(DataHelper::GetPicUnlokData(Picture("owl", true)).unlockType, PictureUnlockData::UnlockType::notLock);
    EXPECT_TRUE(Loading());
}

TEST_F(UILogicCtrlTest, RestartAndDeleteDropTheProgressAndItsVideosAndOnlyRestartOpensThePicture) {
    struct Case {
        Reason reason;
        const char* picture;
    };
    // Delete has to run first: Restart leaves the loading window open and nothing in the loop
    // closes it, so the reverse order would fail the Delete case. Each case has its own picture
    // because the first run removes the record and the files.
    for (const Case c : {Case{Reason::Delete, "dog"}, Case{Reason::Restart, "cat"}}) {
        SCOPED_TRACE(c.picture);
        events.clear();
        loadingShownAt.clear();
        ExitDetail(c.reason, c.picture);

        EXPECT_FALSE(DataHelper::GetMyPic(c.picture));
        for (const std::string& file : made[c.picture])
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
        // An assert and not an expect, since the next lines read element 0 of both vectors.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], GameEventType::Data_AfterDeletePicture_);
        EXPECT_FALSE(loadingShownAt[0]); // the lists hear of it before the picture opens again
        EXPECT_EQ(Loading(), c.reason == Reason::Restart);
    }
}

TEST_F(UILogicCtrlTest, ClosingTheDetailWindowChangesNothing) {
    ExitDetail(Reason::ClickExit, "cat");
    EXPECT_TRUE(DataHelper::GetMyPic("cat"));
    // The same three files that Restart removes for this picture must outlive a plain exit.
    for (const std::string& file : made["cat"])
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace pv::test
