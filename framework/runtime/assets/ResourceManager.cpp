/*
 * Gives packaged assets back and reads text from the built-in resources, whose source is static
 * and has to be set before such a load finds anything.
 */
#include "framework/runtime/assets/ResourceManager.h"

#include "engine/assets/Resources.h"

namespace pv {

void ResourceManager::Release_Ab(const ResourceVertifyInfo& key) {
    m_assetsDataCacheDic.erase(key);
    auto held = m_assetAbCacheDic.find(key);
    if (held == m_assetAbCacheDic.end()) return;
    engine::Log::Info("释放资源: {} {}", key.path, static_cast<int>(key.gamePackage));
    // The entry leaves the map before ReleaseData runs, so the map does not list a result that is
    // being released.
    auto result = std::move(held->second);
    m_assetAbCacheDic.erase(held);
    if (result) result->ReleaseData();
}

std::shared_ptr<TextAsset> ResourceManager::LoadSync_Res(const std::string& path) {
    if (path.empty()) return nullptr;
    auto text = s_Resources ? s_Resources->LoadText(path) : std::nullopt;
    if (!text) {
        engine::Log::Info("资源加载失败: {}", path);
        return nullptr;
    }
    engine::Log::Info("从 [Resources] 加载资源: {}", path);
    auto asset = std::make_shared<TextAsset>();
    asset->address = path;
    asset->kind = engine::AssetKind::Text;
    asset->text = std::move(*text);
    // The bytes repeat the text for callers that read the asset in its raw form.
    asset->bytes.assign(asset->text.begin(), asset->text.end());
    return asset;
}

void ResourceManager::SetResources(std::shared_ptr<const engine::Resources> resources) {
    s_Resources = std::move(resources);
}

} // namespace pv
