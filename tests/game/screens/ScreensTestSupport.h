#pragma once

#include <any>
#include <memory>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/support/PackedTemplates.h"

namespace pv::test {

/// A fresh game with the phone's side, the packed templates and the window manager on a phone-shaped screen, the SDK
/// facade logged in. Windows finish their animations within Settle.
class ScreensTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GamePrefs::DeleteAll();
        Boot();
    }
    /// The next run of the game on the same data folder and preferences, on a phone of this profile.
    void Reboot(const std::string& profileJson = {}) {
        device::Device::Stop();
        engine::Singletons::Shutdown();
        engine::NativeCalls::Reset();
        Services::Reset();
        StartDevice(profileJson);
        Boot();
    }
    virtual void Boot() {
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        UIManager::Instance();
        SDKManager::Init();
        SDKManager::InitAdSDK();
        Pump(30);
    }
    void TearDown() override {
        engine::Templates::SetSource({});
        ServicesTest::TearDown();
    }
    static void Settle() { Pump(90); }
    static void Click(const engine::Handle<engine::ui::Button>& button) {
        ASSERT_TRUE(button);
        button->onClick.Invoke();
    }
    template <class W>
    static bool Shown() {
        return UIManager::Instance().IsWindowShown<W>();
    }

    /// Every Data_SettingValueChanged_ raised from now on.
    std::vector<GameEventArgs::SettingValueChangedArgs>& WatchSettings() {
        GameEventManager::RegistEvent(
            GameEventType::Data_SettingValueChanged_, EventHandler::Bind(m_Owner, [this](const std::any& args) {
                settingChanges.push_back(std::any_cast<const GameEventArgs::SettingValueChangedArgs&>(args));
            }));
        return settingChanges;
    }
    std::vector<GameEventArgs::SettingValueChangedArgs> settingChanges;

    /// The player's record, read from the data folder as the boot does.
    PlayerDataProxy& AddPlayer() {
        std::filesystem::create_directories(Under("/PlayerSave/"));
        return AddLoadedProxy<PlayerDataProxy>();
    }
    /// A picture of the player's, newest first.
    void AddMyPicture(const std::string& name, bool finished) {
        auto info = std::make_shared<MyPictureInfo>();
        info->picNameID = name;
        info->isFinished = finished;
        auto* player = DataManager::Instance().GetData<PlayerDataProxy>();
        static_cast<PlayerSaveData*>(player->GetSaveData())->AddPic(info);
    }

private:
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

} // namespace pv::test
