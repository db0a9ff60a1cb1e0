#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "framework/runtime/net/NetLoadRequest.h"
#include "framework/runtime/util/CustomQueue.h"

namespace engine {
class HttpClient;
}

namespace pv {

class NetLoaderProcessor;

/// What a processor asks of the loader that it serves.
class INetLoader {
public:
    virtual ~INetLoader() = default;
    virtual NetLoadRequestPtr DequeueRequest(const NetLoaderProcessor& processor) = 0;
    virtual void OnStartRequest(const NetLoaderProcessor& processor, const NetLoadRequestPtr& request) = 0;
    virtual void OnFinishRequest(const NetLoaderProcessor& processor, const NetLoadRequestPtr& request,
                                 const std::string& error) = 0;
    /// True when the request was queued again.
    virtual bool RetryRequest(const NetLoaderProcessor& processor, const NetLoadRequestPtr& request) = 0;
    virtual void Mark404(const NetLoadRequestPtr& request) = 0;
    virtual bool Is404Before(const NetLoadRequestPtr& request) const = 0;
    virtual engine::RoutineHandle StartRoutine(engine::Routine routine) = 0;
    virtual std::optional<engine::Bytes> DecodeBytes(engine::ByteSpan bytes, NetFileType netFileType) = 0;
    virtual engine::HttpClient* Client() const = 0;
};

/// Runs the transfers of one queue, a fixed number at once, with its own default time-outs; or a single request at
/// once (an immediate processor). Its routines run on the loader's component.
class NetLoaderProcessor : public std::enable_shared_from_this<NetLoaderProcessor> {
public:
    NetLoaderProcessor(std::string name, INetLoader* loader, NetLoadTimeoutInfo defaultTimeoutInfo);
    /// Starts the runners; each takes the next request of this processor's queue and runs it to its end.
    void StartRunners(int runnerCount);
    /// With `nextFrame`, the transfer begins in the next frame instead of inside the call.
    void StartLoadImmediate(const NetLoadRequestPtr& request, bool autoDestroyOnFinish, bool nextFrame = false);
    /// Cuts the link to the loader; runners then only idle.
    void Destroy() { m_NetLoader = nullptr; }

    const std::string& name() const { return m_Name; }
    const NetLoadTimeoutInfo& defaultTimeoutInfo() const { return m_DefaultTimeoutInfo; }

private:
    static engine::Routine Runner(std::shared_ptr<NetLoaderProcessor> self);
    static engine::Routine Immediate(std::shared_ptr<NetLoaderProcessor> self, NetLoadRequestPtr request,
                                     bool autoDestroyOnFinish, bool nextFrame);
    static engine::Routine Transfer(std::shared_ptr<NetLoaderProcessor> self, NetLoadRequestPtr request);

    std::string m_Name;
    INetLoader* m_NetLoader;
    NetLoadTimeoutInfo m_DefaultTimeoutInfo;
};

/// The download service: eight queues by purpose, each served by its processor with a fixed concurrency and
/// default time-outs; form requests merged with an identical one; time-outs retried up to five times, each on the
/// next CDN host; URLs that answered 404 not asked again in this run; aborts by URL. All on the main thread.
///
/// The HTTP client is set at start-up and polled by the loader once a frame. A request that cannot start (no URL, a
/// known 404, aborted while queued) finishes when a runner takes it, or inside the call for an immediate request;
/// every caller gets its callback once, on the main thread.
class NetLoader : public ComponentSingleton<NetLoader>, public INetLoader {
public:
    using FinishCallback = NetLoadRequest::FinishCallbackDelegate;
    using ProgressCallback = NetLoadRequest::ProgressCallback;
    using ResultAction = engine::Delegate<void(bool, const std::string&)>;

    /// The client that every transfer goes through; the loader polls it each frame.
    static void SetHttpClient(std::shared_ptr<engine::HttpClient> client);
    static const std::shared_ptr<engine::HttpClient>& HttpClient();

