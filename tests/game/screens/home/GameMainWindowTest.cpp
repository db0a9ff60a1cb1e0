// The home window on the real window manager and templates. The daily slot carries a panel that records its hooks,
// as a tab panel fills its slot.

#include "game/screens/home/GameMainWindow.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/host/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Label.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/common/LocalizationAgent.h"
#include "game/screens/home/BaseHomeWindow.h"
#include "game/screens/home/MainMenuSkeletonComp.h"
#include "game/screens/home/NavigateWindow.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace pv {

/// A daily panel that writes down each hook it receives, and whether its object was active then ("+") or not ("-").
class RecordingDailyPanel : public BaseHomeWindow {
public:
    static inline std::vector<std::string> hooks;
    GameMainWindowNavigateType GetGameMainPanelType() const override { return GameMainWindowNavigateType::Daily; }
    void OnPanelInit() override { hooks.push_back("Init"); }
    void OnPanelInitEnd() override { hooks.push_back("InitEnd"); }
    void OnBeforeShow() override { hooks.push_back("BeforeShow"); }
    void OnAfterShow() override { hooks.push_back("AfterShow"); }
    void OnBeforeHide() override { hooks.push_back(std::string("BeforeHide") + (ActiveNow() ? "+" : "-")); }
    void OnAfterHide() override { hooks.push_back(std::string("AfterHide") + (ActiveNow() ? "+" : "-")); }
    void SetToTop() override { hooks.push_back("SetToTop"); }

private:
    bool ActiveNow() const { return gameObject().activeSelf(); }
};
ENGINE_REGISTER_CLASS(engine::Component, RecordingDailyPanel);

namespace test {
namespace {

using Type = GameMainWindowNavigateType;

class GameMainWindowTest : public ScreensTest {
protected:
    void Boot() override {
        ScreensTest::Boot();
        // The packed home window, with the recording panel in the daily slot.
        engine::Templates::Source packed = engine::Templates::FolderSource(PackedTemplateFolder());
        engine::Templates::SetSource(engine::Templates::Source([packed](std::string_view name) {
            std::optional<std::string> text = packed(name);
            if (!text || name != "Home/GameMainWindow") return text;
            engine::Json json = *engine::ParseJson(*text);
            // The daily slot holds the recording panel instead of the tab, and the my-work slot stays empty.
            for (engine::Json& panel : json["children"][1]["children"]) {
                if (panel["name"] != "NewDailyWindow" && panel["name"] != "MyPaintedWindow") continue;
                engine::Json slot = {{"name", panel["name"]}, {"layer", "UI"}, {"active", false}, {"rect", "stretch"}};
                if (panel["name"] == "NewDailyWindow")
                    slot["components"] = engine::Json::array({"RecordingDailyPanel"});
                panel = std::move(slot);
            }
            return std::optional<std::string>(json.dump());
        }));
        RecordingDailyPanel::hooks.clear();
    }
    GameMainWindow* ShowHome() {
        GameMainWindow* home = UIManager::Instance().ShowWindow<GameMainWindow>();
        Settle();
        return home;
    }
    static NavigateWindow* Bar() { return UIManager::Instance().GetWindow<NavigateWindow>(); }
    static engine::Object* Panel(const char* name) {
        engine::Transform* found = GameMainWindow::instance
                                       ? GameMainWindow::instance->transform().Find(std::string("Panels/") + name)
                                       : nullptr;
        return found ? &found->gameObject() : nullptr;
    }
    static void Tap(Type type) {
        GameEventManager::DispatchEvent(GameEventType::PlayerClickNavigate_, GameEventArgs::PlayerClickNavigate{type});
    }
    static std::vector<std::string> TakeHooks() { return std::exchange(RecordingDailyPanel::hooks, {}); }
};

TEST_F(GameMainWindowTest, TheFirstShowOpensTheGalleryWithItsButtonChosenAndTheBarBeside) {
    GameMainWindow* home = ShowHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(GameMainWindow::instance.Get(), home);
    EXPECT_TRUE(Shown<NavigateWindow>());
    EXPECT_EQ(home->GetCurrentNavigateType(), Type::Gallery);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"Init", "InitEnd"}));
    // One button per tab, named after its tab, with its caption; the click area shares the canvas width.
    NavigateWindow* bar = Bar();
    ASSERT_NE(bar, nullptr);
    const float slot = UIManager::Instance().GetCanvasSize().x / 3 * NavigateWindow::kClickAreaShare;
    for (auto [type, name, caption] : {std::tuple{Type::Gallery, "navigateItem_Gallery", "Library"},
                                       std::tuple{Type::Daily, "navigateItem_Daily", "Daily"},
                                       std::tuple{Type::Mine, "navigateItem_Mine", "My Work"}}) {
        NavigateItem* item = bar->GetNavigateItem(type);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->gameObject().name(), name);
        EXPECT_EQ(item->txt_show->text(), caption);
        EXPECT_FLOAT_EQ(item->rect->rect().width, slot);
        // Only the icon of its own tab is shown.
        ASSERT_TRUE(item->curSkeletonComp);
        EXPECT_EQ(item->curSkeletonComp.Get(), item->menuItemAnimatorList[static_cast<int>(type)].Get());
        EXPECT_EQ(item->txt_show->color, type == Type::Gallery ? item->color_select : item->color_unselect);
    }
    EXPECT_FLOAT_EQ(home->GetBottomMenuHeight(), bar->rect_bottomSpawn->rect().height);
    // The empty slot of my work is no panel: changing to it is refused and nothing moves.
    EXPECT_FALSE(home->ChangeSelectPanel(Type::Mine, {}, false, 0.3f));
    EXPECT_EQ(home->GetCurrentNavigateType(), Type::Gallery);
}

