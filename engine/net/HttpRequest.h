#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Delegate.h"

namespace engine {

class HttpClient;

enum class HttpMethod { Get, Post, Put, Delete };

/// How a request ended. `Offline` is its own outcome so that callers can tell "no network" from a failing server.
enum class HttpError {
    None,
    /// The process-wide offline switch is on; the text is "No Internet Connection".
    Offline,
    Aborted,
    /// Not an http, https, file or packed-asset URL.
    BadUrl,
    /// Connection, name lookup, certificate or protocol failure; the text is the transfer library's.
    Network,
    /// The body grew beyond the client's cap.
    TooLarge,
    /// A local file URL that could not be read.
    File,
};

/// Header names compared without regard to case; insertion order is kept, as sent and as received.
class HttpHeaders {
public:
    /// Replaces every entry of that name.
    void Set(std::string_view name, std::string_view value);
    /// The first value of that name, or null.
    const std::string* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    void Clear() { m_Entries.clear(); }
    /// Adds without replacing (a response may repeat a header).
    void Append(std::string_view name, std::string_view value);

    const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_Entries; }
    bool Empty() const { return m_Entries.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> m_Entries;
};

/// Form fields in the order they are sent.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

/// What to send. A POST sends `form` URL-encoded; a PUT sends `body`.
struct HttpRequestOptions {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaders headers;
    HttpForm form;
    Bytes body;
};

/// One transfer and, once done, its response. Main thread only. Shared between the client and whoever waits on it;
/// the client keeps it alive until it is done and its callbacks have run.
class HttpRequest {
public:
    /// Called from `HttpClient::Poll` once the request is done (also when it failed or was aborted), never from inside
    /// the call that sent or aborted it. Skipped when its target is gone by then.
    using FinishCallback = Delegate<void(HttpRequest&)>;

    explicit HttpRequest(HttpRequestOptions options) : m_Options(std::move(options)) {}
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    const HttpRequestOptions& Options() const { return m_Options; }
    const std::string& Url() const { return m_Options.url; }

    bool IsDone() const { return m_Done; }
    bool Succeeded() const { return m_Done && m_Error == HttpError::None; }
    HttpError Error() const { return m_Error; }
    /// Empty on success.
    const std::string& ErrorText() const { return m_ErrorText; }

    /// 0 to 1. Without a Content-Length it still grows with every received block (approaching 1), so that a caller can
    /// tell a stalled transfer from a running one; 1 once done.
    float Progress() const;
    std::uint64_t ReceivedBytes() const { return m_Body.size(); }

    /// The HTTP status of the final response; 0 when none came (or for a local file).
    long Status() const { return m_Status; }
    const HttpHeaders& ResponseHeaders() const { return m_ResponseHeaders; }
    const Bytes& Body() const { return m_Body; }
    std::string_view Text() const { return AsText(m_Body); }

    /// Stops the transfer. The request is done at once, with `HttpError::Aborted`; its callbacks follow in the next
    /// poll. Nothing happens when it is already done.
    void Abort();

    /// Adds a finish callback. Add callbacks before the request is done: one added later is never called.
    void OnFinish(FinishCallback callback);

private:
    friend class HttpClient;

    HttpRequestOptions m_Options;
    HttpClient* m_Client = nullptr;
    void* m_Transfer = nullptr;
    bool m_Done = false;
    bool m_CallbacksPending = false;
    HttpError m_Error = HttpError::None;
    std::string m_ErrorText;
    long m_Status = 0;
    HttpHeaders m_ResponseHeaders;
    Bytes m_Body;
    std::int64_t m_ExpectedBytes = -1;
    bool m_TooLarge = false;
    std::string m_LocalPath;
    DelegateList<void(HttpRequest&)> m_Callbacks;
};

} // namespace engine
