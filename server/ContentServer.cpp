/*
 * Serves a content folder over HTTPS: POSTs below the API prefix are answered from the loaded
 * catalogue, GETs from the files under cdn/, and a health path tells whether both are there. The
 * API and file handlers each build a Reply and pass it to Impl::Send, which shows it to the tap
 * and then sends it as a plain body or as a stream. Start loads, binds and launches the listening
 * thread, and Stop ends and joins it. Requests read the options, tap and clock without a lock, so
 * these belong set before Start.
 */
#include "server/ContentServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include "engine/core/Log.h"
#include "server/Api.h"
#include "server/Catalogue.h"
#include "server/FileCaching.h"
#include "server/Files.h"
#include "server/ReplyCipher.h"
#include "server/RequestLog.h"

namespace server {
namespace {

// ServeApi cuts this off by its length, and Start builds the POST route from it, so both have to
// use the same constant.
constexpr std::string_view kApiPrefix = "/hva01/v1/";
// The most that one call of the stream callback reads, so a large video is not held in memory
// whole.
constexpr std::size_t kFileChunk = 64 * 1024;
constexpr std::size_t kKeepAliveRequests = 100;

// When the worker thread began the request that it is answering, for the request log.
thread_local std::chrono::steady_clock::time_point t_RequestBegan;

// The file clock may count from another epoch than Unix time, so the value is converted to the
// system clock first. Fractions of a second are dropped.
std::int64_t UnixSeconds(std::filesystem::file_time_type time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// Picture packages such as .npic and .aba are not in the list and go out as
// application/octet-stream.
std::string_view ContentTypeOf(const std::filesystem::path& file) {
    static const std::vector<std::pair<std::string_view, std::string_view>> types{
        {".html", "text/html; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".mp4", "video/mp4"},
        {".txt", "text/plain; charset=utf-8"}};
    std::string extension = file.extension().string();
    auto found = std::ranges::find(types, extension, &std::pair<std::string_view, std::string_view>::first);
    return found == types.end() ? "application/octet-stream" : found->second;
}

// Loads a certificate chain (leaf first) and its key into the TLS context.
bool UseIdentity(SSL_CTX& context, const std::string& certificatePem, const std::string& keyPem) {
    using Bio = std::unique_ptr<BIO, decltype([](BIO* b) { BIO_free_all(b); })>;
    // BIO_new_mem_buf reads the string in place without copying it, so both PEM strings must
    // outlive these objects.
    Bio chain(BIO_new_mem_buf(certificatePem.data(), static_cast<int>(certificatePem.size())));
    Bio keyText(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())));
    if (!chain || !keyText) return false;
    X509* leaf = PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr);
    if (!leaf) return false;
    // The context takes its own reference to the leaf, so ours is released whether or not the call
    // succeeded.
    bool used = SSL_CTX_use_certificate(&context, leaf) == 1;
    X509_free(leaf);
    while (X509* next = PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr)) {
        // Unlike the call for the leaf, this one takes ownership when it succeeds, so only a
        // refused certificate is freed here. Freeing an accepted one would leave the context with
        // a dangling pointer.
        if (SSL_CTX_add_extra_chain_cert(&context, next) != 1) X509_free(next);
    }
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr);
    // Besides loading the key, this checks that it belongs to the leaf certificate. A key that did
    // not parse is null, which makes the result false and which EVP_PKEY_free accepts.
    used = used && key && SSL_CTX_use_PrivateKey(&context, key) == 1 && SSL_CTX_check_private_key(&context) == 1;
    EVP_PKEY_free(key);
    SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
    return used;
}

// A request path below the static root, or none when it could leave it.
std::optional<std::filesystem::path> StaticFile(const std::filesystem::path& root, std::string_view path) {
    if (!path.starts_with('/')) return {};
    path.remove_prefix(1);
    if (!IsSafeRelativePath(path)) return {};
    std::filesystem::path file = root / std::filesystem::path(std::string(path));
    std::error_code error;
    // The pages under /topic/ are kept as .html files, as a plain web server would find them.
    if (!std::filesystem::is_regular_file(file, error)) file += ".html";
    // For /topic/help the first test fails on topic/help and this one finds topic/help.html; +=
    // appends to the name without adding a separator.
    if (!std::filesystem::is_regular_file(file, error)) return {};
    // A link inside the folder must not lead out of it.
    auto real = std::filesystem::canonical(file, error);
    auto realRoot = std::filesystem::canonical(root, error);
    if (error) return {};
    // The paths are compared component by component, so a root /srv/cdn does not match
    // /srv/cdn-old/a.png, as a comparison of plain text would. The file lies inside when the whole
    // root was used up.
    auto [rootEnd, fileAt] = std::ranges::mismatch(realRoot, real);
    if (rootEnd != realRoot.end()) return {};
    return real;
}

} // namespace

