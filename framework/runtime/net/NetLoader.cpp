/*
 * Queues downloads by priority and runs them as routines on the main thread. A load call either
 * joins a matching request or makes a new one and queues it; the runners of the queue's processor
 * take requests out one by one, send them, wait frame by frame and turn the body into a result.
 * The loader keeps the list of running requests and the known 404 addresses, which joining,
 * aborting and retrying consult. A transfer is therefore reported to the loader first, then either
 * queued again or finished towards its callers. Immediate requests skip the queues and get a
 * processor of their own.
 */
#include "framework/runtime/net/NetLoader.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Bundle.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "engine/core/Time.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Image.h"
#include "engine/net/HttpClient.h"
#include "framework/runtime/io/ImageDecoder.h"

namespace pv {
namespace {

constexpr std::string_view kTextureCreatError = "texture creat error";
constexpr std::string_view kAudioClipCreatError = "audioClip creat error";
// The HTTP client's own text for the offline switch.
constexpr std::string_view kNoInternetConnection = "No Internet Connection";

// Tells where a retry waits: these priorities go back to their own queue, the others share the
// Retry queue. The cases must match those of NetLoader::QueueOf; one listed only here would send
// its retries to the normal queue.
bool HasOwnQueue(LoadPriority priority) {
    switch (priority) {
    case LoadPriority::Independent:
    case LoadPriority::Independent2:
    case LoadPriority::Independent3:
    case LoadPriority::Background:
    case LoadPriority::Background2:
    case LoadPriority::Config:
        return true;
    default:
        return false;
    }
}

// Compares the address content rather than the current URL, so a request still matches after a
// retry has moved it to another CDN host. A missing address on either side matches nothing.
bool SameUrl(const NetLoadRequest& request, const std::shared_ptr<NetUrl>& url) {
    return request.url() && url && request.url()->urlContent() == url->urlContent();
}

// Built anew for each attempt, so the URL is that of the host the last PrepareRetry chose. The
// request must have an address; Transfer has checked that before.
engine::HttpRequestOptions BuildOptions(const NetLoadRequest& request) {
    engine::HttpRequestOptions options;
    options.url = request.url()->GetCurrentUrl();
    const bool postIfForm = request.loadType() == NetLoadType::Bytes || request.loadType() == NetLoadType::String ||
                            request.loadType() == NetLoadType::Assetbundle_encoded;
    // A form turns Bytes, String and encoded-bundle loads into a POST; without one they keep the
    // default method. The Post kind is sent as POST even without a form, then with an empty one.
    if ((postIfForm && request.FormParam()) || request.loadType() == NetLoadType::Post) {
        options.method = engine::HttpMethod::Post;
        options.form = request.FormParam().value_or(engine::HttpForm{});
    } else if (request.loadType() == NetLoadType::Put) {
        options.method = engine::HttpMethod::Put;
        options.body = request.PutBytes();
    } else if (request.loadType() == NetLoadType::Delete) {
        options.method = engine::HttpMethod::Delete;
    }
    if (request.UseGZip()) {
        for (const auto& [key, value] : request.SendHeaders())
            options.headers.Set(key, value);
        options.headers.Set("User-Agent", "gzip");
    }
    return options;
}

engine::TextureOptions TextureOptionsOf(const NetLoadRequest& request) {
    engine::TextureOptions options;
    options.keepPixels = !request.markTextureNonReadable();
    return options;
}

// A downloaded bundle is named like its file, as one loaded from the disk is; the address never becomes a name.
std::string BundleName(const NetUrl& url) {
    std::string_view path = url.urlContent();
    // The query is cut before the last slash is looked for, because a query may hold slashes
    // itself. "ui/hero.bundle?p=a/b" becomes "ui/hero.bundle" and then "hero.bundle"; the other
    // order would give "b".
    path = path.substr(0, path.find_first_of("?#"));
    if (const auto slash = path.find_last_of('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // An unsafe file name yields an empty name; the load itself goes on.
    return engine::IsSafeName(path) ? std::string(path) : std::string();
}

/// An image still to be decoded into the results' texture, with the name it is logged and made under.
struct EncodedImage {
    engine::Bytes bytes;
    std::string name;
};

// Turns the received body into the results of the request's kind; the error text when that kind cannot be made. A
// texture is left to be decoded off the main thread: its encoded bytes are put in `image`.
std::string TakeResults(const NetLoadRequest& request, INetLoader* loader, engine::Bytes body,
                        NetLoadRequest::Results& results, std::optional<EncodedImage>& image) {
    const std::string url = request.url()->GetCurrentUrl();
    // The raw body is kept for every kind, also beside a decoded result: the request's
    // process-wide notification takes its byte count from it and reports success only when it is
    // not empty. The branches below therefore copy from it instead of moving it away.
    results.bytes = std::move(body);
    switch (request.loadType()) {
    case NetLoadType::Bytes:
    case NetLoadType::Delete:
        return {};
    case NetLoadType::String:
    case NetLoadType::Get:
    case NetLoadType::Post:
    case NetLoadType::Put:
        results.text.assign(engine::AsText(results.bytes));
        return {};
    case NetLoadType::AudioClip:
        results.audio = engine::DecodeAudio(results.bytes, url);
        return results.audio ? std::string() : std::string(kAudioClipCreatError);
    case NetLoadType::Texture:
        // Returning no error here only means that nothing has failed yet. The caller must decode
        // `image` and set the error itself if no texture comes out.
        image = EncodedImage{results.bytes, url};
        return {};
    case NetLoadType::Assetbundle:
    case NetLoadType::Assetbundle_encoded:
    case NetLoadType::TextureBundle: {
        // A copy, because opening the bundle consumes the payload while results.bytes has to stay.
        // A failed decode or an empty payload leaves no bundle and ends in the creation error
        // below.
        std::optional<engine::Bytes> payload = results.bytes;
        if (request.loadType() == NetLoadType::Assetbundle_encoded)
            payload = loader ? loader->DecodeBytes(results.bytes, NetFileType::Assetbundle) : std::nullopt;
        std::unique_ptr<engine::Bundle> bundle =
            payload && !payload->empty() ? engine::Bundle::OpenMemory(std::move(*payload), BundleName(*request.url()))
                                         : nullptr;
        if (!bundle) {
            results = {};
            return std::string(NetUrlDefine::AssetBundleCreatError);
        }
        if (request.loadType() != NetLoadType::TextureBundle) {
            results.bundle = std::move(bundle);
            return {};
        }
        // The texture asset is named like the file, without its extension; the bundle goes, the texture stays.
        const std::string asset = std::filesystem::path(request.url()->urlContent()).stem().string();
        // The encoded bytes must be taken out before the bundle is unloaded. For "ui/hero.bundle"
        // the asset asked for is "hero"; a bundle without it fails the load.
        std::optional<engine::Bytes> encoded = bundle->LoadBytes(asset);
        bundle->Unload();
        if (!encoded) return std::string(kTextureCreatError);
        image = EncodedImage{std::move(*encoded), asset};
        return {};
    }
    }
    // Reached only by a value outside the enum, which then succeeds with its raw bytes alone.
    return {};
}

} // namespace

// Starts nothing by itself: the runners need shared_from_this, which works only once a shared_ptr
// owns the processor. StartRunners or StartLoadImmediate must follow.
NetLoaderProcessor::NetLoaderProcessor(std::string name, INetLoader* loader, NetLoadTimeoutInfo defaultTimeoutInfo)
    : m_Name(std::move(name)), m_NetLoader(loader), m_DefaultTimeoutInfo(defaultTimeoutInfo) {}

// Each runner handles one request at a time, so the count is the number of transfers this
// processor can have in flight together.
void NetLoaderProcessor::StartRunners(int runnerCount) {
    if (!m_NetLoader) return;
    for (int i = 0; i < runnerCount; ++i)
        m_NetLoader->StartRoutine(Runner(shared_from_this()));
}

void NetLoaderProcessor::StartLoadImmediate(const NetLoadRequestPtr& request, bool autoDestroyOnFinish,
                                            bool nextFrame) {
    if (m_NetLoader) m_NetLoader->StartRoutine(Immediate(shared_from_this(), request, autoDestroyOnFinish, nextFrame));
}

// Takes the processor as a shared_ptr by value, so the routine's own frame keeps it alive across
// every wait.
engine::Routine NetLoaderProcessor::Runner(std::shared_ptr<NetLoaderProcessor> self) {
    for (;;) {
        // A missing loader and an empty queue are treated alike: wait a frame and ask again.
        NetLoadRequestPtr request = self->m_NetLoader ? self->m_NetLoader->DequeueRequest(*self) : nullptr;
        if (!request) {
            co_await engine::NextFrame();
            continue;
        }
        const int frame = engine::Time::frameCount();
        co_await Transfer(self, std::move(request));
        // A request that ends at once (a known 404, an abort) gives the frame back, so that a caller who asks again
        // from its callback is served in the next frame rather than in a loop inside this one.
        if (engine::Time::frameCount() == frame) co_await engine::NextFrame();
    }
}

// The loader keeps no reference to a processor made for one immediate request, so `self` in this
// routine is what holds it until the transfer has ended.
engine::Routine NetLoaderProcessor::Immediate(std::shared_ptr<NetLoaderProcessor> self, NetLoadRequestPtr request,
                                              bool autoDestroyOnFinish, bool nextFrame) {
    if (nextFrame) co_await engine::NextFrame();
    co_await Transfer(self, std::move(request));
    if (autoDestroyOnFinish) self->Destroy();
}

// Runs one attempt from the first checks to the result. The early exits finish the request without
// ever entering it in the loader's running list; past OnStartRequest, OnFinishRequest has to take
// it out again before it is retried or finished.
engine::Routine NetLoaderProcessor::Transfer(std::shared_ptr<NetLoaderProcessor> self, NetLoadRequestPtr request) {
    if (!request->url()) {
        request->OnFinish({}, std::string(NetUrlDefine::UrlErrorStr));
        co_return;
    }
    // An aborted request stays in its queue until a runner reaches it. It is finished here without
    // a transfer, and its callers still get their callback.
    if (request->isAbort()) {
        request->OnFinish({}, std::string(NetUrlDefine::AbortStr));
        co_return;
    }
    if (!self->m_NetLoader) co_return;
    // An address that has answered 404 before is not sent again. Such a request ends within this
    // call, before any frame has passed.
    if (self->m_NetLoader->Is404Before(request)) {
        request->OnFinish({}, std::string(NetUrlDefine::a404Before));
        co_return;
    }

    // From here on the request is in the running list, where IsLoading, joining callers and aborts
    // can find it.
    self->m_NetLoader->OnStartRequest(*self, request);
    engine::HttpClient* client = self->m_NetLoader->Client();
    // The request's own limits replace the defaults as a pair and are not merged with them. A
    // request with FromStartTime(20) in the Normal queue carries {20, -1}, so that queue's limit
    // of 5 seconds without data no longer applies to it.
    const NetLoadTimeoutInfo timeout =
        request->timeoutInfo().IsNone() ? self->m_DefaultTimeoutInfo : request->timeoutInfo();
    std::shared_ptr<engine::HttpRequest> http;
    if (client)
        http = client->Send(BuildOptions(*request));
    else
        engine::Log::Error("NetLoader: no HTTP client for {}", request->url()->GetCurrentUrl());
    // Stored so that a time-out or ForceAbortOnLoading can reach the transfer and stop it.
    request->request = http;
    request->OnStart();
    while (http && !request->isAbort() && !http->IsDone()) {
        co_await engine::NextFrame();
        // Both states can change during the wait. Leaving before the tick keeps a transfer that
        // has just completed from being timed out in the same frame.
        if (request->isAbort() || http->IsDone()) break;
        request->OnTick(http->Progress(), timeout);
    }

    request->request = nullptr;
    NetLoadRequest::Results results;
    std::string error;
    // The abort is tested first, so a reply that arrived in the meantime is not decoded.
    if (request->isAbort()) {
        error = NetUrlDefine::AbortStr;
    } else if (!http) {
        error = NetUrlDefine::UnknowError;
    } else if (http->Error() != engine::HttpError::None) {
        error = http->ErrorText().empty() ? std::string(NetUrlDefine::UnknowError) : http->ErrorText();
    } else if (http->Status() >= 400) {
        // A transfer can succeed while the server reports a failure: status 503 gives the error
        // "HTTP/1.1 503" and the body is not used.
        error = fmt::format("HTTP/1.1 {}", http->Status());
    } else {
        request->SetResponseHeaders(http->ResponseHeaders());
        std::optional<EncodedImage> image;
        error = TakeResults(*request, self->m_NetLoader, http->Body(), results, image);
        if (image) {
            // Decoding spans frames, and the request can be aborted meanwhile. It is still in the
            // running list, and the flags are read again below, so an abort at this point discards
            // the finished texture.
            results.texture = co_await ImageDecoder::LoadTexture(std::move(image->bytes), TextureOptionsOf(*request),
                                                                 std::move(image->name));
            if (!results.texture) error = kTextureCreatError;
        }
    }
    if (http) request->RecordResponseCode(*http);

    // The order of these tests sets which cause wins. A 404 comes first so that the address gets
    // remembered; a time-out must come before the abort because it sets the abort flag as well.
    // The client's offline text is translated into the error that the request maps to the NoNet
    // reason.
    std::string outcome;
    if (request->responseCode() == 404)
        outcome = NetUrlDefine::a404Before;
    else if (request->isTimeout())
        outcome = NetUrlDefine::RequestTimeOutStr;
    else if (request->isAbort())
        outcome = NetUrlDefine::AbortStr;
    else if (error == kNoInternetConnection)
        outcome = NetUrlDefine::NetError;
    else
        outcome = std::move(error);
    // No failure may hand out partial results, such as the raw bytes of an image that could not be
    // decoded.
    if (!outcome.empty()) results = {};

    // Comes before both the retry and the callbacks. The request must be off the running list by
    // then, and a 404 must be recorded, so that a caller who asks again from its callback meets
    // the up-to-date state. The loader is tested again because the waits above may have outlasted
    // it.
    if (self->m_NetLoader) self->m_NetLoader->OnFinishRequest(*self, request, outcome);
    // Only time-outs and unknown errors are worth another attempt; an abort, a known 404, a
    // missing network or a body that cannot be decoded ends the request now.
    const bool retriable = outcome == NetUrlDefine::RequestTimeOutStr || outcome == NetUrlDefine::UnknowError;
    if (retriable && request->canRetry()) {
        if (!self->m_NetLoader) co_return;
        // Once the request is queued again its callers hear nothing yet; they are called when a
        // later attempt ends it.
        if (self->m_NetLoader->RetryRequest(*self, request)) co_return;
    }
    request->OnFinish(std::move(results), std::move(outcome));
}

void NetLoader::SetHttpClient(std::shared_ptr<engine::HttpClient> client) {
    s_Client = std::move(client);
}

const std::shared_ptr<engine::HttpClient>& NetLoader::HttpClient() {
    return s_Client;
}

// Ties each queue to one processor, which alone serves it. The table's time-outs apply only to
// requests that bring none of their own, and the runner counts limit how many downloads each queue
// has in flight.
void NetLoader::OnInit() {
    using T = NetLoadTimeoutInfo;
    struct Made {
        const char* name;
        Queue* queue;
        NetLoadTimeoutInfo timeout;
        int runners;
    };
    // In the Normal row up to 5 downloads run together, and each is stopped after more than 10
    // seconds in all or more than 5 without progress. ConfigData sets no limit, so its requests
    // run without a time-out unless they carry one.
    const Made table[] = {
        {"Normal", &m_NetLoadQueue, T::FromStartTimeAndLastReceiveTime(10, 5), 5},
        {"Independent", &m_NetLoadQueue_Independent, T::FromLastReceiveTime(7), 2},
        {"Independent2", &m_NetLoadQueue_Independent2, T::FromLastReceiveTime(7), 2},
        {"Independent3", &m_NetLoadQueue_Independent3, T::FromLastReceiveTime(7), 3},
        {"Background", &m_NetLoadQueue_Background, T::FromLastReceiveTime(7), 1},
        {"Background2", &m_NetLoadQueue_Background2, T::FromLastReceiveTime(10), 1},
        {"Retry", &m_NetLoadQueue_Retry, T::FromStartTime(10), 2},
        {"ConfigData", &m_NetLoadQueue_ConfigData, T::None(), 5},
    };
    for (const Made& made : table) {
        auto processor = std::make_shared<NetLoaderProcessor>(made.name, this, made.timeout);
        // Registered before its runners start, because a runner finds its queue by looking the
        // processor up in this list.
        m_Processors.emplace_back(processor, made.queue);
        processor->StartRunners(made.runners);
    }
}

void NetLoader::Update() {
    if (s_Client) s_Client->Poll();
}

// The processors go first, so that no runner can fetch another request while the running ones are
// being stopped.
void NetLoader::OnDestroy() {
    for (auto& [processor, queue] : m_Processors)
        processor->Destroy();
    m_Processors.clear();
    // Iterates over a copy, since a request that ends while it is aborted is erased from the
    // member list.
    for (const NetLoadRequestPtr& request : std::vector(m_CurrentNetLoadRequestList))
        request->ForceAbortOnLoading();
    ComponentSingleton<NetLoader>::OnDestroy();
}

engine::RoutineHandle NetLoader::StartRoutine(engine::Routine routine) {
    return engine::RoutineHost::StartRoutine(std::move(routine));
}

NetLoader::Queue& NetLoader::QueueOf(LoadPriority priority) {
    // The cast only takes back the const added on this line; the object itself is not const here.
    return const_cast<Queue&>(std::as_const(*this).QueueOf(priority));
}

const NetLoader::Queue& NetLoader::QueueOf(LoadPriority priority) const {
    switch (priority) {
    case LoadPriority::Independent:
        return m_NetLoadQueue_Independent;
    case LoadPriority::Independent2:
        return m_NetLoadQueue_Independent2;
    case LoadPriority::Independent3:
        return m_NetLoadQueue_Independent3;
    case LoadPriority::Background:
        return m_NetLoadQueue_Background;
    case LoadPriority::Background2:
        return m_NetLoadQueue_Background2;
    case LoadPriority::Config:
        return m_NetLoadQueue_ConfigData;
    // Normal, High and Top share this queue and differ only in where they are inserted. The
    // immediate priorities land here too when a caller asks for their queue. The Retry queue
    // cannot be reached through a priority.
    default:
        return m_NetLoadQueue;
    }
}

// Compares addresses. The processor of an immediate request is never registered and so has no
// queue.
NetLoader::Queue* NetLoader::QueueOf(const NetLoaderProcessor& processor) {
    for (auto& [made, queue] : m_Processors)
        if (made.get() == &processor) return queue;
    return nullptr;
}

// Counts aborted requests as well, because they stay queued until a runner takes them out.
std::size_t NetLoader::QueuedCount(LoadPriority priority) const {
    return QueueOf(priority).Count();
}

std::vector<NetLoadRequestPtr> NetLoader::Queued(LoadPriority priority) const {
    const Queue& queue = QueueOf(priority);
    return {queue.begin(), queue.end()};
}

std::vector<NetLoader::Queue*> NetLoader::AbortOrder() {
    return {&m_NetLoadQueue,
            &m_NetLoadQueue_Independent,
            &m_NetLoadQueue_Independent2,
            &m_NetLoadQueue_Independent3,
            &m_NetLoadQueue_Background,
            &m_NetLoadQueue_Background2,
            &m_NetLoadQueue_Retry,
            &m_NetLoadQueue_ConfigData};
}

void NetLoader::AddNetLoadRequest(const NetLoadRequestPtr& request, LoadPriority priority) {
    if (!request) return;
    switch (priority) {
    case LoadPriority::High: {
        // Goes behind the leading requests of High or Top and before the first Normal one. With
        // the priorities 2, 1, 0, 0 the index stops at 2, giving 2, 1, 1, 0, 0, so High requests
        // keep their order among themselves.
        std::size_t at = 0;
        while (at < m_NetLoadQueue.Count() && static_cast<int>((*m_NetLoadQueue.At(at))->priority()) > 0)
            ++at;
        m_NetLoadQueue.Insert(at, request);
        return;
    }
    case LoadPriority::Top:
        // Each new Top request goes in front of the earlier ones, so the latest is served first.
        m_NetLoadQueue.InsertToFirst(request);
        return;
    case LoadPriority::Immediate:
    case LoadPriority::Immediate2:
        ProcessNetLoadRequestImmediate(request, "Immediate");
        return;
    default:
        QueueOf(priority).Enqueue(request);
    }
}

void NetLoader::ProcessNetLoadRequestImmediate(const NetLoadRequestPtr& request, const std::string& processName) {
    auto processor =
        std::make_shared<NetLoaderProcessor>(processName, this, NetLoadTimeoutInfo::FromLastReceiveTime(7));
    // A request that ends at once calls back inside this call; one asked for from such a callback waits for the
    // next frame, so that a caller who retries a missing file from its callback cannot recurse without end.
    ++m_ImmediateDepth;
    // The outermost call runs at depth 1 and starts at once. A call made from a callback inside it
    // sees depth 2 and is put off to the next frame.
    processor->StartLoadImmediate(request, true, m_ImmediateDepth > 1);
    --m_ImmediateDepth;
}

// Requests go to the end of the chosen queue. Those in the Retry queue run under that processor's
// default limit, unless they carry their own.
void NetLoader::AddNetLoadRequest_Retry(const NetLoadRequestPtr& request) {
    if (!request) return;
    (HasOwnQueue(request->priority()) ? QueueOf(request->priority()) : m_NetLoadQueue_Retry).Enqueue(request);
}

// Looks for a request to share before it makes a new one. Joining a running or queued request is
// tried only when a form is given, even an empty one; other loads look only in the Retry queue.
// The request returned may already be finished when its priority is an immediate one.
NetLoadRequestPtr NetLoader::_DoLoad(std::shared_ptr<NetUrl> url, std::optional<engine::HttpForm> formParam,
                                     std::optional<std::string> verifyId, LoadPriority priority,
                                     const Settings& settings, FinishCallback onFinish, ProgressCallback onProgress,
                                     int callbackID) {
    if (!url) return nullptr;
    if (formParam) {
        bool running = false;
        if (NetLoadRequestPtr existing =
                TryGetExistNetLoadRequest(url, verifyId, priority, settings.loadType, settings.canAbort, running)) {
            // Only a queued request can be aborted here, as the search leaves out running ones
            // that are. Restoring it sets the count to 1 for this caller; otherwise the caller
            // adds a reference to those already held.
            if (existing->isAbort())
                existing->Restore();
            else
                existing->IncreaseReferenceCount();
            // A caller who joins a transfer in progress gets the full number of retries, whatever
            // the earlier callers have used up.
            if (running) existing->ResetRetryCount();
            existing->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
            return existing;
        }
    }
    // The delegates are copied into this call rather than moved, because the new request below
    // needs them when nothing was waiting.
    if (NetLoadRequestPtr restored = TryRestoreFromRetryQueue(url, verifyId, priority, settings.loadType,
                                                              settings.canAbort, onFinish, onProgress, callbackID))
        return restored;

    auto request = std::make_shared<NetLoadRequest>(std::move(url), priority, settings.loadType, settings.canRetry,
                                                    settings.canAbort, settings.timeoutInfo);
    request->SetFormParam(std::move(formParam));
    request->SetVerifyId(std::move(verifyId));
    request->SetGZip(settings.isGZip);
    request->SetTextureNonReadable(settings.markTextureNonReadable);
    // The listener and all settings must be in place before the request is added: an immediate
    // request for a known 404 finishes inside AddNetLoadRequest, and a listener added later would
    // never be called.
    request->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
    AddNetLoadRequest(request, priority);
    return request;
}

NetLoadRequestPtr NetLoader::Load(std::shared_ptr<NetUrl> url, LoadPriority priority, FinishCallback onFinish,
                                  ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::nullopt, std::nullopt, priority, {}, std::move(onFinish), std::move(onProgress),
                   callbackID);
}

NetLoadRequestPtr NetLoader::Load(std::shared_ptr<NetUrl> url, LoadPriority priority, NetLoadTimeoutInfo timeoutInfo,
                                  FinishCallback onFinish, ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::nullopt, std::nullopt, priority, {.timeoutInfo = timeoutInfo},
                   std::move(onFinish), std::move(onProgress), callbackID);
}

// Aborts by address pass over such a request. It is also never shared with an abortable load of
// the same address, since matching compares that flag.
NetLoadRequestPtr NetLoader::Load_NotAbort(std::shared_ptr<NetUrl> url, LoadPriority priority, FinishCallback onFinish,
                                           ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::nullopt, std::nullopt, priority, {.canAbort = false}, std::move(onFinish),
                   std::move(onProgress), callbackID);
}

