/*
 * Exercises the paint screen through its public surface: colour strip, reset button, notch and
 * banner layout, long-press tip, holder count and way out. Tests usually open the window over fake
 * data, then poke the strip, invoke a button or dispatch a game event, and step frames until the
 * animation under test has gone far enough to measure. The fixture collects outgoing traffic,
 * colour requests in clicks and close notices in closes, so a test can tell what the view asked
 * for from what it shows. Preferences, window manager and screen size are process-wide state,
 * hence the setup and cleanup around the tests. The layout tests that need no window call static
 * functions directly.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/Preferences.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/ui/effects/UIFillAmount_RoundCorner.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/IPaintRuntimeData.h"
#include "game/paint/control/UIBridge.h"
#include "game/paintview/shortcut/Panel_PaintShootcut.h"
#include "game/paintview/view/PaintBlockCtrl.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/screens/common/CanvasGroupDispaly.h"
#include "game/services/Services.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/game/paintview/PaintViewFixture.h"
#include "tests/support/PackedTemplates.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

class PaintViewTest : public RuntimeTest {
protected:
    // The screen size is in place before any window opens, since the layout numbers below assume a
    // canvas of 1080 by 1920. The auto-switch preference is removed because a value left by an
    // earlier run would add clicks of its own.
    void SetUp() override {
        RuntimeTest::SetUp();
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        engine::Preferences::DeleteKey("AutoSwitchedColorBlock");
        UIManager::Instance();
        // Both handlers are bound with m_Owner and append to the fixture's vectors, so a test can
        // check the number, order and content of what was raised.
        UIBridge::onClickColorBlock.Add(engine::Delegate<void(const ClickColorBlockArgs&)>::Bind(
            m_Owner, [this](const ClickColorBlockArgs& a) { clicks.push_back(a); }));
        GameEventManager::RegistEvent(
            GameEventType::Paint_UI_PaintView_Close_, EventHandler::Bind(m_Owner, [this](const std::any& args) {
                closes.push_back(std::any_cast<const GameEventArgs::Paint_UI_PaintView_Close&>(args));
            }));
    }
    // The click delegate captures this fixture, so it is cleared before the fixture dies. HideView
    // is repeated until the count is zero because a test may leave more than one holder, and a
    // single call drops just one. The template source is emptied after the view has gone.
    void TearDown() override {
        UIBridge::onClickColorBlock.Clear();
        engine::Preferences::DeleteKey("AutoSwitchedColorBlock");
        test::StepUntil([] { return Panel_PaintView::RefCount() == 0; }, [] { Panel_PaintView::HideView(); }, 100);
        engine::Templates::SetSource({});
        RuntimeTest::TearDown();
    }

    // Opens the view over colours ids, of which done are already finished. The data stays in the
    // fixture so that a test can change it afterwards. Errors collected while opening become
    // non-fatal failures and the window is still returned, possibly null, which is why the callers
    // assert on it first.
    Panel_PaintView* Open(const std::vector<int>& ids, const std::vector<int>& done) {
        data = std::make_shared<FakeRuntimeData>(ids, done);
        Panel_PaintView* window = ShowPaintViewOver(data);
        for (const std::string& error : errors)
            ADD_FAILURE() << error;
        return window;
    }
    PaintBlockCtrl& Strip(Panel_PaintView* window) { return *window->BlockPanel(); }
    // Finishing takes two steps in this order: the data records the colour as done, then the strip
    // is told, so the strip finds the data up to date when it reacts.
    void FinishGroup(PaintBlockCtrl& strip, int id) {
        data->Finish(id);
        strip.CallItem_Finished(id, true);
    }

    std::shared_ptr<FakeRuntimeData> data;
    // Colour requests in the order they were raised, whether by a tap or by the auto-switch.
    std::vector<ClickColorBlockArgs> clicks;
    // Close notices in the order they were raised, with the reason and the picture name.
    std::vector<GameEventArgs::Paint_UI_PaintView_Close> closes;

private:
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

// Unfinished colours stand in ascending order, finished ones behind them. Opening {5, 3, 1, 4, 2}
// with 4 and 2 done gives 1, 3, 5, 2, 4. Finishing 5 and then 1 appends them in that order,
// although 1 is the smaller number.
TEST_F(PaintViewTest, StripPutsFinishedColoursLastAndThenInTheOrderTheyWereFinished) {
    Panel_PaintView* window = Open({5, 3, 1, 4, 2}, {4, 2});
    ASSERT_NE(window, nullptr);
    PaintBlockCtrl& strip = Strip(window);
    EXPECT_EQ(strip.RowOrder(), (std::vector<int>{1, 3, 5, 2, 4}));
    EXPECT_EQ(strip.GetItemByGroupId(3)->gameObject().name(), "BlockItem_3");
    // Two margins of 35, five items of 150 and four gaps of 30: 70 + 750 + 120 = 940.
    EXPECT_FLOAT_EQ(strip.totalContentLength(), 2 * 35 + 5 * 150 + 4 * 30);
    EXPECT_FLOAT_EQ(strip.GetItemByGroupId(5)->AnchorPosX(), PaintBlockCtrl::CalcAnchorPosXByIndex(2));
    EXPECT_EQ(strip.GetFirstUnselectItemGroupId(), 1);

    FinishGroup(strip, 5);
    FinishGroup(strip, 1);
    // The logical order is right before any frame has run; the positions follow by animation and
    // are compared after the step below.
    EXPECT_EQ(strip.RowOrder(), (std::vector<int>{3, 2, 4, 5, 1}));
    // The first-finished colour has to fly over the row; the others slide. Both land on their places.
    Step(120, 1.0f / 30);
    // The 120 frames of 1/30 s make four seconds, long enough for both kinds of move to end.
    // Colour 1 is now last of five, index 4, and colour 3 leads at index 0.
    EXPECT_FLOAT_EQ(strip.GetItemByGroupId(1)->AnchorPosX(), PaintBlockCtrl::CalcAnchorPosXByIndex(4));
    EXPECT_FLOAT_EQ(strip.GetItemByGroupId(3)->AnchorPosX(), PaintBlockCtrl::CalcAnchorPosXByIndex(0));
    EXPECT_EQ(strip.GetItemByGroupId(1)->GetState(), BlockItemState::Finish);
}

// Items out of view are deactivated but stay in the strip, so state, order and position must
// remain correct for items that are not shown. Sixty colours make a row far wider than the screen.
TEST_F(PaintViewTest, OnlyTheColoursInViewStayActiveAndScrollingBringsTheOthersBack) {
    std::vector<int> ids;
    for (int id = 1; id <= 60; ++id)
        ids.push_back(id);
    Panel_PaintView* window = Open(ids, {});
    ASSERT_NE(window, nullptr);
    PaintBlockCtrl& strip = Strip(window);
    // Which items are active is settled while frames run, so a few must pass before the first
    // count.
    Step(2);
    // Reads the active flags anew at each call and lists the group numbers in the order of
    // Items().
    const auto active = [&] {
        std::vector<int> shown;
        for (BlockItem* item : strip.Items())
            if (item->gameObject().activeSelf()) shown.push_back(item->GroupId());
        return shown;
    };
    // 1,080 units of view and 180 an item: six in view, one more beyond the right edge.
    EXPECT_EQ(active(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

    // The choice of colour 40 scrolls it into view (half a second) and keeps it shown wherever the strip goes.
    GameEventArgs::Paint_SelectedRoomGroup selected;
    selected.groupID = 40;
    GameEventManager::DispatchEvent(GameEventType::Paint_SelectedRoomGroup_, selected);
    // Gives the scroll to colour 40 time to finish before the items are counted again.
    Step(60);
    std::vector<int> shown = active();
    EXPECT_NE(std::find(shown.begin(), shown.end(), 40), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), 1), shown.end()) << "the start of the row left the view";
    // An upper bound rather than an exact list: the number of items touching the view depends on
    // where the scroll stops, and the chosen one counts as well.
    EXPECT_LE(shown.size(), 9u);
    EXPECT_EQ(strip.GetItemByGroupId(1)->GetState(), BlockItemState::Normal) << "a hidden item keeps its state";

    // Finishing a hidden colour moves it to the end of the row all the same.
    FinishGroup(strip, 2);
    // Six seconds of frames, as the move spans nearly the whole row: colour 2 goes from index 1 to
    // index 59, the last of sixty.
    Step(180, 1.0f / 30);
    EXPECT_EQ(strip.RowOrder().back(), 2);
    EXPECT_FLOAT_EQ(strip.GetItemByGroupId(2)->AnchorPosX(), PaintBlockCtrl::CalcAnchorPosXByIndex(59));
    EXPECT_EQ(strip.GetItemByGroupId(2)->GetState(), BlockItemState::Finish);
    shown = active();
    EXPECT_NE(std::find(shown.begin(), shown.end(), 40), shown.end());
    EXPECT_LE(shown.size(), 9u) << "the items that moved are hidden again once they land";
}

// Choosing is a round trip. PlayerSelectBlockItem raises a request through UIBridge and changes no
// selection; the Paint_SelectedRoomGroup_ event is what sets the group and marks the item. Code
// that reads GetGroupId straight after a tap still sees the old value.
TEST_F(PaintViewTest, ChoosingAColourAsksTheEngineAndMarksItOnlyOnceConfirmed) {
    Panel_PaintView* window = Open({1, 2, 3}, {3});
    ASSERT_NE(window, nullptr);
    PaintBlockCtrl& strip = Strip(window);
    strip.PlayerSelectBlockItem(strip.GetItemByGroupId(2));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(clicks[0].isRepeat);
    EXPECT_EQ(clicks[0].groupId, 2);
    // -1 stands for no colour chosen, and it remains so until the confirmation is dispatched.
    EXPECT_EQ(window->GetGroupId(), -1);

    GameEventArgs::Paint_SelectedRoomGroup selected;
    selected.groupID = 2;
    GameEventManager::DispatchEvent(GameEventType::Paint_SelectedRoomGroup_, selected);
    EXPECT_EQ(window->GetGroupId(), 2);
    EXPECT_EQ(strip.GetItemByGroupId(2)->GetState(), BlockItemState::Selected);

    strip.PlayerSelectBlockItem(strip.GetItemByGroupId(2));
    strip.PlayerSelectBlockItem(strip.GetItemByGroupId(3)); // finished: ignored
    // Three taps give two requests: the repeated tap on 2 is passed on and flagged as a repeat,
    // the one on the finished 3 is dropped.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_TRUE(clicks[1].isRepeat);

    selected.groupID = 1;
    GameEventManager::DispatchEvent(GameEventType::Paint_SelectedRoomGroup_, selected);
    // Choosing 1 has to release 2, so that one item at a time is marked.
    EXPECT_EQ(strip.GetItemByGroupId(2)->GetState(), BlockItemState::Normal);
    // Finishing the chosen colour clears the choice.
    FinishGroup(strip, 1);
    EXPECT_EQ(window->GetGroupId(), -1);
}

// The effect must restart on each confirmation, also when the same colour is chosen again, so the
// loop runs the whole pulse twice on one item and checks that it has died down in between.
TEST_F(PaintViewTest, AChosenColourPulsesAndThrowsSparksInItsTintEveryTimeItIsChosen) {
    Panel_PaintView* window = Open({1, 2}, {});
    ASSERT_NE(window, nullptr);
    BlockItem* item = Strip(window).GetItemByGroupId(2);
    ASSERT_TRUE(item && item->ps && item->fillCorner_selected);
    // The sparks are tinted when the item is filled, before it is ever chosen. Index 1 of
    // remainGroups is colour 2 here because both colours are unfinished and were given as 1, 2.
    EXPECT_EQ(item->ps->startColor.min, data->remainGroups[1]->color);
    EXPECT_FALSE(item->ps->IsAlive());

    GameEventArgs::Paint_SelectedRoomGroup selected;
    selected.groupID = 2;
    for (const bool isNewGroup : {true, false}) {
        selected.isNewGroup = isNewGroup;
        GameEventManager::DispatchEvent(GameEventType::Paint_SelectedRoomGroup_, selected);
        // The pulse starts from 0.85 within the dispatch itself, with no frame in between, and
        // grows back to 1 over the steps below.
        EXPECT_FLOAT_EQ(item->fillCorner_selected->outerRadius(), 0.85f) << isNewGroup;
        EXPECT_TRUE(item->ps->isPlaying()) << isNewGroup;
        Step(2);
        // The system is playing at once, but particles appear only as frames advance, so the count
        // is read after two of them.
        EXPECT_GT(item->ps->particleCount(), 0) << isNewGroup;
        Step(60);
        EXPECT_FLOAT_EQ(item->fillCorner_selected->outerRadius(), 1) << isNewGroup;
        EXPECT_FALSE(item->ps->IsAlive()) << "the sparks are a short burst";
    }
}

// Visibility is more than alpha here: a group that is transparent but still blocks raycasts would
// swallow taps meant for the picture beneath. The test therefore checks alpha and the pointer
// flags together at rest and during the fade.
TEST_F(PaintViewTest, TheResetButtonFadesInAndOutAndLetsTapsThroughWhileHidden) {
    Panel_PaintView* window = Open({1}, {});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->dispaly_reset);
    auto* group = window->dispaly_reset->gameObject().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    Step(30);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);

    // The button is driven by the game event, not by a direct call, so the window's own
    // subscription is covered as well.
    auto announce = [](bool isShow) {
        GameEventManager::DispatchEvent(GameEventType::Paint_ShowOrHideResetViewButton_,
                                        GameEventArgs::Paint_ShowOrHideResetViewButton{.isShow = isShow});
    };
    announce(true);
    Step(6);
    // Six steps land in the middle of the fade, where alpha lies strictly between 0 and 1; thirty
    // more are enough to end it.
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1) << "it fades in";
    EXPECT_FALSE(group->blocksRaycasts) << "touchable once it has faded in";
    Step(30);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->blocksRaycasts && group->interactable);

    announce(false);
    Step(6);
    EXPECT_GT(group->alpha, 0) << "it fades out";
    Step(30);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts || group->interactable);
}

// Finishing a colour with the preference on requests the next unfinished one to the right, and
// wraps to the front when there is none. The request goes through the same UIBridge delegate as a
// tap, so it arrives in clicks.
TEST_F(PaintViewTest, AutoSwitchAfterTheLastItemStartsAgainFromTheFront) {
    // Set before the view opens, and after SetUp, which deletes the key.
    engine::Preferences::SetInt("AutoSwitchedColorBlock", 1);
    Panel_PaintView* window = Open({1, 2, 3}, {});
    ASSERT_NE(window, nullptr);
    PaintBlockCtrl& strip = Strip(window);
    FinishGroup(strip, 3);
    // The request is delayed: nothing is raised in the call that finishes the colour, and it has
    // come after 40 frames of 1/60 s, two thirds of a second.
    EXPECT_TRUE(clicks.empty());
    Step(40, 1.0f / 60);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].groupId, 1);

    FinishGroup(strip, 1);
    Step(40, 1.0f / 60);
    ASSERT_EQ(clicks.size(), 2u);
    // With 3 and 1 finished, 2 is the one colour left to ask for.
    EXPECT_EQ(clicks[1].groupId, 2);
}

// The first argument is the item's centre as seen on the screen, the second the content's offset,
// which runs from 0 at the start down to width minus content. An item between 260 and 820 of 1080
// needs no move; otherwise the offset shifts until the item reaches the nearer of those bounds,
// then is clamped. No result means no scrolling.
TEST(PaintBlockCtrlLayout, ScrollsTheChosenItemIntoViewWithinTheContent) {
    const float width = 1080;
    // Twenty items: 70 + 20 * 150 + 19 * 30 = 3640, so the lowest offset is 1080 - 3640 = -2560.
    const float content = PaintBlockCtrl::CalcContentLength(20);
    struct Case {
        float center, contentX;
        std::optional<float> target;
        bool jump;
    };
    // Traced: 900 is 80 past 820, so 0 becomes -80. 100 is 160 short of 260, so -400 becomes -240,
    // while -100 would become 60 and is held at 0. 3500 is 2680 past 820, so -200 would become
    // -2880 and is held at -2560.
    const Case cases[] = {
        {540, 0, std::nullopt, false},      // well inside
        {900, 0, -80, false},               // near the right edge: 260 stay beyond it
        {100, -400, -240, false},           // near the left edge
        {100, -100, 0, false},              // never past the start
        {3500, -200, 1080 - content, true}, // far off: jumps first, never past the end
    };
    for (const Case& c : cases) {
        const auto fix = PaintBlockCtrl::CalcFixTarget(c.center, c.contentX, width, content);
        ASSERT_EQ(fix.has_value(), c.target.has_value()) << c.center;
        // A missing target was expected and found, and there is nothing to dereference.
        if (!fix) continue;
        EXPECT_FLOAT_EQ(fix->target, *c.target) << c.center;
        EXPECT_EQ(fix->hasJump, c.jump) << c.center;
    }
    const auto far = PaintBlockCtrl::CalcFixTarget(3500, -200, width, content);
    ASSERT_TRUE(far);
    // The jump stops half a screen, 540, short of the unclamped target: -200 - (2680 - 540) =
    // -2340. That leaves 220 to slide to the clamped end at -2560.
    EXPECT_FLOAT_EQ(far->jump, -200 - ((3500 - (1080 - 260)) - 540));
    // A strip no wider than the screen never moves, wherever the item sits.
    EXPECT_FALSE(PaintBlockCtrl::CalcFixTarget(1000, 0, width, PaintBlockCtrl::CalcContentLength(3)));
    // One item has two margins and no gap: 70 + 150.
    EXPECT_FLOAT_EQ(PaintBlockCtrl::CalcContentLength(1), 220);
}

// Lightness is not judged by the strongest channel: pure blue has a channel at full and still
// takes white text, while yellow takes dark text.
TEST(PaintBlockCtrlLayout, NumbersAreDarkOnLightColours) {
    EXPECT_TRUE(BlockItem::UsesDarkText({1, 1, 0, 1}));
    EXPECT_FALSE(BlockItem::UsesDarkText({0.1f, 0.1f, 0.5f, 1}));
    EXPECT_FALSE(BlockItem::UsesDarkText({0, 0, 1, 1}));
}

// The main colour picks the tone of number and tick. A second colour of the other tone adds an
// edge in the opposite tone, so that the mark stays legible across both halves.
TEST_F(PaintViewTest, NumbersAndTicksTakeTheDiscsToneAndAnEdgeWhereTheySpanTwoTones) {
    Panel_PaintView* window = Open({1, 2, 3, 4}, {});
    ASSERT_NE(window, nullptr);
    // A second colour with all components zero means the disc has one colour.
    const glm::vec4 dark{0.2f, 0.3f, 0.8f, 1}, pale{0.98f, 0.95f, 0.8f, 1}, none{0, 0, 0, 0};
    const struct {
        int group;
        glm::vec4 color, subColor;
        bool darkText, edged;
    } cases[] = {
        {1, dark, none, false, false}, // one colour: its tone alone decides
        {2, dark, pale, false, true},  // white number, dark edge over the pale half
        {3, pale, dark, true, true},   // dark number, white edge over the dark half
        {4, pale, pale, true, false},  // both halves pale: nothing to cross
    };
    for (const auto& c : cases) {
        std::shared_ptr<RuntimeRoomGroup> group;
        for (const auto& g : data->remainGroups)
            if (g->groupID == c.group) group = g;
        ASSERT_NE(group, nullptr);
        // The group is shared with the view's data, so changing it here alters the live record;
        // Refresh then makes the item redraw from it.
        group->color = c.color;
        group->subColor = c.subColor;
        BlockItem* item = Strip(window).GetItemByGroupId(c.group);
        item->Refresh(group);
        // The number, and the tick that takes its place once the colour is done.
        for (const engine::ui::Label* mark : {item->txt_main.Get(), item->txt_tick.Get()}) {
            ASSERT_NE(mark, nullptr);
            // White marks are edged with color_ink, not with the color_black that dark marks are
            // written in, so the two dark constants are not interchangeable.
            EXPECT_EQ(mark->color, c.darkText ? BlockItem::color_black : BlockItem::color_white) << c.group;
            EXPECT_EQ(mark->outlineWidth > 0, c.edged) << c.group;
            if (c.edged)
                EXPECT_EQ(mark->outlineColor, c.darkText ? BlockItem::color_white : BlockItem::color_ink) << c.group;
        }
    }
}

// The window reads the inset when it is laid out, so the inset must be set before Open.
TEST_F(PaintViewTest, TheTopBarReachesUnderTheNotchAndItsButtonsMoveOutOfIt) {
    engine::Screen::Set(nullptr, {1080, 1920});
    engine::Screen::SetTopInset(100);
    Panel_PaintView* window = Open({1}, {});
    // Put back before the first assertion that could leave the test, so that later tests do not
    // inherit the notch. The values below were fixed while the window opened.
    engine::Screen::SetTopInset(0);
    engine::Screen::Set(nullptr, {0, 0});
    ASSERT_NE(window, nullptr);
    EXPECT_NEAR(window->rect_topPanel->sizeDelta().y, 400, 0.5f);
    EXPECT_NEAR(window->rect_back->anchoredPosition().y, -210, 0.5f);
    EXPECT_NEAR(window->rect_hint->anchoredPosition().y, -210, 0.5f);
    EXPECT_NEAR(window->rect_reset->anchoredPosition().y, -350, 0.5f);
}

TEST_F(PaintViewTest, TheBottomSheetGrowsByTheBannerAndTheTopButtonsKeepTheListMargin) {
    AdManager::Instance();
    Panel_PaintView* window = Open({1}, {});
    ASSERT_NE(window, nullptr);
    // The ad's own banner is smaller than the least room kept for one (220, and 30 of margin).
    ASSERT_LT(AdManager::Instance().GetBannerHeight(), 220);
    const float banner = DataHelper::GetBannerHeight();
    EXPECT_GE(banner, 250);
    // The sheet is 290 of its own plus the banner room, so the least banner of 250 gives 540.
    EXPECT_NEAR(window->rect_bottomPanel->sizeDelta().y, 290 + banner, 0.5f);
    EXPECT_NEAR(window->rect_adContent->sizeDelta().y, banner, 0.5f);
    // The phone margin is 35 design units: the back button's left edge, the reset button's right edge there, the
    // hint button 30 further in.
    EXPECT_NEAR(window->rect_back->anchoredPosition().x - window->rect_back->sizeDelta().x / 2, 35, 0.5f);
    // Half the width turns a centre position into an edge. Offsets from the right side are
    // negative: -35 for the reset button and -35 - 30 = -65 for the hint button.
    EXPECT_NEAR(window->rect_reset->anchoredPosition().x + window->rect_reset->sizeDelta().x / 2, -35, 0.5f);
    EXPECT_NEAR(window->rect_hint->anchoredPosition().x + window->rect_hint->sizeDelta().x / 2, -65, 0.5f);
}

TEST_F(PaintViewTest, TheFirstLongPressShowsItsTipOnceAndASecondPressSoonAfterEndsIt) {
    // A stored key means the tip was already shown, so it is removed first for a fresh player and
    // again at the end.
    GamePrefs::DeleteKey(Panel_PaintView::kGuide_LongPress);
    std::vector<std::pair<std::string, float>> toasts;
    // The callback refers to the local toasts, so it must not outlive this test; it is set back to
    // null below.
    Services::showToast = [&](const std::string& key, float seconds) { toasts.emplace_back(key, seconds); };
    Panel_PaintView* window = Open({1, 2}, {});
    ASSERT_NE(window, nullptr);
    auto press = [](int group) {
        GameEventManager::DispatchEvent(GameEventType::Paint_RoomLongPress_,
                                        GameEventArgs::Paint_RoomLongPress{.roomID = 1, .groupID = group});
    };
    press(2);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].first, Panel_PaintView::kLongPressTip);
    EXPECT_EQ(toasts[0].second, 5);
    EXPECT_TRUE(GamePrefs::HasKey(Panel_PaintView::kGuide_LongPress));
    press(1);
    press(2);
    // The key was stored with the first tip, so neither later press adds a toast.
    EXPECT_EQ(toasts.size(), 1u);
    Services::showToast = nullptr;
    GamePrefs::DeleteKey(Panel_PaintView::kGuide_LongPress);
}

// The view counts its holders: each ShowView adds one, each HideView drops one, and the window
// goes with the last. A further HideView at zero leaves the count at zero, so a surplus call
// cannot cancel a later holder.
TEST_F(PaintViewTest, HoldersShareTheViewAndTheLastOneHidesIt) {
    ASSERT_NE(Open({1}, {}), nullptr);
    Panel_PaintView::ShowView(nullptr);
    EXPECT_EQ(Panel_PaintView::RefCount(), 2);
    Panel_PaintView::HideView();
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_PaintView>());
    Panel_PaintView::HideView();
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_PaintView>());
    Panel_PaintView::HideView();
    EXPECT_EQ(Panel_PaintView::RefCount(), 0);
}

// From the pre-finish event until the finish event the back button raises nothing. The finish
// event then closes with its own reason, and the button works again afterwards.
TEST_F(PaintViewTest, BackDoesNothingWhileTheLastRoomFinishes) {
    Panel_PaintView* window = Open({1}, {});
    ASSERT_NE(window, nullptr);
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_StartAnimation);
    // The opening animation locks the view, and a locked view would ignore the button for another
    // reason than the one tested. Three seconds let the lock go.
    Step(90, 1.0f / 30);
    ASSERT_FALSE(window->IsLock());
    GameEventManager::DispatchEvent(GameEventType::Paint_PreFinishAllPaint_, GameEventArgs::Paint_PreFinishAllPaint{});
    window->btn_back->onClick.Invoke();
    EXPECT_TRUE(closes.empty());
    GameEventManager::DispatchEvent(GameEventType::Paint_FinishAllPaint_, GameEventArgs::Paint_FinishAllPaint{});
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].reason, PaintViewExitArgs::ExitReason::PaintFinish);
    EXPECT_EQ(closes[0].picName, "pic_1");
    window->btn_back->onClick.Invoke();
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[1].reason, PaintViewExitArgs::ExitReason::ClickBack);
}

// Leaving hands over to a second window, which slides a snapshot away while the paint view stays
// beneath it. The holder count may already have been released by then; the window itself closes
// when the slide is over.
TEST_F(PaintViewTest, BackSlidesASnapshotHomeAndKeepsTheViewUpUntilTheSlideEnds) {
    Panel_PaintView* window = Open({1}, {});
    ASSERT_NE(window, nullptr);
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_StartAnimation);
    Step(90, 1.0f / 30);
    // Taken while the paint view is up, so the later counts can be read relative to it.
    const int banner = UIAdLogicCtrl::Instance().bannerShowRef;

    window->btn_back->onClick.Invoke();
    window->btn_back->onClick.Invoke(); // the view is locked now
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].reason, PaintViewExitArgs::ExitReason::ClickBack);
    ASSERT_TRUE(UIManager::Instance().IsWindowShown<Panel_PaintShootcut>());
    Panel_PaintView::HideView(); // as the loading flow does on the way home
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_PaintView>());
    EXPECT_EQ(UIAdLogicCtrl::Instance().bannerShowRef, banner - 1); // no banner while the snapshot slides

    Step(60, 1.0f / 60);
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_PaintView>());
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_PaintShootcut>());
    EXPECT_EQ(Panel_PaintView::RefCount(), 0);
    // With a count of 1 before the click: 0 during the slide, back to 1 when the snapshot returns
    // its share, and 0 once the paint view drops its own.
    EXPECT_EQ(UIAdLogicCtrl::Instance().bannerShowRef, banner - 1); // the snapshot's is back, the paint view's gone
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace pv::test