    NetLoadRequestPtr Load(std::shared_ptr<NetUrl> url, LoadPriority priority, FinishCallback onFinish,
                           ProgressCallback onProgress = {}, int callbackID = -1);
    NetLoadRequestPtr Load(std::shared_ptr<NetUrl> url, LoadPriority priority, NetLoadTimeoutInfo timeoutInfo,
                           FinishCallback onFinish, ProgressCallback onProgress = {}, int callbackID = -1);
    NetLoadRequestPtr Load_NotAbort(std::shared_ptr<NetUrl> url, LoadPriority priority, FinishCallback onFinish,
                                    ProgressCallback onProgress = {}, int callbackID = -1);
    NetLoadRequestPtr LoadWithoutRetry(std::shared_ptr<NetUrl> url, LoadPriority priority,
                                       NetLoadTimeoutInfo timeoutInfo, FinishCallback onFinish,
                                       ProgressCallback onProgress = {}, int callbackID = -1);
    NetLoadRequestPtr LoadTexture(std::shared_ptr<NetUrl> url, LoadPriority priority, bool isBundle,
                                  bool markTextureNonReadable, NetLoadTimeoutInfo timeoutInfo, FinishCallback onFinish,
                                  ProgressCallback onProgress = {}, int callbackID = -1);
    NetLoadRequestPtr LoadAssetbundle(std::shared_ptr<NetUrl> url, LoadPriority priority, bool isEncoded,
                                      NetLoadTimeoutInfo timeoutInfo, FinishCallback onFinish,
                                      ProgressCallback onProgress = {}, int callbackID = -1);
    NetLoadRequestPtr LoadAudioClip(std::shared_ptr<NetUrl> url, LoadPriority priority, NetLoadTimeoutInfo timeoutInfo,
                                    FinishCallback onFinish, ProgressCallback onProgress = {}, int callbackID = -1);
    NetLoadRequestPtr LoadNetConfigData(std::shared_ptr<NetUrl> url, LoadPriority priority,
                                        NetLoadTimeoutInfo timeoutInfo, bool retry, FinishCallback onFinish,
                                        ProgressCallback onProgress = {}, int callbackID = -1);
    /// The form request of the API client: merged with an identical one (same URL, verify id and kind).
    NetLoadRequestPtr LoadNetConfigData(std::shared_ptr<NetUrl> url, engine::HttpForm formParam,
                                        std::optional<std::string> verifyId, LoadPriority priority,
                                        NetLoadTimeoutInfo timeoutInfo, bool retry, FinishCallback onFinish,
                                        ProgressCallback onProgress = {}, int callbackID = -1);
    struct Settings {
        NetLoadTimeoutInfo timeoutInfo = NetLoadTimeoutInfo::None();
        NetLoadType loadType = NetLoadType::Bytes;
        bool canRetry = true;
        bool canAbort = true;
        bool markTextureNonReadable = false;
        bool isGZip = false;
    };
    NetLoadRequestPtr _DoLoad(std::shared_ptr<NetUrl> url, std::optional<engine::HttpForm> formParam,
                              std::optional<std::string> verifyId, LoadPriority priority, const Settings& settings,
                              FinishCallback onFinish, ProgressCallback onProgress, int callbackID);

    /// A plain GET of a complete URL; the action gets (true, text), or (false, "abort") or (false, "timeout").
    NetLoadRequestPtr DoLoad_Get(const std::string& url, ResultAction resultAct);
    NetLoadRequestPtr DoLoad_Post(const std::string& url, const std::map<std::string, std::optional<std::string>>& dic,
                                  ResultAction resultAct, std::optional<std::string> verifyId);
    static engine::HttpForm DicToForm(const std::map<std::string, std::optional<std::string>>* dic);

