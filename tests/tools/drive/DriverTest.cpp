/*
 * Runs the driver inside the test process: each command goes in as text through Run, and both its
 * JSON answer and its effect on a hidden host are checked. The base fixture builds a small scene
 * whose world units match screen pixels, with a probe that records touches into a global list and
 * a stage that makes an object come and go at known frames. Frames pass only when a command runs
 * them, so the tests can count them exactly. A later fixture loads a full UI screen over the same
 * setup, and one test compares the driver's command list with its README.
 */
#include "tools/drive/Driver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/host/Host.h"
#include "engine/host/Input.h"
#include "engine/host/Preferences.h"
#include "engine/media/Image.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderChanges.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceTree.h"
#include "tests/tools/drive/DriveTestSupport.h"

namespace tools::test {
namespace {

using engine::Json;

// Expected positions follow from this size: the centre is (45, 80), and a window y, counted from
// the top, becomes a touch y of 160 - y.
constexpr glm::ivec2 kScreen{90, 160};

// Writes down each frame's fingers as "id phase x y".
std::vector<std::string> g_Touches;

// The phase is written as its number: in the expected entries 0 is a finger put down, 1 one that
// moved and 3 one that was lifted.
struct TouchProbe : engine::Component {
    void Update() override {
        for (const engine::Touch& touch : engine::Input::Touches())
            g_Touches.push_back(fmt::format("{} {} {} {}", touch.fingerId, static_cast<int>(touch.phase),
                                            touch.position.x, touch.position.y));
    }
};

// Makes an object named "Late" after a number of frames and destroys it after more; points `target` at a marker.
struct Stage : engine::Component {
    // frame counts this component's updates and is 1 in the first, so with these defaults "Late"
    // is made in the fifth and destroyed in the tenth. Each number is met once, so "Late" does not
    // come back.
    int appearAt = 5, goAt = 10, frame = 0;
    engine::Handle<engine::Object> target;
    engine::Handle<engine::Object> late;

    // The name given here is what the command "tap Stage.target" looks up; a field that is not
    // described, as in "tap Stage.nothing", is answered with an error.
    void Describe(engine::Fields& fields) override { fields("target", target); }
    void Update() override {
        ++frame;
        if (frame == appearAt) late = engine::Object::Create("Late");
        if (frame == goAt) engine::Destroy(late.Get());
    }
};

// Builds the scene first and starts the driver last. Teardown comes from DriveTest, which destroys
// the driver before the host it refers to.
class DriverTest : public DriveTest {
protected:
    // Virtual so that a derived fixture can open a larger screen; SetUp asks for it when the host
    // is made.
    virtual glm::ivec2 ScreenSize() const { return kScreen; }
    void SetUp() override {
        CoreTest::SetUp();
        // The list is global and outlives a test, so touches left by the one before would show up
        // in this one.
        g_Touches.clear();
        MakeFolder("drive");
        // A fatal failure inside StartHost only returns from StartHost. This wrapper also leaves
        // SetUp, so the lines below do not run without a host.
        ASSERT_NO_FATAL_FAILURE(StartHost(ScreenSize()));
        // A camera whose view is the screen in pixels, centred: world (0, 0) is the screen's centre.
        auto* camera = engine::Object::Create("Main Camera")->AddComponent<engine::Camera>();
        // Half the height of the view: 80 shows 160 units over 160 pixels, which makes one unit
        // one pixel.
        camera->orthographicSize = kScreen.y / 2.0f;
        camera->transform().SetPosition({0, 0, -10});
        engine::Object::Create("Probe")->AddComponent<TouchProbe>();
        m_Stage = engine::Object::Create("Stage")->AddComponent<Stage>();
        engine::Object* marker = engine::Object::Create("Marker");
        marker->transform().SetPosition({20, 30, 0});
        m_Stage->target = marker;
        StartDriver();
    }

