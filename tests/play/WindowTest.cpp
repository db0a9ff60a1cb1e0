// The game's window on a real X server: the UI test screen, built from its template, answers a click and a drag of
// the mouse that a desktop tool makes, as a player's would.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/host/GlContext.h"
#include "engine/host/Host.h"
#include "engine/host/Preferences.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/SourceTree.h"
#include "tests/support/Stepping.h"
#include "tests/support/VirtualDisplay.h"

namespace pv::test {
namespace {

constexpr glm::ivec2 kWindow{270, 480};
constexpr const char* kTitle = "Prismvale window test";

class WindowTest : public engine::test::CoreTest {
protected:
    void TearDown() override {
        engine::SkeletonAnimation::Loader = nullptr;
        m_Host.reset();
        // Off the X server before it goes, which would otherwise end the program at the next call.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_Display.reset();
        engine::Preferences::Close();
        if (!m_Folder.empty()) std::filesystem::remove_all(m_Folder);
        CoreTest::TearDown();
    }

    /// Runs the desktop tool with these words while the window goes on drawing frames; its exit code.
    int Tool(std::vector<std::string> words) {
        words.insert(words.begin(), "xdotool");
        const pid_t tool = Spawn(words);
        if (tool <= 0) return -1;
        for (int frame = 0; frame < 1200; ++frame) {
            if (const auto status = test::WaitForChild(tool, 5)) return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
            m_Host->Frame(1.0f / 60);
        }
        ::kill(tool, SIGKILL);
        WaitFor(tool);
        return -1;
    }
    /// The tool's words that move the mouse to a point of the window, in window pixels from its top-left corner.
    static std::vector<std::string> MoveTo(glm::vec2 at) {
        return {"search",
                "--sync",
                "--onlyvisible",
                "--name",
                kTitle,
                "mousemove",
                "--window",
                "%1",
                std::to_string(int(at.x)),
                std::to_string(int(at.y))};
    }
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame)
            m_Host->Frame(1.0f / 60);
    }
    engine::ui::RectTransform& Find(const char* path) const {
        return static_cast<engine::ui::RectTransform&>(*m_Root->transform().Find(path));
    }
    /// The centre of an object in window pixels, from the top-left corner.
    glm::vec2 CentreOf(const char* path) const {
        const glm::vec4 rect = engine::ui::RectTransformUtility::ScreenRectFromTopLeft(Find(path));
        return {rect.x + rect.z / 2, rect.y + rect.w / 2};
    }

    std::unique_ptr<VirtualDisplay> m_Display = std::make_unique<VirtualDisplay>();
    std::filesystem::path m_Folder;
    std::unique_ptr<engine::Host> m_Host;
    engine::Object* m_Root = nullptr;
};

TEST_F(WindowTest, TheTemplateScreenAnswersAClickAndADragOfTheMouse) {
    if (!m_Display->Start()) GTEST_SKIP() << "Xvfb did not start";
    ::setenv("DISPLAY", m_Display->Name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);

    m_Folder = std::filesystem::temp_directory_path() / fmt::format("window-{}", ::getpid());
    std::filesystem::create_directories(m_Folder);
    std::string error;
    m_Host = engine::Host::Create({.title = kTitle,
                                   .size = kWindow,
                                   .dataDir = m_Folder.string(),
                                   .shaderFolders = {SourcePath("assets/shaders")}},
                                  error);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(m_Host) << error;
    ASSERT_TRUE(m_Host->Context().HasDisplay());
    engine::SkeletonAnimation::Loader = engine::test::scene::LoadSkeleton;
    m_Root = engine::Templates::InstantiateText("UiScene", engine::test::scene::SceneJson());
    ASSERT_NE(m_Root, nullptr);
    int clicks = 0;
    Find("Canvas/Play").GetComponent<engine::ui::Button>()->onClick.Add([&clicks] { ++clicks; });
    Frames(10);

    // Waits for the window to be shown, then clicks the button.
    std::vector<std::string> click = MoveTo(CentreOf("Canvas/Play"));
    click.insert(click.end(), {"click", "1"});
    ASSERT_EQ(Tool(click), 0);
    test::StepUntil([&] { return clicks != 0; }, [&] { m_Host->Frame(1.0f / 60); }, 300);
    EXPECT_EQ(clicks, 1);

    // A drag up the list, with frames between its moves, scrolls it and clicks nothing.
    auto& content = Find("Canvas/List/Content");
    const float before = content.anchoredPosition().y;
    std::vector<std::string> press = MoveTo(CentreOf("Canvas/List"));
    press.insert(press.end(), {"mousedown", "1"});
    ASSERT_EQ(Tool(press), 0);
    Frames(3);
    for (int step = 0; step < 6; ++step) {
        ASSERT_EQ(Tool({"mousemove_relative", "--", "0", "-15"}), 0);
        Frames(2);
    }
    ASSERT_EQ(Tool({"mouseup", "1"}), 0);
    Frames(30);
    EXPECT_GT(content.anchoredPosition().y - before, 150) << "the list follows the mouse up";
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace pv::test
