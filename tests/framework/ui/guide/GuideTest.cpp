/*
 * Plays step-by-step guides through stepped frames and queued touches on a 540 x 960 render
 * target, then checks how finished guides are stored. The fixture puts a button on the root canvas
 * and builds the guide windows from JSON nodes, so a test shows a guide, taps at fixed pixels and
 * compares the step number, the callback lists and the click count. A finished guide announces its
 * name through GUIDE_RECORD_, which the fixture collects in a list. The storage tests send the
 * same event to a GuideDataProxy working in a temporary folder. Handlers and paths set for a test
 * are process-wide and are undone in TearDown.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/TypeName.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/ui/guide/BasicGuidePanel.h"
#include "framework/ui/guide/GuideDataProxy.h"
#include "tests/framework/ui/UiScreenTest.h"
#include "tests/framework/ui/windows/WindowTestSupport.h"

namespace pv::test {

/// Two stages on the "Play" button, then one without a target that the back key passes.
class TapPlayGuide : public BasicGuidePanel {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/Test/TapPlayGuide.yaml";
    std::vector<std::string> seen;
    // Read once, when SetStages runs and passes it to AddStep. A test that wants it false has to
    // set it between PreLoadWindow and ShowWindow.
    bool autoNext = true;
    bool hideOnFirstSuccess = false;

protected:
    void SetStages() override {
        AddStep(
            guideMask->HoleTexture(), "PlayButton", GuideType::EnForce,
            [this] {
                seen.push_back("success 0");
                // The flag is read at the moment of the tap, unlike autoNext, so it still takes
                // effect after the stages are built.
                if (hideOnFirstSuccess) Hide(false);
            },
            autoNext);
        AddStep(
            guideMask->HoleTexture(), "PlayButton", GuideType::EnForce, [this] { seen.push_back("success 1"); }, true);
        AddStep(GuideType::AlwaysPass, [this] { seen.push_back("success 2"); }, false);
    }
};
// The loader in GuideTest::SetUp names the class as a component in a JSON node, so it must be
// registered by name before a guide can be made.
ENGINE_REGISTER_CLASS(engine::Component, TapPlayGuide);

/// A guide with nothing to show.
class EmptyGuide : public BasicGuidePanel {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/Test/EmptyGuide.yaml";

protected:
    void SetStages() override {}
};
ENGINE_REGISTER_CLASS(engine::Component, EmptyGuide);

namespace {

// Shows guides over a real button. `clicks` counts what gets through to that button and `recorded`
// what was announced as finished, so a test can tell a tap the mask caught from one that passed
// on.
class GuideTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs, so TearDown must cope
        // with a null m_Screen; resetting a null unique_ptr does nothing.
        ASSERT_TRUE(UiRenderer::Ensure());
        engine::Input::Reset();
        m_Screen = engine::RenderTarget::Create(kWidth, kHeight);
        engine::Screen::Set(m_Screen.get(), {kWidth, kHeight});
        engine::Camera::SetScreenSize({kWidth, kHeight});
        engine::ui::CanvasDrawing::Install();
        // Guides are made from a node that uses the packed mask.
        UIManager::SetTemplateLoader([](const WindowClass& type, engine::Transform* parent) -> engine::Object* {
            // The two test guides have package paths that give names under "UI/Test/" and get the
            // node built below, whose guideMask field points at the child "Mask". Other windows
            // fall through to the ordinary templates.
            const std::string name = UIResourceDefine::TemplateNameOfPath(type.packagePath);
            if (!name.starts_with("UI/Test/")) return engine::Templates::Instantiate(name, parent);
            const engine::Json node = {
                {"name", type.className},
                {"rect", "stretch"},
                {"components",
                 engine::Json::array({engine::Json{{"Canvas", {{"overrideSorting", true}}}}, "GraphicRaycaster",
                                      engine::Json{{type.className, {{"guideMask", "Mask"}}}}})},
                {"children", engine::Json::array({engine::Json{{"name", "Mask"}, {"use", "UI/Guide/GuideMask"}}})}};
            return engine::Templates::InstantiateJson(name, node, parent);
        });
        // The screen below: a button to be pointed at, on the root canvas.
        engine::ui::Canvas* root = Manager().Root();
        ASSERT_NE(root, nullptr);
        engine::Object* button =
            engine::Object::CreateWith<engine::ui::RectTransform>("PlayButton", &root->transform());
        auto& rect = static_cast<engine::ui::RectTransform&>(button->transform());
        rect.SetSizeDelta({360, 160});
        rect.SetAnchoredPosition({0, -300});
        auto* image = button->AddComponent<engine::ui::Image>();
        image->color = {0.42f, 0.31f, 0.85f, 1};
        image->cornerRadius = 80;
        // The button keeps its own click handler, apart from the guide's callbacks. A tap can
        // therefore count as a guide success while `clicks` stays 0.
        button->AddComponent<engine::ui::Button>()->onClick.Add([this] { ++clicks; });
        AppEventManager::RegistEvent(AppEventType::GUIDE_RECORD_,
                                     engine::Delegate<void(const std::any&)>([this](const std::any& name) {
                                         // any_cast throws std::bad_any_cast unless the event
                                         // carries exactly a std::string; a string literal put
                                         // into the std::any would not match.
                                         recorded.push_back(std::any_cast<std::string>(name));
                                     }));
        Frame(2);
    }
    void TearDown() override {
        // The handler captured `this`, and the fixture is destroyed after each test. Left
        // registered, it would write into a dead `recorded` on the next event.
        AppEventManager::ClearAllHandlers(AppEventType::GUIDE_RECORD_);
        // The screen is detached before the render target is freed, since it was given a raw
        // pointer to it.
        engine::Screen::Set(nullptr, {0, 0});
        m_Screen.reset();
        WindowTest::TearDown();
    }

    static constexpr int kWidth = 540, kHeight = 960;
    // Advances by a fixed 1/60 second a frame, whatever the real time, so results don't depend on
    // the machine's speed. BeginFrame comes first so that touches queued beforehand belong to the
    // frame about to run.
    static void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame();
            engine::FrameLoop::Step(1.0f / 60);
        }
    }
    // A tap in screen pixels: the button's centre is 150 pixels below the middle of a 540 x 960 screen.
    static void Tap(glm::vec2 at) {
        // Press and release go into separate frames, so the UI sees a finger held down and then
        // lifted. One more frame runs after the release before the caller checks anything.
        engine::Input::Queue(0, engine::TouchChange::Down, at);
        Frame();
        engine::Input::Queue(0, engine::TouchChange::Up, at);
        Frame(2);
    }
    // At two canvas units a pixel the 360 x 160 button covers x 180 to 360 and y 290 to 370 on the
    // screen. This point is its centre, and kElsewhere lies well above it.
    static constexpr glm::vec2 kOnButton{270, 330};
    static constexpr glm::vec2 kElsewhere{270, 800};

    void Shot(const std::string& name) const {
        if (const char* folder = std::getenv("PRISMVALE_SHOT_DIR")) {
            engine::Image image(kWidth, kHeight);
            image.pixels = m_Screen->ReadPixels();
            engine::WriteFileAtomic(std::filesystem::path(folder) / (name + ".png"), engine::EncodePng(image));
        }
    }

    int clicks = 0;
    std::vector<std::string> recorded;
    std::unique_ptr<engine::RenderTarget> m_Screen;
};

TEST_F(GuideTest, TapsOnTheTargetWalkThroughTheStagesAndTheGuideIsRecorded) {
    auto* guide = Manager().ShowWindow<TapPlayGuide>(false);
    ASSERT_NE(guide, nullptr);
    std::vector<int> begun, succeeded, failed;
    // The first stage already began inside ShowWindow, before these callbacks were set. That is
    // why `begun` ends as {1, 2}, without a 0.
    guide->guideBeginAct = [&](int stage) { begun.push_back(stage); };
    guide->guideSuccessAct = [&](int step) { succeeded.push_back(step); };
    guide->guideFailedAct = [&](int step) { failed.push_back(step); };
    EXPECT_EQ(guide->CurrentStep(), 0);
    Frame(2);
    Shot("guide-mask");
    GuideMask* mask = guide->guideMask.Get();
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(mask->target(), nullptr);
    // The hole lies over the button: 360 x 160 canvas units.
    EXPECT_NEAR(mask->holeMax().x - mask->holeMin().x, 360, 0.5f);
    EXPECT_NEAR(mask->holeMax().y - mask->holeMin().y, 160, 0.5f);

    // A tap outside the hole reports a failure but leaves the step alone: the next tap still
    // yields "success 0".
    Tap(kElsewhere);
    EXPECT_EQ(failed, std::vector<int>{0});
    Tap(kOnButton);
    EXPECT_EQ(clicks, 0) << "the mask catches taps in the hole";
    EXPECT_EQ(guide->seen, std::vector<std::string>{"success 0"});
    EXPECT_EQ(guide->CurrentStep(), 1);
    Tap(kOnButton);
    EXPECT_EQ(guide->CurrentStep(), 2);
    EXPECT_EQ(succeeded, (std::vector<int>{0, 1}));
    EXPECT_EQ(begun, (std::vector<int>{1, 2}));
    // The last stage has no target: the hole stays where it was; the back key passes it.
    EXPECT_NE(mask->target(), nullptr);
    AppEventManager::DispatchEvent(AppEventType::SDK_Android_BackKey_);
    Frame(3);
    EXPECT_EQ(recorded, std::vector<std::string>{"TapPlayGuide"});
    EXPECT_FALSE(Manager().IsWindowShown<TapPlayGuide>());
    // The pointer is read after the guide is hidden, so the test relies on hiding keeping the
    // window object alive.
    EXPECT_EQ(guide->CurrentStep(), -1) << "cleared once hidden";
}

TEST_F(GuideTest, AGuideWithoutStagesIsRecordedAndLeavesTheScreenUsable) {
    Manager().ShowWindow<EmptyGuide>(false);
    // Checked before a frame has run: with no stages the guide is recorded inside ShowWindow
    // itself, while the hiding is given two frames.
    EXPECT_EQ(recorded, std::vector<std::string>{"EmptyGuide"});
    Frame(2);
    EXPECT_FALSE(Manager().IsWindowShown<EmptyGuide>());
    Tap(kOnButton);
    EXPECT_EQ(clicks, 1) << "no invisible mask is left over the screen";
}

TEST_F(GuideTest, SuccessesRunTheirCallbacksOnceAndOnlyForTheirOwnStep) {
    // Preloading gives access to the guide before its stages are built, so the flag set next
    // reaches AddStep.
    auto* guide = Manager().PreLoadWindow<TapPlayGuide>();
    guide->autoNext = false;
    Manager().ShowWindow<TapPlayGuide>(false);
    std::vector<int> failed;
    guide->guideFailedAct = [&](int step) { failed.push_back(step); };
    Frame(2);
    Tap(kOnButton);
    Tap(kOnButton);
    EXPECT_EQ(guide->seen, std::vector<std::string>{"success 0"}) << "a stage without auto-next succeeds once";
    EXPECT_EQ(guide->CurrentStep(), 0);

    // A press made during one step and released in the next is no failure of the new step.
    engine::Input::Queue(0, engine::TouchChange::Down, kElsewhere);
    Frame();
    // With auto-next off, the taps above left the guide at step 0, and this event is what moves it
    // on. It falls between press and release, so the release at kElsewhere arrives in step 1
    // without a press of its own.
    AppEventManager::DispatchEvent(AppEventType::GUIDE_NEXT_STEP);
    engine::Input::Queue(0, engine::TouchChange::Up, kElsewhere);
    Frame(2);
    EXPECT_EQ(guide->CurrentStep(), 1);
    EXPECT_TRUE(failed.empty());
    // A full press and release within step 1 does count, which shows that the earlier silence came
    // from the split tap and not from a deaf callback.
    Tap(kElsewhere);
    EXPECT_EQ(failed, std::vector<int>{1});
}

TEST_F(GuideTest, WithoutRayStopATapInTheHoleReachesTheControlBelowToo) {
    auto* guide = Manager().PreLoadWindow<TapPlayGuide>();
    // With the default setting the first test sees 0 clicks for the same tap. Here the guide's
    // success and the button's click both happen.
    guide->guideMask->rayStop = false;
    Manager().ShowWindow<TapPlayGuide>(false);
    Frame(2);
    Tap(kOnButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(guide->seen, std::vector<std::string>{"success 0"});
}

TEST_F(GuideTest, ASuccessThatHidesTheGuideEndsItsTap) {
    auto* guide = Manager().PreLoadWindow<TapPlayGuide>();
    guide->hideOnFirstSuccess = true;
    std::vector<int> succeeded;
    Manager().ShowWindow<TapPlayGuide>(false);
    guide->guideSuccessAct = [&](int step) { succeeded.push_back(step); };
    Frame(2);
    Tap(kOnButton);
    EXPECT_EQ(guide->seen, std::vector<std::string>{"success 0"});
    // The stage's own callback runs before guideSuccessAct. Once it has hidden the guide, the rest
    // of the tap's handling stops, so the act is not called and no next stage starts.
    EXPECT_TRUE(succeeded.empty());
    EXPECT_FALSE(Manager().IsWindowShown<TapPlayGuide>());
    EXPECT_TRUE(recorded.empty()) << "hidden, not finished";
}

TEST_F(GuideTest, TheHoleFollowsItsTargetAndIsNotRebuiltOtherwise) {
    auto* guide = Manager().ShowWindow<TapPlayGuide>(false);
    Frame(2);
    GuideMask* mask = guide->guideMask.Get();
    // The count is taken after two frames, so that the first building of the hole isn't mistaken
    // for a later change.
    const int changes = mask->meshChanges();
    const glm::vec2 before = mask->holeMin();
    Frame(5);
    EXPECT_EQ(mask->meshChanges(), changes);
    auto& button = static_cast<engine::ui::RectTransform&>(engine::Object::Find("PlayButton")->transform());
    button.SetAnchoredPosition({100, -300});
    Frame();
    // One move costs one rebuild, and the hole shifts by the same 100 units as the button, whose x
    // went from 0 to 100.
    EXPECT_EQ(mask->meshChanges(), changes + 1);
    EXPECT_NEAR(mask->holeMin().x - before.x, 100, 0.5f);
}

class GuideRecordTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The process id keeps test programs running side by side out of each other's folder.
        // Clearing it first removes what an earlier process with the same id may have left.
        root = std::filesystem::temp_directory_path() / ("guide-record-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        AppPathDefine::SetPersistentDataPath(root.string());
    }
    void TearDown() override {
        AppPathDefine::SetPersistentDataPath("");
        std::filesystem::remove_all(root);
        RuntimeTest::TearDown();
    }
    // Takes a proxy through its start-up calls in the order the tests depend on; afterwards it
    // answers queries and reacts to GUIDE_RECORD_.
    static void Open(GuideDataProxy& proxy) {
        proxy.Init();
        proxy.Load();
        proxy.Decode();
        proxy.Parse();
    }
    std::filesystem::path root;
};

TEST_F(GuideRecordTest, FinishedGuidesAreKeptOnceAndSurviveARestart) {
    {
        // The inner scope destroys the first proxy before the second opens, so what `again` knows
        // comes from the saved file.
        GuideDataProxy proxy;
        Open(proxy);
        EXPECT_FALSE(proxy.IsFinishedGuideStep("TapPlayGuide"));
        AppEventManager::DispatchEvent(AppEventType::GUIDE_RECORD_, std::any(std::string("TapPlayGuide")));
        // last_write_time throws if the file is missing, so this line also proves that the first
        // event wrote it.
        const auto written = std::filesystem::last_write_time(proxy.GetFileSavePath());
        AppEventManager::DispatchEvent(AppEventType::GUIDE_RECORD_, std::any(std::string("TapPlayGuide")));
        EXPECT_EQ(std::filesystem::last_write_time(proxy.GetFileSavePath()), written) << "written once";
        EXPECT_EQ(proxy.saveData->guideSteps, std::vector<std::string>{"TapPlayGuide"});
    }
    GuideDataProxy again;
    Open(again);
    EXPECT_TRUE(again.IsFinishedGuideStep("TapPlayGuide"));
    EXPECT_FALSE(again.IsFinishedGuideStep("EmptyGuide"));
    // Without a record every guide counts as finished.
    again.saveData.reset();
    EXPECT_TRUE(again.IsFinishedGuideStep("EmptyGuide"));
    // Nothing is expected afterwards: the check is that adding a step without saveData returns
    // normally.
    again.AddGuideStep("EmptyGuide");
}

} // namespace
} // namespace pv::test