    // Belongs to the "Stage" object, which no test here destroys.
    Stage* m_Stage = nullptr;
};

TEST_F(DriverTest, TapIsADownAndAnUpInTwoFramesAtTheWindowPixelFromTheTopLeft) {
    // The one command runs both frames itself, so no step is needed before the touches are
    // checked. The half pixel in x has to survive.
    EXPECT_EQ(Run("tap 10.5 20")["ok"], true);
    // Began in the first frame and Ended in the second, at y = 160 - 20 from the bottom.
    EXPECT_EQ(g_Touches, (std::vector<std::string>{"0 0 10.5 140", "0 3 10.5 140"}));
}

// Down and move both arrive before any frame runs, yet the probe sees them in two separate frames,
// so a quick press is not lost in the move that follows. "up" takes no position: the finger lifts
// where it last was, at window (30, 50), which is y = 160 - 50 = 110 from the bottom.
TEST_F(DriverTest, FingersQueueTheirChangesForTheFrameThatFollows) {
    EXPECT_EQ(Run("down 2 10 10")["ok"], true);
    EXPECT_EQ(Run("move 2 30 50")["ok"], true);
    EXPECT_TRUE(g_Touches.empty());
    Run("step 1");
    Run("step 1");
    Run("up 2");
    Run("step 1");
    EXPECT_EQ(g_Touches, (std::vector<std::string>{"2 0 10 150", "2 1 30 110", "2 3 30 110"}));
}

TEST_F(DriverTest, WaitAndGoneRunFramesUntilTheObjectComesAndGoesOrTimeRunsOut) {
    EXPECT_EQ(Run("wait Late")["ok"], true);
    // The wait runs frames itself and stops in the very frame the object appears, the fifth.
    EXPECT_EQ(m_Stage->frame, m_Stage->appearAt);
    // A component class counts as well as a name.
    EXPECT_EQ(Run("wait TouchProbe")["ok"], true);
    // The probe is there already, so the wait returns without running a frame and the count stays
    // at five.
    EXPECT_EQ(m_Stage->frame, m_Stage->appearAt);

    // "Late" has until frame 10 and the time has to run out before that. The error must name what
    // was waited for.
    const Json early = Run("gone Late 0.05");
    EXPECT_EQ(early["ok"], false);
    EXPECT_NE(early["error"].get<std::string>().find("Late"), std::string::npos);
    EXPECT_EQ(Run("gone Late")["ok"], true);
    // The object has gone for good, so this wait can only end by running out of time.
    EXPECT_EQ(Run("wait Late 0.1")["ok"], false);
}

TEST_F(DriverTest, TapByNameOrFieldLandsOnTheObjectsCentre) {
    // The marker at world (20, 30) shows 20 right and 30 up of the centre: (65, 50) from the top-left.
    const Json byName = Run("tap Marker");
    EXPECT_EQ(byName["ok"], true) << byName.dump();
    EXPECT_FLOAT_EQ(byName["x"].get<float>(), 65);
    EXPECT_FLOAT_EQ(byName["y"].get<float>(), 50);
    // The same point seen by the game: 50 from the top is 160 - 50 = 110 from the bottom.
    EXPECT_EQ(g_Touches.front(), "0 0 65 110");

    // Goes through the stage's handle to the same marker, so the answer is the same height.
    const Json byField = Run("tap Stage.target");
    EXPECT_EQ(byField["ok"], true) << byField.dump();
    EXPECT_FLOAT_EQ(byField["y"].get<float>(), 50);
}

TEST_F(DriverTest, BadCommandsAnswerAnErrorAndTheDriverCarriesOn) {
    // An empty line, an unknown word, missing or negative numbers and names that match nothing
    // each have to give an error text, not a crash or silence.
    for (std::string_view command : {"", "fly", "step", "step -1", "tap", "tap Nobody", "tap Stage.nothing", "down 1 2",
                                     "up", "where 1", "wait", "shot"}) {
        const Json answer = Run(command);
        EXPECT_EQ(answer["ok"], false) << command;
        EXPECT_TRUE(answer["error"].is_string()) << command;
    }
    EXPECT_EQ(Run("step 2")["ok"], true);
    EXPECT_FALSE(m_Driver->Finished());
}

TEST_F(DriverTest, AWrongFormAnswersTheCommandsFormsInFull) {
    // The whole answer is compared, so each form of a command must be there, in order. A surplus
    // word ("pause now") and an unknown level ("log loud x") count as a wrong form too. "paint x"
    // gets its usage although no picture is open, so the form is judged first.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"step", "usage: step N"},
        {"tap", "usage: tap X Y | tap NAME | tap Class.field"},
        {"down 1 2", "usage: down ID X Y"},
        {"up", "usage: up ID"},
        {"pause now", "usage: pause"},
        {"wait", "usage: wait NAME [SECONDS]"},
        {"net sometimes", "usage: net off|flaky|down"},
        {"log loud x", "usage: log error|warning|info TEXT"},
        {"paint x", "usage: paint ROOM"},
    };
    for (const auto& [command, usage] : cases)
        EXPECT_EQ(Run(command)["error"], usage) << command;
}

// The README's table of commands is the driver's manual: every form it gives runs, and every command is in it.
TEST(DriverCommandsTest, TheReadmeGivesEveryCommandsFormsAndNoOthers) {
    std::ifstream readme(pv::test::SourceDir() / "tools/drive/README.md");
    ASSERT_TRUE(readme) << "no tools/drive/README.md";
    std::set<std::string> documented;
    for (std::string line; std::getline(readme, line);) {
        // Keeps the table rows whose first cell starts with a backtick, which leaves out the
        // heading, the rule below it and the prose.
        if (!line.starts_with("| `")) continue;
        // The first cell, in which each form stands in backticks; "\|" is a "|" inside a cell.
        std::string cell = line.substr(1, line.find(" | ", 1) - 1);
        // Erases the backslash and leaves the bar: "net off\|flaky\|down" becomes "net
        // off|flaky|down", as the driver writes it. This comes after the cell is cut out, since a
        // bare bar between spaces would look like the end of the cell.
        for (std::size_t at; (at = cell.find("\\|")) != std::string::npos;)
            cell.erase(at, 1);
        // Takes the text between each pair of backticks: for "`up ID`" that is "up ID".
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
            const std::size_t close = cell.find('`', open + 1);
            documented.insert(cell.substr(open + 1, close - open - 1));
            // Steps past the closing backtick, which would otherwise be taken for the opening one
            // of the next form.
            open = close + 1;
        }
    }
    std::set<std::string> run;
    for (const Driver::Command& command : Driver::Commands())
        for (std::string& form : Driver::Forms(command))
            run.insert(std::move(form));
    // Checked in both directions one form at a time, so a failure names the form that is missing
    // and the side it is missing from.
    for (const std::string& form : run)
        EXPECT_TRUE(documented.contains(form)) << form << " runs but tools/drive/README.md does not give it";
    for (const std::string& form : documented)
        EXPECT_TRUE(run.contains(form)) << form << " is in tools/drive/README.md but does not run";
}

