#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Delegate.h"

namespace device {

/// One impression or loaded ad as the mediation network describes it.
struct AdInfo {
    std::string adUnitId, adFormat, networkName, networkPlacement, creativeId;
    double revenue = 0;
    std::string revenuePrecision, dspName;
};

/// Why a load or a display failed.
struct AdError {
    int code = 0;
    std::string message;
    int mediatedCode = 0;
    std::string mediatedMessage;
    std::string loadFailureInfo;
};

enum class AdFormat { Rewarded, Interstitial, Banner };

/// The notifications of one ad format. Delivered on the main thread, always in a later frame than the call that
/// caused them.
struct AdCallbacks {
    engine::DelegateList<void(const std::string& unit, const AdInfo&)> loaded, displayed, clicked, hidden,
        rewardReceived, revenuePaid, expanded, collapsed;
    engine::DelegateList<void(const std::string& unit, const AdError&)> loadFailed;
    engine::DelegateList<void(const std::string& unit, const AdError&, const AdInfo&)> displayFailed;
};

/// The phone's ad-mediation network, with its own test ads: visible, in the game's colours and plainly labelled as
/// test ads. A full-screen ad covers the game and takes every touch for a few seconds of unscaled time; a rewarded
/// one grants its reward only when it has played to the end, and closing it earlier gives nothing. Fill, failures,
/// consent region and bids follow the device profile. Main thread.
class AdNetwork {
public:
    // The mediation network.
    static void SetSdkKey(std::string key);
    static void SetUserId(std::string userId);
    static const std::string& UserId();
    /// Starts the network; `onInitialized` follows in a later frame with success (by the profile) and whether the
    /// player is in the consent region.
    static void Initialize();
    static inline engine::DelegateList<void(bool success, bool consentRegion)> onInitialized;
    static bool IsInitialized();
    static void ShowMediationDebugger();
    /// The banner's height in canvas units for a width (-1: the whole screen).
    static float AdaptiveBannerHeight(float width);
    /// Shows the consent form; the callback gets none, or the error text, once the player has answered.
    static void ShowConsentFlow(std::function<void(std::optional<std::string> error)> done);

    static AdCallbacks& Events(AdFormat format);
    static void Load(AdFormat format, const std::string& unit);
    static bool IsReady(AdFormat format, const std::string& unit);
    /// Plays a loaded rewarded ad or interstitial.
    static void Show(AdFormat format, const std::string& unit);
    static void SetLocalExtraParameter(AdFormat format, const std::string& unit, const std::string& key,
                                       const std::string& value);

    static void CreateBanner(const std::string& unit);
    static void ShowBanner(const std::string& unit);
    static void HideBanner(const std::string& unit);
    static void StartBannerAutoRefresh(const std::string& unit);
    static void StopBannerAutoRefresh(const std::string& unit);
    static bool IsBannerVisible();

    /// The first bidding network: configuration, then one bid request per slot.
    struct Bidding {
        static void Initialize(const std::string& appId);
        static void Configure(const std::string& what, const std::string& value);
        /// Answers in a later frame with the bid's response text, or with an error text.
        static void Request(const std::string& kind, int width, int height, const std::string& slot,
                            std::function<void(const std::string& response)> onSuccess,
                            std::function<void(const std::string& error)> onFailure);
    };
    /// The second bidding network.
    static void SetSecondNetworkStoreUrl(const std::string& url);

    /// Whether a full-screen test ad is on screen now.
    static bool IsShowingFullScreen();
    /// Closes the full-screen ad as its close button does (tests, the driver by tapping "TestAdClose").
    static void PressClose();
    /// Forgets everything (a fresh game in a test).
    static void Reset();
};

} // namespace device