// The first failure is final, also after a time-out, and goes straight to the callback.
NetLoadRequestPtr NetLoader::LoadWithoutRetry(std::shared_ptr<NetUrl> url, LoadPriority priority,
                                              NetLoadTimeoutInfo timeoutInfo, FinishCallback onFinish,
                                              ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::nullopt, std::nullopt, priority,
                   {.timeoutInfo = timeoutInfo, .canRetry = false}, std::move(onFinish), std::move(onProgress),
                   callbackID);
}

// With `isBundle` the image is read from a bundle, as the asset named like the file; otherwise the
// body itself is the encoded image.
NetLoadRequestPtr NetLoader::LoadTexture(std::shared_ptr<NetUrl> url, LoadPriority priority, bool isBundle,
                                         bool markTextureNonReadable, NetLoadTimeoutInfo timeoutInfo,
                                         FinishCallback onFinish, ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::nullopt, std::nullopt, priority,
                   {.timeoutInfo = timeoutInfo,
                    .loadType = isBundle ? NetLoadType::TextureBundle : NetLoadType::Texture,
                    .markTextureNonReadable = markTextureNonReadable},
                   std::move(onFinish), std::move(onProgress), callbackID);
}

// An encoded bundle goes through DecodeBytes before it is opened; a plain one is opened from the
// body as received.
NetLoadRequestPtr NetLoader::LoadAssetbundle(std::shared_ptr<NetUrl> url, LoadPriority priority, bool isEncoded,
                                             NetLoadTimeoutInfo timeoutInfo, FinishCallback onFinish,
                                             ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::nullopt, std::nullopt, priority,
                   {.timeoutInfo = timeoutInfo,
                    .loadType = isEncoded ? NetLoadType::Assetbundle_encoded : NetLoadType::Assetbundle},
                   std::move(onFinish), std::move(onProgress), callbackID);
}

