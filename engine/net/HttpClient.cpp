/*
 * Runs HTTP requests without blocking, through one curl multi handle, and answers packed-asset and
 * file URLs from local folders. Send lists a request and Start routes it by its URL: to an
 * immediate failure, a queued local read or a curl transfer. Every outcome goes through Finish,
 * which frees the transfer and marks the request done but runs no callback. Poll has to be called
 * repeatedly: it drives curl, collects finished transfers, does the queued reads and runs the due
 * callbacks last. The client holds each request until its callbacks are due, so a caller may drop
 * its own pointer.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <curl/curl.h>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Shared by all clients. Start reads it once per request, so going offline does not stop transfers
// that are already running.
std::atomic<bool> g_Offline{false};

constexpr std::string_view kOfflineText = "No Internet Connection";
constexpr std::string_view kPackedAssetPrefix = "jar:file://";
constexpr std::string_view kPackedAssetMarker = "!/assets/";
constexpr std::string_view kFilePrefix = "file://";
// Progress of a body without a Content-Length: received / (received + this), which grows with every block.
constexpr double kUnknownLengthScale = 256.0 * 1024.0;
constexpr long kMaxRedirects = 10;
// A stepped run waits before each frame for the transfers younger than this: any sound reply from a near server has
// come by then, and a server that trickles or never closes holds the frames no longer.
constexpr auto kSettleAge = std::chrono::seconds(3);

// Both ends are passed to std::equal, so texts of different length compare unequal. The casts are
// needed because std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Returns a view into the same storage. For header lines it also strips the line ending that curl
// passes along.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Decodes in one pass: "a%20b" becomes "a b", and "%2541" becomes "%41", not "A". A percent sign
// without two hex digits after it is kept as it is, so "100%" stays unchanged, and a plus sign is
// not turned into a space.
std::string PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

void GlobalInit() {
    // Several clients may be made in one process, but curl's global setup has to run once, before
    // any handle exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Loopback is never proxied; hosts the environment already exempts stay exempt.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // Setting CURLOPT_NOPROXY makes curl ignore these variables, so their value has to be merged
    // in by hand. The first one that is not empty wins, the lower-case name before the upper-case
    // one.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

// What one curl handle needs while it runs. Curl keeps pointers to the error buffer, the post
// fields and the header list instead of copying them, so this has to stay at its address until
// Detach has cleaned up the handle. The limit is copied in because the write callback reaches only
// this struct, and `started` gives the age that separates Receiving from Outlasting.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string postFields;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpRequest* request = nullptr;
    std::size_t maxBody = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

} // namespace

// ---- HttpHeaders

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    // Drops every entry of that name, whatever its case, so exactly one remains, at the end of the
    // list.
    std::erase_if(m_Entries, [&](const auto& entry) { return EqualsIgnoringCase(entry.first, name); });
    Append(name, value);
}

// Keeps earlier entries of the same name, as responses may repeat a header such as Set-Cookie.
void HttpHeaders::Append(std::string_view name, std::string_view value) {
    m_Entries.emplace_back(std::string(name), std::string(value));
}

// Finds the first entry of that name, or null. The pointer leads into the list, so it holds only
// until the headers change.
const std::string* HttpHeaders::Find(std::string_view name) const {
    auto found = std::find_if(m_Entries.begin(), m_Entries.end(),
                              [&](const auto& entry) { return EqualsIgnoringCase(entry.first, name); });
    return found == m_Entries.end() ? nullptr : &found->second;
}

// ---- HttpRequest

HttpRequest::~HttpRequest() {
    // Frees a transfer that is still attached, since curl's callbacks would otherwise write into a
    // destroyed request.
    if (m_Client) m_Client->Detach(*this);
}

float HttpRequest::Progress() const {
    // Only a request that is done reads 1, whether it succeeded or not; the cap of 0.999 below
    // keeps a full body that is not yet collected under that.
    if (m_Done) return 1.0f;
    const double received = static_cast<double>(m_Body.size());
    if (m_ExpectedBytes > 0)
        return static_cast<float>(std::min(received / static_cast<double>(m_ExpectedBytes), 0.999));
    // Also used before the first block, when nothing is received and the result is 0. With no
    // known length, 256 KiB received gives 0.5 and 768 KiB gives 0.75.
    return static_cast<float>(received / (received + kUnknownLengthScale));
}

void HttpRequest::Abort() {
    if (m_Done) return;
    // Frees the transfer at once, but the callbacks still run, in the next Poll.
    if (m_Client) m_Client->Finish(*this, HttpError::Aborted, "aborted");
}

void HttpRequest::OnFinish(FinishCallback callback) {
    // A callback added after the request is done is not stored and will not run.
    if (!m_Done) m_Callbacks.Add(std::move(callback));
}

// ---- HttpClient

HttpClient::HttpClient(Settings settings) : m_Settings(std::move(settings)), m_NoProxy(NoProxyList()) {
    GlobalInit();
    m_Multi = curl_multi_init();
    // These queries capture `this`, so the client must stay at its address until the destructor
    // has removed them.
    m_BusyQuery = BackgroundWork::Add([this] { return ActiveCount() > 0; });
    m_SettlingQuery =
        BackgroundWork::AddSettling([this] { return Receiving(); },
                                    [this] {
                                        // Waits at most 1 ms for socket activity, then moves the
                                        // transfers on. Finished requests are only marked here;
                                        // their callbacks wait for Poll.
                                        curl_multi_poll(static_cast<CURLM*>(m_Multi), nullptr, 0, 1, nullptr);
                                        int running = 0;
                                        curl_multi_perform(static_cast<CURLM*>(m_Multi), &running);
                                        CollectFinishedTransfers();
                                    });
    m_OutlastingQuery = BackgroundWork::AddOutlasting([this] { return Outlasting(); });
}

HttpClient::~HttpClient() {
    // The queries go first, as they look at the requests and the multi handle torn down below.
    BackgroundWork::Remove(m_BusyQuery);
    BackgroundWork::RemoveSettling(m_SettlingQuery);
    BackgroundWork::RemoveOutlasting(m_OutlastingQuery);
    for (auto& request : m_Requests) {
        // Requests still listed end without their callbacks. Callers may hold them longer than the
        // client lives; Detach clears their client pointer, so a later Abort or their destructor
        // does not reach it.
        request->m_Callbacks.Clear();
        Detach(*request);
    }
    curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
}

void HttpClient::SetOffline(bool offline) {
    g_Offline = offline;
}
bool HttpClient::IsOffline() {
    return g_Offline;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpRequest::FinishCallback onFinish) {
    HttpRequestOptions options;
    options.url = std::move(url);
    return Send(std::move(options), std::move(onFinish));
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string url, HttpForm form, HttpRequest::FinishCallback onFinish) {
    HttpRequestOptions options;
    options.method = HttpMethod::Post;
    options.url = std::move(url);
    options.form = std::move(form);
    return Send(std::move(options), std::move(onFinish));
}

std::shared_ptr<HttpRequest> HttpClient::Send(HttpRequestOptions options, HttpRequest::FinishCallback onFinish) {
    auto request = std::make_shared<HttpRequest>(std::move(options));
    // The callback, the client pointer and the list entry all have to be in place before Start.
    // Start may finish the request at once, which would refuse a later callback, and ReadLocalFile
    // looks the request up in the list. Even then no callback runs inside Send.
    request->OnFinish(std::move(onFinish));
    request->m_Client = this;
    m_Requests.push_back(request);
    Start(request);
    return request;
}

// Local URLs are handled before the offline check, so they work without a network. Failures go
// through Finish like those of a transfer, so the caller learns of them in its callback.
void HttpClient::Start(const std::shared_ptr<HttpRequest>& request) {
    const std::string& url = request->Url();
    if (StartsWithIgnoringCase(url, kPackedAssetPrefix)) {
        // Only the part behind the marker counts: a URL ending in "!/assets/data/a.json" reads
        // data/a.json below the asset folder, whatever package path comes before it.
        auto marker = url.find(kPackedAssetMarker);
        if (marker == std::string::npos || m_Settings.assetFolder.empty()) {
            Finish(*request, HttpError::BadUrl, "packed-asset URL without an asset folder: " + url);
            return;
        }
        std::string relative = PercentDecode(std::string_view(url).substr(marker + kPackedAssetMarker.size()));
        // Decoding comes before normalizing, so that an encoded ".." is seen as one. In a
        // normalized relative path ".." parts can stand only at the front, so testing the first
        // part is enough: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is
        // refused. An absolute path has to be refused because joining it would replace the asset
        // folder.
        std::filesystem::path path = std::filesystem::path(relative).lexically_normal();
        if (path.is_absolute() || path.empty() || *path.begin() == "..") {
            Finish(*request, HttpError::BadUrl, "packed-asset URL leaves the asset folder: " + url);
            return;
        }
        ReadLocalFile(*request, (std::filesystem::path(m_Settings.assetFolder) / path).string());
        return;
    }
    if (StartsWithIgnoringCase(url, kFilePrefix)) {
        std::string path = PercentDecode(std::string_view(url).substr(kFilePrefix.size()));
        // The path is checked after decoding, in the form in which it will be opened.
        if (!MayReadLocally(path)) {
            Finish(*request, HttpError::BadUrl, "file URL outside the game's folders: " + url);
            return;
        }
        ReadLocalFile(*request, path);
        return;
    }
    if (!StartsWithIgnoringCase(url, "http://") && !StartsWithIgnoringCase(url, "https://")) {
        Finish(*request, HttpError::BadUrl, "not an HTTP or HTTPS URL: " + url);
        return;
    }
    if (g_Offline) {
        Finish(*request, HttpError::Offline, std::string(kOfflineText));
        return;
    }
    StartTransfer(*request);
}

bool HttpClient::MayReadLocally(const std::string& path) const {
    std::error_code failure;
    // Resolves links and ".." as far as the path exists. A missing file thus still passes when its
    // place is inside a folder, and fails later as a read error.
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, failure);
    if (failure || !file.is_absolute()) return false;
    auto inside = [&](const std::string& folder) {
        // A folder that is not set admits nothing.
        if (folder.empty()) return false;
        std::error_code ignored;
        const std::filesystem::path root = std::filesystem::weakly_canonical(folder, ignored);
        if (ignored) return false;
        // Compares whole path parts, not characters: with the root /data/game, the file
        // /data/game/a.txt uses up all root parts and is inside, while /data/game2/a.txt stops at
        // "game" and is not.
        auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        // A trailing separator leaves an empty last part in the root.
        return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
    };
    return inside(m_Settings.assetFolder) ||
           std::any_of(m_Settings.localFolders.begin(), m_Settings.localFolders.end(), inside);
}

// Local files are read in the next poll, so that their callbacks behave like those of a download.
void HttpClient::ReadLocalFile(HttpRequest& request, const std::string& path) {
    // Looks up the shared pointer that belongs to the reference, so that the queue keeps the
    // request alive until it is read.
    for (auto& pending : m_Requests)
        if (pending.get() == &request) m_LocalReads.push_back(pending);
    request.m_LocalPath = path;
}

void HttpClient::StartTransfer(HttpRequest& request) {
    auto* transfer = new Transfer;
    transfer->request = &request;
    transfer->maxBody = m_Settings.maxBodyBytes;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    request.m_Transfer = transfer;

    const HttpRequestOptions& options = request.m_Options;
    curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
    // Lets CollectFinishedTransfers get from curl's handle back to this transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    // Keeps curl from using signals for its timeouts, which does not go together with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a server cannot send the request on to a file
    // URL, for example.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file set, curl's default certificate store applies.
    if (!m_Settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, m_Settings.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, m_NoProxy.c_str());

    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    // Runs inside curl_multi_perform for each block of the body. Returning fewer bytes than were
    // passed makes curl end the transfer with a write error; m_TooLarge tells
    // CollectFinishedTransfers the real cause. The plus sign turns the lambda into a plain
    // function pointer, which a variadic curl call needs.
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* user) {
            auto* transfer = static_cast<Transfer*>(user);
            HttpRequest& request = *transfer->request;
            const std::size_t length = size * count;
            // An empty body means the first block, when the headers are in and the length is
            // known, or -1 if the server gave none. An announced length over the limit ends the
            // transfer before anything is stored.
            if (request.m_Body.empty()) {
                curl_off_t expected = -1;
                curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
                request.m_ExpectedBytes = expected;
                if (expected > 0 && static_cast<std::uint64_t>(expected) > transfer->maxBody) {
                    request.m_TooLarge = true;
                    return std::size_t{0};
                }
            }
            // Catches bodies with no length given: with a limit of 100 and 90 bytes stored, a
            // block of 10 still fits and one of 11 ends the transfer.
            if (request.m_Body.size() + length > transfer->maxBody) {
                request.m_TooLarge = true;
                return std::size_t{0};
            }
            request.m_Body.insert(request.m_Body.end(), data, data + length);
            return length;
        });
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer);
    // Curl calls this once per header line, without a terminating zero. The blank line that ends
    // the headers has no colon and is passed over. A line is split at its first colon, so a value
    // such as a URL keeps its own.
    curl_easy_setopt(
        easy, CURLOPT_HEADERFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* user) {
            auto* transfer = static_cast<Transfer*>(user);
            HttpRequest& request = *transfer->request;
            std::string_view line = Trim(std::string_view(data, size * count));
            if (StartsWithIgnoringCase(line, "HTTP/")) {
                // A new response (after a redirect or an interim answer): its headers replace the earlier ones.
                request.m_ResponseHeaders.Clear();
            } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
                request.m_ResponseHeaders.Append(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            }
            return size * count;
        });

    for (const auto& [name, value] : options.headers.Entries()) {
        // Curl takes "Name:" as an order to leave that header out; "Name;" is its form for sending
        // one with an empty value.
        const std::string line = value.empty() ? fmt::format("{};", name) : fmt::format("{}: {}", name, value);
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }

    switch (options.method) {
    case HttpMethod::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::Post:
        // Names and values are escaped one by one, so that a "&" or "=" within them does not split
        // the form: q = "a b" and n = "1" give "q=a%20b&n=1".
        for (const auto& [name, value] : options.form) {
            char* escapedName = curl_easy_escape(easy, name.data(), static_cast<int>(name.size()));
            char* escapedValue = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
            if (!transfer->postFields.empty()) transfer->postFields += '&';
            transfer->postFields += escapedName;
            transfer->postFields += '=';
            transfer->postFields += escapedValue;
            curl_free(escapedName);
            curl_free(escapedValue);
        }
        // Curl keeps this pointer and makes no copy, so postFields must not change after this
        // line. The explicit size saves curl from measuring the text.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postFields.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postFields.size()));
        break;
    case HttpMethod::Put:
        // Setting post fields makes this a POST for curl; the custom request replaces only the
        // method's name. Curl would therefore label the body as a form, hence the content type
        // below when the caller gives none.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(options.body.data()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
        if (!options.headers.Contains("Content-Type"))
            transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/octet-stream");
        break;
    case HttpMethod::Delete:
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    // No "Expect: 100-continue" round trip before a body.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    // Only registers the transfer. Nothing is sent until curl_multi_perform next runs, in Poll or
    // in the settling step.
    curl_multi_add_handle(static_cast<CURLM*>(m_Multi), easy);
}

void HttpClient::Detach(HttpRequest& request) {
    // The order matters: the handle leaves the multi handle before its cleanup, and the header
    // list and the transfer's buffers go only after that, because curl points into them. A request
    // without a transfer, such as a local read, only loses its client.
    if (auto* transfer = static_cast<Transfer*>(request.m_Transfer)) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), transfer->easy);
        curl_easy_cleanup(transfer->easy);
        curl_slist_free_all(transfer->headers);
        delete transfer;
        request.m_Transfer = nullptr;
    }
    request.m_Client = nullptr;
}

void HttpClient::Finish(HttpRequest& request, HttpError error, std::string text) {
    // The first outcome stands; a later one is ignored.
    if (request.m_Done) return;
    if (auto* transfer = static_cast<Transfer*>(request.m_Transfer)) {
        long status = 0;
        // Has to be read before Detach destroys the handle. Requests that never had a transfer do
        // not get here, and one that got no response reads 0.
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        request.m_Status = status;
    }
    HttpClient* client = request.m_Client;
    Detach(request);
    // Detach cleared the client; it is put back until DeliverCallbacks lets the request go.
    request.m_Client = client;
    request.m_Done = true;
    request.m_Error = error;
    request.m_ErrorText = std::move(text);
    request.m_CallbacksPending = true;
    if (error != HttpError::None && error != HttpError::Aborted)
        Log::Warning("HTTP {} failed: {}", request.Url(), request.m_ErrorText);
}

void HttpClient::Poll() {
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(m_Multi), &running);
    CollectFinishedTransfers();

    // Takes the whole queue. The clear is needed because a moved-from vector has no guaranteed
    // content.
    auto reads = std::move(m_LocalReads);
    m_LocalReads.clear();
    for (auto& request : reads) {
        // The request may have been aborted while it waited in the queue.
        if (request->m_Done) continue;
        const std::string& path = request->m_LocalPath;
        std::error_code failure;
        auto size = std::filesystem::file_size(path, failure);
        if (failure) {
            Finish(*request, HttpError::File, "cannot read " + path);
            continue;
        }
        // Checked before the resize, so that an oversized file is never loaded. A file of exactly
        // the limit passes.
        if (size > m_Settings.maxBodyBytes) {
            Finish(*request, HttpError::TooLarge,
                   fmt::format("{} is larger than {} bytes", path, m_Settings.maxBodyBytes));
            continue;
        }
        std::ifstream file(path, std::ios::binary);
        request->m_Body.resize(size);
        // Also fails when the file has become shorter since its size was taken. An empty file
        // reads zero bytes and succeeds.
        if (!file.read(reinterpret_cast<char*>(request->m_Body.data()), static_cast<std::streamsize>(size))) {
            request->m_Body.clear();
            Finish(*request, HttpError::File, "cannot read " + path);
            continue;
        }
        Finish(*request, HttpError::None, {});
    }
    DeliverCallbacks();
}

void HttpClient::CollectFinishedTransfers() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(m_Multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        HttpRequest& request = *transfer->request;
        // Copied now, because Finish removes the handle and curl's message does not outlive that.
        const CURLcode result = message->data.result;
        // This means only that the exchange worked: a 404 also ends here, with no error and its
        // code in m_Status.
        if (result == CURLE_OK) {
            Finish(request, HttpError::None, {});
        } else if (request.m_TooLarge) {
            request.m_Body.clear();
            Finish(request, HttpError::TooLarge,
                   fmt::format("the response body is larger than {} bytes", m_Settings.maxBodyBytes));
        } else {
            // Curl leaves the buffer empty when it has no details; the general text for the code
            // then stands in. The text is copied before Finish deletes the buffer.
            std::string text = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
            Finish(request, HttpError::Network, std::move(text));
        }
    }
}

// Callbacks run last, on a snapshot: a callback may send, abort or drop requests.
void HttpClient::DeliverCallbacks() {
    // Keeps the requests alive once they leave the client's list. A request that finishes during
    // these callbacks, such as one sent with a bad URL, waits for the next Poll.
    std::vector<std::shared_ptr<HttpRequest>> due;
    for (auto& request : m_Requests)
        if (request->m_Done && request->m_CallbacksPending) due.push_back(request);
    std::erase_if(m_Requests, [](const auto& request) { return request->m_Done; });
    for (auto& request : due) {
        request->m_CallbacksPending = false;
        // Moved out first, so that the list being run is not the request's own.
        auto callbacks = std::move(request->m_Callbacks);
        request->m_Callbacks.Clear();
        request->m_Client = nullptr;
        callbacks.Invoke(*request);
    }
}

void HttpClient::Wait(int maxMilliseconds) {
    // A queued read or a due callback is work for Poll that no socket would signal, so waiting
    // would only delay it.
    if (!m_LocalReads.empty()) return;
    for (auto& request : m_Requests)
        if (request->m_CallbacksPending) return;
    curl_multi_poll(static_cast<CURLM*>(m_Multi), nullptr, 0, maxMilliseconds, nullptr);
}

bool HttpClient::Receiving() const {
    return AnyTransfer(false);
}

bool HttpClient::Outlasting() const {
    return AnyTransfer(true);
}

bool HttpClient::AnyTransfer(bool outlasting) const {
    const auto now = std::chrono::steady_clock::now();
    return std::ranges::any_of(m_Requests, [now, outlasting](const auto& request) {
        const auto* transfer = static_cast<const Transfer*>(request->m_Transfer);
        // A transfer aged 2 s counts for Receiving, and from 3 s on for Outlasting, never for
        // both. Local reads have no transfer and count for neither.
        return !request->m_Done && transfer && (now - transfer->started >= kSettleAge) == outlasting;
    });
}

// Includes queued local reads, but not finished requests whose callbacks are still due.
std::size_t HttpClient::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_Requests.begin(), m_Requests.end(), [](const auto& request) { return !request->m_Done; }));
}

} // namespace engine
