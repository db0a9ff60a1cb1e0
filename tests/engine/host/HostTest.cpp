/*
 * Runs a whole hidden host against a temporary folder and checks how window, signal, mouse and
 * touch events become pauses, input and closing. Events are pushed into SDL's queue or raised as
 * signals, and are checked after the host next pumps or runs a frame. A probe component writes
 * what it hears into a shared list, which shows both the order of the calls and whether the
 * preferences were already on disk. Tests outside the fixture check the window arithmetic and how
 * a failed start is reported.
 */
#include "engine/host/Host.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <tuple>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/host/GlContext.h"
#include "engine/host/Input.h"
#include "engine/host/NativeCalls.h"
#include "engine/host/Preferences.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/scene/Object.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/GpuTest.h"

namespace engine::test {
namespace {

// Shared by the probe and the tests; some tests empty it again to leave out events of their
// opening frames.
std::vector<std::string> g_Events;

// Notes what reached the components, and whether the preferences were on disk at that moment.
struct LifeProbe : Component {
    void OnApplicationPause(bool paused) override {
        g_Events.push_back(fmt::format("pause {} saved {}", paused, !Preferences::IsDirty()));
    }
    void OnApplicationQuit() override { g_Events.push_back(fmt::format("quit saved {}", !Preferences::IsDirty())); }
    void Update() override { g_Events.push_back(fmt::format("update touches {}", Input::TouchCount())); }
};

// Each test gets a fresh 90 x 160 host, its own folder and one probe object. The folder name
// carries the process id, so test processes running side by side do not share files.
class HostTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        GpuTest::ReleaseShared();
        g_Events.clear();
        m_Folder = std::filesystem::temp_directory_path() / fmt::format("host-{}", ::getpid());
        std::filesystem::create_directories(m_Folder);
        std::string error;
        m_Host = Host::Create({.size = {90, 160},
                               .dataDir = m_Folder.string(),
                               .shaderFolders = {GpuTest::ShaderFolder()},
                               .hidden = true},
                              error);
        ASSERT_TRUE(m_Host) << error;
        Object::Create("probe")->AddComponent<LifeProbe>();
    }
    void TearDown() override {
        // The host goes first, while the preferences are still open; the folder is removed only
        // after both are closed.
        m_Host.reset();
        Preferences::Close();
        NativeCalls::Reset();
        std::filesystem::remove_all(m_Folder);
        CoreTest::TearDown();
    }
    // Reads the file anew, so it shows what is on disk and not what is in memory. A missing file
    // gives an empty string.
    std::string Prefs() const {
        std::ifstream file(m_Folder / "prefs.json");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<Host> m_Host;
};

TEST_F(HostTest, FramesTakeInputDrawIntoTheScreenAndDeliverMessages) {
    EXPECT_EQ(m_Host->ScreenSize(), glm::ivec2(90, 160));
    ASSERT_NE(Screen::Target(), nullptr);
    EXPECT_EQ(Screen::Size(), glm::ivec2(90, 160));

    std::vector<std::string> heard;
    NativeCalls::AddReceiver("Receiver",
                             [&](std::string_view method, std::string_view) { heard.emplace_back(method); });
    // The message and the touch are both queued before the frame; that one frame delivers the
    // first and shows the second to Update.
    NativeCalls::Send("Receiver", "OnResult", "");
    Input::Queue(0, TouchChange::Down, {10, 10});
    m_Host->Frame(1.0f / 60);
    EXPECT_EQ(heard, std::vector<std::string>{"OnResult"});
    EXPECT_EQ(g_Events.back(), "update touches 1");

    Screen::Target()->Clear({1, 0, 0, 1});
    const Bytes pixels = m_Host->ReadScreen();
    // Four bytes for each pixel: 90 x 160 x 4 = 57,600. The first byte is the red of the first
    // pixel.
    ASSERT_EQ(pixels.size(), 90u * 160u * 4u);
    EXPECT_EQ(pixels[0], 255);
}

TEST_F(HostTest, MinimisingPausesAndWritesPreferencesOnce) {
    Preferences::SetInt("PlayBMGStatus", 0);
    m_Host->SetPaused(true);
    m_Host->SetPaused(true);
    // The second call changes nothing, so one event is heard. The component hears of the pause
    // before the file is written, so values it sets at that moment can still get into the same
    // save.
    EXPECT_EQ(g_Events, std::vector<std::string>{"pause true saved false"});
    EXPECT_NE(Prefs().find("PlayBMGStatus"), std::string::npos);
    m_Host->SetPaused(false);
    EXPECT_EQ(g_Events.back(), "pause false saved true");
    EXPECT_TRUE(m_Host->IsPaused() == false);
}

TEST_F(HostTest, APausedGameGoesOnButDrawsNothing) {
    m_Host->Frame(1.0f / 60);
    // Painted red by hand, so that the red byte tells whether a later frame drew: 255 if left
    // alone, 0 once cleared.
    Screen::Target()->Clear({1, 0, 0, 1});
    m_Host->SetPaused(true);
    g_Events.clear();
    m_Host->Frame(1.0f / 60);
    EXPECT_EQ(g_Events, std::vector<std::string>{"update touches 0"});
    // The screen keeps the last frame: not even cleared.
    EXPECT_EQ(m_Host->ReadScreen()[0], 255);
    m_Host->SetPaused(false);
    m_Host->Frame(1.0f / 60);
    EXPECT_EQ(m_Host->ReadScreen()[0], 0);
    EXPECT_FALSE(m_Host->IsMinimised());
}

TEST_F(HostTest, ASignalClosesAsTheWindowDoesPauseThenPreferencesThenQuit) {
    m_Host->Frame(1.0f / 60);
    g_Events.clear();
    Preferences::SetString("splash_quote_id", "7");
    // raise returns after the handler has run. The test survives because the host handles SIGTERM;
    // the default action would end the process.
    std::raise(SIGTERM);
    m_Host->Frame(1.0f / 60);
    EXPECT_TRUE(m_Host->IsClosed());
    // The pause is heard with the new string still unsaved, the save follows, and quit finds it
    // done. There is no update entry, so the closing frame does not reach the components' Update.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"pause true saved false", "quit saved true"}));
    EXPECT_NE(Prefs().find("splash_quote_id"), std::string::npos);
    // Closed, the host runs no more frames and Run returns at once.
    m_Host->Frame(1.0f / 60);
    EXPECT_EQ(g_Events.size(), 2u);
    EXPECT_EQ(m_Host->Run(), 0);
}

TEST_F(HostTest, AClosedTerminalClosesAsSigtermDoes) {
    m_Host->Frame(1.0f / 60);
    g_Events.clear();
    std::raise(SIGHUP);
    m_Host->Frame(1.0f / 60);
    EXPECT_TRUE(m_Host->IsClosed());
    // Nothing was set in this test, so the preferences count as saved already at the pause.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"pause true saved true", "quit saved true"}));
}

// SDL copies the event into its queue, so the address of a parameter is enough.
void Push(SDL_Event event) {
    SDL_PushEvent(&event);
}

SDL_Event WindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

TEST_F(HostTest, TheMouseIsFingerZeroFromTheBottomLeftAndEscapeIsTheBackKey) {
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 30;
    button.button.y = 40;
    Push(button);
    button.type = SDL_MOUSEBUTTONUP;
    // Press and release are queued before one frame, yet the touch shows Began in that frame and
    // Ended in the next.
    Push(button);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);