TEST_F(GameMainWindowTest, ATabChangeHidesTheOldPanelBeforeShowingTheNewAndATapOnTheCurrentTabScrollsItToTheTop) {
    GameMainWindow* home = ShowHome();
    TakeHooks();
    Tap(Type::Daily);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"BeforeShow", "AfterShow"}));
    EXPECT_EQ(home->GetCurrentNavigateType(), Type::Daily);
    EXPECT_EQ(home->preSelectNavigate, Type::Gallery);
    EXPECT_FALSE(Panel("GalleryWindow")->activeSelf());
    EXPECT_TRUE(Panel("NewDailyWindow")->activeSelf());
    // The bar moves its chosen look with the icons' motions, which end on their own.
    EXPECT_EQ(Bar()->curSelectIndex, 1);
    EXPECT_TRUE(Bar()->onAnimation());
    Settle();
    EXPECT_FALSE(Bar()->onAnimation());

    Tap(Type::Daily);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"SetToTop"}));
    EXPECT_TRUE(Logged("User Click Same Navigate ----> Daily"));

    // Leaving: the panel is told before it goes and after it has gone.
    Tap(Type::Gallery);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"BeforeHide+", "AfterHide-"}));
    EXPECT_TRUE(Panel("GalleryWindow")->activeSelf());
}

TEST_F(GameMainWindowTest, ASlidingChangeMovesBothPanelsByACanvasWidthAndRefusesTapsUntilItEnds) {
    GameMainWindow* home = ShowHome();
    TakeHooks();
    bool finished = false;
    ASSERT_TRUE(home->ChangeSelectPanel(Type::Daily, [&] { finished = true; }, true, 0.3f));
    EXPECT_TRUE(home->OnPanelChangeAnimation());
    EXPECT_FALSE(Bar()->CanClick());
    const float width = home->canvasSize.x;
    EXPECT_FLOAT_EQ(Panel("NewDailyWindow")->transform().localPosition().x, width);
    Step(9);
    // Both are on screen while they slide, the new one coming in from the right.
    EXPECT_TRUE(Panel("GalleryWindow")->activeSelf());
    EXPECT_LT(Panel("NewDailyWindow")->transform().localPosition().x, width);
    EXPECT_LT(Panel("GalleryWindow")->transform().localPosition().x, 0);
    EXPECT_FALSE(finished);
    Step(12);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(home->OnPanelChangeAnimation());
    EXPECT_TRUE(Bar()->CanClick());
    EXPECT_FALSE(Panel("GalleryWindow")->activeSelf());
    EXPECT_FLOAT_EQ(Panel("NewDailyWindow")->transform().localPosition().x, 0);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"BeforeShow", "AfterShow"}));
}

TEST_F(GameMainWindowTest, TheDailyDotShowsOnlyWhileAnotherTabIsChosen) {
    GameMainWindow* home = ShowHome();
    NavigateItem* daily = Bar()->GetNavigateItem(Type::Daily);
    EXPECT_FALSE(daily->IsRedPointShown());
    GlobalData::SetCanShowDailyRedPoint(true);
    GameEventManager::DispatchEvent(GameEventType::Data_ShowDailyRedPointStatusChanged_);
    EXPECT_TRUE(daily->IsRedPointShown());
    Tap(Type::Daily);
    EXPECT_FALSE(daily->IsRedPointShown());
    Tap(Type::Gallery);
    EXPECT_TRUE(daily->IsRedPointShown());
    GlobalData::SetCanShowDailyRedPoint(false);
    home->CheckDailyRedPointShowHide();
    EXPECT_FALSE(daily->IsRedPointShown());
}

