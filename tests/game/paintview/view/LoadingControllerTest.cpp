/*
 * Checks what the loading controller and the loading screen do in answer to game events, without
 * loading or painting a picture. The tests play the part of the engine: they dispatch start,
 * phase, finish and close events and move time on with Tick or Step. The fixture records the
 * progress values sent out in shown and the exit reasons in exits. Windows are then looked up in
 * the UI manager to see which are open. The controller has to exist before the first event, so
 * SetUp creates it.
 */
#include "game/paintview/view/LoadingController.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/control/UIBridge.h"
#include "game/paintview/view/Panel_Loading.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/home/GameMainWindow.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/PackedTemplates.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

using State = GameStartLoadStateManager::LoadState;

class LoadingControllerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        // Both are fetched just so that they exist; the controller can react only to events sent
        // after it was created.
        UIManager::Instance();
        LoadingController::Instance();
        // The same id that the tests put into their start events.
        CGameSettings::picName = "pic_7";
        GameEventManager::RegistEvent(
            GameEventType::Paint_UI_DisplayShowProcess_, EventHandler::Bind(m_Owner, [this](const std::any& args) {
                shown.push_back(std::any_cast<const GameEventArgs::Paint_UI_DisplayShowProcess&>(args).value);
            }));
        UIBridge::onBeforePaintViewExit.Add(engine::Delegate<void(const PaintViewExitArgs&)>::Bind(
            m_Owner, [this](const PaintViewExitArgs& exit) { exits.push_back(exit.exitReason); }));
    }
    void TearDown() override {
        UIBridge::onBeforePaintViewExit.Clear();
        // The paint view is counted by reference, so one hide may not close it. Repeating until
        // the count is 0 keeps a view left open by a failed test out of the next one.
        test::StepUntil([] { return Panel_PaintView::RefCount() == 0; }, [] { Panel_PaintView::HideView(); }, 100);
        engine::Templates::SetSource({});
        RuntimeTest::TearDown();
    }
    static void Tick(int frames, float seconds) {
        // Sends the update event with a made-up duration and no real waiting: Tick(20, 0.1f) is 2
        // seconds in 20 updates.
        for (int i = 0; i < frames; ++i)
            AppEventManager::DispatchEvent(AppEventType::Tick_Update_, seconds);
    }
    static void SendPhase(GameEventArgs::Paint_InitProcess::ProcessPhase phase) {
        GameEventManager::DispatchEvent(GameEventType::Paint_InitProcess_, GameEventArgs::Paint_InitProcess{phase});
    }

    std::vector<float> shown;
    std::vector<PaintViewExitArgs::ExitReason> exits;

private:
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

TEST_F(LoadingControllerTest, ProgressRunsToNineTenthsThenToTheEndOnceThePictureIsReady) {
    using Phase = GameEventArgs::Paint_InitProcess::ProcessPhase;
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_StartGame_,
                                    GameEventArgs::Paint_UI_StartGame("pic_7", nullptr));
    Tick(5, 0.1f);
    EXPECT_TRUE(shown.empty()); // nothing runs before the load starts
    SendPhase(Phase::LoadImageData);
    // Two seconds are ample to reach the holding point, where progress waits for the picture.
    Tick(20, 0.1f);
    ASSERT_FALSE(shown.empty());
    EXPECT_FLOAT_EQ(shown.back(), 0.9f);
    // The number of events is compared, not just the value: during another second at 0.9 nothing
    // may be sent at all.
    const std::size_t held = shown.size();
    Tick(10, 0.1f);
    EXPECT_EQ(shown.size(), held);

    SendPhase(Phase::ProcessTexture);
    GameEventArgs::Paint_InitFinish finish;
    finish.picNameID = "pic_7";
    // The finish event itself opens the paint view, so the window can be checked without running a
    // frame.
    GameEventManager::DispatchEvent(GameEventType::Paint_InitFinish_, finish);
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_PaintView>());
    EXPECT_EQ(UIManager::Instance().GetWindow<Panel_PaintView>()->PicNameID(), "pic_7");
    // A quarter of a second, 5 times 0.05, is enough for the last tenth.
    Tick(5, 0.05f);
    EXPECT_FLOAT_EQ(shown.back(), 1.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LoadingControllerTest, BackLeavesTheLoadingScreenOnlyBeforeProcessing) {
    // The check depends on its two arguments alone, so the cases need no events. Leaving is
    // allowed while idle or while something comes from the net, and a running process forbids it
    // whatever the state.
    struct Case {
        State state;
        bool processing;
        bool allowed;
    };
    const Case cases[] = {
        {State::Idle, false, true},
        {State::LoadingImageDataFromNet, false, true},
        {State::LoadingAPSceneAssetbundleFromNet, false, true},
        {State::StartLoadingImageData, false, false},
        {State::LoadingImageDataFromLocal, false, false},
        {State::LoadingAPSceneAssetbundleFromLocal, false, false},
        {State::ProcessingImageData, false, false},
        // Processing ended and the state was forgotten, but the paint view is about to open.
        {State::Idle, true, false},
    };
    // The loop sets no trace, so the state number and the flag are printed to tell which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(LoadingController::CheckIsStateCanExit(c.state, c.processing), c.allowed)
            << static_cast<int>(c.state) << " " << c.processing;
}

