#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

/// The request key that the client's "group" request sends as "cKey" unless both sides are configured otherwise.
inline constexpr std::string_view kDefaultRequestKey = "pv24";

struct ServerOptions {
    /// The packed content folder (layout in content/README.md).
    std::filesystem::path folder;
    /// Loopback unless the caller asks for another interface.
    std::string host = "127.0.0.1";
    /// 0 takes any free port; `ContentServer::Port` tells which.
    int port = 0;
    /// PEM texts. The certificate text may hold a chain, leaf first.
    std::string certificatePem;
    std::string privateKeyPem;
    /// 16 ASCII characters: API replies are enciphered with it. Empty: replies go out in clear.
    std::string serverKey;
    std::string requestKey = std::string(kDefaultRequestKey);
    /// Gallery pages hold whole days and at least this many pictures, unless the category ends first.
    std::size_t galleryPageSize = 24;
    /// Larger request bodies are refused with 413.
    std::size_t maxBodyBytes = 64 * 1024;
    /// Called on a worker thread with one line per answered request (`CommonLogLine`); none by default.
    std::function<void(const std::string& line)> requestLog;
};

/// GET of this path answers 200 "ok" while the catalogue is loaded and the static folder is there, else 503, and is
/// never cached: what a load balancer or a monitor asks.
inline constexpr std::string_view kHealthPath = "/health";

/// One request as the server saw it.
struct ServedRequest {
    std::string method; ///< "GET", "HEAD" or "POST"
    std::string path;   ///< decoded, with its leading "/"
    /// The form fields of an API call, in the order they came.
    std::vector<std::pair<std::string, std::string>> form;
};

/// One reply, as the server is about to send it.
struct Reply {
    int status = 200;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    /// The body, unless `file` names a static file, whose bytes from `fileOffset` on are streamed from disk:
    /// `fileLength` of them, or all that follow when it is none.
    std::string body;
    std::filesystem::path file;
    std::uintmax_t fileOffset = 0;
    std::optional<std::uintmax_t> fileLength;
    /// Closes the connection after this many body bytes, although the headers announced the whole length.
    std::optional<std::size_t> cutAfter;
    /// When set, the body goes a byte at a time, each after this returns true (it may block, as a slow link does);
    /// false closes the connection there. Called on the server's worker thread with the byte's offset.
    std::function<bool(std::size_t offset)> pace;

    /// Moves the static file's bytes that the reply sends into `body`, for a tap that changes them. False when the file
    /// cannot be read.
    bool ReadFileIntoBody();
};

/// Sees every routed request and may change its reply before it is sent. Runs on the server's worker threads,
/// several at once; it may block there (a stalled reply) until `OnStop` releases it.
class Tap {
public:
    virtual ~Tap() = default;
    virtual void OnReply(const ServedRequest& request, Reply& reply) = 0;
    /// Called when the server stops, before it waits for its workers.
    virtual void OnStop() {}
};

/// The content server over HTTPS: the API under /hva01/v1/ and the packed folder's static files, with validators,
/// conditional and range requests as a web server answers them (`AnswerFile`). It keeps no state between requests.
/// Start and Stop are called from one thread; requests run on the server's own threads.
class ContentServer {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit ContentServer(ServerOptions options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    /// Before Start: a tap that sees every reply, and the clock whose day is "today" (the system clock by default).
    void SetTap(std::shared_ptr<Tap> tap);
    void SetClock(Clock clock);

    /// Loads the folder, binds and starts serving. False, with an error line, when the folder does not load, the
    /// certificate, key or server key is unusable, or the address cannot be bound.
    bool Start();
    /// Stops serving and waits for the workers. Also done by the destructor.
    void Stop();

    /// The bound port once started, else 0.
    int Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace server