TEST_F(GameMainWindowTest, TheBackKeyWarnsFirstAndLeavesOnASecondPressWithinTheToastsTime) {
    GameMainWindow* home = ShowHome();
    struct Case {
        float apart;
        bool leaves;
    };
    for (const Case& c : {Case{2.3f, true}, Case{2.5f, false}}) {
        SCOPED_TRACE(c.apart);
        const std::size_t before = Events("move_to_back", "native").size();
        home->recordShowTipTime = 0;
        PumpSeconds(3);
        home->OnAndroidBackKey();
        EXPECT_EQ(home->recordShowTipTime, engine::Time::time());
        auto* toast = UIManager::Instance().GetWindow<Panel_CommonTipView>();
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->Text(), GameMainWindow::kExitTip);
        PumpSeconds(c.apart);
        home->OnAndroidBackKey();
        Pump(2);
        EXPECT_EQ(Events("move_to_back", "native").size(), before + (c.leaves ? 1 : 0));
        // A press that does not leave warns again.
        EXPECT_EQ(Shown<Panel_CommonTipView>(), !c.leaves);
    }
}

// The second press leaves only while the player can see the warning: not once a closing window or a touch has taken
// it away, and the first press warns even over another toast, which would otherwise drop the warning.
TEST_F(GameMainWindowTest, ABackPressLeavesOnlyWhileTheWarningShows) {
    GameMainWindow* home = ShowHome();
    const auto left = [this] {
        Pump(2);
        return Events("move_to_back", "native").size();
    };
    const auto warning = [] {
        auto* toast = UIManager::Instance().GetWindow<Panel_CommonTipView>();
        return Shown<Panel_CommonTipView>() && toast && toast->Text() == GameMainWindow::kExitTip;
    };
    const auto touch = [](engine::TouchChange change) {
        engine::Input::Queue(0, change, {540, 960});
        engine::Input::BeginFrame();
        Pump(1);
    };
    struct Case {
        const char* name;
        std::function<void()> takeAway;
    };
    const Case cases[] = {
        // As the paint view hides any toast while it closes.
        {"closing window", [] { Panel_CommonTipView::HideView(); }},
        // A touch ends a toast that has shown two seconds.
        {"touch",
         [&] {
             PumpSeconds(2.05f);
             touch(engine::TouchChange::Down);
             touch(engine::TouchChange::Up);
             engine::Input::BeginFrame();
         }},
    };
    std::size_t leaves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PumpSeconds(3);
        home->OnAndroidBackKey();
        ASSERT_TRUE(warning());
        c.takeAway();
        Pump(1);
        ASSERT_FALSE(warning());
        home->OnAndroidBackKey();
        EXPECT_EQ(left(), leaves);
        EXPECT_TRUE(warning()) << "the press warns again";
        home->OnAndroidBackKey();
        EXPECT_EQ(left(), ++leaves);
    }

    PumpSeconds(3);
    Panel_CommonTipView::ShowView("Picture will be ready soon", 2);
    home->OnAndroidBackKey();
    EXPECT_TRUE(warning());
    PumpSeconds(2.2f);
    EXPECT_TRUE(warning()) << "the warning keeps its own time";
    home->OnAndroidBackKey();
    EXPECT_EQ(left(), ++leaves);
}

TEST_F(GameMainWindowTest, HidingTakesTheBarAlongAndTheNextShowKeepsTheTab) {
    GameMainWindow* home = ShowHome();
    Tap(Type::Daily);
    TakeHooks();
    UIManager::Instance().HideWindow<GameMainWindow>(false);
    Settle();
    EXPECT_FALSE(Shown<NavigateWindow>());
    // The panel stays up inside its hidden window.
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"BeforeHide+", "AfterHide+"}));
    // Taps while hidden reach nobody.
    Tap(Type::Gallery);
    EXPECT_EQ(home->GetCurrentNavigateType(), Type::Daily);
    UIManager::Instance().ShowWindow<GameMainWindow>();
    Settle();
    EXPECT_TRUE(Shown<NavigateWindow>());
    EXPECT_EQ(home->GetCurrentNavigateType(), Type::Daily);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"BeforeShow", "AfterShow"}));
}

} // namespace
} // namespace test
} // namespace pv
