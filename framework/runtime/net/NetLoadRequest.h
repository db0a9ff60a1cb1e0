#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpRequest.h"
#include "framework/runtime/net/NetUrl.h"

namespace engine {
class AudioClip;
class Bundle;
class Texture;
} // namespace engine

namespace pv {

/// The priority of a download or a file load; for downloads it also names the queue.
enum class LoadPriority : std::int32_t {
    Normal = 0,
    High = 1,
    Top = 2,
    Independent = 10,
    Independent2 = 11,
    Independent3 = 12,
    Background = 100,
    Background2 = 101,
    Config = 102,
    Immediate2 = 8888,
    Immediate = 9999,
};

/// What is fetched, and which results a success fills.
enum class NetLoadType : std::int32_t {
    Bytes = 0,
    String = 1,
    AudioClip = 2,
    Assetbundle = 3,
    Assetbundle_encoded = 4,
    Get = 5,
    Post = 6,
    Put = 7,
    Delete = 8,
    Texture = 9,
    TextureBundle = 10,
};

enum class LoadFailedReason : std::int32_t {
    Noerror = 0,
    UnknowError = 1,
    Abort = 2,
    Timeout = 3,
    A404Before = 4,
    NoNet = 5
};

/// Seconds allowed from the start of a transfer, and since data last arrived; -1 (or any value of 0 or less) means
/// no limit. Counted in game time, so nothing times out while the game is paused.
struct NetLoadTimeoutInfo {
    std::int32_t timeout_FromStartTime = -1;
    std::int32_t timeout_FromLastReceiveTime = -1;

    static constexpr NetLoadTimeoutInfo None() { return {-1, -1}; }
    static constexpr NetLoadTimeoutInfo FromStartTime(int t) { return {t, -1}; }
    static constexpr NetLoadTimeoutInfo FromLastReceiveTime(int t) { return {-1, t}; }
    static constexpr NetLoadTimeoutInfo FromStartTimeAndLastReceiveTime(int a, int b) { return {a, b}; }
    bool IsNone() const { return timeout_FromStartTime == -1 && timeout_FromLastReceiveTime == -1; }
    bool IsEqual(const NetLoadTimeoutInfo& other) const { return *this == other; }
    bool operator==(const NetLoadTimeoutInfo&) const = default;
};

class NetLoadRequest;
using NetLoadRequestPtr = std::shared_ptr<NetLoadRequest>;

/// Process-wide notifications of finished downloads.
struct NetLoadSuccessArgs {
    float loadTime = 0;
    std::int32_t loadByteCount = 0;
    std::string url;
    std::int32_t cdnIndex = 0;
    bool isUseCDN = false;
};

struct NetLoadFailedArgs {
    enum class FailedType : std::int32_t { LoadFailed = 0, Timeout = 1, Abort = 2 };
    std::string url;
    std::int32_t cdnIndex = 0;
    bool isUseCDN = false;
    FailedType type = FailedType::LoadFailed;
};

struct NetLoadCallbackDefine {
    static inline engine::DelegateList<void(const NetLoadSuccessArgs&)> onNetLoadSuccess;
    static inline engine::DelegateList<void(const NetLoadFailedArgs&)> onNetLoadFailed;
};

/// One download with its callers. Shared by every caller that asked for the same thing (one reference count each)
/// and by the processor that runs it; finished once, unless retried, and then every caller hears of it once.
/// An empty error is success. Main thread only.
class NetLoadRequest : public std::enable_shared_from_this<NetLoadRequest> {
public:
    /// Called with the request, the index of the caller's entry and the caller's id.
    using FinishCallbackDelegate = engine::Delegate<void(const NetLoadRequestPtr&, int, int)>;
    using ProgressCallback = engine::Delegate<void(float)>;

    struct CallbackInfo {
        FinishCallbackDelegate finishCallback;
        ProgressCallback progressCallback;
        int callbackID = -1;
    };

    NetLoadRequest(std::shared_ptr<NetUrl> url, LoadPriority priority, NetLoadType loadType, bool canRetry,
                   bool canAbort, NetLoadTimeoutInfo timeoutInfo = NetLoadTimeoutInfo::None());

    void SetPriority(LoadPriority priority) { m_Priority = priority; }
    void SetTextureNonReadable(bool nonReadable) { m_MarkTextureNonReadable = nonReadable; }
    void SetFormParam(std::optional<engine::HttpForm> form) { m_FormParam = std::move(form); }
    void SetVerifyId(std::optional<std::string> id) { m_VerifyId = std::move(id); }
    void SetGZip(bool gzip) { m_UseGZip = gzip; }
    void SetPutBytes(engine::Bytes bytes) { m_putBytes = std::move(bytes); }
    bool VerifyIdIsQual(const std::optional<std::string>& id) const { return m_VerifyId == id; }
    /// Sent only when the request has the gzip flag.
    void AddHeader(const std::string& key, const std::string& value) { m_send_headDic[key] = value; }
    const std::map<std::string, std::string>& SendHeaders() const { return m_send_headDic; }

    /// Ignored when both are empty, or when an equal entry (both delegates and the id) is listed already.
    void AddCallbackListener(FinishCallbackDelegate onFinish, ProgressCallback onProgress, int callbackID);

