/*
 * Builds the phone's profile from JSON text by laying the fields it finds over the values the
 * profile already holds. Parse checks that the text is an object, then hands each key to Read, or
 * to ReadAd for the three ad kinds. One bad field costs only itself: it is logged and skipped, and
 * the rest are still read.
 */
#include "device/DeviceProfile.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace device {
namespace {

// A missing key or a JSON null leaves `value` as it was. A type that cannot be converted throws
// inside get, before the assignment, so `value` is also unchanged then.
template <class T>
void Read(const engine::Json& json, const char* key, T& value) {
    const auto at = json.find(key);
    if (at == json.end() || at->is_null()) return;
    try {
        value = at->get<T>();
    } catch (const std::exception&) {
        engine::Log::Warning("device: the profile's {} has the wrong type and keeps its default", key);
    }
}

// An ad kind may be a plain boolean or an object: "banner": false does the same as "banner":
// {"fill": false}. The short form leaves failLoads and failShow alone, and a value of another type
// is ignored without a warning.
void ReadAd(const engine::Json& json, const char* key, AdBehaviour& ad) {
    const auto at = json.find(key);
    if (at == json.end()) return;
    if (at->is_boolean()) {
        ad.fill = at->get<bool>();
        return;
    }
    if (!at->is_object()) return;
    Read(*at, "fill", ad.fill);
    Read(*at, "failLoads", ad.failLoads);
    Read(*at, "failShow", ad.failShow);
}

} // namespace

// On false the profile is untouched, since the check comes before the first field. True does not
// mean that every field was accepted. Defaults come from the caller's object, so pass a freshly
// made one to get them.
bool DeviceProfile::Parse(const std::string& text, DeviceProfile& profile, std::string& error) {
    const auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        error = "the device profile is not a JSON object";
        return false;
    }
    Read(*json, "platform", profile.platform);
    Read(*json, "model", profile.model);
    Read(*json, "osVersion", profile.osVersion);
    Read(*json, "tablet", profile.tablet);
    Read(*json, "notch", profile.notch);
    Read(*json, "storagePermission", profile.storagePermission);
    Read(*json, "notificationPermission", profile.notificationPermission);
    Read(*json, "vibrator", profile.vibrator);
    Read(*json, "gdpr", profile.gdpr);
    Read(*json, "fontSize", profile.fontSize);
    Read(*json, "enterType", profile.enterType);
    Read(*json, "freeStorage", profile.freeStorage);
    Read(*json, "totalStorage", profile.totalStorage);
    Read(*json, "webviewVersion", profile.webviewVersion);
    Read(*json, "chromeVersion", profile.chromeVersion);
    Read(*json, "installReferrer", profile.installReferrer);
    Read(*json, "installedApps", profile.installedApps);
    Read(*json, "countryCode", profile.countryCode);
    Read(*json, "graphicsDevice", profile.graphicsDevice);
    Read(*json, "graphicsVersion", profile.graphicsVersion);
    Read(*json, "shaderLevel", profile.shaderLevel);
    Read(*json, "foregroundCount", profile.foregroundCount);
    Read(*json, "openFromNotification", profile.openFromNotification);
    Read(*json, "installError", profile.installError);
    Read(*json, "loginError", profile.loginError);
    Read(*json, "attributionAtRead", profile.attributionAtRead);
    Read(*json, "adsStart", profile.adsStart);
    ReadAd(*json, "rewarded", profile.rewarded);
    ReadAd(*json, "interstitial", profile.interstitial);
    ReadAd(*json, "banner", profile.banner);
    Read(*json, "bids", profile.bids);
    Read(*json, "rewardedSeconds", profile.rewardedSeconds);
    Read(*json, "interstitialSeconds", profile.interstitialSeconds);
    return true;
}

} // namespace device