NetLoadRequestPtr NetLoader::LoadAudioClip(std::shared_ptr<NetUrl> url, LoadPriority priority,
                                           NetLoadTimeoutInfo timeoutInfo, FinishCallback onFinish,
                                           ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::nullopt, std::nullopt, priority,
                   {.timeoutInfo = timeoutInfo, .loadType = NetLoadType::AudioClip}, std::move(onFinish),
                   std::move(onProgress), callbackID);
}

// The gzip flag is what makes BuildOptions send the request's headers. Having no form, this load
// never joins one that is running or queued, only one waiting for a retry.
NetLoadRequestPtr NetLoader::LoadNetConfigData(std::shared_ptr<NetUrl> url, LoadPriority priority,
                                               NetLoadTimeoutInfo timeoutInfo, bool retry, FinishCallback onFinish,
                                               ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::nullopt, std::nullopt, priority,
                   {.timeoutInfo = timeoutInfo, .canRetry = retry, .isGZip = true}, std::move(onFinish),
                   std::move(onProgress), callbackID);
}

// The form is not compared when requests are shared; only the address, kind, abort flag and verify
// id are. Calls whose forms ask for different data therefore need different ids, or the later one
// receives the earlier one's reply.
NetLoadRequestPtr NetLoader::LoadNetConfigData(std::shared_ptr<NetUrl> url, engine::HttpForm formParam,
                                               std::optional<std::string> verifyId, LoadPriority priority,
                                               NetLoadTimeoutInfo timeoutInfo, bool retry, FinishCallback onFinish,
                                               ProgressCallback onProgress, int callbackID) {
    return _DoLoad(std::move(url), std::move(formParam), std::move(verifyId), priority,
                   {.timeoutInfo = timeoutInfo, .canRetry = retry, .isGZip = true}, std::move(onFinish),
                   std::move(onProgress), callbackID);
}

