/*
 * Carries one download through its life: a processor starts it, ticks it each frame and finishes
 * it, or resets it for another attempt. Time-outs and callers letting go both end in the abort
 * flag, which the processor polls; a separate flag tells the two apart. The outcome arrives as an
 * error text, from which finishing derives the failure reason before it calls the listeners and
 * then the process-wide delegates. Two clocks are read: game time drives the time-outs, real time
 * the reported load duration.
 */
#include "framework/runtime/net/NetLoadRequest.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace pv {

NetLoadRequest::NetLoadRequest(std::shared_ptr<NetUrl> url, LoadPriority priority, NetLoadType loadType, bool canRetry,
                               bool canAbort, NetLoadTimeoutInfo timeoutInfo)
    : m_Url(std::move(url)), m_Priority(priority), m_LoadType(loadType), m_TimeoutInfo(timeoutInfo),
      m_CanAbort(canAbort), m_CanRetry(canRetry) {}

void NetLoadRequest::AddCallbackListener(FinishCallbackDelegate onFinish, ProgressCallback onProgress, int callbackID) {
    if (!onFinish && !onProgress) return;
    const bool listed = std::any_of(m_CallbackList.begin(), m_CallbackList.end(), [&](const CallbackInfo& info) {
        return info.finishCallback == onFinish && info.progressCallback == onProgress && info.callbackID == callbackID;
    });
    if (!listed) m_CallbackList.push_back({std::move(onFinish), std::move(onProgress), callbackID});
}

void NetLoadRequest::OnStart() {
    m_StartTime = engine::Time::time();
    m_LastReceiveTime = m_StartTime;
    m_RealStartTime = engine::Time::realtimeSinceStartup();
    m_LastProgress = 0;
}

void NetLoadRequest::OnTick(float downloadProgress, const NetLoadTimeoutInfo& timeoutInfo) {
    if (m_IsAbort || m_IsDone) return;
    const float now = engine::Time::time();
    // Compared before the old value is overwritten. Progress that stays at 0.3 leaves
    // m_LastReceiveTime alone, so the receive limit keeps running.
    const bool progressed = downloadProgress > m_LastProgress;
    m_LastProgress = downloadProgress;
    if (progressed) m_LastReceiveTime = now;
    if (!timeoutInfo.IsNone()) {
        const bool fromStart = timeoutInfo.timeout_FromStartTime > 0 &&
                               now - m_StartTime > static_cast<float>(timeoutInfo.timeout_FromStartTime);
        const bool fromReceive = timeoutInfo.timeout_FromLastReceiveTime > 0 &&
                                 now - m_LastReceiveTime > static_cast<float>(timeoutInfo.timeout_FromLastReceiveTime);
        if (fromStart || fromReceive) {
            // A time-out ends the request for every caller, whatever the count. It sets m_IsAbort
            // too, so code that tells the causes apart must test m_IsTimeout first.
            m_ReferenceCount = 0;
            m_IsAbort = true;
            m_IsTimeout = true;
            if (auto transfer = std::exchange(request, nullptr)) transfer->Abort();
            return;
        }
    }
    if (progressed) OnProgress(downloadProgress, false);
}

void NetLoadRequest::OnProgress(float progress, bool ignoreIfSame) {
    // The tolerance is relative: going from 0.5 to 1 differs by 0.5 and is reported, while a
    // second 1 after 1 is dropped.
    if (ignoreIfSame &&
        std::abs(progress - m_LastProgress) <= 1e-6f * std::max(std::abs(progress), std::abs(m_LastProgress)))
        return;
    // Indexed, with the delegate copied out, because a callback may add a listener and make the
    // vector reallocate.
    for (std::size_t i = 0; i < m_CallbackList.size(); ++i) {
        const ProgressCallback callback = m_CallbackList[i].progressCallback;
        if (callback) callback(progress);
    }
}