    void AddNetLoadRequest(const NetLoadRequestPtr& request, LoadPriority priority);
    void ProcessNetLoadRequestImmediate(const NetLoadRequestPtr& request, const std::string& processName);
    void AddNetLoadRequest_Retry(const NetLoadRequestPtr& request);

    /// A request for the URL and kind runs or waits (the retry queue aside).
    bool IsLoading(const std::shared_ptr<NetUrl>& url, NetLoadType loadType) const;
    NetLoadRequestPtr TryGetExistNetLoadRequest(const std::shared_ptr<NetUrl>& url,
                                                const std::optional<std::string>& verifyId, LoadPriority priority,
                                                NetLoadType loadType, bool canAbort, bool& isCurrentLoadingRequest);
    NetLoadRequestPtr TryRestoreFromRetryQueue(const std::shared_ptr<NetUrl>& url,
                                               const std::optional<std::string>& verifyId, LoadPriority priority,
                                               NetLoadType loadType, bool canAbort, FinishCallback onFinish,
                                               ProgressCallback onProgress, int callbackID);

    void AbortNetLoadRequest(const std::shared_ptr<NetUrl>& url);
    void AbortNetLoadRequest(const std::shared_ptr<NetUrl>& url, const std::optional<std::string>& verifyId);
    void AbortNetLoadRequest(const std::function<bool(const NetLoadRequest&)>& match);

    /// For tests and the debug panel.
    const std::vector<NetLoadRequestPtr>& RunningRequests() const { return m_CurrentNetLoadRequestList; }
    std::size_t QueuedCount(LoadPriority priority) const;
    /// The queue that a priority maps to, from its head.
    std::vector<NetLoadRequestPtr> Queued(LoadPriority priority) const;
    std::size_t RetryQueuedCount() const { return m_NetLoadQueue_Retry.Count(); }

    // INetLoader
    NetLoadRequestPtr DequeueRequest(const NetLoaderProcessor& processor) override;
    void OnStartRequest(const NetLoaderProcessor& processor, const NetLoadRequestPtr& request) override;
    void OnFinishRequest(const NetLoaderProcessor& processor, const NetLoadRequestPtr& request,
                         const std::string& error) override;
    bool RetryRequest(const NetLoaderProcessor& processor, const NetLoadRequestPtr& request) override;
    void Mark404(const NetLoadRequestPtr& request) override;
    bool Is404Before(const NetLoadRequestPtr& request) const override;
    engine::RoutineHandle StartRoutine(engine::Routine routine) override;
    std::optional<engine::Bytes> DecodeBytes(engine::ByteSpan bytes, NetFileType netFileType) override;
    engine::HttpClient* Client() const override { return s_Client.get(); }

protected:
    void OnInit() override;
    void Update() override;
    void OnDestroy() override;

private:
    using Queue = CustomQueue<NetLoadRequestPtr>;
    Queue& QueueOf(LoadPriority priority);
    const Queue& QueueOf(LoadPriority priority) const;
    Queue* QueueOf(const NetLoaderProcessor& processor);
    std::vector<Queue*> AbortOrder();

    static inline std::shared_ptr<engine::HttpClient> s_Client;

    Queue m_NetLoadQueue;
    Queue m_NetLoadQueue_Independent;
    Queue m_NetLoadQueue_Independent2;
    Queue m_NetLoadQueue_Independent3;
    Queue m_NetLoadQueue_Background;
    Queue m_NetLoadQueue_Background2;
    Queue m_NetLoadQueue_ConfigData;
    Queue m_NetLoadQueue_Retry;
    std::vector<NetLoadRequestPtr> m_CurrentNetLoadRequestList;
    NetLoadSpecialUrlList m_NetLoadSpecialUrlList;
    DataDecodeAgent m_Decoder;
    int m_ImmediateDepth = 0;
    // Processor and the queue it serves, in the order they are made.
    std::vector<std::pair<std::shared_ptr<NetLoaderProcessor>, Queue*>> m_Processors;
};

} // namespace pv
