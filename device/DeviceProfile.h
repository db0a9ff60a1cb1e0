#pragma once

#include <string>
#include <vector>

namespace device {

/// How one ad kind of the test network behaves.
struct AdBehaviour {
    /// False: every load ends in "no fill".
    bool fill = true;
    /// The first N loads fail before one fills.
    int failLoads = 0;
    /// Showing fails to display instead of playing.
    bool failShow = false;
};

/// The phone that the device side plays, read from the `--device` JSON file. Every field is optional; the defaults
/// are an ordinary Android phone that has every permission and fills every ad.
struct DeviceProfile {
    /// "Android", "IPhonePlayer" or any other platform name the game knows.
    std::string platform = "Android";
    std::string model = "Prismvale Desktop";
    std::string osVersion = "Android 14 (desktop)";
    bool tablet = false;
    /// Height of the screen's notch in pixels.
    int notch = 0;
    bool storagePermission = true;
    bool notificationPermission = true;
    bool vibrator = true;
    /// In the consent region: the consent form is offered.
    bool gdpr = false;
    /// 0 small, 1 normal, 2 large.
    int fontSize = 1;
    /// How the app was opened (the native enter type).
    int enterType = 1;
    /// Free storage in bytes; below 0 means the real figure of the data folder's disk.
    long long freeStorage = -1;
    /// Total storage in bytes; below 0 means the real figure of the data folder's disk.
    long long totalStorage = -1;
    std::string webviewVersion = "120.0.6099.230";
    std::string chromeVersion = "120.0.6099.230";
    std::string installReferrer = "utm_source=desktop&utm_medium=organic";
    std::vector<std::string> installedApps;
    std::string countryCode = "US";
    /// The graphics device as the engine would name it: "OpenGLES3", "OpenGLES2", "Vulkan", "Metal", ...
    std::string graphicsDevice = "OpenGLES3";
    std::string graphicsVersion = "OpenGL ES 3.0 (desktop)";
    int shaderLevel = 35;
    /// The foreground count the phone reports on its first return to the app.
    int foregroundCount = 1;
    /// The game is opened by tapping the latest delivered notification.
    bool openFromNotification = false;

    /// Publisher SDK: a non-zero code makes installing, or logging in, fail with it.
    long long installError = 0;
    long long loginError = 0;
    /// Attribution becomes known at this read of it (1 = the first); 0 never.
    int attributionAtRead = 1;

    /// Ad network: false fails its start.
    bool adsStart = true;
    AdBehaviour rewarded, interstitial, banner;
    /// The bidding network answers with a bid (else with an error).
    bool bids = true;
    /// Seconds of unscaled time that a full-screen test ad plays.
    float rewardedSeconds = 5, interstitialSeconds = 3;

    /// Reads the JSON text; fields it does not hold keep their defaults. False (and `error`) for text that is not a
    /// JSON object.
    static bool Parse(const std::string& text, DeviceProfile& profile, std::string& error);
    bool IsAndroid() const { return platform == "Android"; }
};

} // namespace device