namespace {

// Adapts a plain success-and-text action to the finish callback. On failure the text is "abort"
// only when callers gave up; a time-out also carries the abort flag, hence the second test, and
// every other failure is passed on as "timeout".
NetLoader::FinishCallback ResultOf(NetLoader::ResultAction resultAct) {
    return NetLoader::FinishCallback([resultAct = std::move(resultAct)](const NetLoadRequestPtr& request, int, int) {
        if (request->IsSuccess())
            resultAct(true, request->str());
        else
            resultAct(false, request->isAbort() && !request->isTimeout() ? "abort" : "timeout");
    });
}

} // namespace

NetLoadRequestPtr NetLoader::DoLoad_Get(const std::string& url, ResultAction resultAct) {
    return _DoLoad(std::make_shared<NetUrl>(url, false), std::nullopt, std::string(), LoadPriority::Normal,
                   {.loadType = NetLoadType::Get, .isGZip = true}, ResultOf(std::move(resultAct)), {}, -1);
}

// Always carries a form, so a second post with the same address and verify id joins the first
// while that one is queued or running. Its 20 seconds from the start replace both default limits
// of the Normal queue.
NetLoadRequestPtr NetLoader::DoLoad_Post(const std::string& url,
                                         const std::map<std::string, std::optional<std::string>>& dic,
                                         ResultAction resultAct, std::optional<std::string> verifyId) {
    return _DoLoad(
        std::make_shared<NetUrl>(url, false), DicToForm(&dic), std::move(verifyId), LoadPriority::Normal,
        {.timeoutInfo = NetLoadTimeoutInfo::FromStartTime(20), .loadType = NetLoadType::Post, .isGZip = true},
        ResultOf(std::move(resultAct)), {}, -1);
}

