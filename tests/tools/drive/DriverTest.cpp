#include "tools/drive/Driver.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/host/Host.h"
#include "engine/host/Input.h"
#include "engine/host/Preferences.h"
#include "engine/media/Image.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace tools::test {
namespace {

using engine::Json;

constexpr glm::ivec2 kScreen{90, 160};

// Writes down each frame's fingers as "id phase x y".
std::vector<std::string> g_Touches;

struct TouchProbe : engine::Component {
    void Update() override {
        for (const engine::Touch& touch : engine::Input::Touches())
            g_Touches.push_back(fmt::format("{} {} {} {}", touch.fingerId, static_cast<int>(touch.phase),
                                            touch.position.x, touch.position.y));
    }
};

// Makes an object named "Late" after a number of frames and destroys it after more; points `target` at a marker.
struct Stage : engine::Component {
    int appearAt = 5, goAt = 10, frame = 0;
    engine::Handle<engine::Object> target;
    engine::Handle<engine::Object> late;

    void Describe(engine::Fields& fields) override { fields("target", target); }
    void Update() override {
        ++frame;
        if (frame == appearAt) late = engine::Object::Create("Late");
        if (frame == goAt) engine::Destroy(late.Get());
    }
};

class DriverTest : public engine::test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        g_Touches.clear();
        m_Folder = std::filesystem::temp_directory_path() / fmt::format("drive-{}", ::getpid());
        std::filesystem::create_directories(m_Folder);
        const char* source = std::getenv("PRISMVALE_SOURCE_DIR");
        std::string error;
        m_Host = engine::Host::Create({.size = kScreen,
                                       .dataDir = m_Folder.string(),
                                       .shaderFolders = {std::string(source ? source : ".") + "/assets/shaders"},
                                       .hidden = true},
                                      error);
        ASSERT_TRUE(m_Host) << error;
        // A camera whose view is the screen in pixels, centred: world (0, 0) is the screen's centre.
        auto* camera = engine::Object::Create("Main Camera")->AddComponent<engine::Camera>();
        camera->orthographicSize = kScreen.y / 2.0f;
        camera->transform().SetPosition({0, 0, -10});
        engine::Object::Create("Probe")->AddComponent<TouchProbe>();
        m_Stage = engine::Object::Create("Stage")->AddComponent<Stage>();
        engine::Object* marker = engine::Object::Create("Marker");
        marker->transform().SetPosition({20, 30, 0});
        m_Stage->target = marker;
        m_Driver = std::make_unique<Driver>(*m_Host);
    }
    void TearDown() override {
        m_Driver.reset();
        m_Host.reset();
        engine::Preferences::Close();
        std::filesystem::remove_all(m_Folder);
        CoreTest::TearDown();
    }

    Json Run(std::string_view command) {
        const std::string answer = m_Driver->Execute(command);
        EXPECT_EQ(answer.find('\n'), std::string::npos);
        auto json = engine::ParseJson(answer);
        EXPECT_TRUE(json && json->is_object()) << answer;
        return json ? *json : Json::object();
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<engine::Host> m_Host;
    std::unique_ptr<Driver> m_Driver;
    Stage* m_Stage = nullptr;
};

TEST_F(DriverTest, TapIsADownAndAnUpInTwoFramesAtTheWindowPixelFromTheTopLeft) {
    EXPECT_EQ(Run("tap 10.5 20")["ok"], true);
    // Began in the first frame and Ended in the second, at y = 160 - 20 from the bottom.
    EXPECT_EQ(g_Touches, (std::vector<std::string>{"0 0 10.5 140", "0 3 10.5 140"}));
}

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
    EXPECT_EQ(m_Stage->frame, m_Stage->appearAt);
    // A component class counts as well as a name.
    EXPECT_EQ(Run("wait TouchProbe")["ok"], true);
    EXPECT_EQ(m_Stage->frame, m_Stage->appearAt);

    const Json early = Run("gone Late 0.05");
    EXPECT_EQ(early["ok"], false);
    EXPECT_NE(early["error"].get<std::string>().find("Late"), std::string::npos);
    EXPECT_EQ(Run("gone Late")["ok"], true);
    EXPECT_EQ(Run("wait Late 0.1")["ok"], false);
}

TEST_F(DriverTest, TapByNameOrFieldLandsOnTheObjectsCentre) {
    // The marker at world (20, 30) shows 20 right and 30 up of the centre: (65, 50) from the top-left.
    const Json byName = Run("tap Marker");
    EXPECT_EQ(byName["ok"], true) << byName.dump();
    EXPECT_FLOAT_EQ(byName["x"].get<float>(), 65);
    EXPECT_FLOAT_EQ(byName["y"].get<float>(), 50);
    EXPECT_EQ(g_Touches.front(), "0 0 65 110");

    const Json byField = Run("tap Stage.target");
    EXPECT_EQ(byField["ok"], true) << byField.dump();
    EXPECT_FLOAT_EQ(byField["y"].get<float>(), 50);
}

TEST_F(DriverTest, BadCommandsAnswerAnErrorAndTheDriverCarriesOn) {
    for (std::string_view command : {"", "fly", "step", "step -1", "tap", "tap Nobody", "tap Stage.nothing", "down 1 2",
                                     "up", "where 1", "wait", "shot"}) {
        const Json answer = Run(command);
        EXPECT_EQ(answer["ok"], false) << command;
        EXPECT_TRUE(answer["error"].is_string()) << command;
    }
    EXPECT_EQ(Run("step 2")["ok"], true);
    EXPECT_FALSE(m_Driver->Finished());
}

TEST_F(DriverTest, TreeListsActiveObjectsWithPathsAndComponents) {
    engine::Object* child = engine::Object::Create("Child", &engine::Object::Find("Marker")->transform());
    engine::Object::Create("Hidden")->SetActive(false);
    child->AddComponent<TouchProbe>();
    const Json nodes = Run("tree")["nodes"];
    Json found;
    for (const Json& node : nodes) {
        EXPECT_NE(node["path"], "Hidden");
        if (node["path"] == "Marker/Child") found = node;
    }
    ASSERT_TRUE(found.is_object()) << nodes.dump();
    EXPECT_NE(std::ranges::find(found["components"], "TouchProbe"), found["components"].end());
}

TEST_F(DriverTest, StatsCountTheFramesSinceTheLastAskAndShotWritesTheLastFrame) {
    Run("stats");
    Run("step 3");
    const Json stats = Run("stats");
    EXPECT_EQ(stats["frames"], 3);
    EXPECT_EQ(stats["frameMs"].size(), 3u);
    EXPECT_GE(stats["objects"].get<int>(), 4);
    EXPECT_EQ(Run("stats")["frames"], 0);

    const std::string file = (m_Folder / "shot.png").string();
    EXPECT_EQ(Run("shot " + file)["ok"], true);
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

} // namespace
} // namespace tools::test