// Swaps the reference to a file for the bytes it stands for, so the reply can be handled like one
// with a plain body. When the file cannot be read, the reply is left as it was.
bool Reply::ReadFileIntoBody() {
    if (file.empty()) return true;
    auto text = ReadTextFile(file);
    if (!text) return false;
    // substr throws when the start lies past the end, hence the clamp; a length that is too long
    // is merely cut. In a file of 120 bytes, offset 100 with length 50 gives the last 20.
    const std::size_t offset = std::min<std::uintmax_t>(fileOffset, text->size());
    body = text->substr(offset, static_cast<std::size_t>(fileLength.value_or(text->size())));
    // With these reset, Send takes the body as it is and does not apply the range a second time.
    file.clear();
    fileOffset = 0;
    fileLength.reset();
    return true;
}

struct ContentServer::Impl {
    ServerOptions options;
    std::shared_ptr<Tap> tap;
    Clock clock = [] { return std::chrono::system_clock::now(); };
    std::optional<Api> api;
    // Set only while the server is started: Start fills it after a successful bind and Stop
    // empties it, and both test it to see whether there is anything to do.
    std::unique_ptr<httplib::SSLServer> http;
    std::thread thread;
    std::atomic<bool> ended = false; ///< the listening loop has returned
    int port = 0;