void NetLoadRequest::OnFinish(Results results, std::string error) {
    m_EndTime = engine::Time::time();
    m_RealEndTime = engine::Time::realtimeSinceStartup();
    m_Results = std::move(results);
    m_Error = std::move(error);
    // Set before the callbacks run, so that IsSuccess already gives the final answer inside them.
    m_IsDone = true;
    if (m_Error.empty()) {
        OnProgress(1, true);
        m_FaileReason = LoadFailedReason::Noerror;
    } else if (m_Error == NetUrlDefine::AbortStrByEditor || m_Error == NetUrlDefine::AbortStr) {
        m_FaileReason = LoadFailedReason::Abort;
    } else if (m_Error == NetUrlDefine::a404Before) {
        m_FaileReason = LoadFailedReason::A404Before;
    } else if (m_Error == NetUrlDefine::RequestTimeOutStr) {
        m_FaileReason = LoadFailedReason::Timeout;
    } else if (m_Error == NetUrlDefine::NetError) {
        m_FaileReason = LoadFailedReason::NoNet;
    } else {
        m_FaileReason = LoadFailedReason::UnknowError;
    }

    // Keep the request alive through its callbacks, which may drop the last outside reference.
    const NetLoadRequestPtr self = shared_from_this();
    for (std::size_t i = 0; i < m_CallbackList.size(); ++i) {
        const CallbackInfo info = m_CallbackList[i];
        if (info.finishCallback) info.finishCallback(self, static_cast<int>(i), info.callbackID);
    }

    const std::string currentUrl = m_Url ? m_Url->GetCurrentUrl() : std::string();
    const int cdnIndex = m_Url ? m_Url->GetCurrentCDNIndex() : 0;
    const bool useCdn = m_Url && m_Url->isUseCDN();
    using FailedType = NetLoadFailedArgs::FailedType;
    // Aborts come first; otherwise the body decides, since the processor empties the results of a
    // failed transfer.
    if (m_IsAbort) {
        if (!NetLoadCallbackDefine::onNetLoadFailed.Empty())
            NetLoadCallbackDefine::onNetLoadFailed(
                {currentUrl, cdnIndex, useCdn, m_IsTimeout ? FailedType::Timeout : FailedType::Abort});
    } else if (!m_Results.bytes.empty()) {
        if (!NetLoadCallbackDefine::onNetLoadSuccess.Empty())
            NetLoadCallbackDefine::onNetLoadSuccess({m_RealEndTime - m_RealStartTime,
                                                     static_cast<std::int32_t>(m_Results.bytes.size()), currentUrl,
                                                     cdnIndex, useCdn});
    } else if (!NetLoadCallbackDefine::onNetLoadFailed.Empty()) {
        NetLoadCallbackDefine::onNetLoadFailed({currentUrl, cdnIndex, useCdn, FailedType::LoadFailed});
    }
}

void NetLoadRequest::Abort() {
    // With two callers the first call takes the count from 2 to 1 and the download goes on; the
    // second takes it to 0. The transfer is not stopped here: the processor acts on the flag when
    // it next looks.
    if (--m_ReferenceCount <= 0) {
        m_ReferenceCount = 0;
        m_IsAbort = true;
    }
}

void NetLoadRequest::ForceAbortOnLoading() {
    m_ReferenceCount = 0;
    m_IsAbort = true;
    if (auto transfer = std::exchange(request, nullptr)) transfer->Abort();
}

void NetLoadRequest::Restore() {
    m_IsAbort = false;
    if (m_ReferenceCount <= 0) m_ReferenceCount = 1;
}

void NetLoadRequest::PrepareRetry() {
    m_ReferenceCount = 1;
    // The abort mark left by a time-out has to go, or the next attempt would be finished as
    // aborted before it is sent.
    m_IsAbort = false;
    m_IsTimeout = false;
    m_IsDone = false;
    m_Error.clear();
    m_Results = {};
    m_StartTime = m_RealStartTime = m_EndTime = m_RealEndTime = m_LastReceiveTime = 0;
    m_LastProgress = 0;
    ++m_RetryCount;
    if (m_Url) m_Url->ChangeCDN();
    m_ResponseHeaders.Clear();
}

bool NetLoadRequest::IsEncrypt() const {
    const std::string* value = m_ResponseHeaders.Find("is-encryption");
    return value && *value == "true";
}

engine::Routine NetLoadFakeDelayWait(NetLoadRequestPtr request, float waitSeconds, NetLoadTimeoutInfo timeoutInfo) {
    // The frame time is added before the test, so a wait of 0 returns without giving up a frame.
    // The constant progress of 0 never counts as received data, so the receive limit runs on as
    // well.
    for (float timer = 0;;) {
        timer += engine::Time::deltaTime();
        if (request->isAbort() || timer >= waitSeconds) co_return;
        request->OnTick(0, timeoutInfo);
        co_await engine::NextFrame();
    }
}

} // namespace pv
