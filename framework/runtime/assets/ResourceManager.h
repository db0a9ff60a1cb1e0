#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "framework/runtime/assets/AssetPackageLoader.h"
#include "framework/runtime/core/Singleton.h"

namespace engine {
class Resources;
}

namespace pv {

/// The cache key of a packaged asset: its address and its package.
struct ResourceVertifyInfo {
    std::string path;
    GameAssetPackage gamePackage = GameAssetPackage::DefaultPackage;
    bool operator==(const ResourceVertifyInfo&) const = default;
};

struct ResourceVertifyInfoComparer {
    std::size_t operator()(const ResourceVertifyInfo& key) const {
        return std::hash<std::string>{}(key.path) ^ static_cast<std::size_t>(key.gamePackage);
    }
};

/// Loads packaged assets synchronously by address and package and keeps each in memory until it is released.
/// Main thread only.
class ResourceManager : public ComponentSingleton<ResourceManager> {
public:
    /// The asset, from memory or its package; none (and a log line) when it is missing, of another type, or its
    /// package is not ready.
    template <class T>
    std::shared_ptr<T> LoadSync(const std::string& path, GameAssetPackage gamePackage);
    /// Forgets the asset and gives its package handle back; nothing for a key never loaded.
    void Release_Ab(const std::string& path, GameAssetPackage gamePackage) { Release_Ab({path, gamePackage}); }
    void Release_Ab(const ResourceVertifyInfo& key);
    /// Packaged assets load synchronously only: this starts nothing and calls neither callback.
    void LoadAsync(const ResourceVertifyInfo& key, const std::function<void(std::shared_ptr<PackageAsset>)>& onFinish,
                   const std::function<void(float)>& onProgress) {}
    /// From the built-in resources folder, not cached; none for an empty path or a missing file.
    std::shared_ptr<TextAsset> LoadSync_Res(const std::string& path);
    static void SetResources(std::shared_ptr<const engine::Resources> resources);

    std::size_t CachedCount() const { return m_assetsDataCacheDic.size(); }

private:
    std::unordered_map<ResourceVertifyInfo, std::shared_ptr<PackageAsset>, ResourceVertifyInfoComparer>
        m_assetsDataCacheDic;
    std::unordered_map<ResourceVertifyInfo, std::shared_ptr<AssetPackageResult_Base>, ResourceVertifyInfoComparer>
        m_assetAbCacheDic;
    static inline std::shared_ptr<const engine::Resources> s_Resources;
};

template <class T>
std::shared_ptr<T> ResourceManager::LoadSync(const std::string& path, GameAssetPackage gamePackage) {
    const ResourceVertifyInfo key{path, gamePackage};
    if (auto cached = m_assetsDataCacheDic.find(key); cached != m_assetsDataCacheDic.end()) {
        if (cached->second) {
            engine::Log::Info("从 [缓存] 加载资源: {} {}", path, static_cast<int>(gamePackage));
            return std::dynamic_pointer_cast<T>(cached->second);
        }
        m_assetsDataCacheDic.erase(cached);
    }
    std::shared_ptr<T> object;
    auto result = AssetPackageLoader::Instance().LoadPackageAssetSync<T>(gamePackage, path, false);
    if (result && result->Object) {
        object = result->Object;
        if (!m_assetAbCacheDic.try_emplace(key, result).second) result->ReleaseData();
    }
    if (!object) {
        engine::Log::Info("资源加载失败: {} {}", path, static_cast<int>(gamePackage));
        return nullptr;
    }
    engine::Log::Info("从 [Ab包] 加载资源: {} {}", path, static_cast<int>(gamePackage));
    m_assetsDataCacheDic[key] = object;
    return object;
}

} // namespace pv
