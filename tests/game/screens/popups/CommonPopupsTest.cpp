/*
 * Opens the shared popup windows through their static ShowView calls, answers them by button, mask
 * or back key, and checks the callbacks, the recorded events and what stays on screen. A window is
 * fetched from UIManager after it is shown, and frames are pumped between steps because a rising
 * or hiding sheet does not take answers. Time runs at 60 frames a second, so Pump(40) lets about
 * 0.67 s pass. Input and the template source are global state, which the fixture sets up before a
 * test and clears after it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/ui/widgets/UIEventListener.h"
#include "framework/ui/windows/UIManager.h"
#include "game/screens/common/LocalizationAgent.h"
#include "game/screens/popups/Panel_CommonDownPopView.h"
#include "game/screens/popups/Panel_CommonErrorView.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "game/screens/popups/Panel_TopMaskWindow.h"
#include "game/screens/popups/PopupServices.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/support/PackedTemplates.h"

namespace pv::test {
namespace {

class CommonPopupsTest : public ServicesTest {
protected:
    // The base fixture comes up first. Templates, input and screen size are then set before the
    // facade boots and the window manager is first touched, so no window is built against settings
    // left by another test.
    void SetUp() override {
        ServicesTest::SetUp();
        UsePackedTemplates();
        engine::Input::Reset();
        engine::Camera::SetScreenSize({1080, 1920});
        BootFacade();
        UIManager::Instance();
    }
    // Clears the input queue and the template source before the base teardown, so the next test
    // starts without fingers on the screen and without packed templates.
    void TearDown() override {
        engine::Input::Reset();
        engine::Templates::SetSource({});
        ServicesTest::TearDown();
    }

    static UIManager& Windows() { return UIManager::Instance(); }
    // Calls the mask's click listener directly, so no hit testing or touch input takes part. A
    // failed ASSERT returns from this helper alone, and the calling test carries on.
    static void TapMask(BaseWindow& window) {
        ASSERT_NE(window.BgMask(), nullptr);
        engine::Object& mask = window.BgMask()->gameObject();
        engine::ui::PointerEventData data;
        UIEventListener::Get(&mask)->onClick(&mask, data);
    }
    // Goes through the event manager instead of a window method, so the key reaches a popup the
    // way a dispatched event does. The empty any stands for an event without a payload.
    static void Back() { AppEventManager::DispatchEvent(AppEventType::SDK_Android_BackKey_, std::any()); }
    /// A finger goes down or up, as the host hands it over at the start of a frame.
    static void Touch(bool down) {
        // A queued change takes effect at the next BeginFrame, so both calls are needed for one
        // touch to be seen.
        engine::Input::Queue(0, down ? engine::TouchChange::Down : engine::TouchChange::Up, {10, 10});
        engine::Input::BeginFrame();
        if (!down) engine::Input::BeginFrame(); // an ended finger is gone a frame later
    }
    // Lists the actions of the error popup's events, oldest first. The record is not cleared
    // between the cases of a loop, so callers there look at the end of the list.
    std::vector<std::string> DialogueActions() const {
        std::vector<std::string> actions;
        for (const auto& record : Events("dlg_error"))
            actions.push_back(record["params"]["e_action"]);
        return actions;
    }
};

TEST_F(CommonPopupsTest, EveryWayOutOfTheErrorPopupRunsItsActionButOnlyTheButtonCountsAsRefresh) {
    using View = Panel_CommonErrorView;
    // The lambdas in the table capture nothing, which lets them convert to plain function
    // pointers. Whatever they act on has to come in through the view or through static helpers.
    struct Case {
        const char* name;
        void (*dismiss)(View&);
        const char* sent;
    };
    const Case cases[] = {
        {"ok", [](View& view) { view.okBtn->onClick(); }, "refresh"},
        {"close", [](View& view) { view.closeBtn->onClick(); }, "close"},
        {"mask", [](View& view) { TapMask(view); }, "close"},
        {"back", [](View&) { Back(); }, "close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ran = 0;
        // The callback holds a reference to this pass's counter, so the popup has to be finished
        // with before the pass ends. The second Pump(40) sees to that.
        View::ShowView(View::ViewType::loadingImageDataFail, [&ran] { ++ran; });
        View* view = Windows().GetWindow<View>();
        ASSERT_NE(view, nullptr);
        c.dismiss(*view); // ignored while the sheet is still rising
        EXPECT_EQ(ran, 0);
        // Lets the sheet finish rising. The same dismissal that was ignored a moment ago now
        // counts.
        Pump(40);
        c.dismiss(*view);
        c.dismiss(*view); // the window is locked once its hide has begun
        EXPECT_EQ(ran, 1);
        Pump(40);
        EXPECT_FALSE(Windows().IsWindowShown<View>());
        // The view is still read after it was hidden, so this test relies on the error window
        // outliving its hide. What goes away is the record it was showing.
        EXPECT_EQ(view->ViewData(), nullptr);
        const auto actions = DialogueActions();
        // Must stop the test, because size() - 2 would wrap around on a shorter list. After the
        // mask case the list reads show, refresh, show, close, show, close. Had the doubled
        // dismissal been reported twice, the last but one entry would be "close" instead of
        // "show".
        ASSERT_GE(actions.size(), 2u);
        EXPECT_EQ(actions[actions.size() - 2], "show");
        EXPECT_EQ(actions.back(), c.sent);
        EXPECT_EQ(Events("dlg_error").back()["params"]["e_source"], "other_problem");
    }
}

TEST_F(CommonPopupsTest, AnErrorPopupAskedForAgainWhileShownKeepsItsFirstRecord) {
    using View = Panel_CommonErrorView;
    int first = 0, second = 0;
    View::ShowView(View::ViewType::noNet, [&first] { ++first; });
    // Comes while the first popup is still up. The request is dropped whole: neither its type nor
    // its callback replaces the first one's, which the two counters show after the button is
    // pressed.
    View::ShowView(View::ViewType::loadingImageDataFail, [&second] { ++second; });
    View* view = Windows().GetWindow<View>();
    ASSERT_NE(view->ViewData(), nullptr);
    EXPECT_EQ(view->ViewData()->viewType, View::ViewType::noNet);
    // The popup has a separate object for each of these two problems, and the type in the kept
    // record decides which is active.
    EXPECT_TRUE(view->noNet->activeSelf());
    EXPECT_FALSE(view->loadImageDataError->activeSelf());
    Pump(40);
    view->okBtn->onClick();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Events("dlg_error").size(), 2u); // one show, one refresh
    EXPECT_EQ(Events("dlg_error")[0]["params"]["e_source"], "no_network");
}

TEST_F(CommonPopupsTest, ASecondToastIsDroppedAndTheFirstKeepsItsTextAndTiming) {
    Panel_CommonTipView::ShowView("Picture will be ready soon", 5);
    Panel_CommonTipView* tip = Windows().GetWindow<Panel_CommonTipView>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Text(), "Picture will be ready soon");
    Pump(60);
    // Asks for 1 s when the first toast has been up for 1 s. If this request took over the timing,
    // the toast would be gone by the check at 5.2 s.
    Panel_CommonTipView::ShowView("Loading ads, please try again later", 1);
    Panel_CommonTipView::CheckToShowView("Loading ads, please try again later");
    EXPECT_EQ(tip->Text(), "Picture will be ready soon");
    PumpSeconds(4.2f); // 5.2 s in: still fully shown
    EXPECT_TRUE(Windows().IsWindowShown<Panel_CommonTipView>());
    EXPECT_FLOAT_EQ(tip->canvasGroup->alpha, 1);
    // Brings the total to 5.5 s. The fade and the closing of the window both fall within these 0.3
    // s.
    PumpSeconds(0.3f);
    EXPECT_FALSE(Windows().IsWindowShown<Panel_CommonTipView>());
}

TEST_F(CommonPopupsTest, AToastFadesOutAfterItsTimeButItsWindowStaysForTwoSeconds) {
    Panel_CommonTipView::CheckToShowView("");
    EXPECT_FALSE(Windows().IsWindowShown<Panel_CommonTipView>());
    Panel_CommonTipView::ShowView("Saved", 1);
    Panel_CommonTipView* tip = Windows().GetWindow<Panel_CommonTipView>();
    // The text has had its second and has faded out, yet the window is still open, because a
    // toast's window lives for at least two seconds.
    Pump(88); // about 1.47 s
    EXPECT_LT(tip->canvasGroup->alpha, 0.001f);
    EXPECT_TRUE(Windows().IsWindowShown<Panel_CommonTipView>());
    // Now about 2.07 s in, just past that minimum.
    PumpSeconds(0.6f);
    EXPECT_FALSE(Windows().IsWindowShown<Panel_CommonTipView>());
}

TEST_F(CommonPopupsTest, ATouchEndsAToastOnlyAfterTwoSeconds) {
    Panel_CommonTipView::ShowView("Saved", 5);
    Pump(60);
    // This touch comes at about one second, too early to end the toast. The finger is lifted again
    // so that the later touch is a new press and not the same one held down.
    Touch(true);
    Pump(2);
    Touch(false);
    Pump(2);
    EXPECT_TRUE(Windows().IsWindowShown<Panel_CommonTipView>());
    // The frames so far and this 1.1 s make about 2.17 s. That is past the two seconds but far
    // from the toast's own five, so the touch that follows is what closes it.
    PumpSeconds(1.1f);
    EXPECT_TRUE(Windows().GetWindow<Panel_CommonTipView>()->CanHideNow());
    Touch(true);
    Pump(1);
    EXPECT_FALSE(Windows().IsWindowShown<Panel_CommonTipView>());
}

TEST_F(CommonPopupsTest, BottomQuestionTellsBothCallbacksHowItWasAnswered) {
    using Type = CommonDownPopViewData::ActionType;
    struct Case {
        const char* name;
        void (*answer)(Panel_CommonDownPopView&);
        Type expected;
    };
    // The cancel button answers no, while the mask and the back key answer close, so a caller can
    // tell a refusal from a dismissal.
    const Case cases[] = {
        {"ok", [](Panel_CommonDownPopView& view) { view.okBtn->onClick(); }, Type::ok},
        {"cancel", [](Panel_CommonDownPopView& view) { view.noBtn->onClick(); }, Type::no},
        {"mask", [](Panel_CommonDownPopView& view) { TapMask(view); }, Type::close},
        {"back", [](Panel_CommonDownPopView&) { Back(); }, Type::close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lists are used instead of single values so that a callback run twice shows up as a
        // second element.
        std::vector<Type> pressed, gone;
        CommonDownPopViewData data;
        data.title = "Restart this picture?";
        data.action = [&pressed](Type type) { pressed.push_back(type); };
        data.onAfterHideAction = [&gone](Type type) { gone.push_back(type); };
        Panel_CommonDownPopView::ShowView(data);
        auto* view = Windows().GetWindow<Panel_CommonDownPopView>();
        // The data names no captions, so the buttons carry their default texts.
        EXPECT_EQ(view->okBtnTxt->label()->text(), "OK");
        EXPECT_EQ(view->noBtnTxt->label()->text(), "Cancel");
        Pump(40);
        c.answer(*view);
        // The action callback runs at the press itself, while onAfterHideAction has to wait for
        // the 40 frames in which the sheet leaves.
        EXPECT_EQ(pressed, std::vector<Type>{c.expected});
        EXPECT_TRUE(gone.empty()); // not before the sheet has gone
        Pump(40);
        EXPECT_EQ(gone, std::vector<Type>{c.expected});
        EXPECT_FALSE(Windows().IsWindowShown<Panel_CommonDownPopView>());
    }
}

TEST_F(CommonPopupsTest, OneButtonNoticeShowsATipOnASecondLineOnlyWithATitle) {
    struct Case {
        const char *title, *tip;
        bool twoLines;
    };
    for (const Case& c : {Case{"Saved to your photos", "", false}, Case{"Saved", "Find it in your album", true},
                          Case{"", "Find it in your album", false}}) {
        SCOPED_TRACE(std::string(c.title) + "|" + c.tip);
        CommonDownOneBtnViewData data;
        data.title = c.title;
        data.tip = c.tip;
        std::vector<CommonDownOneBtnViewData::ActionType> gone;
        data.onAfterHideAction = [&gone](CommonDownOneBtnViewData::ActionType type) { gone.push_back(type); };
        Panel_CommonDownOneBtnView::ShowView(data);
        auto* view = Windows().GetWindow<Panel_CommonDownOneBtnView>();
        // The two layouts exclude each other, and each has its own title label: title1 and tip1 on
        // two lines, title on one.
        EXPECT_EQ(view->twoTip->activeSelf(), c.twoLines);
        EXPECT_EQ(view->oneTip->activeSelf(), !c.twoLines);
        if (c.twoLines) {
            EXPECT_EQ(view->title1->label()->text(), c.title);
            EXPECT_EQ(view->tip1->label()->text(), c.tip);
        } else {
            EXPECT_EQ(view->title->label()->text(), c.title);
        }
        EXPECT_EQ(view->okBtnTxt->label()->text(), "Confirm");
        Pump(40);
        view->closeBtn->onClick();
        Pump(40);
        // The close button arrives as close, and the one-element list also shows that it was
        // reported once.
        EXPECT_EQ(gone, std::vector{CommonDownOneBtnViewData::ActionType::close});
    }
}

// The mask counts its requests. Here the count goes 1, 2, 1, 0, stays at 0 for the surplus
// HideView, and becomes 1 again with the last ShowView.
TEST_F(CommonPopupsTest, TheTopMaskStaysUntilEveryRequestHasEnded) {
    Panel_TopMaskWindow::ShowView(true);
    Panel_TopMaskWindow::ShowView(false);
    auto* mask = Windows().GetWindow<Panel_TopMaskWindow>();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->m_loading->activeSelf()); // the first request decides
    Panel_TopMaskWindow::HideView();
    Pump(2);
    EXPECT_TRUE(Windows().IsWindowShown<Panel_TopMaskWindow>());
    Panel_TopMaskWindow::HideView();
    Pump(2);
    EXPECT_FALSE(Windows().IsWindowShown<Panel_TopMaskWindow>());
    // One call too many must leave the count at 0. At -1, the next ShowView would only bring it
    // back to 0 and the mask would stay away.
    Panel_TopMaskWindow::HideView();
    EXPECT_EQ(Panel_TopMaskWindow::Count(), 0);
    Panel_TopMaskWindow::ShowView();
    EXPECT_TRUE(Windows().IsWindowShown<Panel_TopMaskWindow>());
    // Once the count had dropped to 0, a new first request decides about the loading sign again,
    // and ShowView without an argument leaves it off.
    EXPECT_FALSE(mask->m_loading->activeSelf());
    EXPECT_EQ(Panel_TopMaskWindow::Count(), 1);
}

TEST_F(CommonPopupsTest, TheServicesReachTheToastAndThePopupsOnceInstalled) {
    // Connects the Services calls to the popup windows, so it has to come before the three calls
    // below.
    InstallPopupServices();
    Services::ShowToast("Loading ads, please try again later", 2);
    EXPECT_EQ(Windows().GetWindow<Panel_CommonTipView>()->Text(), "Loading ads, please try again later");
    Services::ShowNoNetworkTip();
    EXPECT_TRUE(Windows().IsWindowShown<Panel_CommonErrorView>());
    // Starts at a value that is no answer. The cancel button comes back as 1, after the question's
    // sheet has been given time to hide.
    int answer = -1;
    Services::AskTwoButtons("Storage access", [&answer](int chosen) { answer = chosen; });
    Pump(40);
    Windows().GetWindow<Panel_CommonDownPopView>()->noBtn->onClick();
    Pump(40);
    EXPECT_EQ(answer, 1);
}

} // namespace
} // namespace pv::test