// Entries without a value are left out, while an empty text is still sent as a field: {a: "1", b:
// none} gives only a=1. The fields follow the map's key order, and a null map gives an empty form.
engine::HttpForm NetLoader::DicToForm(const std::map<std::string, std::optional<std::string>>* dic) {
    engine::HttpForm form;
    if (!dic) return form;
    for (const auto& [key, value] : *dic)
        if (value) form.emplace_back(key, *value);
    return form;
}

// Looks at the running list and the queues that priorities lead to. Aborted requests do not count,
// nor does one waiting in the Retry queue.
bool NetLoader::IsLoading(const std::shared_ptr<NetUrl>& url, NetLoadType loadType) const {
    if (!url) return false;
    auto match = [&](const NetLoadRequestPtr& request) {
        return !request->isAbort() && SameUrl(*request, url) && request->loadType() == loadType;
    };
    if (std::any_of(m_CurrentNetLoadRequestList.begin(), m_CurrentNetLoadRequestList.end(), match)) return true;
    for (const Queue* queue :
         {&m_NetLoadQueue, &m_NetLoadQueue_Independent, &m_NetLoadQueue_Independent2, &m_NetLoadQueue_Independent3,
          &m_NetLoadQueue_Background, &m_NetLoadQueue_Background2, &m_NetLoadQueue_ConfigData})
        if (queue->Exist(match)) return true;
    return false;
}

