/*
 * Holds one settings object for the whole process, filled from Defaults on first use and replaced
 * as a whole by Set; Get and Set both reach it through Current under s_Lock. The two address
 * methods prefer the explicit field and otherwise build a web or mail address from the first CDN
 * host, read anew on each call.
 */
#include "game/services/sdk/SdkSettings.h"

#include <algorithm>
#include <mutex>

#include "framework/runtime/net/NetUrl.h"

namespace pv {
namespace {

std::mutex s_Lock;

SdkSettings& Current() {
    static SdkSettings settings = SdkSettings::Defaults();
    return settings;
}

// The configured content server's "host:port", which the CDN requests go to.
std::string ConfiguredServer() {
    const auto& hosts = NetUrlDefine::kCDNUrlPrefixs;
    return hosts.empty() ? std::string() : hosts.front();
}

// The host of "host:port" as a mail domain: a name as it stands, an address in brackets.
std::string MailDomain(const std::string& server) {
    std::string host = server;
    if (host.starts_with('[')) {
        // For "[::1]:8080" the bracket closes at index 4, so substr(1, 3) gives "::1" and the
        // result is "[IPv6:::1]". Without a closing bracket the text comes back unchanged.
        const std::size_t end = host.find(']');
        return end == std::string::npos ? host : "[IPv6:" + host.substr(1, end - 1) + "]";
    }
    if (const std::size_t colon = host.rfind(':'); colon != std::string::npos) host.resize(colon);
    const bool address =
        !host.empty() && std::ranges::all_of(host, [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    return address ? "[" + host + "]" : host;
}

} // namespace

std::string SdkSettings::WebSiteAddress() const {
    if (!webSite.empty()) return webSite;
    const std::string server = ConfiguredServer();
    return server.empty() ? std::string() : "https://" + server;
}

std::string SdkSettings::SupportMailAddress() const {
    if (!supportMail.empty()) return supportMail;
    const std::string server = ConfiguredServer();
    return server.empty() ? std::string() : "support@" + MailDomain(server);
}

SdkSettings SdkSettings::Defaults() {
    // Fields not assigned below, such as storeURL and adPlatform, keep the initialisers of the
    // struct.
    SdkSettings s;
    s.mediationSdkKey = "pvMediation_7Kq2xN9vB4mT1wR8sL3dF6hJ0gZ5cY2aE9uP4oI7yT1rW6qS3dG8fH0jK5lZ2xC7vB4nM9_Prism";
    s.rewardAdUnitId = "a1b2c3d4e5f60718";
    s.interstitialAdUnitId = "b2c3d4e5f6071829";
    s.bannerAdUnitId = "c3d4e5f60718293a";
    s.biddingAppId = "5f2b1c9e-7a34-4d21-9b8e-3c6f0a1d2e47";
    s.biddingRewardSlotId = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    s.biddingInterstitialSlotId = "1b2c3d4e-5f6a-4b7c-9d8e-0f1a2b3c4d5e";
    s.biddingBannerSlotId = "2c3d4e5f-6a7b-4c8d-8e9f-1a2b3c4d5e6f";
    s.adjustTokens = {{"u_t_t_24_3600", "k3m9q1"},
                      {"u_t_t_48_7200", "p8x2c7"},
                      {"u_t_e_0_3600", "d4v6n0"},
                      {"u_t_r_1_3600", "h1s5w3"},
                      {"u_c_e_0_3", "r7b2k9"},
                      {"u_c_e_0_5", "t0g4m8"},
                      {"u_c_e_0_10", "y6j1e5"},
                      {"u_c_r_1_3", "a9f3u2"},
                      {"u_c_t_24_3", "z2l7q6"},
                      {"top10p", "c5n8i1"},
                      {"top20p", "w3d0o4"},
                      {"top30p", "e8k6x9"},
                      {"fb_mobile_content_view", "m1r4t7"},
                      {"fb_mobile_add_to_cart", "q6v9b2"},
                      {"fb_mobile_add_to_wishlist", "s4h7j0"}};
    s.packageLists = {{"CheckInstall",
                       {"com.prismvale.jigsaw", "com.prismvale.sudoku", "com.prismvale.tiles", "com.prismvale.words",
                        "com.prismvale.blocks"}},
                      {"InnerAd", {"com.prismvale.tiles", "com.prismvale.stitch"}}};
    return s;
}

const SdkSettings& SdkSettings::Get() {
    std::lock_guard lock(s_Lock);
    return Current();
}

void SdkSettings::Set(SdkSettings settings) {
    std::lock_guard lock(s_Lock);
    // Assigns into the same object, so a reference from Get shows the new values, but references
    // to strings or lists inside it must not be kept across this call.
    Current() = std::move(settings);
}

} // namespace pv
