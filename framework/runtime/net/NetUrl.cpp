/*
 * Builds download and API addresses. A CDN URL stores only its path and a host index; the host is
 * looked up in the shared list at each call, so changes to that list reach existing objects. API
 * addresses come from a template whose host is set separately from its placeholders.
 */
#include "framework/runtime/net/NetUrl.h"

#include <fmt/format.h>

namespace pv {

std::vector<std::string> NetUrlDefine::kCDNUrlPrefixs = {"127.0.0.1:8443"};
std::string NetUrlDefine::prd_Url = "https://127.0.0.1:8443/hva01/{2}/{0}?{1}";

NetUrl::NetUrl(std::string urlContent, bool isUseCDN, bool forceHttp)
    : m_ProtocolPrefixs(forceHttp ? "http://" : "https://"), m_UrlContent(std::move(urlContent)), m_IsUseCDN(isUseCDN) {
}

void NetUrl::InitCDN() {
    if (m_IsUseCDN) m_CurrentCDNIndex = 0;
}

std::string NetUrl::GetCurrentCDN() const {
    const auto& hosts = NetUrlDefine::kCDNUrlPrefixs;
    if (hosts.empty()) return m_ProtocolPrefixs;
    // The list is public and may shrink after the index was set: index 2 with one host left falls
    // back to host 0.
    const bool inside = m_CurrentCDNIndex >= 0 && m_CurrentCDNIndex < static_cast<int>(hosts.size());
    return m_ProtocolPrefixs + hosts[inside ? static_cast<std::size_t>(m_CurrentCDNIndex) : 0];
}

std::string NetUrl::GetCurrentUrl() const {
    return m_IsUseCDN ? GetCurrentCDN() + m_UrlContent : m_UrlContent;
}

void NetUrl::ChangeCDN() {
    const int count = static_cast<int>(NetUrlDefine::kCDNUrlPrefixs.size());
    // With three hosts the index runs 0, 1, 2, 0; the count test prevents a modulo by zero.
    if (m_IsUseCDN && count > 0) m_CurrentCDNIndex = (m_CurrentCDNIndex + 1) % count;
}

void NetUrlDefine::SetApiHost(std::string_view host) {
    // Doubled braces come out of fmt as single ones, leaving {0}, {1} and {2} for UrlFormat to
    // fill.
    prd_Url = fmt::format("https://{}/hva01/{{2}}/{{0}}?{{1}}", host);
}

std::string NetUrlDefine::UrlFormat(std::string_view method, std::string_view paramStr, std::string_view version) {
    // The template holds placeholders only in braces of its own; the host cannot hold braces.
    std::string url = prd_Url;
    auto replace = [&](std::string_view key, std::string_view value) {
        // The search resumes behind the inserted value, so a value containing its own key cannot
        // loop forever.
        for (std::size_t at = url.find(key); at != std::string::npos; at = url.find(key, at + value.size()))
            url.replace(at, key.size(), value);
    };
    replace("{0}", method);
    replace("{1}", paramStr);
    replace("{2}", version);
    return url;
}

std::shared_ptr<NetUrl> NetUrlDefine::GetInnerVideoUrl(std::string_view videoName) {
    return std::make_shared<NetUrl>(fmt::format("/hva/{}/inner_reward_ads/{}.mp4", kAPIVersion, videoName), true);
}

std::shared_ptr<NetUrl> NetUrlDefine::GetEndingFrameUrl(std::string_view fileName) {
    return std::make_shared<NetUrl>(fmt::format("/hva/{}/ending_frames/{}", kAPIVersion, fileName), true);
}

} // namespace pv
