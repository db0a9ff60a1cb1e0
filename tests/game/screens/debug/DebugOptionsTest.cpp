/*
 * Calls setters and actions on the shared debug options and reads the effect back from the
 * player's data, the global flags and the panel texts. Player must exist first, so the fixture
 * adds one while booting. The last test goes the same way through the console window, clicking its
 * rows instead of calling the options. Day counts and flags are compared with values read just
 * before the action, so the checks do not depend on what the data starts with.
 */
#include "game/screens/debug/DebugOptions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/GlobalData.h"
#include "game/screens/debug/DebugConsoleWindow.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace pv::test {
namespace {

class DebugConsole : public ScreensTest {
protected:
    void Boot() override {
        ScreensTest::Boot();
        AddPlayer();
    }
    /// The properties announced as changed from now on.
    std::vector<std::string>& WatchPanels() {
        // The handler appends to the fixture's list and the caller gets a reference to that same
        // list, so it can be cleared between steps. A second call would add a second handler and
        // record each name twice.
        DebugOptions::Current().PropertyChanged.Add(
            [this](DebugOptions*, const std::string& name) { changed.push_back(name); });
        return changed;
    }
    std::vector<std::string> changed;
};

TEST_F(DebugConsole, SettingTheHintCountGrantsTheDifferenceAsAnEditorChange) {
    // Brings the count to exactly 5 from whatever the player holds: with 3 hints it adds 2, with 7
    // it adds -2. It runs before the handler is registered, so this change is not among the
    // grants.
    DataHelper::AddPropCount(PropType::Hint, 5 - DataHelper::GetPropCount(PropType::Hint), PropChangedReason::Use,
                             false, false);
    std::vector<GameEventArgs::PropCountChangedArgs> grants;
    GameEventManager::RegistEvent(GameEventType::Data_PropCountChanged_, EventHandler([&](const std::any& args) {
                                      grants.push_back(std::any_cast<const GameEventArgs::PropCountChangedArgs&>(args));
                                  }));
    DebugOptions& options = DebugOptions::Current();
    options.SetOperateHintCount(8);
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 8);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].reason, PropChangedReason::Editor);
    // Going from 5 to 8 is announced as one change of 3.
    EXPECT_EQ(grants[0].changeList.at(0).count_new - grants[0].changeList.at(0).count_old, 3);
    EXPECT_EQ(options.PropPanelInfo().substr(0, options.PropPanelInfo().find('\n')), "Hint Count：8");
}

TEST_F(DebugConsole, ActionsChangeTheirFlagsAndThePanelsFollowWithoutATrailingLine) {
    DebugOptions& options = DebugOptions::Current();
    auto& names = WatchPanels();
    const int days = GlobalData::activeDayCount();
    options.AddOneActiveDay();
    options.AddOneActiveDay();
    EXPECT_EQ(GlobalData::activeDayCount(), days + 2);
    // The whole text is compared, so a trailing line break would fail here too.
    EXPECT_EQ(options.TimePanelInfo(), "活跃日期：" + std::to_string(days + 2));
    options.AddTenActiveDay();
    EXPECT_EQ(GlobalData::activeDayCount(), days + 12);

    const bool hidden = GlobalData::HideDebugFlag();
    options.OpenOrClosePaintAll();
    EXPECT_EQ(GlobalData::HideDebugFlag(), !hidden);
    // The flag means hidden, so the text is the reverse of it: if it was true before, the action
    // makes it false and the panel reads as switched on.
    EXPECT_TRUE(
        options.BasePanelInfo().starts_with(std::string("PaintAll 调试面板") + (hidden ? "开启" : "关闭") + "\n"));
    EXPECT_NE(options.BasePanelInfo().find("服务器：预发布服"), std::string::npos);
    EXPECT_FALSE(options.BasePanelInfo().ends_with("\n"));

    // Drops what the actions above announced, leaving only what RefreshPanel adds.
    names.clear();
    options.RefreshPanel();
    EXPECT_TRUE(names.empty()) << "nothing changed, nothing announced";
}

TEST_F(DebugConsole, TheConsoleIsThereOnlyWhenSwitchedOnAndItsSteppersStayInRange) {
    DebugConsoleButton::Install(false);
    // The button's window appears in answer to this event, so the event is sent once with the
    // console off and once with it on.
    GameEventManager::DispatchEvent(GameEventType::LoadData_Finished);
    EXPECT_FALSE(Shown<DebugConsoleButton>());

    DebugConsoleButton::Install(true);
    GameEventManager::DispatchEvent(GameEventType::LoadData_Finished);
    ASSERT_TRUE(Shown<DebugConsoleButton>());
    Click(UIManager::Instance().GetWindow<DebugConsoleButton>()->openBtn);
    Settle();
    auto* console = UIManager::Instance().GetWindow<DebugConsoleWindow>();
    ASSERT_TRUE(console && Shown<DebugConsoleWindow>());
    DebugEntryRow* hundred = console->RowOf("100 Hint");
    ASSERT_TRUE(hundred);
    Click(hundred->plus);
    const int hints = DataHelper::GetPropCount(PropType::Hint);
    EXPECT_EQ(hundred->value->text(), std::to_string(hints));
    // Three clicks down against one up: from 105 hints, steps of 100 would give 5, then 0, then 0
    // again.
    for (int i = 0; i < 3; ++i)
        Click(hundred->minus);
    EXPECT_EQ(DataHelper::GetPropCount(PropType::Hint), 0) << "never below nothing";
    DebugEntryRow* days = console->RowOf("活跃天数加10天");
    const int before = GlobalData::activeDayCount();
    Click(days->button);
    EXPECT_EQ(GlobalData::activeDayCount(), before + 10);
    // The panel's row is found by its exact label and searched for the new count; with 3 days
    // before, it must contain "13".
    EXPECT_NE(
        console->RowOf("<-------------时间信息面板-------------->")->value->text().find(std::to_string(before + 10)),
        std::string::npos)
        << "the shown panel follows";
    console->OnAndroidBackKey();
    Settle();
    EXPECT_FALSE(Shown<DebugConsoleWindow>());
}

} // namespace
} // namespace pv::test