// Running requests are searched whatever their priority, queued ones only in the queue of the
// given priority. The out parameter is true only for a running match.
NetLoadRequestPtr NetLoader::TryGetExistNetLoadRequest(const std::shared_ptr<NetUrl>& url,
                                                       const std::optional<std::string>& verifyId,
                                                       LoadPriority priority, NetLoadType loadType, bool canAbort,
                                                       bool& isCurrentLoadingRequest) {
    auto same = [&](const NetLoadRequestPtr& request) {
        return SameUrl(*request, url) && request->loadType() == loadType && request->canAbort() == canAbort &&
               request->VerifyIdIsQual(verifyId);
    };
    // An aborted running request is skipped because its transfer is already being wound up. A
    // queued one may be returned although aborted; no runner has seen it yet, so the caller can
    // still revive it.
    auto running = std::find_if(m_CurrentNetLoadRequestList.begin(), m_CurrentNetLoadRequestList.end(),
                                [&](const NetLoadRequestPtr& request) { return !request->isAbort() && same(request); });
    isCurrentLoadingRequest = running != m_CurrentNetLoadRequestList.end();
    if (isCurrentLoadingRequest) return *running;
    return QueueOf(priority).Find(same);
}

NetLoadRequestPtr NetLoader::TryRestoreFromRetryQueue(const std::shared_ptr<NetUrl>& url,
                                                      const std::optional<std::string>& verifyId, LoadPriority priority,
                                                      NetLoadType loadType, bool canAbort, FinishCallback onFinish,
                                                      ProgressCallback onProgress, int callbackID) {
    // Removed from the Retry queue at once, as it is queued again below and must not be served
    // twice.
    NetLoadRequestPtr request = m_NetLoadQueue_Retry.FindAndRemove([&](const NetLoadRequestPtr& waiting) {
        return SameUrl(*waiting, url) && waiting->loadType() == loadType && waiting->canAbort() == canAbort &&
               waiting->VerifyIdIsQual(verifyId);
    });
    if (!request) return nullptr;
    // The new caller joins whoever still waits; a request that every caller had given up is revived for this one.
    if (request->isAbort())
        request->Restore();
    else
        request->IncreaseReferenceCount();
    // Must precede the queueing: the insertion of High requests reads the priorities already in
    // the queue, and a later retry picks its queue by this value.
    request->SetPriority(priority);
    request->ResetRetryCount();
    request->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
    AddNetLoadRequest(request, priority);
    return request;
}

