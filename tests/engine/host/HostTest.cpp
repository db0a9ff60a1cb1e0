#include "engine/host/Host.h"

#include <csignal>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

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

std::vector<std::string> g_Events;

// Notes what reached the components, and whether the preferences were on disk at that moment.
struct LifeProbe : Component {
    void OnApplicationPause(bool paused) override {
        g_Events.push_back(fmt::format("pause {} saved {}", paused, !Preferences::IsDirty()));
    }
    void OnApplicationQuit() override { g_Events.push_back(fmt::format("quit saved {}", !Preferences::IsDirty())); }
    void Update() override { g_Events.push_back(fmt::format("update touches {}", Input::TouchCount())); }
};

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
        m_Host.reset();
        Preferences::Close();
        NativeCalls::Reset();
        std::filesystem::remove_all(m_Folder);
        CoreTest::TearDown();
    }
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
    NativeCalls::Send("Receiver", "OnResult", "");
    Input::Queue(0, TouchChange::Down, {10, 10});
    m_Host->Frame(1.0f / 60);
    EXPECT_EQ(heard, std::vector<std::string>{"OnResult"});
    EXPECT_EQ(g_Events.back(), "update touches 1");

    Screen::Target()->Clear({1, 0, 0, 1});
    const Bytes pixels = m_Host->ReadScreen();
    ASSERT_EQ(pixels.size(), 90u * 160u * 4u);
    EXPECT_EQ(pixels[0], 255);
}

TEST_F(HostTest, MinimisingPausesAndWritesPreferencesOnce) {
    Preferences::SetInt("PlayBMGStatus", 0);
    m_Host->SetPaused(true);
    m_Host->SetPaused(true);
    EXPECT_EQ(g_Events, std::vector<std::string>{"pause true saved false"});
    EXPECT_NE(Prefs().find("PlayBMGStatus"), std::string::npos);
    m_Host->SetPaused(false);
    EXPECT_EQ(g_Events.back(), "pause false saved true");
    EXPECT_TRUE(m_Host->IsPaused() == false);
}

TEST_F(HostTest, ASignalClosesAsTheWindowDoesPauseThenPreferencesThenQuit) {
    m_Host->Frame(1.0f / 60);
    g_Events.clear();
    Preferences::SetString("splash_quote_id", "7");
    std::raise(SIGTERM);
    m_Host->Frame(1.0f / 60);
    EXPECT_TRUE(m_Host->IsClosed());
    EXPECT_EQ(g_Events, (std::vector<std::string>{"pause true saved false", "quit saved true"}));
    EXPECT_NE(Prefs().find("splash_quote_id"), std::string::npos);
    // Closed, the host runs no more frames and Run returns at once.
    m_Host->Frame(1.0f / 60);
    EXPECT_EQ(g_Events.size(), 2u);
    EXPECT_EQ(m_Host->Run(), 0);
}

TEST_F(HostTest, OnlyOneHostRunsAtATime) {
    std::string error;
    EXPECT_EQ(Host::Create({.hidden = true}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace engine::test