    m_Host->Frame(1.0f / 60);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].fingerId, 0);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    // SDL counts y down from the top, touches count it up from the bottom: 160 - 40 = 120.
    EXPECT_EQ(Input::Touches()[0].position, glm::vec2(30, 160 - 40));
    EXPECT_TRUE(Input::BackPressed());
    m_Host->Frame(1.0f / 60);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::BackPressed());
}

TEST_F(HostTest, TouchScreenFingersTakeTheLowestFreeIdsAfterTheMouse) {
    // SDL gives finger positions as fractions of the window from the top left. For (0.5, 0.25)
    // that is x = 0.5 * 90 = 45 and y = (1 - 0.25) * 160 = 120.
    const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        Push(event);
    };
    finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 502, 0.0f, 1.0f);
    m_Host->Frame(1.0f / 60);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::FindTouch(1)->position, glm::vec2(45, 120));
    EXPECT_EQ(Input::FindTouch(2)->position, glm::vec2(0, 0));
    finger(SDL_FINGERUP, 501, 0.5f, 0.25f);
    m_Host->Frame(1.0f / 60);
    EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Ended);
    // Its id is free again for the next finger.
    finger(SDL_FINGERDOWN, 503, 1.0f, 0.0f);
    m_Host->Frame(1.0f / 60);
    ASSERT_NE(Input::FindTouch(1), nullptr);
    EXPECT_EQ(Input::FindTouch(1)->position, glm::vec2(90, 160));
    EXPECT_EQ(Input::FindTouch(2)->phase, TouchPhase::Stationary);
}