void NetLoader::AbortNetLoadRequest(const std::shared_ptr<NetUrl>& url) {
    if (!url) return;
    AbortNetLoadRequest([&](const NetLoadRequest& request) { return SameUrl(request, url); });
}

void NetLoader::AbortNetLoadRequest(const std::shared_ptr<NetUrl>& url, const std::optional<std::string>& verifyId) {
    if (!url) return;
    AbortNetLoadRequest(
        [&](const NetLoadRequest& request) { return SameUrl(request, url) && request.VerifyIdIsQual(verifyId); });
}

// A running match is stopped for all its callers, but a queued one loses only a single reference:
// shared by two callers, it drops from 2 to 1 and is still downloaded. At most one request is
// taken from the running list and one from each queue, and those that forbid aborting are passed
// over.
void NetLoader::AbortNetLoadRequest(const std::function<bool(const NetLoadRequest&)>& match) {
    auto abortable = [&](const NetLoadRequestPtr& request) { return request->canAbort() && match(*request); };
    auto running = std::find_if(m_CurrentNetLoadRequestList.begin(), m_CurrentNetLoadRequestList.end(), abortable);
    if (running != m_CurrentNetLoadRequestList.end()) (*running)->ForceAbortOnLoading();
    for (Queue* queue : AbortOrder())
        if (NetLoadRequestPtr queued = queue->Find(abortable)) queued->Abort();
}