TEST_F(DriverTest, LogWritesItsTextAtTheLevelAsked) {
    // Stands before the first command, so that it is there when the lines are logged.
    pv::test::LogCapture log;
    EXPECT_EQ(Run("log error The album is full")["ok"], true);
    EXPECT_EQ(Run("log warning Low")["ok"], true);
    EXPECT_EQ(Run("log info Hello")["ok"], true);
    // Everything after the level is the text, spaces included. The list is compared as a whole, so
    // the warning and the info line must not turn up among the errors.
    EXPECT_EQ(log.errors, std::vector<std::string>{"The album is full"});
    EXPECT_TRUE(log.Logged("Low"));
    EXPECT_TRUE(log.Logged("Hello"));
    // No level, no text, and a level that does not exist.
    for (std::string_view command : {"log", "log error", "log loud Text"})
        EXPECT_EQ(Run(command)["ok"], false) << command;
}

// An overlay canvas in screen pixels with a labelled button 40 x 20 centred 40 below the screen's centre, and a
// second button, covered by the first, that must never click.
struct ButtonScene {
    int clicks = 0, coveredClicks = 0;

    // "Play" is added after "Covered" at the same place and size, which puts it on top. The
    // handlers hold this object's address, so the scene must stay where it is for as long as
    // buttons can be tapped.
    ButtonScene() {
        engine::Object* canvas = engine::Object::CreateWith<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        Make(canvas, "Covered")->onClick.Add([this] { ++coveredClicks; });
        Make(canvas, "Play")->onClick.Add([this] { ++clicks; });
        // A child of the button and of the same size. Its path, "Canvas/Play/Caption", and its
        // text are what the tree test looks for.
        engine::Object* label = engine::Object::CreateWith<engine::ui::RectTransform>(
            "Caption", &engine::Object::Find("Canvas/Play")->transform());
        static_cast<engine::ui::RectTransform&>(label->transform()).SetSizeDelta({40, 20});
        label->AddComponent<engine::ui::Label>()->SetText("Play");
    }
    static engine::ui::Button* Make(engine::Object* canvas, const char* name) {
        engine::Object* object = engine::Object::CreateWith<engine::ui::RectTransform>(name, &canvas->transform());
        auto& rect = static_cast<engine::ui::RectTransform&>(object->transform());
        rect.SetSizeDelta({40, 20});
        // Here y grows upwards, so -40 is below the centre. On the 90 x 160 screen the button's
        // centre is then (45, 120) from the top-left, and it reaches from 25 to 65 across and from
        // 110 to 130 down.
        rect.SetAnchoredPosition({0, -40});
        object->AddComponent<engine::ui::Image>();
        return object->AddComponent<engine::ui::Button>();
    }
};

