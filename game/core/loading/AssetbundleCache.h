#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/runtime/assets/AssetPackageManager.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/io/FileLoader.h"

namespace engine {
class Bundle;
}

namespace pv {

/// One loaded asset bundle with its count of holders and the assets already loaded from it. When the count drops
/// to 0, the bundle is due for release more than 2 s of game time later, unless retained again; an asset load that
/// still runs keeps it. Main thread only.
class AssetbundleCache : public std::enable_shared_from_this<AssetbundleCache> {
public:
    static constexpr float kReleaseDelay = 2.0f;

    explicit AssetbundleCache(std::shared_ptr<engine::Bundle> bundle) : m_Bundle(std::move(bundle)) {}

    void Retain();
    void Release();
    void Tick();
    /// Forgets the assets and unloads the bundle.
    void Destroy();
    const std::shared_ptr<engine::Bundle>& GetBundle() const { return m_Bundle; }
    /// Empty when the bundle is gone.
    std::string GetBundleName() const;
    /// Read once and kept; none when the bundle is gone.
    std::optional<std::vector<std::string>> GetAllAssetNames();

    template <class T>
    std::shared_ptr<T> LoadAssetSync(const std::string& name) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name));
    }
    /// Runs on the shared routine host; the callback gets the asset, or none when it is missing, of another type
    /// or the bundle is gone.
    template <class T>
    void LoadAssetAsync(const std::string& name, std::function<void(std::shared_ptr<T>)> onFinish) {
        LoadAssetAsyncAny(name, [onFinish = std::move(onFinish)](const std::shared_ptr<PackageAsset>& asset) {
            if (onFinish) onFinish(std::dynamic_pointer_cast<T>(asset));
        });
    }

    int referenceCount() const { return m_ReferenceCount; }
    int asyncLoadAssetsRequestCount() const { return m_AsyncLoadAssetsRequestCount; }
    bool shouldRelease() const { return m_ReleaseFlag && m_AsyncLoadAssetsRequestCount == 0; }
    /// Released at once while asset loads still ran: the cache goes as soon as the last of them has answered,
    /// unless it is retained before.
    bool destroyWhenLoadsEnd() const { return m_DestroyWhenLoadsEnd; }

private:
    std::shared_ptr<PackageAsset> LoadAsset(const std::string& name);
    void LoadAssetAsyncAny(const std::string& name, std::function<void(std::shared_ptr<PackageAsset>)> onFinish);

    friend class AssetbundleCacheManager;

    std::shared_ptr<engine::Bundle> m_Bundle;
    int m_ReferenceCount = 0;
    bool m_DestroyWhenLoadsEnd = false;
    bool m_CheckRelease = false;
    float m_StartCheckTime = 0;
    bool m_ReleaseFlag = false;
    std::optional<std::vector<std::string>> m_AllAssetNames;
    int m_AsyncLoadAssetsRequestCount = 0;
    std::map<std::string, std::shared_ptr<PackageAsset>> m_AssetCacheDic;
};

/// The loaded bundles by lower-cased file name. Every second, caches due for release whose asset loads have ended are
/// destroyed. Main thread only.
class AssetbundleCacheManager : public ComponentSingleton<AssetbundleCacheManager> {
public:
    std::shared_ptr<AssetbundleCache> GetBundleCache(const std::string& bundleName) const;
    std::shared_ptr<AssetbundleCache> GetBundleCache(const engine::Bundle* bundle) const;
    /// The existing cache of that name, or a new one (count 0); none without a bundle.
    std::shared_ptr<AssetbundleCache> CacheBundle(const std::string& bundleFileName,
                                                  std::shared_ptr<engine::Bundle> bundle, bool replaceIfExist);
    /// Releases once and destroys the cache when no holder is left, or, while asset loads from it still run, as
    /// soon as they have answered; false when the bundle has no cache.
    bool ReleaseBundleImmediate(const engine::Bundle* bundle);
    std::size_t Count() const { return m_BundleCacheDic.size(); }

protected:
    void OnInit() override;

private:
    friend class AssetbundleCache;

    static engine::Routine TickCaches(engine::Handle<AssetbundleCacheManager> self);
    static std::string Lower(std::string text);
    /// Takes this cache, and no other under its name, out of the list and destroys it.
    void DestroyCache(const std::shared_ptr<AssetbundleCache>& cache);

    std::map<std::string, std::shared_ptr<AssetbundleCache>> m_BundleCacheDic;
};

/// A stored bundle file being read: the file-load request with the bundle it made.
class BundleLoadRequest : public FileLoadRequest {
public:
    BundleLoadRequest(std::string srcPath, FilePathType pathType, LoadPriority priority, bool isEncoded)
        : FileLoadRequest(std::move(srcPath), pathType, priority), m_IsBytesEncoded(isEncoded) {}
    const std::shared_ptr<engine::Bundle>& assetbundle() const { return m_Assetbundle; }
    bool isBytesEncoded() const { return m_IsBytesEncoded; }
    std::shared_ptr<engine::Bundle> m_Assetbundle;

private:
    bool m_IsBytesEncoded;
};
using BundleLoadRequestPtr = std::shared_ptr<BundleLoadRequest>;

/// Loads stored bundle files one at a time, by priority; requests for one file are merged. The finish callbacks get
/// the request (as its file-load base) and their id. Main thread only.
class BundleLoader : public ComponentSingleton<BundleLoader> {
public:
    BundleLoadRequestPtr LoadAssetbundle(const std::string& path, FilePathType pathType, LoadPriority priority,
                                         bool isEncoded, FileLoadRequest::FinishCallback onFinish,
                                         FileLoadRequest::ProgressCallback onProgress, int callbackID);
    /// The first waiting request for the path loses one holder; the one being read is not searched.
    void AbortLoadRequest(const std::string& srcPath);
    std::size_t QueuedCount() const { return m_AssetbundleLoadQueue.Count(); }

protected:
    void OnInit() override;

private:
    static engine::Routine LoadRoutine(engine::Handle<BundleLoader> self);
    static std::string LocalPath(const std::string& filePath);

    CustomQueue<BundleLoadRequestPtr> m_AssetbundleLoadQueue;
    std::vector<BundleLoadRequestPtr> m_CurrentAssetbundleLoadRequestList;
};

} // namespace pv