    void Send(const ServedRequest& request, Reply reply, httplib::Response& response) {
        // The tap is called before the status, headers and sizes are read from the reply. API and
        // file replies both pass here, health replies do not.
        if (tap) tap->OnReply(request, reply);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);
        std::error_code error;
        std::size_t size = reply.body.size();
        if (!reply.file.empty()) {
            // The file can vanish after StaticFile has found it, which ends as a 500.
            const std::uintmax_t whole = std::filesystem::file_size(reply.file, error);
            if (error) {
                response.status = 500;
                return;
            }
            // Without a fileLength the rest of the file is meant: 120 bytes from offset 100 give
            // 20. The min keeps an offset past the end from wrapping round the unsigned
            // subtraction, so that gives 0.
            size = reply.fileLength.value_or(whole - std::min(whole, reply.fileOffset));
        }
        if (reply.file.empty() && !reply.cutAfter && !reply.pace) {
            // A 304 or 416 has no body, and says nothing of a type.
            if (!reply.body.empty() || !reply.contentType.empty())
                response.set_content(reply.body, std::string(reply.contentType));
            return;
        }
        // `size` is the length announced to the client and `limit` is where sending stops. With a
        // body of 1000 bytes and a cutAfter of 300, the client is promised 1000 and gets 300.
        auto limit = std::min(size, reply.cutAfter.value_or(size));
        // The callback runs after this method has returned, so it shares ownership of the reply
        // and of the open file. `size` and `limit` had to be worked out first, because `reply` is
        // moved from here.
        auto source = std::make_shared<Reply>(std::move(reply));
        auto stream = source->file.empty() ? nullptr : std::make_shared<std::ifstream>(source->file, std::ios::binary);
        const auto start = static_cast<std::streamoff>(source->fileOffset);
        response.set_content_provider(
            size, source->contentType,
            [source, stream, limit, start](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Returning false makes httplib give up the reply, which is how cutAfter breaks it
                // off before the announced length.
                if (offset >= limit) return false;
                length = std::min({length, kFileChunk, limit - offset});
                if (source->pace) {
                    // A paced reply goes out one byte for each call, so `pace` is asked before
                    // every byte, with its offset, and can end the reply by returning false.
                    if (!source->pace(offset)) return false;
                    length = 1;
                }
                std::string chunk;
                if (stream) {
                    chunk.resize(length);
                    // `offset` counts from the start of the reply, not of the file: for a range
                    // that begins at byte 1000, offset 0 reads byte 1000.
                    stream->seekg(start + static_cast<std::streamoff>(offset));
                    stream->read(chunk.data(), static_cast<std::streamsize>(length));
                    // A short read means that the file has shrunk since its size was announced, so
                    // the promised length can no longer be met.
                    if (stream->gcount() != static_cast<std::streamsize>(length)) return false;
                } else {
                    chunk = source->body.substr(offset, length);
                }
                return sink.write(chunk.data(), chunk.size());
            });
    }

    void ServeApi(const httplib::Request& request, httplib::Response& response) {
        ServedRequest served{request.method, request.path, {}};
        for (const auto& [name, value] : request.params)
            served.form.emplace_back(name, value);
        if (!api) {
            // Routes are added only once the catalogue has loaded, so this is a server started wrongly.
            engine::Log::Error("server: {} came before the catalogue was loaded", request.path);
            response.status = 503;
            return;
        }
        // The route in Start matches only the prefix followed by one segment, so there is always
        // something left to cut: /hva01/v1/abc gives "abc".
        std::string_view method = std::string_view(request.path).substr(kApiPrefix.size());
        ApiAnswer answer = api->Answer(method, served.form, clock());
        Reply reply;
        reply.status = answer.status;
        reply.body = std::move(answer.json);
        // Answers depend on the day, the form and the catalogue of the moment.
        reply.headers.emplace_back("Cache-Control", "no-store");
        // This comes before Send, so the tap sees the enciphered body together with its changed
        // type and header.
        if (!options.serverKey.empty()) {
            // The key was checked at start, so enciphering cannot fail here but for a broken ciphers library.
            auto cipher = EncipherReply(reply.body, options.serverKey);
            reply.body = cipher.value_or("");
            reply.contentType = "text/plain; charset=utf-8";
            reply.headers.emplace_back("is-encryption", "true");
            if (!cipher) reply.status = 500;
        }
        Send(served, std::move(reply), response);
    }

    void ServeStatic(const httplib::Request& request, httplib::Response& response) {
        ServedRequest served{request.method, request.path, {}};
        // The range is answered here, with the validators that decide whether it still applies; the transport
        // must not cut the reply a second time.
        const_cast<httplib::Request&>(request).ranges.clear();
        Reply reply;
        std::error_code error;
        auto file = StaticFile(options.folder / "cdn", request.path);
        const FileFacts facts{file ? std::filesystem::file_size(*file, error) : 0,
                              file ? UnixSeconds(std::filesystem::last_write_time(*file, error)) : 0,
                              file ? file->filename().string() : std::string()};
        if (file && !error) {
            // The decision rests on the size, time and name of the file and on the four request
            // headers; the content is not read for it.
            const FileAnswer answer = AnswerFile(
                facts, {request.get_header_value("If-None-Match"), request.get_header_value("If-Modified-Since"),
                        request.get_header_value("Range"), request.get_header_value("If-Range")});
            reply.status = answer.status;
            reply.headers = answer.headers;
            reply.contentType = ContentTypeOf(*file);
            // Only 200 and 206 carry bytes of the file. For other statuses `file` stays empty and
            // the type is cleared, so Send sets no content at all.
            if (answer.status == 200 || answer.status == 206) {
                reply.file = *file;
                reply.fileOffset = answer.offset;
                reply.fileLength = answer.length;
            } else {
                reply.contentType.clear();
            }
        } else {
            reply.status = 404;
            reply.contentType = "text/plain; charset=utf-8";
            reply.body = "not found\n";
        }
        Send(served, std::move(reply), response);
    }

    // The folder is looked up on every call, so a server whose cdn/ folder disappears while it
    // runs turns from 200 to 503.
    void ServeHealth(httplib::Response& response) const {
        std::error_code error;
        const bool healthy = api && std::filesystem::is_directory(options.folder / "cdn", error);
        response.status = healthy ? 200 : 503;
        response.set_header("Cache-Control", "no-store");
        response.set_content(healthy ? "ok\n" : "unavailable\n", "text/plain; charset=utf-8");
    }

    void LogRequest(const httplib::Request& request, const httplib::Response& response) const {
        // Durations come from the steady clock, since the system clock can be set while a request
        // runs; the system clock supplies only the time of day for the log line.
        const auto now = std::chrono::steady_clock::now();
        // These replies send no body even when a length has been set, so they are logged with 0
        // bytes. A streamed reply has an empty `body` too, which is why its announced length is
        // used instead.
        const bool bodyless = request.method == "HEAD" || response.status == 304 || response.status < 200;
        LoggedRequest logged{
            .unixMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count(),
            .address = request.remote_addr,
            .method = request.method,
            .target = request.target.empty() ? request.path : request.target,
            .version = request.version,
            .status = response.status,
            .bytes = bodyless ? 0 : (response.body.empty() ? response.content_length_ : response.body.size()),
            .milliseconds = std::chrono::duration<double, std::milli>(now - t_RequestBegan).count()};
        options.requestLog(CommonLogLine(logged));
    }
};