TEST_F(DriverTest, TapOnAButtonByNameClicksItAndNotTheOneItCovers) {
    ButtonScene scene;
    Run("step 1");
    const Json tap = Run("tap Play");
    EXPECT_EQ(tap["ok"], true) << tap.dump();
    EXPECT_FLOAT_EQ(tap["x"].get<float>(), 45);
    EXPECT_FLOAT_EQ(tap["y"].get<float>(), 120);
    EXPECT_EQ(scene.clicks, 1);
    // The same place by position, and a tap beside the button.
    Run("tap 30 125");
    // The button starts at y = 110, so (30, 125) hits it and (30, 100) passes 10 pixels above it:
    // two clicks in all, with the one by name.
    Run("tap 30 100");
    EXPECT_EQ(scene.clicks, 2);
    EXPECT_EQ(scene.coveredClicks, 0);
}

TEST_F(DriverTest, TreeListsActiveUiObjectsWithPathsComponentsRectsAndTexts) {
    ButtonScene scene;
    // Switched off to show that an inactive object is left out of the tree.
    engine::Object::Find("Canvas/Covered")->SetActive(false);
    Run("step 1");
    // Kept as a value of its own: Run returns a temporary, and a loop straight over its "nodes"
    // would read it after it is gone.
    const Json nodes = Run("tree")["nodes"];
    Json play, caption;
    for (const Json& node : nodes) {
        EXPECT_NE(node["path"], "Canvas/Covered");
        EXPECT_NE(node["path"], "Marker") << "not a UI object";
        if (node["path"] == "Canvas/Play") play = node;
        if (node["path"] == "Canvas/Play/Caption") caption = node;
    }
    ASSERT_TRUE(play.is_object() && caption.is_object()) << nodes.dump();
    // Left, top, width and height, from the top-left of the screen: 45 - 20 = 25 and 120 - 10 =
    // 110.
    EXPECT_EQ(play["rect"], Json::parse("[25, 110, 40, 20]"));
    EXPECT_NE(std::ranges::find(play["components"], "Button"), play["components"].end());
    EXPECT_EQ(caption["text"], "Play");
}