TEST_F(LoadingControllerTest, ClosingThePaintViewAsksTheEngineToLeaveAndReleasesTheView) {
    GameEventArgs::Paint_InitFinish finish;
    GameEventManager::DispatchEvent(GameEventType::Paint_InitFinish_, finish);
    // One finish event must open the view exactly once, or the single close below could not bring
    // the count back to 0.
    ASSERT_EQ(Panel_PaintView::RefCount(), 1);
    GameEventArgs::Paint_UI_PaintView_Close close;
    close.reason = PaintViewExitArgs::ExitReason::ClickBack;
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_Close_, close);
    // Exactly one exit has to arrive, with the reason of the close event passed on unchanged. The
    // ASSERT also guards the access to exits[0].
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0], PaintViewExitArgs::ExitReason::ClickBack);
    EXPECT_EQ(Panel_PaintView::RefCount(), 0);
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_PaintView>());
}

TEST_F(LoadingControllerTest, AStartHidesTheHomeWindowAndEveryWayBackShowsItAgain) {
    auto& windows = UIManager::Instance();
    // Brings the home window up and starts a picture, with frames after both so that the windows
    // can settle. A failed ASSERT leaves only this lambda, not the test.
    const auto start = [&] {
        windows.ShowWindow<GameMainWindow>();
        Step(60);
        ASSERT_TRUE(windows.IsWindowShown<GameMainWindow>());
        GameEventManager::DispatchEvent(GameEventType::Paint_UI_StartGame_,
                                        GameEventArgs::Paint_UI_StartGame("pic_7", nullptr));
        Step(60);
        EXPECT_FALSE(windows.IsWindowShown<GameMainWindow>());
    };
    start();
    // First way back, out of the loading screen. No frame follows, so the home window must be
    // shown again by the time the call returns.
    LoadingController::Instance().ExitLoadWindow(ExitLoadingReason::ClickBack);
    EXPECT_TRUE(windows.IsWindowShown<GameMainWindow>());

    start();
    // Second way back: the paint view is opened by the finish event and then closed.
    GameEventManager::DispatchEvent(GameEventType::Paint_InitFinish_, GameEventArgs::Paint_InitFinish{});
    GameEventArgs::Paint_UI_PaintView_Close close;
    close.reason = PaintViewExitArgs::ExitReason::ClickBack;
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_Close_, close);
    EXPECT_TRUE(windows.IsWindowShown<GameMainWindow>());

    start();
    // Third way back, from the finish screen. Its event carries no arguments, and no paint view
    // was opened in this round.
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintFinish_Close);
    EXPECT_TRUE(windows.IsWindowShown<GameMainWindow>());
}

