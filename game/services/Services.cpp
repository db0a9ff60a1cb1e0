/*
 * Answers the services' questions about the game from the game core and hands player-facing
 * requests to hooks, with a plain answer or a log line while a hook is empty. Remote settings come
 * from two places: the live ServerConfig and a static copy of the last download. The download
 * event fills that copy through SetRemoteSettings, RemoteConfig reads it second, and Reset drops
 * it together with the hooks.
 */
#include "game/services/Services.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/ServerConfig.h"

namespace pv {
namespace {

// The transparent comparison lets RemoteConfig search with a string_view without building a
// string.
std::map<std::string, std::string, std::less<>>& Kept() {
    static std::map<std::string, std::string, std::less<>> settings;
    return settings;
}
bool s_Listening = false;

} // namespace

void Services::ListenForRemoteSettings() {
    if (s_Listening) return;
    s_Listening = true;
    GameEventManager::RegistEvent(
        GameEventType::GroupConfig_DownLoadFinished, EventHandler([](const std::any& payload) {
            // A payload of another type gives null here and leaves the kept settings as they were.
            if (const auto* settings = std::any_cast<std::map<std::string, std::string>>(&payload))
                SetRemoteSettings(*settings);
        }));
}

void Services::SetRemoteSettings(std::map<std::string, std::string> settings) {
    // Without the clear, emplace would keep the old value of a key that is already there.
    Kept().clear();
    for (auto& [key, value] : settings)
        Kept().emplace(key, std::move(value));
}

std::string Services::RemoteConfig(std::string_view key) {
    if (key.empty()) return {};
    // A value found here wins even when it is an empty string.
    if (ServerConfig::InstanceNotAutoCreate())
        if (auto value = ServerConfigHelper::GetConfig(key)) return *value;
    const auto at = Kept().find(key);
    return at == Kept().end() ? std::string() : at->second;
}

int Services::FinishedPictureCount() {
    return DataHelper::GetAllFinishPicCount();
}

std::string Services::Localize(const std::string& key) {
    return DataHelper::GetLocalizationText(key);
}

int Services::HintCount() {
    return DataHelper::GetPropCount(PropType::Hint);
}

std::optional<Services::PictureFacts> Services::FactsOf(const std::string& picName) {
    const auto picture = DataHelper::GetGenericPicData(picName);
    if (!picture) return std::nullopt;
    return PictureFacts{picture->GetPicNameID(), picture->GetClassName(), picture->GetTags()};
}

bool Services::NetworkReachable() {
    return !engine::HttpClient::IsOffline();
}

void Services::ShowNoNetworkTip() {
    if (showNoNetworkTip)
        showNoNetworkTip();
    else
        engine::Log::Info("Services: no network");
}

void Services::ShowToast(const std::string& key, float seconds) {
    if (showToast)
        showToast(key, seconds);
    else
        engine::Log::Info("Services: toast {}", Localize(key));
}

bool Services::VibrateEnabled() {
    return vibrateEnabled ? vibrateEnabled() : true;
}

// Without the hook the answer arrives before this call returns, so callers must be ready for it by
// then.
void Services::AskTwoButtons(const std::string& titleKey, engine::Delegate<void(int)> answer) {
    if (askTwoButtons)
        askTwoButtons(titleKey, std::move(answer));
    else
        answer(1);
}

void Services::Reset() {
    vibrateEnabled = nullptr;
    highlightTextureName = nullptr;
    settingSwitch = nullptr;
    homeTab = nullptr;
    galleryClassName = nullptr;
    askTwoButtons = nullptr;
    showNoNetworkTip = nullptr;
    showToast = nullptr;
    Kept().clear();
    s_Listening = false;
}

} // namespace pv
