// A picture in the real paint scene, driven with fingers as a player would: the driver finds the picture's pixels on
// the screen, taps paint, a held finger names the room, a drag pans and two fingers pinch.

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/host/Host.h"
#include "engine/host/Preferences.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/control/UIBridge.h"
#include "game/paint/package/ImageDataParser.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/support/PackedTemplates.h"
#include "tests/support/SourceTree.h"
#include "tests/support/Stepping.h"
#include "tests/tools/drive/DriveTestSupport.h"
#include "tools/drive/Driver.h"

namespace tools::test {
namespace {

using engine::Json;

class PaintDriveTest : public DriveTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MakeFolder("drive-paint");
        pv::AppPathDefine::SetPersistentDataPath(m_Folder.string());
        for (const auto& folder : pv::GamePathDefine::AllFolderPaths())
            std::filesystem::create_directories(folder);
        ASSERT_NO_FATAL_FAILURE(StartHost({540, 960}));
        pv::test::UsePackedTemplates();
        ASSERT_TRUE(engine::Templates::Instantiate("Paint/Paint"));
        StartDriver();
        pv::GameEventManager::RegistEvent(
            pv::GameEventType::Paint_RoomLongPress_, pv::EventHandler([this](const std::any& args) {
                longPressed = std::any_cast<const pv::GameEventArgs::Paint_RoomLongPress&>(args).roomID;
            }));
    }
    void TearDown() override {
        engine::Templates::SetSource({});
        DriveTest::TearDown();
    }
    /// Opens the daisy picture in the paint scene and waits until it can be painted.
    pv::PaintController& OpenDaisy() {
        std::ifstream file(pv::test::SourcePath("tests/data/pictures/daisy.npic"), std::ios::binary);
        const engine::Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        auto& controller = *pv::PaintController::InstanceNotAutoCreate();
        controller.SetConfig(pv::ImageDataParser::ToImageData(bytes), "daisy");
        controller.Show();
        controller.StartPaint();
        pv::test::StepUntil([&] { return controller.CurrentState() == pv::PaintController::State::Ready; },
                            [&] { m_Driver->Frame(); }, 6000);
        EXPECT_EQ(controller.CurrentState(), pv::PaintController::State::Ready);
        Run("step 2");
        return controller;
    }
    /// The window point over a picture pixel.
    std::string At(int gx, int gy) {
        const Json where = Run(fmt::format("where {} {}", gx, gy));
        return fmt::format("{} {}", where["x"].get<double>(), where["y"].get<double>());
    }

    int longPressed = -1;
};

TEST_F(PaintDriveTest, FingersPaintPressPanAndPinchThePicture) {
    EXPECT_EQ(Run("where 1 1")["error"], "no picture is open");
    auto& controller = OpenDaisy();
    ASSERT_FALSE(HasFailure());

    Json state = Run("state");
    EXPECT_EQ(state["picture"], "daisy");
    EXPECT_EQ(state["rooms"], 29);
    EXPECT_EQ(state["painted"], 0);
    EXPECT_EQ(state["selectedGroup"], nullptr);

    const auto data = controller.GetCurrentPaintTextureData();
    const auto room = data->roomGroups[0]->rooms[0];
    const int gx = data->gridData->GetGX(room->centerGrid);
    const int gy = data->gridData->GetGY(room->centerGrid);
    pv::UIBridge::Raise(pv::UIBridge::onClickColorBlock, pv::ClickColorBlockArgs{.groupId = room->groupID});
    EXPECT_EQ(Run("state")["selectedGroup"], room->groupID);
    Run("tap " + At(gx, gy));
    Run("step 40");
    EXPECT_EQ(Run("state")["painted"], 1);

    Run("down 0 " + At(gx, gy));
    Run("step 45");
    Run("up 0");
    Run("step 2");
    EXPECT_EQ(longPressed, room->roomID);

    const glm::vec3 before = controller.transform().position();
    Run("down 0 270 480");
    for (int i = 1; i <= 10; ++i)
        Run(fmt::format("move 0 {} 480", 270 + i * 8));
    Run("up 0");
    Run("step 30");
    EXPECT_GT(controller.transform().position().x, before.x) << "the canvas follows the finger";
    EXPECT_EQ(Run("state")["painted"], 1) << "a drag paints nothing";

    const float scale = controller.transform().localScale().x;
    Run("down 0 270 430");
    Run("down 1 270 530");
    Run("step 1");
    for (int i = 1; i <= 10; ++i) {
        Run(fmt::format("move 0 270 {}", 430 - i * 10));
        Run(fmt::format("move 1 270 {}", 530 + i * 10));
        Run("step 1");
    }
    Run("up 0");
    Run("up 1");
    Run("step 30");
    EXPECT_GT(controller.transform().localScale().x, scale) << "fingers apart zoom in";

    // The bucket fills the whole of another colour as its trails land.
    const auto& other = *data->roomGroups[1];
    Run("step 60");
    EXPECT_EQ(Run(fmt::format("bucket {}", other.rooms[0]->roomID))["used"], true);
    EXPECT_EQ(Run("state")["painted"], 1) << "nothing is filled before a trail lands";
    Run("step 300");
    EXPECT_EQ(Run("state")["painted"], 1 + other.rooms.size());
}

TEST_F(PaintDriveTest, PaintAnswersOkOnlyForARoomItPainted) {
    auto& controller = OpenDaisy();
    ASSERT_FALSE(HasFailure());
    const auto data = controller.GetCurrentPaintTextureData();
    const auto& near = *data->roomGroups[0]->rooms[0];
    const auto& far = *data->roomGroups[1]->rooms[0];
    // The view is on its way to another room, as after the first colour is chosen: taps on the canvas are ignored
    // until it stands still.
    ASSERT_TRUE(controller.FocusRoom(far, nullptr));
    const Json painted = Run(fmt::format("paint {}", near.roomID));
    EXPECT_EQ(painted["ok"], true) << painted.dump();
    EXPECT_EQ(Run("state")["painted"], 1);
    EXPECT_EQ(
        Run(fmt::format("where {} {}", data->gridData->GetGX(near.centerGrid), data->gridData->GetGY(near.centerGrid))),
        (Json{{"ok", true}, {"x", painted["x"]}, {"y", painted["y"]}}))
        << "the answer is where the tap landed";

    // A room that no tap can paint (another is the only one that takes taps) is an error that names it.
    controller.LockPaintRoom(near.roomID);
    const Json missed = Run(fmt::format("paint {}", far.roomID));
    EXPECT_EQ(missed["ok"], false);
    EXPECT_NE(missed.value("error", "").find(fmt::format("room {} is not painted", far.roomID)), std::string::npos)
        << missed.dump();
    EXPECT_EQ(Run("state")["painted"], 1);
    EXPECT_EQ(Run("paint x")["error"], "usage: paint ROOM");
    EXPECT_EQ(Run("bucket 99999")["error"], "no room 99999 in an open picture");
}

} // namespace
} // namespace tools::test
