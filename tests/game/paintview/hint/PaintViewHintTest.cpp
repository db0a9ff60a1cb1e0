/*
 * Drives the hint button of an opened paint view through its three states: a count of hints, a
 * video offer, and no ad ready. The tests set the hint count first, open the view and let its
 * entry finish, then press the button and read the count, the toasts, the button's state and the
 * hints that were asked for. Two recorded guides decide whether a tap gets as far as spending a
 * hint. The video tests also start the ad services and close the full-screen ad early or late. The
 * last test follows the flying hint window on its own, from its start position to its target.
 */
#include "game/paintview/hint/PaintViewHint.h"

#include <gtest/gtest.h>

#include "device/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/data/DataHelper.h"
#include "game/paintview/guide/Guide_ClickBlockItem.h"
#include "game/paintview/guide/Guide_ClickColoringRoom.h"
#include "game/paintview/hint/Panel_HintAnimation.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "tests/game/paintview/PaintViewFixture.h"

namespace pv::test {
namespace {

// Adds the hint helpers to the paint view fixture. The toasts and hints lists checked below come
// from the base class, as do Open, Selected and Step.
class PaintViewHintTest : public PaintViewFixture {
protected:
    PaintViewHint& Hint(Panel_PaintView* view) { return *view->hintCtrl; }
    // The count can only be moved by a difference, so the current count is taken off first: going
    // from 5 to 3 adds -2.
    static void SetHints(int count) {
        DataHelper::AddPropCount(PropType::Hint, count - DataHelper::GetPropCount(PropType::Hint),
                                 PropChangedReason::Editor, false, false);
    }
    // With these guides recorded, a tap goes to the hint logic; otherwise it may open a guide and
    // spend nothing.
    static void RecordBothGuides() {
        Record<Guide_ClickBlockItem>();
        Record<Guide_ClickColoringRoom>();
    }
    // Invokes the click handler directly, so the effects of a tap can be checked without a frame
    // in between.
    static void Tap(PaintViewHint& hint) { hint.btn_main->onClick.Invoke(); }
    /// The paint view with its entry done: its buttons act only then.
    Panel_PaintView* OpenEntered(const std::vector<int>& ids) {
        Panel_PaintView* view = Open(ids, {});
        GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_StartAnimation);
        // 90 steps of 1/30 second let three seconds pass for the entry.
        Step(90, 1.0f / 30);
        // A view that failed to open passes this check too, which is why callers assert that the
        // pointer is not null.
        EXPECT_FALSE(view && view->IsLock());
        return view;
    }
    static bool Active(const engine::Handle<engine::Object>& object) { return object->activeSelf(); }
    // An empty profile leaves the device as it is. The facade is booted before the ad SDK, and the
    // pumped second gives the ads time to load.
    void StartAds(const std::string& profile = {}) {
        if (!profile.empty()) StartDevice(profile);
        BootFacade();
        SDKManager::InitAdSDK();
        PumpSeconds(1);
    }
};

TEST(PaintViewHintText, CountsFromAThousandOnShowAsNineHundredNinetyNinePlus) {
    // 999 is the last count written in full and 1000 the first to be cut. Zero and negative counts
    // are written as they are.
    const std::pair<int, const char*> cases[] = {{999, "999"}, {1000, "999+"}, {123456, "999+"}, {0, "0"}, {-2, "-2"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(PaintViewHint::CountText(count), text) << count;
}

// Starts with three hints and follows the count through three taps: 3 without a colour, then 2,
// then 1 with no listener.
TEST_F(PaintViewHintTest, ATapSpendsAHintOnTheChosenColourOnly) {
    RecordBothGuides();
    SetHints(3);
    Panel_PaintView* view = OpenEntered({1, 2});
    ASSERT_NE(view, nullptr);
    PaintViewHint& hint = Hint(view);
    EXPECT_EQ(hint.GetState(), PaintViewHintState::Count);
    EXPECT_EQ(hint.txt_hint->text(), "3");
    EXPECT_TRUE(Active(hint.obj_state_count));
    EXPECT_FALSE(Active(hint.obj_state_ad));
    EXPECT_FALSE(Active(hint.obj_state_noAd));

    Tap(hint);
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 3) << "no colour chosen: nothing spent";
    EXPECT_EQ(toasts, (std::vector<std::string>{"Pick a color to start coloring"}));
    EXPECT_TRUE(hints.empty());

    // Choosing colour 2 is what lets the same tap succeed; the number handed to the listener must
    // be that colour.
    Selected(2);
    Tap(hint);
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 2);
    EXPECT_EQ(hints, (std::vector<int>{2}));
    EXPECT_EQ(hint.txt_hint->text(), "2") << "the count changed event refreshes the button";

    // Without anyone listening the hint is spent all the same.
    UIBridge::onClickHelpGame.Clear();
    Tap(hint);
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 1);
}

TEST_F(PaintViewHintTest, ATapInTheFrameOfBackSpendsNothing) {
    RecordBothGuides();
    SetHints(3);
    Panel_PaintView* view = OpenEntered({1, 2});
    ASSERT_NE(view, nullptr);
    Selected(1);
    // No step runs between the back button and the tap, so the view is still there. A colour is
    // chosen and three hints are left, so leaving is the sole reason to refuse.
    view->btn_back->onClick.Invoke();
    Tap(Hint(view));
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 3);
    EXPECT_TRUE(hints.empty());
}