    void OnStart();
    /// The per-frame test while the transfer runs: records progress and applies the time-outs.
    void OnTick(float downloadProgress, const NetLoadTimeoutInfo& timeoutInfo);
    void OnProgress(float progress, bool ignoreIfSame);
    void RecordResponseCode(const engine::HttpRequest& request) { m_ResponseCode = request.Status(); }
    void SetResponseHeaders(const engine::HttpHeaders& headers) { m_ResponseHeaders = headers; }
    struct Results {
        engine::Bytes bytes;
        std::shared_ptr<engine::Texture> texture;
        std::string text;
        std::shared_ptr<engine::AudioClip> audio;
        std::shared_ptr<engine::Bundle> bundle;
    };
    /// Ends the request: stores results and outcome, calls every caller (also those added meanwhile), then the
    /// process-wide notifications.
    void OnFinish(Results results, std::string error);

    /// One caller lets go; the last one marks it aborted.
    void Abort();
    /// Stops it for every caller, and its transfer with it.
    void ForceAbortOnLoading();
    void IncreaseReferenceCount() { ++m_ReferenceCount; }
    /// Revives an aborted request for a new caller.
    void Restore();
    /// Back to the fresh state on the next CDN host; callers stay.
    void PrepareRetry();
    void ResetRetryCount() { m_RetryCount = 0; }
    /// The reply carried "is-encryption: true".
    bool IsEncrypt() const;

    const std::shared_ptr<NetUrl>& url() const { return m_Url; }
    LoadPriority priority() const { return m_Priority; }
    NetLoadType loadType() const { return m_LoadType; }
    const NetLoadTimeoutInfo& timeoutInfo() const { return m_TimeoutInfo; }
    bool isDone() const { return m_IsDone; }
    const std::string& error() const { return m_Error; }
    LoadFailedReason faileReason() const { return m_FaileReason; }
    void setFaileReason(LoadFailedReason reason) { m_FaileReason = reason; }
    long long responseCode() const { return m_ResponseCode; }
    bool canAbort() const { return m_CanAbort; }
    bool isAbort() const { return m_IsAbort; }
    bool isTimeout() const { return m_IsTimeout; }
    bool canRetry() const { return m_CanRetry; }
    bool markTextureNonReadable() const { return m_MarkTextureNonReadable; }
    const std::optional<engine::HttpForm>& FormParam() const { return m_FormParam; }
    const engine::Bytes& PutBytes() const { return m_putBytes; }
    bool UseGZip() const { return m_UseGZip; }
    const std::optional<std::string>& VerifyId() const { return m_VerifyId; }
    int retryCount() const { return m_RetryCount; }
    int referenceCount() const { return m_ReferenceCount; }
    const engine::HttpHeaders& RequestHeadersDict() const { return m_ResponseHeaders; }
    const engine::Bytes& bytes() const { return m_Results.bytes; }
    const std::shared_ptr<engine::Texture>& texture() const { return m_Results.texture; }
    const std::shared_ptr<engine::Bundle>& assetbundle() const { return m_Results.bundle; }
    const std::shared_ptr<engine::AudioClip>& audio() const { return m_Results.audio; }
    const std::string& str() const { return m_Results.text; }
    bool IsSuccess() const { return m_IsDone && m_Error.empty(); }
    const std::vector<CallbackInfo>& Callbacks() const { return m_CallbackList; }

    float startTime() const { return m_StartTime; }
    float lastReceiveTime() const { return m_LastReceiveTime; }

    /// The HTTP transfer in flight, or null.
    std::shared_ptr<engine::HttpRequest> request;

private:
    std::shared_ptr<NetUrl> m_Url;
    LoadPriority m_Priority;
    NetLoadType m_LoadType;
    NetLoadTimeoutInfo m_TimeoutInfo;
    bool m_IsDone = false;
    std::string m_Error;
    LoadFailedReason m_FaileReason = LoadFailedReason::Noerror;
    long long m_ResponseCode = 0;
    bool m_CanAbort;
    bool m_IsAbort = false;
    bool m_IsTimeout = false;
    bool m_CanRetry;
    bool m_MarkTextureNonReadable = false;
    std::optional<engine::HttpForm> m_FormParam;
    engine::Bytes m_putBytes;
    std::map<std::string, std::string> m_send_headDic;
    bool m_UseGZip = false;
    std::optional<std::string> m_VerifyId;
    int m_RetryCount = 0;
    engine::HttpHeaders m_ResponseHeaders;
    Results m_Results;
    std::vector<CallbackInfo> m_CallbackList;
    int m_ReferenceCount = 1;
    float m_StartTime = 0;
    float m_RealStartTime = 0;
    float m_EndTime = 0;
    float m_RealEndTime = 0;
    float m_LastReceiveTime = 0;
    float m_LastProgress = 0;
};

/// Waits `waitSeconds` of game time over a request, testing its time-outs each frame; ends early once the request is
/// aborted (a time-out aborts it).
engine::Routine NetLoadFakeDelayWait(NetLoadRequestPtr request, float waitSeconds, NetLoadTimeoutInfo timeoutInfo);

/// URLs that answered 404 in this run, by their path or complete URL.
class NetLoadSpecialUrlList {
public:
    void Add404(const std::string& urlContent) { m_UrlSet_404.insert(urlContent); }
    bool Is404(const std::string& urlContent) const { return m_UrlSet_404.contains(urlContent); }

private:
    std::set<std::string> m_UrlSet_404;
};

} // namespace pv
