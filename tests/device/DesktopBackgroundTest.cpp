// Sending the game to the background, as the home screen's back key does, on a desktop: the window is what goes to
// the background, so a window still on the screen must never stop answering.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/host/GlContext.h"
#include "engine/host/Host.h"
#include "engine/host/NativeCalls.h"
#include "engine/host/Preferences.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/Stepping.h"
#include "tests/support/VirtualDisplay.h"

namespace device::test {
namespace {

constexpr const char* kTitle = "Prismvale background test";
constexpr const char* kMoveToBack = "com.Ostrand.ane.NAPI.moveToBack";

class DesktopBackground : public DeviceTest {
protected:
    void TearDown() override {
        m_Host.reset();
        // Off the X server before it goes, which would otherwise end the program at the next call.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_Display.reset();
        engine::Preferences::Close();
        DeviceTest::TearDown();
    }
    /// A host on the virtual display (a window there), or hidden on no display.
    void MakeHost(bool window) {
        if (window) {
            ::setenv("DISPLAY", m_Display->Name().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        std::string error;
        m_Host = engine::Host::Create({.title = kTitle,
                                       .size = {90, 160},
                                       .dataDir = root.string(),
                                       .shaderFolders = {pv::test::SourcePath("assets/shaders")},
                                       .hidden = !window},
                                      error);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(m_Host) << error;
    }
    /// Runs the desktop tool with these words while the window goes on drawing frames; its exit code.
    int Tool(std::vector<std::string> words) {
        words.insert(words.begin(), "xdotool");
        const pid_t tool = pv::test::Spawn(words);
        if (tool <= 0) return -1;
        for (int frame = 0; frame < 1200; ++frame) {
            if (const auto status = pv::test::WaitForChild(tool, 5))
                return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
            Frames(1);
        }
        ::kill(tool, SIGKILL);
        pv::test::WaitFor(tool);
        return -1;
    }
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            Device::Drain();
            m_Host->Frame(1.0f / 60);
        }
    }
    /// Frames until the host's pause is `paused`, a few hundred at most; whether it got there. Between frames it waits
    /// a little for the display's next event, waking as soon as one comes.
    bool FramesUntilPaused(bool paused) {
        return pv::test::StepUntil([&] { return m_Host->IsPaused() == paused; },
                                   [this] {
                                       Frames(1);
                                       SDL_WaitEventTimeout(nullptr, 5);
                                   },
                                   300);
    }

    std::unique_ptr<pv::test::VirtualDisplay> m_Display = std::make_unique<pv::test::VirtualDisplay>();
    std::unique_ptr<engine::Host> m_Host;
};

TEST_F(DesktopBackground, AWindowOnTheScreenIsMinimisedNotFrozenAndComingBackResumes) {
    if (!m_Display->Start()) GTEST_SKIP() << "Xvfb did not start";
    MakeHost(true);
    ASSERT_TRUE(m_Host->Context().HasDisplay());
    const std::vector<std::string> window = {"search", "--sync", "--onlyvisible", "--name", kTitle};
    auto on = [&window](std::vector<std::string> words) {
        std::vector<std::string> all = window;
        all.insert(all.end(), words.begin(), words.end());
        return all;
    };
    ASSERT_EQ(Tool(window), 0) << "the window is shown";

    // No window manager runs on this display, so nothing can minimise the window: it stays, and so does the game.
    engine::NativeCalls::Call(kMoveToBack);
    Frames(30);
    EXPECT_FALSE(m_Host->IsPaused()) << "a window that is still shown keeps answering";

    // The desktop takes the window away and gives it back: the game pauses and resumes with it.
    ASSERT_EQ(Tool(on({"windowunmap", "--sync", "%1"})), 0);
    EXPECT_TRUE(FramesUntilPaused(true));
    ASSERT_EQ(Tool({"search", "--sync", "--name", kTitle, "windowmap", "--sync", "%1"}), 0);
    EXPECT_TRUE(FramesUntilPaused(false));
}

TEST_F(DesktopBackground, WithoutAShownWindowTheGamePausesUntilItIsResumed) {
    MakeHost(false);
    engine::NativeCalls::Call(kMoveToBack);
    EXPECT_TRUE(m_Host->IsPaused());
    m_Host->SetPaused(false);
    Frames(1);
    EXPECT_FALSE(m_Host->IsPaused());
}

} // namespace
} // namespace device::test
