/*
 * Drives the pop-up queue with test windows and checks which one appears at each step. Entries go
 * in by scene and priority, Step() advances the frames, and the hooks the windows record tell what
 * was shown. Hiding a window or finishing a queued action frees the slot, and the next entry can
 * then appear inside that same call, without another Step(). The notice window is tested apart
 * from the queue, through its static Show.
 */
#include "framework/ui/windows/PopManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "framework/ui/windows/ActionLinkWindow.h"
#include "tests/framework/ui/windows/WindowTestSupport.h"

namespace pv::test {
namespace {

using Hooks = std::vector<std::string>;

class PopManagerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The first call builds the UI manager, so it exists before a test touches the queue.
        Manager();
        // The counter is static and outlives a test. Starting from zero, the first queued action
        // gets id 0 and AddAction returns 1.
        PopManager::ActCount = 0;
    }
    static PopManager& Pops() { return PopManager::Instance(); }
    // Empties the hook record and keeps what stands before the dot in the BeforeShow entries, so
    // "PopWindowA.BeforeShow" gives "PopWindowA". A call therefore reports only the windows shown
    // since the record was last taken.
    static std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (const std::string& hook : TakeWindowHooks())
            if (hook.ends_with(".BeforeShow")) names.push_back(hook.substr(0, hook.find('.')));
        return names;
    }
};

TEST_F(PopManagerTest, ShowsByPriorityOneAtATimeAndTheNextWithinTheHide) {
    PopManager& pops = Pops();
    pops.AddWindow<PlainWindow>();
    pops.AddWindow<OtherWindow>();
    pops.AddWindow<PopWindowA>(std::nullopt, WindowPriority::Hight);
    pops.AddWindow<PopWindowB>(std::nullopt, WindowPriority::Low, PopWindowScene::Menu, [] { return false; });
    EXPECT_EQ(pops.GetAllActivePopWindowSceneArray(), std::nullopt);
    Step();
    EXPECT_TRUE(Shown().empty()) << "the scene is not active";

    pops.SetActive(PopWindowScene::Menu, true);
    Step();
    EXPECT_EQ(Shown(), Hooks{"PopWindowA"});
    EXPECT_EQ(pops.GetShowWindow(PopWindowScene::Menu), Manager().GetWindow<PopWindowA>());
    // Four entries went in and the shown one has left the queue. PopWindowB still counts, because
    // a refusing check drops its entry only when its turn comes.
    EXPECT_EQ(pops.PopWindowCount(PopWindowScene::Menu), 3);
    Step(3);
    EXPECT_TRUE(Shown().empty()) << "the slot is taken";

    // Deactivated, the scene keeps its queue and its window.
    pops.SetActive(PopWindowScene::Menu, false);
    Manager().HideWindow<PopWindowA>(false);
    EXPECT_TRUE(Shown().empty());
    pops.SetActive(PopWindowScene::Menu, true);

    Step();
    EXPECT_EQ(Shown(), Hooks{"PlainWindow"});
    Manager().HideWindow<PlainWindow>(false);
    EXPECT_EQ(Shown(), Hooks{"OtherWindow"}) << "within the hide, in order of arrival";
    EXPECT_TRUE(pops.IsExistWindow<PopWindowB>(PopWindowScene::Menu));

    // The last entry's check says no: dropped, never shown.
    Manager().HideWindow<OtherWindow>(false);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(pops.IsExistWindow(PopWindowScene::Menu));
}

TEST_F(PopManagerTest, AQueuedActionHoldsTheSlotUntilItCloses) {
    PopManager& pops = Pops();
    pops.SetActive(PopWindowScene::Game, true);
    Action close;
    // The action receives a completion to call when it is finished; the test keeps it in close,
    // and so decides when the slot is freed.
    const int returned = pops.AddAction(PopAction::Bind(nullptr, [&close](Action done) { close = std::move(done); }),
                                        WindowPriority::Normal, PopWindowScene::Game);
    EXPECT_EQ(returned, 1) << "one more than the action's id";
    pops.AddWindow<PlainWindow>(std::nullopt, WindowPriority::Low, PopWindowScene::Game);
    Step();
    auto* link = Manager().GetWindow<ActionLinkWindow>();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->HasColliderBg()) << "behind a dimmed mask";
    EXPECT_EQ(link->act_id, 0);
    EXPECT_FALSE(close) << "the action runs in the next frame";
    Step();
    ASSERT_TRUE(close);
    Step(2);
    EXPECT_TRUE(Shown().empty());
    close();
    EXPECT_EQ(Shown(), Hooks{"PlainWindow"});
    EXPECT_EQ(link->act_id, -1);

    pops.Stop = true;
    EXPECT_EQ(pops.AddAction(PopAction::Bind(nullptr, [](const Action&) {})), -1);
    pops.AddWindow<OtherWindow>();
    EXPECT_FALSE(pops.IsExistWindow<OtherWindow>());
}

TEST_F(PopManagerTest, TheNoticeClosesWithItsOwnActionOnly) {
    int firstCalls = 0;
    AttentionWindow::Show("First notice", Action::Bind(nullptr, [&firstCalls] { ++firstCalls; }));
    auto* notice = Manager().GetWindow<AttentionWindow>();
    ASSERT_NE(notice, nullptr) << ::testing::PrintToString(errors);
    EXPECT_EQ(notice->WindowProperty().windowType, UIWindowType::Debug);
    EXPECT_EQ(notice->m_attentionText->text(), "First notice");
    notice->m_closeBtn->onClick();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_FALSE(Manager().IsWindowShown<AttentionWindow>());

    AttentionWindow::Show("Second notice");
    EXPECT_EQ(notice->m_attentionText->text(), "Second notice");
    AttentionWindow::Show("Third notice", Action::Bind(nullptr, [&firstCalls] { firstCalls += 10; }));
    EXPECT_EQ(notice->m_attentionText->text(), "Third notice") << "shown already: only the text and action change";
    AttentionWindow::Show("Fourth notice");
    // The fourth notice came without an action and replaced the third's; had that one survived,
    // the count would now be 11.
    notice->m_closeBtn->onClick();
    EXPECT_EQ(firstCalls, 1) << "no earlier caller's action runs";
}

} // namespace
} // namespace pv::test
