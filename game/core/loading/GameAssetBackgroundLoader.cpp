/*
 * Keeps background loads going through one routine per kind of work, each started by the first
 * request that needs it and then left running. Requests only change flags or queues, which the
 * routine looks at once per frame while idle. The scene bundle has a state machine of its own,
 * built on a wanted flag, a loading flag and the held cache. The three queues share RunQueue and
 * differ in their fetch call, their retry wait and what happens on success. Load callbacks report
 * back by changing the same flags and queues.
 */
#include "game/core/loading/GameAssetBackgroundLoader.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "game/core/data/DataManager.h"
#include "game/core/loading/AssetbundleCache.h"

namespace pv {

void GameAssetBackgroundLoader::StartLoadAPSceneBundle(const std::string& picNameID) {
    // A request for a different picture is ignored here too; StopLoadAPSceneBundleAndRelease must
    // come first to clear both conditions.
    if (m_StartAPSceneBundleLoading || m_APSceneBundleCache) return;
    m_PicNameID = picNameID;
    m_StartAPSceneBundleLoading = true;
    // Stopping does not end the routine, so a later start usually only sets the flag and the
    // running loop picks it up.
    if (!m_Coroutine_AssetBundleLoadProcess.IsRunning())
        m_Coroutine_AssetBundleLoadProcess =
            StartRoutine(AssetBundleLoadProcess(engine::Handle<GameAssetBackgroundLoader>(this)));
}

void GameAssetBackgroundLoader::StopLoadAPSceneBundleAndRelease() {
    if (m_IsAPSceneBundleLoading) {
        // The abort needs m_PicNameID, so the name is cleared only further down.
        if (auto* gateway = DataManager::InstanceNotAutoCreate())
            gateway->AbortAPSceneAssetbundleLoading(m_PicNameID, true);
        // Clearing this ends the routine's wait and makes a late answer hand its bundle back
        // instead of storing it.
        m_IsAPSceneBundleLoading = false;
    }
    if (m_APSceneBundleCache) {
        m_APSceneBundleCache->Release();
        m_APSceneBundleCache.reset();
    }
    m_PicNameID.clear();
    m_StartAPSceneBundleLoading = false;
}

engine::Routine GameAssetBackgroundLoader::AssetBundleLoadProcess(engine::Handle<GameAssetBackgroundLoader> self) {
    while (self) {
        if (self->m_StartAPSceneBundleLoading && !self->m_IsAPSceneBundleLoading) {
            self->m_IsAPSceneBundleLoading = true;
            // Copied because m_PicNameID may change while the load runs; the callback compares the
            // two to recognise an outdated answer.
            const std::string picNameID = self->m_PicNameID;
            DataManager::Instance().LoadAssetbundle(
                AssetbundleType::APScene, picNameID, LoadPriority::Immediate, AssetbundleLoadType::CheckUpdate, {},
                [self, picNameID](std::shared_ptr<AssetbundleCache> cache, const LoadResultInfo&, int) {
                    // An answer for a bundle no longer wanted (stopped, or another picture) is given back.
                    if (!self || !self->m_IsAPSceneBundleLoading || self->m_PicNameID != picNameID) {
                        if (cache) cache->Release();
                        return;
                    }
                    // A null cache means the load failed: the wanted flag then stays set, and that
                    // is what makes the routine try again.
                    if (cache) {
                        self->m_APSceneBundleCache = std::move(cache);
                        self->m_StartAPSceneBundleLoading = false;
                    }
                    self->m_IsAPSceneBundleLoading = false;
                },
                -1);
            // If the callback has already run inside LoadAssetbundle, the flag is clear and this
            // loop is skipped.
            while (self && self->m_IsAPSceneBundleLoading)
                co_await engine::NextFrame();
            if (!self) co_return;
            // Still wanted after the answer means no bundle came. The wait also delays a request
            // made during it, while a stop during it leaves the loop idle afterwards.
            if (self->m_StartAPSceneBundleLoading) {
                co_await engine::Seconds(kBundleRetryWait);
                continue;
            }
        }
        co_await engine::NextFrame();
    }
}

void GameAssetBackgroundLoader::LoadImageIcon(const std::string& picNameID) {
    if (picNameID.empty()) return;
    // The item being fetched stays at the front until its answer comes, so asking for it again
    // meanwhile adds nothing.
    if (std::find(m_ImageIconLoadQueue.begin(), m_ImageIconLoadQueue.end(), picNameID) == m_ImageIconLoadQueue.end())
        m_ImageIconLoadQueue.push_back(picNameID);
    if (!m_Coroutine_ImageIconLoadProcess.IsRunning())
        m_Coroutine_ImageIconLoadProcess =
            StartRoutine(ImageIconLoadProcess(engine::Handle<GameAssetBackgroundLoader>(this)));
}

void GameAssetBackgroundLoader::LoadNetUIImage(const std::string& imageNameID, PicSourceType sType) {
    if (imageNameID.empty()) return;
    // Only the name is compared, so for an image already waiting the sType of the first request
    // stands.
    const bool queued = std::any_of(m_NetUIImageLoadQueue.begin(), m_NetUIImageLoadQueue.end(),
                                    [&](const NetUIImageLoadInfo& info) { return info.imageNameID == imageNameID; });
    if (!queued) m_NetUIImageLoadQueue.push_back({imageNameID, sType});
    if (!m_Coroutine_NetUIImageLoadProcess.IsRunning())
        m_Coroutine_NetUIImageLoadProcess =
            StartRoutine(NetUIImageLoadProcess(engine::Handle<GameAssetBackgroundLoader>(this)));
}

void GameAssetBackgroundLoader::LoadImageData(const std::string& picNameID) {
    if (picNameID.empty()) return;
    m_ImageDataLoadQueue.push_back(picNameID);
    if (!m_Coroutine_ImageDataLoadProcess.IsRunning())
        m_Coroutine_ImageDataLoadProcess =
            StartRoutine(ImageDataLoadProcess(engine::Handle<GameAssetBackgroundLoader>(this)));
}

void GameAssetBackgroundLoader::AddListener_UIImage(engine::Delegate<void(const std::string&)> callback) {
    act_onUIImageLoadSuccess.Add(std::move(callback));
}

namespace {

/// One queue's routine: the head is fetched; a failure goes to the tail and waits `retryWait` before the next.
template <class Item, class Start, class OnSuccess>
engine::Routine RunQueue(engine::Handle<GameAssetBackgroundLoader> self, std::deque<Item>* queue, bool* loading,
                         float retryWait, Start start, OnSuccess onSuccess) {
    // queue and loading point into the component, so self is tested after each wait before either
    // is touched.
    while (self) {
        if (*loading || queue->empty()) {
            co_await engine::NextFrame();
            continue;
        }
        *loading = true;
        // Shared with the callback, which may outlive this routine's frame.
        auto failed = std::make_shared<bool>(false);
        const Item head = queue->front();
        start(head, [self, queue, loading, failed, head, onSuccess](bool ok) {
            if (!self) return;
            *loading = false;
            // Requests are only ever added at the back, so the front is still the head that was
            // fetched.
            if (!queue->empty()) queue->pop_front();
            if (!ok) {
                // With A and B queued and A failing, the order becomes B, A: B is tried after the
                // wait, then A again. A lone failing item is simply retried after each wait, with
                // no limit on attempts.
                queue->push_back(head);
                *failed = true;
            } else {
                // Runs after the item has left the queue and loading is cleared, so a listener may
                // request the same image again and have it queued.
                onSuccess(head);
            }
        });
        while (self && *loading)
            co_await engine::NextFrame();
        if (!self) co_return;
        // The wait holds up the whole queue, not just the failed item. After a success one frame
        // still passes, so answers given at once cannot keep the loop from yielding.
        if (*failed)
            co_await engine::Seconds(retryWait);
        else
            co_await engine::NextFrame();
    }
}

} // namespace

// Not a coroutine itself: self is read only while the routine is being built, and RunQueue keeps
// its own copy, so a reference to a temporary handle is enough. With a co_await in this body, that
// reference could dangle.
engine::Routine GameAssetBackgroundLoader::ImageIconLoadProcess(const engine::Handle<GameAssetBackgroundLoader>& self) {
    return RunQueue(
        self, &self->m_ImageIconLoadQueue, &self->m_IsImageIconLoading, kImageIconRetryWait,
        [](const std::string& id, std::function<void(bool)> done) {
            DataManager::Instance().LoadImageIconFromNetInBackground(id, std::move(done));
        },
        [](const std::string&) {});
}

engine::Routine
GameAssetBackgroundLoader::NetUIImageLoadProcess(const engine::Handle<GameAssetBackgroundLoader>& self) {
    return RunQueue(
        self, &self->m_NetUIImageLoadQueue, &self->m_IsNetUIImageLoading, kNetUIImageRetryWait,
        [](const NetUIImageLoadInfo& info, std::function<void(bool)> done) {
            DataManager::Instance().LoadNetUIImageFromNetInBackground(info.imageNameID, info.sType, std::move(done));
        },
        [self](const NetUIImageLoadInfo& info) {
            // Listeners hear of successes only; a failed image is reported once a later attempt
            // succeeds.
            if (self) self->act_onUIImageLoadSuccess.Invoke(info.imageNameID);
        });
}

engine::Routine GameAssetBackgroundLoader::ImageDataLoadProcess(const engine::Handle<GameAssetBackgroundLoader>& self) {
    return RunQueue(
        self, &self->m_ImageDataLoadQueue, &self->m_IsImageDataLoading, kImageDataRetryWait,
        [](const std::string& id, std::function<void(bool)> done) {
            DataManager::Instance().LoadImageDataFromNetInBackground(id, std::move(done));
        },
        [](const std::string&) {});
}

} // namespace pv