TEST_F(DriverTest, StatsTellTheFramesThatShowedSomethingNewFromTheStillOnes) {
    Run("step 12"); // past the stage's object coming and going
    // Asking also starts the counts afresh, so the twelve frames above do not show in the next
    // answer.
    Run("stats");
    Run("step 4");
    Json stats = Run("stats");
    EXPECT_EQ(stats["presented"], 0);
    EXPECT_EQ(stats["skipped"], 4);

    // The marker has no graphic, yet its moved transform alone counts as something new. The first
    // frame after it is presented and the second, with nothing changed since, is skipped.
    engine::Object::Find("Marker")->transform().SetPosition({0, 0, 0});
    Run("step 2");
    stats = Run("stats");
    EXPECT_EQ(stats["presented"], 1);
    EXPECT_EQ(stats["skipped"], 1);
}

// A benchmark draws frames of its own between the game's; drawn as the frame's own drawing, they are no change the
// game has to draw again for, and what the observer saw matches the counts.
TEST_F(DriverTest, AnObserverSeesEachFrameAndDrawingBetweenFramesAsTheirOwnIsNoChange) {
    Run("step 12");
    Run("stats");
    const engine::RenderTarget& screen = *engine::Screen::Target();
    const auto copy = engine::RenderTarget::Create(screen.Width(), screen.Height(), "copy");
    std::vector<bool> presented;
    // Called once for each frame that runs, skipped ones included: four steps give four entries.
    m_Driver->ObserveFrames([&](const Driver::FrameRecord& frame) {
        presented.push_back(frame.presented);
        EXPECT_GE(frame.ms, 0);
        // The pair marks both blits as the frame's own drawing. Copying back into the screen would
        // otherwise count as a change, and the still frames after it would be presented too.
        engine::RenderChanges::BeginFrameDrawing();
        engine::Graphics::Blit(*screen.ColorTexture(), *copy);
        engine::Graphics::Blit(*copy->ColorTexture(), screen);
        engine::RenderChanges::EndFrameDrawing();
    });
    engine::Object::Find("Marker")->transform().SetPosition({0, 0, 0});
    Run("step 4");
    // The observer refers to locals of this test, while the driver lives on until teardown, so it
    // has to be taken off before they go.
    m_Driver->ObserveFrames({});
    EXPECT_EQ(presented, (std::vector<bool>{true, false, false, false}));
    const Json stats = Run("stats");
    EXPECT_EQ(stats["presented"], 1);
    EXPECT_EQ(stats["skipped"], 3);
}

TEST_F(DriverTest, StatsCountTheFramesSinceTheLastAskAndShotWritesTheLastFrame) {
    // Sets the counts to zero, so that the next answer holds exactly the three steps.
    Run("stats");
    Run("step 3");
    const Json stats = Run("stats");
    EXPECT_EQ(stats["frames"], 3);
    EXPECT_EQ(stats["frameMs"].size(), 3u);
    EXPECT_EQ(stats["cpuMs"].size(), 3u);
    // The fixture alone makes four: the camera, the probe, the stage and the marker.
    EXPECT_GE(stats["objects"].get<int>(), 4);
    EXPECT_GT(stats["residentBytes"].get<double>(), 1 << 20);
    EXPECT_GE(stats["peakResidentBytes"].get<double>(), stats["residentBytes"].get<double>());
    // The ask before this one cleared the count, and asking runs no frame.
    EXPECT_EQ(Run("stats")["frames"], 0);

    const std::string file = (m_Folder / "shot.png").string();
    EXPECT_EQ(Run("shot " + file)["ok"], true);
    // The file is read back and decoded, since an "ok" alone would not show that a whole picture
    // was written.
    const auto bytes = engine::ReadFile(file);
    ASSERT_TRUE(bytes);
    const auto image = engine::DecodeImage(*bytes, file);
    ASSERT_TRUE(image);
    EXPECT_EQ(glm::ivec2(image->width, image->height), kScreen);
}

TEST_F(DriverTest, PauseAndQuitReachTheGameAsTheWindowWouldSendThem) {
    EXPECT_EQ(Run("pause")["ok"], true);
    EXPECT_TRUE(m_Host->IsPaused());
    EXPECT_EQ(Run("resume")["ok"], true);
    EXPECT_FALSE(m_Host->IsPaused());
    EXPECT_EQ(Run("quit")["ok"], true);
    EXPECT_TRUE(m_Host->IsClosed());
    EXPECT_TRUE(m_Driver->Finished());
}

