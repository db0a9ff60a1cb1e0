#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

/// A URL that is either complete or a path below a CDN host. The path (or the complete URL) is its identity for
/// merging, aborts and the memory of missing files, whichever host is current. A retry moves it to the next host.
class NetUrl {
public:
    /// `urlContent` begins with "/" when the URL uses the CDN.
    NetUrl(std::string urlContent, bool isUseCDN, bool forceHttp = false);

    void InitCDN();
    /// The protocol and the current host: the first host when the index is outside the list.
    std::string GetCurrentCDN() const;
    std::string GetCurrentUrl() const;
    /// The next host of the list, after the last the first again.
    void ChangeCDN();
    int GetCurrentCDNIndex() const { return m_CurrentCDNIndex; }
    const std::string& urlContent() const { return m_UrlContent; }
    bool isUseCDN() const { return m_IsUseCDN; }

private:
    std::string m_ProtocolPrefixs;
    std::string m_UrlContent;
    bool m_IsUseCDN = false;
    int m_CurrentCDNIndex = 0;
};

/// The addresses of the servers (settings) and the outcome texts of downloads.
class NetUrlDefine {
public:
    /// CDN host names, with port when needed, without protocol. Set at start-up.
    static std::vector<std::string> kCDNUrlPrefixs;
    /// "https://" + API host + "/hva01/{2}/{0}?{1}": {0} the method, {1} the query, {2} the API version.
    static std::string prd_Url;
    static constexpr std::string_view kAPIVersion = "1.0";

    static constexpr std::string_view UrlErrorStr = "url is null";
    static constexpr std::string_view AbortStr = "abort by logic";
    static constexpr std::string_view a404Before = "404 before";
    static constexpr std::string_view RequestTimeOutStr = "time out";
    static constexpr std::string_view AbortStrByEditor = "abort by editor";
    static constexpr std::string_view AssetBundleCreatError = "assetBundle creat error";
    static constexpr std::string_view NetError = "no internet connection";
    static constexpr std::string_view UnknowError = "unknow error";

    /// Sets prd_Url for an API host ("host:port").
    static void SetApiHost(std::string_view host);
    static std::string UrlFormat(std::string_view method, std::string_view paramStr, std::string_view version);
    static std::shared_ptr<NetUrl> GetInnerVideoUrl(std::string_view videoName);
    static std::shared_ptr<NetUrl> GetEndingFrameUrl(std::string_view fileName);
};

} // namespace pv