ContentServer::ContentServer(ServerOptions options) : m_Impl(std::make_unique<Impl>()) {
    m_Impl->options = std::move(options);
}

ContentServer::~ContentServer() {
    // Destroying a thread that is still joinable would terminate the process. Stop does nothing if
    // the server was never started or has been stopped.
    Stop();
}

void ContentServer::SetTap(std::shared_ptr<Tap> tap) {
    m_Impl->tap = std::move(tap);
}

void ContentServer::SetClock(Clock clock) {
    m_Impl->clock = std::move(clock);
}

// Works on a local server object until the port is bound, so a failed start leaves `http` empty
// and can be tried again. A call while the server is running returns true and changes nothing.
bool ContentServer::Start() {
    Impl& impl = *m_Impl;
    if (impl.http) return true;
    const ServerOptions& options = impl.options;
    if (!options.serverKey.empty() && options.serverKey.size() != kServerKeyLength) {
        engine::Log::Error("content server: the server key must be {} characters", kServerKeyLength);
        return false;
    }
    impl.api = Api::Load(options.folder, {options.requestKey, options.galleryPageSize});
    if (!impl.api) return false;
    auto http = std::make_unique<httplib::SSLServer>(
        [&options](SSL_CTX& context) { return UseIdentity(context, options.certificatePem, options.privateKeyPem); });
    // The constructor cannot return the result of UseIdentity, so a certificate or key that was
    // refused shows up here.
    if (!http->is_valid()) {
        engine::Log::Error("content server: the certificate or its key does not load");
        return false;
    }
    http->set_payload_max_length(options.maxBodyBytes);
    // In httplib an idle connection that is kept open occupies a worker thread, so it is dropped
    // after 2 seconds.
    http->set_keep_alive_timeout(2);
    // A reply's header and body go out in separate writes; waiting to merge them would cost every small reply the
    // client's delayed acknowledgement (40 ms). A connection that is kept serves many requests, as a proxy's does.
    http->set_tcp_nodelay(true);
    http->set_keep_alive_max_count(kKeepAliveRequests);
    http->Post(
        std::string(kApiPrefix) + "[^/]+",
        [&impl](const httplib::Request& request, httplib::Response& response) { impl.ServeApi(request, response); });
    http->Get(std::string(kHealthPath),
              [&impl](const httplib::Request&, httplib::Response& response) { impl.ServeHealth(response); });
    // httplib tries the routes in the order they were added, so this one, which matches every
    // path, must come after the health path. It answers HEAD requests as well.
    http->Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.ServeStatic(request, response);
    });
    if (options.requestLog) {
        // Unhandled lets the routing go on as usual; the handler only notes the time, which
        // LogRequest reads later on the same thread.
        http->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            t_RequestBegan = std::chrono::steady_clock::now();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http->set_logger([&impl](const httplib::Request& request, const httplib::Response& response) {
            impl.LogRequest(request, response);
        });
    }
    // Port 0 lets the system choose a free port, and the chosen number is what Port() reports.
    // Binding here rather than in the thread lets a failure, -1 in both cases, reach the caller.
    int port = options.port == 0 ? http->bind_to_any_port(options.host)
                                 : (http->bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0) {
        engine::Log::Error("content server: cannot listen on {}:{}", options.host, options.port);
        return false;
    }
    impl.port = port;
    impl.http = std::move(http);
    impl.ended = false;
    // The thread holds a plain pointer to the server, which stays valid because Stop joins the
    // thread before it resets `http`. `ended` covers a loop that returns at once, which would
    // otherwise keep the wait below going.
    impl.thread = std::thread([&impl, server = impl.http.get()] {
        server->listen_after_bind();
        impl.ended = true;
    });
    // A stop that came before the loop had started would be lost, and Stop would then wait for ever.
    while (!impl.http->is_running() && !impl.ended)
        std::this_thread::yield();
    return true;
}

void ContentServer::Stop() {
    Impl& impl = *m_Impl;
    if (!impl.http) return;
    // The tap hears of the stop first, because the join below waits for replies still in progress,
    // and a `pace` call that blocks would hold it up.
    if (impl.tap) impl.tap->OnStop();
    impl.http->stop();
    if (impl.thread.joinable()) impl.thread.join();
    impl.http.reset();
    impl.port = 0;
}

// 0 before the first successful start and again after Stop.
int ContentServer::Port() const {
    return m_Impl->port;
}

} // namespace server