TEST_F(LoadingControllerTest, TheLoadingScreenReportsItsEndOnceAndStaysUpItsMinimumTime) {
    int finished = 0;
    auto owner = std::make_shared<int>(0);
    GameEventManager::RegistEvent(GameEventType::Paint_UI_Loading_Finished,
                                  EventHandler::Bind(owner, [&finished](const std::any&) { ++finished; }));
    UIManager::Instance().ShowWindow<Panel_Loading>();
    Step(60, 1.0f / 60);
    auto* loading = UIManager::Instance().GetWindow<Panel_Loading>();
    ASSERT_NE(loading, nullptr);
    // Half way must not count as the end, and the second 1.0 must not report it again.
    for (float value : {0.5f, 1.0f, 1.0f})
        GameEventManager::DispatchEvent(GameEventType::Paint_UI_DisplayShowProcess_,
                                        GameEventArgs::Paint_UI_DisplayShowProcess{value});
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(loading->lb_percent->text(), "100%");

    // Only the state changes at once; the window stays until its minimum time is over.
    loading->SetAutoClose({});
    EXPECT_EQ(loading->CurState(), Panel_LoadingState::AutoClose);
    Step(30, 1.0f / 60); // about 1.5 s since it began to show
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Loading>());
    // Makes 60 + 30 + 90 = 180 frames, 3 seconds in all, so the minimum time ends somewhere
    // between 1.5 and 3 seconds.
    Step(90, 1.0f / 60);
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Loading>());
}

TEST_F(LoadingControllerTest, TheWayBackAppearsOnlyWhenLoadingIsSlow) {
    UIManager::Instance().ShowWindow<Panel_Loading>();
    // After 1 second loading does not count as slow yet, so the button has to be hidden.
    Step(60, 1.0f / 60);
    auto* loading = UIManager::Instance().GetWindow<Panel_Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->btn_back->gameObject().activeSelf());
    // 360 frames in all, 6 seconds without an end to the loading, which is past the limit for
    // slow.
    Step(300, 1.0f / 60);
    EXPECT_TRUE(loading->IsNetworkSlow());
    EXPECT_TRUE(loading->btn_back->gameObject().activeSelf());
    // Once processing begins the button goes away, though the loading is still marked as slow.
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_LoadingWindow_ChangeState_Process);
    EXPECT_FALSE(loading->btn_back->gameObject().activeSelf());
    EXPECT_TRUE(loading->IsNetworkSlow()); // the device back key still reaches the controller
}

TEST_F(LoadingControllerTest, TheWayBackSitsAtTheListMarginBelowTheNotch) {
    // Size and inset must be set before the window is shown, because the button is placed from
    // them. The reset makes the list helper measure again instead of keeping earlier values.
    engine::Screen::Set(nullptr, {1080, 1920});
    engine::Screen::SetTopInset(80);
    ListSizeHelper::Reset();
    UIManager::Instance().ShowWindow<Panel_Loading>();
    Step(2, 1.0f / 60);
    // Put back before the first ASSERT: a failure there returns at once and would leave the inset
    // and size to later tests.
    engine::Screen::SetTopInset(0);
    engine::Screen::Set(nullptr, {0, 0});
    ListSizeHelper::Reset();
    auto* loading = UIManager::Instance().GetWindow<Panel_Loading>();
    ASSERT_NE(loading, nullptr);
    const auto* back = loading->btn_back->gameObject().GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(back, nullptr);
    // The position is that of the button's centre, so half the size leads to its edges: minus half
    // for the left one, plus half for the top one.
    const glm::vec2 half = back->sizeDelta() * 0.5f;
    EXPECT_NEAR(back->anchoredPosition().x - half.x, 35, 0.5f);
    // Downwards is negative. With an inset of 80 the top edge belongs at -(55 + 80) = -135, so a
    // button 100 high would have its centre at -185.
    EXPECT_NEAR(back->anchoredPosition().y + half.y, -(55 + 80), 0.5f) << "its top edge is 55 below the notch";
}

} // namespace
} // namespace pv::test
