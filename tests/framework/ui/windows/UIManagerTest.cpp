/*
 * Checks the window manager from the building of the UI root to the destruction of windows. The
 * fixture's tests show and hide recording windows and often compare the drained hook list with an
 * exact sequence, so that a missing, repeated or misplaced hook fails. Late animation ends, hooks
 * that change the set of windows and absent templates are provoked on purpose. A test that needs
 * other templates replaces the loader or the template source, which the fixture clears afterwards.
 * The attribute names and the context data are tested without a manager.
 */
#include "framework/ui/windows/UIManager.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/widgets/RenderOrder.h"
#include "framework/ui/widgets/UIEventListener.h"
#include "tests/framework/ui/windows/WindowTestSupport.h"

namespace pv::test {

// The test templates name their window component by class name, and these registrations let the
// engine create the component from that name. They stand in a source file because the header with
// the classes is included by more than one.
ENGINE_REGISTER_CLASS(engine::Component, PlainWindow);
ENGINE_REGISTER_CLASS(engine::Component, OtherWindow);
ENGINE_REGISTER_CLASS(engine::Component, PopWindowA);
ENGINE_REGISTER_CLASS(engine::Component, PopWindowB);
ENGINE_REGISTER_CLASS(engine::Component, ShyWindow);
ENGINE_REGISTER_CLASS(engine::Component, AnimatedWindow);
ENGINE_REGISTER_CLASS(engine::Component, UnnamedWindow);

namespace {

using Hooks = std::vector<std::string>;

class UIManagerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Writes the event into the same record as the hooks, so a test can tell its place among
        // them: behind AfterHide, when the hide is complete.
        AppEventManager::RegistEvent(AppEventType::RequestPopManagerCheckImmediately,
                                     EventHandler::Bind(nullptr, [](const std::any&) {
                                         g_WindowHooks.push_back("RequestPopManagerCheckImmediately");
                                     }));
    }
};

