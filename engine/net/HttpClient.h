#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

/// The HTTP client: every transfer runs inside `Poll`, which the frame loop calls once a frame on the main thread, so
/// no thread is involved. Connections to one host are reused. Certificates are always verified; transfers and
/// redirects are HTTP or HTTPS only; loopback hosts never go through a proxy.
///
/// Two local forms are read from disk for the game's own files: "file:///path" inside the asset folder or one of
/// `Settings::localFolders`, and the phone's packed-asset form "jar:file://<anything>!/assets/<path>", which maps to
/// `Settings::assetFolder`. A redirect never leads to either.
class HttpClient {
public:
    struct Settings {
        /// PEM file of the authorities to trust; empty: the system's.
        std::string caFile;
        /// Largest body kept; a longer one fails with `HttpError::TooLarge`.
        std::size_t maxBodyBytes = std::size_t{512} << 20;
        /// The folder that "jar:file://...!/assets/" URLs name.
        std::string assetFolder;
        /// Folders whose files "file://" URLs may read, besides the asset folder (the game's data folder); a file
        /// elsewhere fails with `HttpError::BadUrl`, so a URL that came from outside cannot read the disk.
        std::vector<std::string> localFolders;
    };

    explicit HttpClient(Settings settings);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    /// Aborts what still runs; their callbacks are not called.
    ~HttpClient();

    /// The process-wide offline switch (`--offline`): while on, every network request fails with `HttpError::Offline`.
    static void SetOffline(bool offline);
    static bool IsOffline();

    /// Starts a request. Whatever the outcome, its callbacks run from a later `Poll`.
    std::shared_ptr<HttpRequest> Send(HttpRequestOptions options, HttpRequest::FinishCallback onFinish = {});
    std::shared_ptr<HttpRequest> Get(std::string url, HttpRequest::FinishCallback onFinish = {});
    std::shared_ptr<HttpRequest> Post(std::string url, HttpForm form, HttpRequest::FinishCallback onFinish = {});

    /// Moves every transfer forward without blocking and delivers the callbacks of finished requests.
    void Poll();
    /// Blocks until a transfer has something to do or `maxMilliseconds` pass. For tools and tests that have no frame
    /// loop; the game never calls it.
    void Wait(int maxMilliseconds);

    /// Requests not yet done; while there are any, `BackgroundWork::Any` is true.
    std::size_t ActiveCount() const;
    /// Whether a transfer started in the last few seconds is still being received. `BackgroundWork::Settle` moves
    /// such transfers forward until they end, so that a stepped run sees each reply in the same frame.
    bool Receiving() const;
    /// Whether a transfer older than that is still running: the frames then go on beside it at the pace of real time
    /// (`BackgroundWork::AnyOutlasting`).
    bool Outlasting() const;

private:
    friend class HttpRequest;

    void Start(const std::shared_ptr<HttpRequest>& request);
    void StartTransfer(HttpRequest& request);
    void ReadLocalFile(HttpRequest& request, const std::string& path);
    bool MayReadLocally(const std::string& path) const;
    void Finish(HttpRequest& request, HttpError error, std::string text);
    void Detach(HttpRequest& request);
    void CollectFinishedTransfers();
    void DeliverCallbacks();
    /// Whether a transfer runs that is younger than the settling age, or (`outlasting`) one at least that old.
    bool AnyTransfer(bool outlasting) const;

    Settings m_Settings;
    void* m_Multi = nullptr;
    /// Tells BackgroundWork while requests run.
    int m_BusyQuery = 0;
    int m_SettlingQuery = 0;
    int m_OutlastingQuery = 0;
    std::string m_NoProxy;
    std::vector<std::shared_ptr<HttpRequest>> m_Requests;
    std::vector<std::shared_ptr<HttpRequest>> m_LocalReads;
};

} // namespace engine
