#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/core/BackgroundWork.h"
#include "engine/host/Host.h"
#include "engine/host/Input.h"
#include "engine/host/Preferences.h"
#include "engine/media/AudioDevice.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/runtime/net/NetLoader.h"
#include "framework/ui/util/StaticToolUI.h"
#include "framework/ui/windows/UIManager.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/popups/Panel_CommonErrorView.h"
#include "game/screens/settings/Panel_GameSetting.h"
#include "game/screens/settings/SettingItems.h"
#include "game/services/Services.h"
#include "game/services/analytics/StatisticsImageShowChecker.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

namespace fs = std::filesystem;

constexpr float kStep = 1.0f / 60;
constexpr int kFramesPerSecond = 60;

/// The real game, started as the window starts it (hidden, offline), its sound mixed into memory so that the test
/// hears what a player would, frame by frame.
class BootedApp : public engine::test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        m_Settings.dataDir = (fs::temp_directory_path() / fmt::format("booted-app-{}", ::getpid())).string();
        m_Settings.size = {270, 480};
        m_Settings.offline = true;
        m_Device = engine::AudioDevice::Open(engine::AudioDevice::Output::Loopback);
        ASSERT_TRUE(m_Device);
        SoundManager::SetAudioDevice(m_Device);
        m_App = std::make_unique<App>(m_Settings, App::Options{.hidden = true});
        std::string error;
        ASSERT_TRUE(m_App->Start(error)) << error;
        m_App->Boot();
    }
    void TearDown() override {
        m_App.reset();
        CoreTest::TearDown();
        SoundManager::SetAudioDevice(nullptr);
        SoundManager::SetResources(nullptr);
        m_Device.reset();
        engine::HttpClient::SetOffline(false);
        engine::Preferences::Close();
        fs::remove_all(m_Settings.dataDir);
    }

    /// One frame of the game and of its sound; the loudest sample mixed in it.
    float Frame() {
        m_App->Host().Frame(kStep);
        m_Device->Update(kStep);
        return m_Device->LastPeak();
    }
    /// The loudest sample of each second that passes.
    std::vector<float> Listen(int seconds) {
        std::vector<float> peaks;
        for (int second = 0; second < seconds; ++second) {
            float peak = 0;
            for (int frame = 0; frame < kFramesPerSecond; ++frame)
                peak = std::max(peak, Frame());
            peaks.push_back(peak);
        }
        return peaks;
    }
    /// Frames until the condition holds. Frames spent while a worker or a transfer runs do not count, as a worker
    /// takes real time that the stepped clock does not.
    bool FramesUntil(const std::function<bool()>& condition, int frames) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        int counted = 0;
        const auto outOfFrames = [&] {
            if (!engine::BackgroundWork::Any()) ++counted;
            return counted > frames || std::chrono::steady_clock::now() > giveUp;
        };
        bool held = false;
        pv::test::StepUntil(
            [&] {
                held = condition();
                return held || outOfFrames();
            },
            [this] { Frame(); }, std::numeric_limits<long>::max());
        return held;
    }
    bool UntilHome() {
        return FramesUntil(
            [] {
                UIManager* manager = UIManager::InstanceNotAutoCreate();
                return manager && manager->IsWindowShown<GameMainWindow>() && !engine::Object::Find("Enter_Splash");
            },
            60 * kFramesPerSecond);
    }
    /// A finger down and up on the centre of the button, as the window's input delivers it.
    void Tap(const engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        const auto* rect = button->gameObject().GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rect, nullptr);
        const glm::vec4 box = engine::ui::RectTransformUtility::ScreenRectFromTopLeft(*rect);
        const glm::vec2 at{box.x + box.z / 2, static_cast<float>(m_Settings.size.y) - (box.y + box.w / 2)};
        engine::Input::Queue(0, engine::TouchChange::Down, at);
        Frame();
        engine::Input::Queue(0, engine::TouchChange::Up, at);
        Frame();
    }
    Panel_GameSetting& OpenSettings() {
        Panel_GameSetting::ShowView();
        Listen(1);
        return *UIManager::Instance().GetWindow<Panel_GameSetting>();
    }

    AppSettings m_Settings;
    std::shared_ptr<engine::AudioDevice> m_Device;
    std::unique_ptr<App> m_App;
};

// Far above the rounding noise of a silent mix (a sample's last bit), far below the music's level.
constexpr float kHeard = 0.02f;
constexpr float kSilent = 0.001f;

