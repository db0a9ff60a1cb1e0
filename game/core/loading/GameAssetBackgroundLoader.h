#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/io/DataCacheManager.h"

namespace pv {

class AssetbundleCache;

/// Fetches what the player will need soon without holding anything up: the scene bundle of an animated picture
/// opened before its bundle was there, retried every 10 s until it comes; and, one at a time per queue, thumbnails,
/// UI images and picture packages, a failed item going to the back of its queue. Main thread only.
class GameAssetBackgroundLoader : public ComponentSingleton<GameAssetBackgroundLoader> {
public:
    struct NetUIImageLoadInfo {
        std::string imageNameID;
        PicSourceType sType = PicSourceType::Default;
    };
    static constexpr float kBundleRetryWait = 10.0f;
    static constexpr float kImageIconRetryWait = 3.0f;
    static constexpr float kNetUIImageRetryWait = 3.0f;
    static constexpr float kImageDataRetryWait = 5.0f;

    /// Nothing while a bundle is wanted or held.
    void StartLoadAPSceneBundle(const std::string& picNameID);
    void StopLoadAPSceneBundleAndRelease();
    /// An id already queued is not queued again; an empty one is ignored.
    void LoadImageIcon(const std::string& picNameID);
    void LoadNetUIImage(const std::string& imageNameID, PicSourceType sType);
    /// Queued again even when it waits already.
    void LoadImageData(const std::string& picNameID);
    void AddListener_UIImage(engine::Delegate<void(const std::string&)> callback);

    const std::shared_ptr<AssetbundleCache>& APSceneBundleCache() const { return m_APSceneBundleCache; }
    bool IsAPSceneBundleWanted() const { return m_StartAPSceneBundleLoading; }
    std::size_t ImageIconQueueCount() const { return m_ImageIconLoadQueue.size(); }
    std::size_t ImageDataQueueCount() const { return m_ImageDataLoadQueue.size(); }
    std::size_t NetUIImageQueueCount() const { return m_NetUIImageLoadQueue.size(); }

private:
    static engine::Routine AssetBundleLoadProcess(engine::Handle<GameAssetBackgroundLoader> self);
    static engine::Routine ImageIconLoadProcess(const engine::Handle<GameAssetBackgroundLoader>& self);
    static engine::Routine NetUIImageLoadProcess(const engine::Handle<GameAssetBackgroundLoader>& self);
    static engine::Routine ImageDataLoadProcess(const engine::Handle<GameAssetBackgroundLoader>& self);

    std::string m_PicNameID;
    bool m_StartAPSceneBundleLoading = false;
    bool m_IsAPSceneBundleLoading = false;
    std::shared_ptr<AssetbundleCache> m_APSceneBundleCache;

    std::deque<std::string> m_ImageIconLoadQueue;
    bool m_IsImageIconLoading = false;
    std::deque<NetUIImageLoadInfo> m_NetUIImageLoadQueue;
    bool m_IsNetUIImageLoading = false;
    std::deque<std::string> m_ImageDataLoadQueue;
    bool m_IsImageDataLoading = false;

    engine::RoutineHandle m_Coroutine_AssetBundleLoadProcess;
    engine::RoutineHandle m_Coroutine_ImageIconLoadProcess;
    engine::RoutineHandle m_Coroutine_NetUIImageLoadProcess;
    engine::RoutineHandle m_Coroutine_ImageDataLoadProcess;
    engine::DelegateList<void(const std::string&)> act_onUIImageLoadSuccess;
};

} // namespace pv
