/*
 * Reads and writes the player's switches in GamePrefs, with a default for each one that was never
 * stored, and turns the sound switches into calls on SoundManager. The setters only store: they
 * neither announce the change nor touch the sound. That happens when a Data_SettingValueChanged_
 * event reaches OnSettingChanged, so a caller has to store first and dispatch afterwards. Install
 * connects the getters to the Services hooks, through which other code can ask for a setting
 * without including this class.
 */
#include "game/screens/settings/UIConfigHelper.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/media/AudioDevice.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/Services.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

using SettingType = GameEventArgs::SettingValueChangedArgs::SettingType;

// Asks the SDK manager when there is one and falls back to the native extension otherwise.
bool DeviceHasVibrator() {
    if (SDKManager* sdk = SDKManager::Instance()) return sdk->DeviceHasVibrate();
    return NativeExtensionBase::Instance().HasVibrator();
}

void OnSettingChanged(const std::any& payload) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing,
    // so such an event is ignored.
    const auto* args = std::any_cast<GameEventArgs::SettingValueChangedArgs>(&payload);
    if (!args) return;
    // Changes to vibration or colour switching leave the sound manager alone; `all` counts because
    // it includes both sound switches.
    if (args->settingType == SettingType::sound || args->settingType == SettingType::bgm ||
        args->settingType == SettingType::all)
        UIConfigHelper::ApplySoundSwitches();
}

} // namespace

bool UIConfigHelper::GetVibrateSwitch() {
    if (!DeviceHasVibrator()) return false;
    // On until the player turns it off. The device check above doesn't alter the stored choice.
    return GamePrefs::GetBool(ShakeSwitchStatus, true);
}

void UIConfigHelper::SetShakeSwitch(bool status) {
    GamePrefs::SetBool(ShakeSwitchStatus, status);
}

bool UIConfigHelper::GetSoundSwitch() {
    return GamePrefs::GetBool(PlaySoundStatus, true);
}

void UIConfigHelper::SetSoundSwitch(bool status) {
    GamePrefs::SetBool(PlaySoundStatus, status);
}

bool UIConfigHelper::GetAutoSwitchStatus() {
    // Unlike the other switches, this one is off until the player turns it on.
    return GamePrefs::GetBool(IsAutoSwitchColorBlock, false);
}

void UIConfigHelper::SetAutoSwitchStatus(bool status) {
    GamePrefs::SetBool(IsAutoSwitchColorBlock, status);
}

bool UIConfigHelper::GetBGMSwitch() {
    return GamePrefs::GetBool(PlayBMGStatus, true);
}

void UIConfigHelper::SetBGMSwitch(bool status) {
    GamePrefs::SetBool(PlayBMGStatus, status);
}

int UIConfigHelper::paintHighlightTextureIndex() {
    return GamePrefs::GetInt(PaintHighlight, 0);
}

void UIConfigHelper::SetPaintHighlightTextureIndex(int index) {
    engine::Log::Info("------->   paintHighlightTextureIndex: {}", index);
    GamePrefs::SetInt(PaintHighlight, index);
}

std::string UIConfigHelper::HightlightTextureName(int index) {
    switch (index) {
    case 1:
        return "pure_grey";
    case 2:
        return "blue_block";
    case 3:
        return "whit";
    // Covers index 0, the value read when nothing is stored, and also any number outside 1 to 3.
    default:
        return "grey_block";
    }
}

std::string UIConfigHelper::GetHightlightTextureName() {
    return HightlightTextureName(paintHighlightTextureIndex());
}

// Effects and music are handled independently, so one can be off while the other plays. Both are
// set from the preferences on each call, which makes repeated calls harmless to the settings.
void UIConfigHelper::ApplySoundSwitches() {
    SoundManager& sound = SoundManager::Instance();
    if (GetSoundSwitch())
        sound.EnableSound();
    else
        sound.DisableSound();
    if (GetBGMSwitch())
        sound.EnableBGM();
    else
        sound.DisableBGM();
}

void UIConfigHelper::Install() {
    Services::vibrateEnabled = [] { return GetVibrateSwitch(); };
    Services::highlightTextureName = [] { return GetHightlightTextureName(); };
    Services::settingSwitch = [](int settingType) {
        // The hook takes a plain int, so the cast may yield a value without a case here; that one
        // reads as false, as does `all`.
        switch (static_cast<SettingType>(settingType)) {
        case SettingType::switchColor:
            return GetAutoSwitchStatus();
        case SettingType::vibrate:
            return GetVibrateSwitch();
        case SettingType::sound:
            return GetSoundSwitch();
        case SettingType::bgm:
            return GetBGMSwitch();
        default:
            return false;
        }
    };
    GameEventManager::RegistEvent(GameEventType::Data_SettingValueChanged_, EventHandler(&OnSettingChanged));
    // Applied again after loading, in case the preferences then hold other values than at boot.
    // The payload isn't needed.
    GameEventManager::RegistEvent(GameEventType::LoadData_Finished,
                                  EventHandler([](const std::any&) { ApplySoundSwitches(); }));
    // Gives the sound manager its state at once, without waiting for either event.
    ApplySoundSwitches();
}

} // namespace pv