// The UI test screen from its template, played through the driver alone: taps by name, a drag that scrolls the list,
// the tree with its texts in five scripts, and a screenshot.
class DriverSceneTest : public DriverTest {
protected:
    glm::ivec2 ScreenSize() const override { return {540, 960}; }
    void SetUp() override {
        DriverTest::SetUp();
        // Set before the template is instantiated, so that it is in place for any skeleton the
        // screen loads.
        engine::SkeletonAnimation::Loader = engine::test::scene::LoadSkeleton;
        m_Root = engine::Templates::InstantiateText("UiScene", engine::test::scene::SceneJson());
        ASSERT_NE(m_Root, nullptr);
    }
    void TearDown() override {
        // The loader is a static and would otherwise stay set for the tests that follow.
        engine::SkeletonAnimation::Loader = nullptr;
        DriverTest::TearDown();
    }
    engine::Object* m_Root = nullptr;
};

TEST_F(DriverSceneTest, TheTemplateScreenAnswersTheDriversTapsAndDrags) {
    int clicks = 0;
    m_Root->transform().Find("Canvas/Play")->gameObject().GetComponent<engine::ui::Button>()->onClick.Add([&] {
        ++clicks;
    });
    Run("step 10");
    EXPECT_EQ(Run("tap Play")["ok"], true);
    EXPECT_EQ(clicks, 1);

    // A drag up the list, finger by finger, scrolls it and clicks nothing.
    auto& content = static_cast<engine::ui::RectTransform&>(*m_Root->transform().Find("Canvas/List/Content"));
    // The finger goes from y = 500 up to 300, 200 pixels in four moves with a frame after each, so
    // the list sees a drag and not one jump.
    Run("down 1 270 500");
    for (int y : {480, 420, 360, 300}) {
        Run(fmt::format("move 1 270 {}", y));
        Run("step 1");
    }
    Run("up 1");
    // "up" only queues the lift; these frames deliver it and let the list move on before it is
    // measured.
    Run("step 30");
    EXPECT_GT(content.anchoredPosition().y, 150);
    // Still the one click from the tap on "Play".
    EXPECT_EQ(clicks, 1);

    std::vector<std::string> texts;
    const Json nodes = Run("tree")["nodes"];
    for (const Json& node : nodes)
        if (node.contains("text")) texts.push_back(node["text"].get<std::string>());
    // Whole texts are compared, so a character damaged on its way through the JSON would fail.
    for (const char* script : {"Раскраска по номерам", "番号で色を塗ろう", "数字填色", "숫자로 색칠하기"})
        EXPECT_NE(std::ranges::find(texts, script), texts.end()) << script;

    const std::string file = (m_Folder / "scene.png").string();
    EXPECT_EQ(Run("shot " + file)["ok"], true);
    const auto bytes = engine::ReadFile(file);
    ASSERT_TRUE(bytes) << "no shot was written";
    const auto image = engine::DecodeImage(*bytes, file);
    ASSERT_TRUE(image);
    // The header at the top-left corner, the paper beside the list (rows count from the bottom).
    const auto pixel = [&](int x, int y) {
        // The image's first row is the bottom one, so y from the top is turned over, and each
        // pixel takes four bytes. In the 540 x 960 shot, (10, 10) is row 949 and starts at byte
        // (949 * 540 + 10) * 4 = 2049880.
        const std::size_t at = (static_cast<std::size_t>(image->height - 1 - y) * image->width + x) * 4;
        return glm::ivec3(image->pixels[at], image->pixels[at + 1], image->pixels[at + 2]);
    };
    EXPECT_EQ(pixel(10, 10), glm::ivec3(43, 36, 97));
    EXPECT_EQ(pixel(10, 400), glm::ivec3(250, 247, 242));
}

} // namespace
} // namespace tools::test