TEST_F(UIManagerTest, ShowsAndHidesInTheirOrderOnceAndFindsTheRoot) {
    UIManager& manager = Manager();
    ASSERT_NE(manager.uiRootTrans(), nullptr) << ::testing::PrintToString(errors);
    EXPECT_EQ(manager.uiRootTrans()->gameObject().name(), "UI Root");
    ASSERT_NE(manager.Root(), nullptr);
    ASSERT_NE(manager.uiCamera(), nullptr);
    EXPECT_EQ(manager.uiCamera()->gameObject().name(), "UICamera");
    EXPECT_NE(manager.uiCamera()->currentCamera(), nullptr);
    EXPECT_EQ(manager.GetAllShownWindows(), std::nullopt);

    UIWindowContextData data("hello there");
    bool completed = false;
    // The action runs between creation and BeforeShow, while IsShown() is still false, hence the
    // "action:hidden" in the list below.
    PlainWindow* window = manager.ShowWindow<PlainWindow>(&data, WindowAction::Bind(nullptr, [](BaseWindow* shown) {
        g_WindowHooks.push_back("action:" + std::string(shown->IsShown() ? "shown" : "hidden"));
    }));
    ASSERT_NE(window, nullptr) << ::testing::PrintToString(errors);
    (void)completed;
    EXPECT_EQ(TakeWindowHooks(),
              (Hooks{"PlainWindow.InitProperty", "PlainWindow.Init", "PlainWindow.InitEnd", "action:hidden",
                     "PlainWindow.BeforeShow", "PlainWindow.Show", "PlainWindow.AfterShow"}));
    EXPECT_EQ(window->seenData, "hello there");
    EXPECT_TRUE(window->gameObject().activeSelf());
    EXPECT_FALSE(window->IsLock());
    EXPECT_EQ(window->transform().parent()->gameObject().name(), "NormalRoot");
    EXPECT_EQ(window->MinPanelDepth, 101);
    EXPECT_EQ(window->PanelCanvas()->sortingOrder, 101);
    // The path "Assets/BundleRes/UI/Test/PlainWindow.yaml" is asked for without its leading
    // folders and its extension.
    EXPECT_EQ(loadedNames.back(), "UI/Test/PlainWindow");

    // Shown already: returned as it is, nothing runs.
    EXPECT_EQ(manager.ShowWindow<PlainWindow>(
                  nullptr, WindowAction::Bind(nullptr, [](BaseWindow*) { g_WindowHooks.push_back("second action"); })),
              window);
    EXPECT_TRUE(TakeWindowHooks().empty());

    bool hidden = false;
    manager.HideWindow<PlainWindow>(Action::Bind(nullptr, [&hidden] { hidden = true; }));
    // PlainWindow has no animation, so the hide and its completion are over when the call returns.
    EXPECT_TRUE(hidden);
    EXPECT_EQ(TakeWindowHooks(), (Hooks{"PlainWindow.BeforeHide", "PlainWindow.Hide", "PlainWindow.AfterHide",
                                        "RequestPopManagerCheckImmediately"}));
    EXPECT_FALSE(window->gameObject().activeSelf());
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(manager.GetWindow<PlainWindow>(), window) << "hiding keeps it cached";

    manager.HideWindow<PlainWindow>();
    EXPECT_TRUE(TakeWindowHooks().empty()) << "not shown: no hook and no event";

    EXPECT_EQ(manager.ShowWindow<PlainWindow>(), window);
    // The cached window goes through the show hooks only; the three Init hooks belong to its
    // creation.
    EXPECT_EQ(TakeWindowHooks(), (Hooks{"PlainWindow.BeforeShow", "PlainWindow.Show", "PlainWindow.AfterShow"}));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(UIManagerTest, PopUpsStackAboveTheirLayerWithMasksThatTakeTaps) {
    UIManager& manager = Manager();
    PopWindowA* first = manager.ShowWindow<PopWindowA>();
    ASSERT_NE(first, nullptr) << ::testing::PrintToString(errors);
    EXPECT_EQ(first->MinPanelDepth, 401) << "an empty pop-up layer";

    // A layered part of the first window reaches 405.
    engine::Object* effect = engine::Object::CreateWith<engine::ui::RectTransform>("Effect", &first->transform());
    effect->AddComponent<engine::ui::Canvas>()->sortingOrder = 405;
    effect->AddComponent<UICanvasRenderOrder>();
    PopWindowB* second = manager.ShowWindow<PopWindowB>();
    ASSERT_NE(second, nullptr);
    // A new pop-up goes one above the highest order in use in its layer, nested canvases included:
    // the effect's 405 gives 406.
    EXPECT_EQ(second->MinPanelDepth, 406);
    EXPECT_EQ(second->PanelCanvas()->sortingOrder, 406);

    // Masks: the first child, dark or clear, and their taps reach the window.
    for (auto [window, colour] : {std::pair<BaseWindow*, glm::vec4>{first, {0, 0, 0, 0.8f}},
                                  std::pair<BaseWindow*, glm::vec4>{second, {0, 0, 0, 0}}}) {
        ASSERT_TRUE(window->HasColliderBg());
        engine::Object& mask = window->BgMask()->gameObject();
        EXPECT_EQ(mask.name(), "_WindowBg");
        // Siblings are drawn in order, so the first child lies behind the rest of the window's
        // content.
        EXPECT_EQ(window->transform().children().front(), &mask.transform());
        EXPECT_EQ(window->BgMask()->color, colour);
        engine::ui::PointerEventData tap;
        mask.GetComponent<UIEventListener>()->OnPointerClick(tap);
    }
    EXPECT_EQ(TakeWindowHooks().back(), "PopWindowB.ClickBgMask");

    // Hidden and shown again: no second mask, the same depth rule.
    manager.HideWindow<PopWindowA>(false);
    manager.ShowWindow<PopWindowA>();
    // The test templates hold no image, so the single one found, inactive objects included, is the
    // mask made at the first show.
    EXPECT_EQ(first->gameObject().GetComponentsInChildren<engine::ui::Image>(true).size(), 1u);
    // While hidden, the first window and its effect do not count. The highest order left is the
    // second window's 406, so the first comes back at 407.
    EXPECT_EQ(first->MinPanelDepth, 407);
}

TEST_F(UIManagerTest, AnimationsHoldTheLockAndStaleCompletionsAreDropped) {
    UIManager& manager = Manager();
    bool shown = false;
    // The untemplated call is used because it takes a completion for the end of the entry; the
    // test needs one to see that an outdated end does not report it.
    AnimatedWindow* window = static_cast<AnimatedWindow*>(manager.Base_ShowWindow(
        WindowClass::Of<AnimatedWindow>(), true, Action::Bind(nullptr, [&shown] { shown = true; }), nullptr, {}));
    ASSERT_NE(window, nullptr);
    // The window counts as shown as soon as its entry starts, but it stays locked until the
    // entry's completion runs.
    EXPECT_TRUE(window->IsLock());
    EXPECT_TRUE(manager.IsWindowShown<AnimatedWindow>());
    ASSERT_EQ(window->enters.size(), 1u);
    const int depth = window->MinPanelDepth;

    // Hidden in mid-entry: the entry's end must not unlock or finish a window that is leaving.
    bool hidden = false;
    manager.HideWindow<AnimatedWindow>(Action::Bind(nullptr, [&hidden] { hidden = true; }));
    window->enters[0]();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(window->IsLock());
    TakeWindowHooks();

    // Shown again in mid-exit: the exit's end must not deactivate it or call the hide's completion.
    manager.ShowWindow<AnimatedWindow>();
    EXPECT_EQ(window->MinPanelDepth, depth) << "the window, still active, does not stack above itself";
    window->exits[0]();
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(window->gameObject().activeSelf());
    // The overtaken exit leaves no AfterHide and no event in the record, and AfterShow is still
    // waiting for the second entry's completion.
    EXPECT_EQ(TakeWindowHooks(), (Hooks{"AnimatedWindow.BeforeShow", "AnimatedWindow.Show"}));
    window->enters[1]();
    EXPECT_FALSE(window->IsLock());
    EXPECT_EQ(TakeWindowHooks(), (Hooks{"AnimatedWindow.AfterShow"}));

    // Without animation the hide completes at once; the exit hook is not asked.
    manager.HideWindow<AnimatedWindow>(false);
    EXPECT_EQ(window->exits.size(), 1u);
    EXPECT_FALSE(window->gameObject().activeSelf());
}

TEST_F(UIManagerTest, TheBackKeyGoesToTheHighestWindowThatMayBeTop) {
    UIManager& manager = Manager();
    manager.ShowWindow<PlainWindow>();
    manager.ShowWindow<ShyWindow>();
    PopWindowA* popup = manager.ShowWindow<PopWindowA>();
    TakeWindowHooks();
    EXPECT_EQ(manager.GetCurrentTopWindow(), popup);
    // The key goes to one window, the one GetCurrentTopWindow() has just reported. Comparing the
    // whole list proves that the windows beside it get nothing.
    AppEventManager::DispatchEvent(AppEventType::SDK_Android_BackKey_);
    EXPECT_EQ(TakeWindowHooks(), (Hooks{"PopWindowA.Back"}));

    manager.HideWindow<PopWindowA>(false);
    TakeWindowHooks();
    AppEventManager::DispatchEvent(AppEventType::SDK_Android_BackKey_);
    EXPECT_EQ(TakeWindowHooks(), (Hooks{"PlainWindow.Back"})) << "the higher ShyWindow may not be top";
}

TEST_F(UIManagerTest, HideAllAndDestroySurviveHooksThatChangeTheWindows) {
    UIManager& manager = Manager();
    // Hiding the first hides the second from inside, and a window destroyed while it is being hidden.
    g_OnHook["PlainWindow.Hide"] = [](BaseWindow&, const std::string&) { Manager().HideWindow<OtherWindow>(false); };
    PlainWindow* plain = manager.ShowWindow<PlainWindow>();
    OtherWindow* other = manager.ShowWindow<OtherWindow>();
    manager.ShowWindow<PopWindowA>();
    manager.HideAllWindow(true);
    EXPECT_EQ(manager.GetAllShownWindows(), std::nullopt);
    EXPECT_FALSE(plain->gameObject().activeSelf());
    EXPECT_FALSE(other->gameObject().activeSelf());

    g_OnHook.clear();
    // The window is destroyed at the start of its own hide, yet the remaining hooks and the event
    // must still come. The object therefore has to live until the hide has run through.
    g_OnHook["OtherWindow.BeforeHide"] = [](BaseWindow& window, const std::string&) {
        Manager().DestroyWindow(&window);
    };
    manager.ShowWindow<OtherWindow>();
    TakeWindowHooks();
    manager.HideWindow<OtherWindow>();
    EXPECT_EQ(TakeWindowHooks(), (Hooks{"OtherWindow.BeforeHide", "OtherWindow.Hide", "OtherWindow.AfterHide",
                                        "RequestPopManagerCheckImmediately"}));
    // The manager forgets the window at once; the scene object is looked for only after a frame,
    // when its destruction has been carried out.
    EXPECT_EQ(manager.GetWindow<OtherWindow>(), nullptr);
    Step();
    EXPECT_EQ(engine::Object::Find("OtherWindow"), nullptr);
    EXPECT_NE(manager.ShowWindow<OtherWindow>(), nullptr) << "made anew";
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    // Destroyed after one frame; an unknown window is only noted.
    g_OnHook.clear();
    manager.ShowWindow<PlainWindow>();
    manager.HideWindowAndDestroy<PlainWindow>();
    // The hide has finished, but the window is still cached here because its destruction waits for
    // a later frame.
    EXPECT_NE(manager.GetWindow<PlainWindow>(), nullptr);
    Step(2);
    EXPECT_EQ(manager.GetWindow<PlainWindow>(), nullptr);
    manager.DestroyWindow<PlainWindow>();
    EXPECT_TRUE(Logged("the window is not exist, can't destroy it! window = PlainWindow"));
}

TEST_F(UIManagerTest, AMissingRootOrRootCanvasEndsTheProgramWithOneLine) {
    // This style starts the test program again for the child process and runs this test up to the
    // death statement, rather than going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* root; // the UI root template, or none
        const char* line;
    };
    // The first case yields no root at all. The second yields a root with a camera but no canvas
    // node under it, so the search gets further and ends with the other message.
    const Case cases[] = {
        {nullptr, "UIManager : Can not find UIRoot!"},
        {R"({"name": "UI Root", "children": [{"name": "UICamera"}]})", "UIManager : Can not find Canvas Root!"}};
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so "no template" travels as an
        // empty string, which the loader turns back into null.
        const std::string root = c.root ? c.root : "";
        UIManager::SetTemplateLoader([root](const WindowClass&, engine::Transform* parent) -> engine::Object* {
            return root.empty() ? nullptr : engine::Templates::InstantiateText("UI Root", root, parent);
        });
        // The manager is asked for inside the child, so the loader set above supplies its root,
        // and the exit leaves this process free to try the next case. The "$" allows nothing after
        // the expected line.
        EXPECT_EXIT(
            {
                engine::Log::SetConsole(true);
                UIManager::Instance();
            },
            ::testing::ExitedWithCode(1), std::string("\\[error\\] ") + c.line + "\n$")
            << c.line;
    }
}