TEST_F(PaintViewHintTest, BeforeTheStripGuideIsDoneATapOpensItAndSpendsNothing) {
    SetHints(3);
    Panel_PaintView* view = OpenEntered({1, 2});
    ASSERT_NE(view, nullptr);
    // Recorded before the colour is chosen, so that choosing it does not bring up the colouring
    // guide.
    Record<Guide_ClickColoringRoom>();
    Selected(1);
    // Empties the recorded steps just before the tap, so the tap meets a strip guide that is not
    // done.
    Guides()->saveData->guideSteps.clear();
    Tap(Hint(view));
    EXPECT_TRUE(Shown<Guide_ClickBlockItem>());
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 3);
    EXPECT_TRUE(hints.empty());
}

// Takes the button from NoAd to Ad to Count without opening the view again, so each change has to
// reach a button already on screen.
TEST_F(PaintViewHintTest, WithNoHintsLeftAVideoEarnsOneAndTheButtonCountsAgain) {
    RecordBothGuides();
    SetHints(0);
    Panel_PaintView* view = OpenEntered({1, 2});
    ASSERT_NE(view, nullptr);
    PaintViewHint& hint = Hint(view);
    EXPECT_EQ(hint.GetState(), PaintViewHintState::NoAd) << "no ad is loaded yet";
    EXPECT_TRUE(Active(hint.obj_state_noAd));
    Tap(hint);
    EXPECT_EQ(toasts, (std::vector<std::string>{"Loading ads, please try again later"}));

    // The ads load while the button shows: it turns into the video button by itself.
    StartAds();
    ASSERT_TRUE(UIAdLogicCtrl::Instance().CanUIWatchVideoAd());
    EXPECT_EQ(hint.GetState(), PaintViewHintState::Ad);
    EXPECT_TRUE(Active(hint.obj_state_ad));
    EXPECT_FALSE(Active(hint.obj_state_noAd));

    Tap(hint);
    Pump(2);
    ASSERT_TRUE(device::AdNetwork::IsShowingFullScreen());
    // Six seconds is long enough for the video to earn its hint; the next test closes after one
    // second and gets none.
    PumpSeconds(6);
    device::AdNetwork::PressClose();
    PumpSeconds(1);
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 1);
    EXPECT_EQ(hint.GetState(), PaintViewHintState::Count);
    EXPECT_EQ(hint.txt_hint->text(), "1");
    EXPECT_TRUE(hints.empty()) << "the video gives a hint; it does not use it";
}

// Here the ads are started before the view opens, so the button starts in the Ad state. It must be
// back in that state after the early close, ready for another try.
TEST_F(PaintViewHintTest, AVideoClosedEarlyGivesNothing) {
    RecordBothGuides();
    SetHints(0);
    StartAds();
    Panel_PaintView* view = OpenEntered({1});
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Hint(view).GetState(), PaintViewHintState::Ad);
    Tap(Hint(view));
    Pump(2);
    ASSERT_TRUE(device::AdNetwork::IsShowingFullScreen());
    PumpSeconds(1);
    device::AdNetwork::PressClose();
    PumpSeconds(1);
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 0);
    EXPECT_EQ(Hint(view).GetState(), PaintViewHintState::Ad);
}

TEST_F(PaintViewHintTest, TheFlyingHintRunsItsActionAndWaitsForItsTarget) {
    int done = 0;
    Panel_HintAnimation::ShowView(Action([&] { ++done; }));
    auto* flight = UIManager::Instance().GetWindow<Panel_HintAnimation>();
    ASSERT_NE(flight, nullptr);
    // The hint starts invisible, at scale 0, and grows while it moves to the middle.
    EXPECT_EQ(flight->rect_hint->localScale().x, 0);
    EXPECT_EQ(flight->rect_hint->anchoredPosition(), Panel_HintAnimation::kStartPosition);
    Step(10);
    EXPECT_NEAR(flight->rect_hint->anchoredPosition().y, 0, 1e-3f);
    EXPECT_NEAR(flight->rect_hint->localScale().x, 2.5f, 1e-3f);
    // The action has run by the twelfth step, before any target is known; the count of 1 is
    // checked again after the flight to rule out a second call.
    Step(2);
    EXPECT_EQ(done, 1);
    // Shrunk to nothing, it waits as long as it takes.
    Step(120);
    EXPECT_NEAR(flight->rect_hint->localScale().x, 0, 1e-3f);
    EXPECT_TRUE(Shown<Panel_HintAnimation>());

    // The target releases the wait: within 30 steps the hint arrives and the window closes. The
    // window object is still read after that, and again when it is shown a second time.
    flight->SetTargetPos({0, 0, 0});
    Step(30);
    EXPECT_FALSE(Shown<Panel_HintAnimation>());
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(flight->rect_hint->anchoredPosition().x, flight->TargetPos().x, 1e-3f);

    // Shown with no action, it still runs and starts over from the middle.
    const UIWindowContextData nothing("hint", std::any(42));
    // The context carries an int where ShowView passes an Action, so the window has to cope with a
    // payload of another type. The earlier target must be forgotten as well, or the window would
    // close instead of waiting.
    UIManager::Instance().ShowWindow<Panel_HintAnimation>(&nothing);
    EXPECT_EQ(flight->rect_hint->anchoredPosition(), Panel_HintAnimation::kStartPosition);
    EXPECT_TRUE(flight->WaitsForTarget());
    Step(60);
    EXPECT_TRUE(Shown<Panel_HintAnimation>());
}

} // namespace
} // namespace pv::test
