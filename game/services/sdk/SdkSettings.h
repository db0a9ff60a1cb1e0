#pragma once

#include <map>
#include <string>
#include <vector>

namespace pv {

/// The build's settings of the services: keys, ad units, tokens, package lists and addresses. They are values of
/// the build, never literals in the code that uses them; `Set` replaces them (tests, another build).
struct SdkSettings {
    std::string appName = "Prismvale";
    std::string appVersion = "1.0.0";
    std::string packageId = "com.prismvale.paint";
    std::string productName = "Prism Vale";
    /// The product web site ("https://host:port"), which serves the privacy and terms pages under /topic/; empty:
    /// the content server the game is configured with (its first CDN host).
    std::string webSite;
    /// Where the support mail goes; empty: "support@" the host of that server.
    std::string supportMail;
    /// Deciphers the parameters of social-network deep links (15 characters).
    std::string deepLinkKey = "PvDeepLink2026x";

    std::string mediationSdkKey;
    std::string rewardAdUnitId, interstitialAdUnitId, bannerAdUnitId;
    std::string biddingAppId, biddingRewardSlotId, biddingInterstitialSlotId, biddingBannerSlotId;
    std::string storeURL = "https://play.example/store/apps/details?id=com.prismvale.paint";
    /// The name of the mediation platform in the impression events.
    std::string adPlatform = "prismvale_mediation";

    /// Event name → attribution token.
    std::map<std::string, std::string> adjustTokens;
    /// "CheckInstall" (5 ids) and "InnerAd" (2 ids).
    std::map<std::string, std::vector<std::string>> packageLists;

    /// `webSite`, or the configured server's address.
    std::string WebSiteAddress() const;
    /// `supportMail`, or the support address at the configured server's host.
    std::string SupportMailAddress() const;

    static const SdkSettings& Get();
    static void Set(SdkSettings settings);
    /// The build's own values.
    static SdkSettings Defaults();
};

} // namespace pv