TEST_F(HostTest, MinimisingPausesLosingFocusDoesNotAndResizingKeepsTheShape) {
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    m_Host->PumpEvents();
    EXPECT_FALSE(m_Host->IsPaused());
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    m_Host->PumpEvents();
    EXPECT_TRUE(m_Host->IsPaused());
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    m_Host->PumpEvents();
    EXPECT_FALSE(m_Host->IsPaused());
    EXPECT_EQ(g_Events, (std::vector<std::string>{"pause true saved true", "pause false saved true"}));

    // Dragged wider: the height follows, so that the window keeps the shape of 90 x 160.
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 180, 170));
    m_Host->PumpEvents();
    // The 170 asked for is dropped: 180 * 160 / 90 = 320.
    EXPECT_EQ(m_Host->Context().WindowSize(), glm::ivec2(180, 320));
}

TEST(HostWindowTest, TheWindowShrinksToASmallDisplayAndKeepsItsShape) {
    // The whole window fits here, so its size stays as asked. The smaller display below leaves at
    // most 768 - 40 = 728 for the height, and the width shrinks with it.
    EXPECT_EQ(FitWindowToDisplay({648, 1152}, {1920, 1200}), glm::ivec2(648, 1152));
    const glm::ivec2 fitted = FitWindowToDisplay({648, 1152}, {1366, 768});
    EXPECT_LE(fitted.y, 768 - 40);
    EXPECT_NEAR(static_cast<float>(fitted.x) / fitted.y, 648.0f / 1152.0f, 0.01f);
    EXPECT_EQ(FitWindowToDisplay({0, 0}, {100, 100}), glm::ivec2(1, 1));
}

TEST(HostWindowTest, FullscreenShowsTheScreenInItsShapeBetweenBars) {
    // Each case is screen, drawable, then x, y, width and height of the picture. In the first,
    // 1080 * 648 / 1152 = 607.5 is rounded to 608, and the rest is halved: (1920 - 608) / 2 = 656.
    const std::vector<std::tuple<glm::ivec2, glm::ivec2, glm::ivec4>> cases = {
        {{648, 1152}, {1920, 1080}, {656, 0, 608, 1080}},   // a phone on a wide display: bars left and right
        {{1536, 2048}, {1080, 1920}, {0, 240, 1080, 1440}}, // a tablet on a tall one: bars above and below
        {{90, 160}, {90, 160}, {0, 0, 90, 160}},            // the same shape: no bars
        {{0, 0}, {0, 0}, {0, 0, 1, 1}},
    };
    for (const auto& [screen, drawable, rect] : cases)
        EXPECT_EQ(LetterboxRect(screen, drawable), rect) << screen.x << "x" << screen.y;
}

struct NoDisplayCase {
    const char* variable;
    const char* value;
    // EXPECT_EXIT takes this as a pattern to look for in the child's stderr.
    const char* line;
};

TEST(HostStartTest, NoDisplayOrNoGlEs3IsOneClearLine) {
    // This style starts the test binary again for the child instead of only forking, so the child
    // does not depend on threads lost in the fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoDisplayCase cases[] = {
        {"SDL_VIDEODRIVER", "nowhere", "No display"},
        {"MESA_GLES_VERSION_OVERRIDE", "2.0", "No OpenGL ES 3"},
    };
    for (const auto& c : cases) {
        // The child shuts SDL down before it sets the variable, so that the new host starts video
        // afresh under it. It exits with 3 only when there is no host and the error is a single
        // line; otherwise with 0, which fails the test.
        EXPECT_EXIT(
            {
                SDL_Quit();
                ::setenv(c.variable, c.value, 1);
                std::string error;
                const auto host = Host::Create({.hidden = true}, error);
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(host || error.find('\n') != std::string::npos ? 0 : 3);
            },
            ::testing::ExitedWithCode(3), c.line);
    }
}

// The fixture's host is alive, so a second one is refused with a message.
TEST_F(HostTest, OnlyOneHostRunsAtATime) {
    std::string error;
    EXPECT_EQ(Host::Create({.hidden = true}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace engine::test