TEST_F(UIManagerTest, AClassWithoutAPathIsLoadedByItsFullNameAndAMissingTemplateShowsNothing) {
    UIManager& manager = Manager();
    EXPECT_NE(manager.ShowWindow<UnnamedWindow>(), nullptr);
    EXPECT_EQ(loadedNames.back(), "pv.UnnamedWindow");

    // The request for the UI root carries typeid(void) as its id. Any window class gets null here,
    // which stands for a missing template.
    UIManager::SetTemplateLoader([](const WindowClass& type, engine::Transform* parent) -> engine::Object* {
        return type.id == typeid(void) ? engine::Templates::Instantiate("UI/App/UI Root", parent) : nullptr;
    });
    bool ran = false;
    EXPECT_EQ(
        manager.ShowWindow<OtherWindow>(nullptr, WindowAction::Bind(nullptr, [&ran](BaseWindow*) { ran = true; })),
        nullptr);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Logged("CreateWindow() failed! window = OtherWindow"));
}

TEST_F(UIManagerTest, TheCanvasKeepsTheDesignSizeVisible) {
    struct Case {
        glm::ivec2 screen;
        glm::vec2 canvas;
    };
    // The smaller of the two ratios to the 1080 x 1920 design is the scale. For 1536 x 2048 they
    // are 1.422 and 1.067, so the canvas is 1536 / 1.067 = 1440 wide and 1920 high: the height
    // fits exactly and the width has room to spare. For 540 x 960 both are 0.5, which gives the
    // design size itself.
    for (const Case& test :
         {Case{{1080, 2340}, {1080, 2340}}, Case{{1536, 2048}, {1440, 1920}}, Case{{540, 960}, {1080, 1920}}}) {
        engine::Camera::SetScreenSize(test.screen);
        // The canvas takes up the new screen size in a frame, so one has to pass before it is
        // measured.
        Step();
        const glm::vec2 size = Manager().GetCanvasSize();
        EXPECT_NEAR(size.x, test.canvas.x, 0.5f) << test.screen.x;
        EXPECT_NEAR(size.y, test.canvas.y, 0.5f) << test.screen.x;
    }
    EXPECT_EQ(Manager().GetCanvasDesignResolution(), glm::vec2(1080, 1920));
}

