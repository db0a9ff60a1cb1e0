// The game's window on a real X server: a click of the mouse, made by a desktop tool, reaches a button.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/host/GlContext.h"
#include "engine/host/Host.h"
#include "engine/host/Input.h"
#include "engine/host/Preferences.h"
#include "engine/scene/Object.h"
#include "tests/engine/core/CoreTestSupport.h"

extern char** environ;

namespace pv::test {
namespace {

constexpr glm::ivec2 kWindow{90, 160};

// A button over the lower half of the screen: counts presses that are released inside it.
struct LowerHalfButton : engine::Component {
    int clicks = 0;
    bool pressed = false;
    void Update() override {
        for (const engine::Touch& touch : engine::Input::Touches()) {
            const bool inside = touch.position.y < kWindow.y / 2.0f;
            if (touch.phase == engine::TouchPhase::Began) pressed = inside;
            if (touch.phase == engine::TouchPhase::Ended && pressed && inside) ++clicks;
        }
    }
};

pid_t Spawn(const std::vector<std::string>& words, const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server of its own on a free display, which it names on a pipe once it accepts clients.
class VirtualDisplay {
public:
    bool Start() {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's end, without close-on-exec, as descriptor 3.
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
        m_Pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        std::string number;
        char c = 0;
        while (m_Pid > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipe[0]);
        if (number.empty()) return false;
        m_Display = ":" + number;
        return true;
    }
    ~VirtualDisplay() {
        if (m_Pid <= 0) return;
        ::kill(m_Pid, SIGTERM);
        WaitFor(m_Pid);
    }
    const std::string& Name() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

class WindowTest : public engine::test::CoreTest {
protected:
    void TearDown() override {
        m_Host.reset();
        // Off the X server before it goes, which would otherwise end the program at the next call.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_Display.reset();
        engine::Preferences::Close();
        if (!m_Folder.empty()) std::filesystem::remove_all(m_Folder);
        CoreTest::TearDown();
    }

    std::unique_ptr<VirtualDisplay> m_Display = std::make_unique<VirtualDisplay>();
    std::filesystem::path m_Folder;
    std::unique_ptr<engine::Host> m_Host;
};

TEST_F(WindowTest, AMouseClickInTheWindowReachesAButton) {
    if (!m_Display->Start()) GTEST_SKIP() << "Xvfb did not start";
    ::setenv("DISPLAY", m_Display->Name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);

    m_Folder = std::filesystem::temp_directory_path() / fmt::format("window-{}", ::getpid());
    std::filesystem::create_directories(m_Folder);
    const char* source = std::getenv("PRISMVALE_SOURCE_DIR");
    std::string error;
    m_Host = engine::Host::Create({.title = "Prismvale window test",
                                   .size = kWindow,
                                   .dataDir = m_Folder.string(),
                                   .shaderFolders = {std::string(source ? source : ".") + "/assets/shaders"}},
                                  error);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(m_Host) << error;
    ASSERT_TRUE(m_Host->Context().HasDisplay());
    auto* button = engine::Object::Create("Button")->AddComponent<LowerHalfButton>();
    m_Host->Frame(1.0f / 60);

    // Waits for the window to be shown, then clicks in the lower half of it (y grows downwards for the tool).
    const pid_t tool = Spawn({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Prismvale window test",
                              "mousemove", "--window", "%1", "45", "120", "click", "1"});
    ASSERT_GT(tool, 0) << "xdotool did not start";
    ASSERT_EQ(WaitFor(tool), 0);
    for (int frame = 0; frame < 300 && button->clicks == 0; ++frame)
        m_Host->Frame(1.0f / 60);
    EXPECT_EQ(button->clicks, 1);
}

} // namespace
} // namespace pv::test