TEST_F(BootedApp, TheHomeScreenPlaysItsMusicButtonsClickAndTheSettingsSilenceEach) {
    ASSERT_TRUE(UntilHome());
    SoundManager& sound = SoundManager::Instance();
    EXPECT_TRUE(sound.IsBGMPlayingWith("AMB_Prismvale_Forest"));
    // The music fades in over the first second and then plays on.
    for (float peak : Listen(4))
        EXPECT_GT(peak, kHeard);

    Panel_GameSetting& settings = OpenSettings();
    Tap(settings.item_Bgm->btn.Get());
    Listen(1);
    EXPECT_FALSE(sound.IsBGMOn());
    for (float peak : Listen(2))
        EXPECT_LT(peak, kSilent) << "music off: nothing sounds";

    // The round close button clicks.
    Tap(settings.closeBtn.Get());
    float click = 0;
    for (int frame = 0; frame < 10; ++frame)
        click = std::max(click, Frame());
    EXPECT_GT(click, kHeard);
    Listen(1);

    Panel_GameSetting& again = OpenSettings();
    Tap(again.item_Sound->btn.Get());
    Listen(1);
    Tap(again.closeBtn.Get());
    EXPECT_LT(Listen(1).front(), kSilent) << "effects off: the click is silent too";

    // Music on again, and the home's track is back.
    Tap(OpenSettings().item_Bgm->btn.Get());
    Listen(1);
    EXPECT_GT(Listen(1).front(), kHeard);
}

// ---- hooks

/// Every single-cast hook a layer offers as a static member, as "folder/File.h:name".
std::set<std::string> DeclaredHooks(const fs::path& root) {
    static const std::regex kHook(R"(static\s+inline\s+(?:std::function|(?:engine::)?Delegate)<.*>\s+(\w+)\s*;)");
    std::set<std::string> hooks;
    for (const char* layer : {"engine", "framework", "game"})
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            if (entry.path().extension() != ".h") continue;
            std::ifstream file(entry.path());
            std::string line;
            while (std::getline(file, line))
                if (std::smatch match; std::regex_search(line, match, kHook))
                    hooks.insert(fs::relative(entry.path(), root).generic_string() + ":" + match[1].str());
        }
    return hooks;
}

TEST_F(BootedApp, EveryHookTheLayersOfferIsFilledByTheBootOrSaysWhyNot) {
    ASSERT_TRUE(UntilHome());
    // What the home screen needs of the hooks, once the real boot has shown it.
    const std::map<std::string, std::function<bool()>> filled = {
        {"framework/ui/util/StaticToolUI.h:isTablet", [] { return bool(StaticToolUI::isTablet); }},
        {"game/services/Services.h:showNoNetworkTip", [] { return bool(Services::showNoNetworkTip); }},
        {"game/services/Services.h:showToast", [] { return bool(Services::showToast); }},
        {"game/services/Services.h:askTwoButtons", [] { return bool(Services::askTwoButtons); }},
        {"game/services/Services.h:vibrateEnabled", [] { return bool(Services::vibrateEnabled); }},
        {"game/services/Services.h:highlightTextureName", [] { return bool(Services::highlightTextureName); }},
        {"game/services/Services.h:settingSwitch", [] { return bool(Services::settingSwitch); }},
        {"game/services/Services.h:homeTab", [] { return bool(Services::homeTab); }},
        {"game/services/Services.h:galleryClassName", [] { return bool(Services::galleryClassName); }},
        {"game/services/analytics/StatisticsImageShowChecker.h:targetArea",
         [] { return bool(StatisticsImageShowChecker::targetArea); }},
        {"game/screens/popups/Panel_CommonErrorView.h:dlgErrorScene",
         [] { return bool(Panel_CommonErrorView::dlgErrorScene); }},
    };
    // Hooks that stay empty at boot on purpose.
    const std::map<std::string, std::string> empty = {
        {"engine/motion/SkeletonAnimation.h:Loader", "set while an animated picture's scene is built from its bundle"},
        {"framework/ui/widgets/UIAdaptor.h:OnValueChanged", "an optional watcher of every progress bar"},
        {"game/paint/effects/NumberHintEffect.h:guideTarget", "set while the colouring guide is on screen"},
    };

    const fs::path& root = SourceDir();
    ASSERT_TRUE(fs::exists(root / "game/services/Services.h"))
        << "the sources are not at " << root << ": set PRISMVALE_SOURCE_DIR";
    const std::set<std::string> declared = DeclaredHooks(root);
    for (const std::string& hook : declared)
        EXPECT_TRUE(filled.contains(hook) || empty.contains(hook))
            << hook << " is a new hook: fill it at boot and list it here, or list why it stays empty";
    for (const auto& [hook, isFilled] : filled) {
        EXPECT_TRUE(declared.contains(hook)) << hook << " is no longer declared";
        EXPECT_TRUE(isFilled()) << hook << " is empty after the boot";
    }
    for (const auto& [hook, why] : empty)
        EXPECT_TRUE(declared.contains(hook)) << hook << " is no longer declared";

    // The resources and the client that the boot hands down.
    EXPECT_NE(NetLoader::HttpClient(), nullptr);
    for (const char* clip : {"AMB_Prismvale_Forest", "AMB_Prismvale_Rain", "UI_Click_Button",
                             "UI_Prismvale_CompleteNumber", "UI_Prismvale_CompletePic"})
        EXPECT_NE(SoundManager::Instance().GetAudioClip(clip), nullptr) << clip;
}

} // namespace
} // namespace pv::test