NetLoadRequestPtr NetLoader::DequeueRequest(const NetLoaderProcessor& processor) {
    Queue* queue = QueueOf(processor);
    return queue ? queue->Dequeue() : nullptr;
}

void NetLoader::OnStartRequest(const NetLoaderProcessor&, const NetLoadRequestPtr& request) {
    m_CurrentNetLoadRequestList.push_back(request);
}

void NetLoader::OnFinishRequest(const NetLoaderProcessor&, const NetLoadRequestPtr& request, const std::string& error) {
    // Erased by identity, so another running request for the same address stays listed.
    std::erase(m_CurrentNetLoadRequestList, request);
    if (error == NetUrlDefine::a404Before) Mark404(request);
}

bool NetLoader::RetryRequest(const NetLoaderProcessor&, const NetLoadRequestPtr& request) {
    // PrepareRetry raises the count after this test, so counts 0 to 4 pass and 5 does not: five
    // retries, or six attempts in all, unless a joining caller resets the count.
    if (Is404Before(request) || request->retryCount() > 4) return false;
    // Must come before the queueing, since it also clears the flags and results of the failed
    // attempt.
    request->PrepareRetry();
    AddNetLoadRequest_Retry(request);
    return true;
}

void NetLoader::Mark404(const NetLoadRequestPtr& request) {
    // Remembered without regard to the host that answered, so one 404 rules the address out on
    // every CDN host. The list has no way to remove an entry.
    if (request && request->url()) m_NetLoadSpecialUrlList.Add404(request->url()->urlContent());
}

bool NetLoader::Is404Before(const NetLoadRequestPtr& request) const {
    return request && request->url() && m_NetLoadSpecialUrlList.Is404(request->url()->urlContent());
}

std::optional<engine::Bytes> NetLoader::DecodeBytes(engine::ByteSpan bytes, NetFileType netFileType) {
    return m_Decoder.DecodeBytes(bytes, netFileType);
}

} // namespace pv