// Gives a resource path only, the reverse of PlainWindow, which gives a package path only.
struct NamedResource {
    static constexpr std::string_view kResPath = "UI/Test/Named";
};

TEST(UIAttributeToolsTest, ReadsTheNamesAClassGivesAndDefaultsTheOthers) {
    EXPECT_EQ(UIAttributeTools::GetResourcePathFromAttribute<NamedResource>(), "UI/Test/Named");
    EXPECT_EQ(UIAttributeTools::GetPackagePathFromAttribute<PlainWindow>(),
              "Assets/BundleRes/UI/Test/PlainWindow.yaml");
    EXPECT_EQ(UIAttributeTools::GetResourcePathFromAttribute<PlainWindow>(), "");
    // The two defaults differ: a class without a resource path reads as an empty string, but one
    // without a package path reads as its full class name, which can still be used to find a
    // template.
    EXPECT_EQ(UIAttributeTools::GetPackagePathFromAttribute<UnnamedWindow>(), "pv.UnnamedWindow");
    EXPECT_EQ(UIAttributeTools::GetPackageFromAttribute<PlainWindow>(), GameAssetPackage::DefaultPackage);
}

TEST(UIWindowContextDataTest, ReadsMissingAndEmptyKeysAsNothing) {
    UIWindowContextData fromDic(std::map<std::string, std::any>{{"a", 1}, {"b", std::string("two")}});
    EXPECT_EQ(fromDic.name, "hello");
    EXPECT_EQ(std::any_cast<int>(fromDic["a"]), 1);
    EXPECT_FALSE(fromDic["missing"].has_value());
    EXPECT_FALSE(fromDic[""].has_value());
    // An empty key is refused on writing as well as on reading, so nothing is stored under it.
    fromDic.Set("", 3);
    EXPECT_FALSE(fromDic.ContainsKey(""));
    fromDic.Remove("a");
    EXPECT_FALSE(fromDic.ContainsKey("a"));

    UIWindowContextData actions;
    actions.AddAction("go", {});
    EXPECT_FALSE(actions.ContainsActionKey("go")) << "an empty action is not added";
    int calls = 0;
    actions.AddAction("go", Action::Bind(nullptr, [&calls] { ++calls; }));
    actions.GetAction("go")();
    EXPECT_EQ(calls, 1);
    // An unknown name gives an empty action, which tests as false; callers can check it before
    // they call it.
    EXPECT_FALSE(actions.GetAction("stop"));
    // The leading folders are removed in both cases, and an extension only where there is one.
    EXPECT_EQ(UIResourceDefine::TemplateNameOfPath("Assets/BundleRes/UI/App/UI Root"), "UI/App/UI Root");
    EXPECT_EQ(UIResourceDefine::TemplateNameOfPath("Assets/BundleRes/UI/App/AttentionWindow.yaml"),
              "UI/App/AttentionWindow");
}

