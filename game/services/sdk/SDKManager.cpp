/*
 * Ties the publisher SDK base to the game's own settings. Init makes one persistent object that
 * carries the facade, and s_Instance lets the static entry points find it. InitAdSDK copies the ad
 * keys and ids into one AdSDKSetting, hands it to the ad manager and then starts the other two ad
 * services. Events go out through SDKBase first and then, if the settings hold a token for the
 * name, to the attribution channel.
 */
#include "game/services/sdk/SDKManager.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "game/services/Services.h"
#include "game/services/ads/AdController.h"
#include "game/services/ads/AdEventManager.h"
#include "game/services/ads/AdManager.h"
#include "game/services/sdk/SdkSettings.h"

namespace pv {
namespace {

engine::Handle<SDKManager> s_Instance;

} // namespace

void SDKManager::Init() {
    if (s_Instance.Get()) return;
    engine::Object* object = engine::Object::Create("SDKManager");
    engine::DontDestroyOnLoad(object);
    // Stored before the component wakes, so that the facade's start finds itself.
    SDKManager* made = object->AddComponent<SDKManager>();
    s_Instance = made;
}

SDKManager* SDKManager::Instance() {
    return s_Instance.Get();
}

void SDKManager::OnInit() {
    // Stored before the base class runs, so code reached from SDKBase::OnInit can already use
    // Instance().
    s_Instance = this;
    Services::ListenForRemoteSettings();
    SDKBase::OnInit();
    Log("SDKManger.OnInit.");
}

void SDKManager::InitAdSDK() {
    SDKManager* self = Instance();
    const SdkSettings& settings = SdkSettings::Get();
    AdSDKSetting setting;
    // Without a facade the ads still start, with an empty user id.
    setting.userid = self ? self->Zkid() : std::string();
    setting.mediationSdkKey = settings.mediationSdkKey;
    setting.rewardAdUnitId = settings.rewardAdUnitId;
    setting.interstitialAdUnitId = settings.interstitialAdUnitId;
    setting.bannerAdUnitId = settings.bannerAdUnitId;
    setting.biddingAppId = settings.biddingAppId;
    setting.biddingRewardSlotId = settings.biddingRewardSlotId;
    setting.biddingInterstitialSlotId = settings.biddingInterstitialSlotId;
    setting.biddingBannerSlotId = settings.biddingBannerSlotId;
    setting.storeURL = settings.storeURL;
    AdManager::Instance().StartAdLogic(setting);
    AdEventManager::Instance().Init();
    AdController::Instance().Init();
}

void SDKManager::SendEvent(const std::string& eventName, const StatMap& properties) {
    SDKBase::SendEvent(eventName, ToStatJson(properties));
    SendEventByAdjust(eventName);
}

void SDKManager::SendEventByAdjust(const std::string& eventName) {
    const auto& tokens = SdkSettings::Get().adjustTokens;
    // An event without a token is skipped silently.
    if (const auto at = tokens.find(eventName); at != tokens.end()) SendAdjustEvent(at->second);
}

const std::vector<std::string>& SDKManager::CheckPackageList(const std::string& list) {
    // Static, so the reference returned for an unknown list name stays valid. A known name gives a
    // reference into the current settings, which must not be kept across SdkSettings::Set.
    static const std::vector<std::string> kNone;
    const auto& lists = SdkSettings::Get().packageLists;
    const auto at = lists.find(list);
    return at == lists.end() ? kNone : at->second;
}

void SDKManager::ResetForTests() {
    if (SDKManager* alive = s_Instance.Get()) engine::DestroyImmediate(&alive->gameObject());
    s_Instance = nullptr;
}

} // namespace pv