TEST_F(UIManagerTest, ADestroyedWindowForgetsItsTemplateAndIsBuiltAnewFromIt) {
    // The test window's template comes through the template source, as the game's windows do.
    static std::string child;
    child = "First";
    const engine::Templates::Source packed = engine::Templates::FolderSource(PackedTemplateFolder());
    engine::Templates::SetSource([packed](std::string_view name) -> std::optional<std::string> {
        // Other names, the UI root's among them, still come from the packed folder.
        if (name != "UI/Test/PlainWindow") return packed(name);
        return engine::Json{
            {"name", "PlainWindow"},
            {"rect", "stretch"},
            {"components", engine::Json::array({engine::Json{{"Canvas", {{"overrideSorting", true}}}},
                                                "GraphicRaycaster", WindowClass::Of<PlainWindow>().className})},
            {"children", engine::Json::array({engine::Json{{"name", child}}})}}
            .dump();
    });
    // The fixture's loader builds the test windows from its own JSON and would pass the source by,
    // so this one asks for them by name. It has to be set before Manager() builds the root.
    UIManager::SetTemplateLoader([](const WindowClass& type, engine::Transform* parent) -> engine::Object* {
        return engine::Templates::Instantiate(UIResourceDefine::TemplateNameOfPath(type.packagePath), parent);
    });
    UIManager& manager = Manager();
    ASSERT_NE(manager.ShowWindow<PlainWindow>(), nullptr) << ::testing::PrintToString(errors);
    EXPECT_NE(manager.GetWindow<PlainWindow>()->transform().Find("First"), nullptr);

    child = "Second";
    manager.HideWindow<PlainWindow>(false);
    ASSERT_NE(manager.ShowWindow<PlainWindow>(), nullptr);
    EXPECT_NE(manager.GetWindow<PlainWindow>()->transform().Find("First"), nullptr) << "a hidden window is kept";

    manager.DestroyWindow<PlainWindow>();
    ASSERT_NE(manager.ShowWindow<PlainWindow>(), nullptr);
    // Destroying must drop the kept template along with the window. If the old text were used
    // again, the new window would have the child "First".
    EXPECT_NE(manager.GetWindow<PlainWindow>()->transform().Find("Second"), nullptr);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

} // namespace
} // namespace pv::test
