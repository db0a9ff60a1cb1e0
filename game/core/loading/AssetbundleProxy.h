#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/runtime/data/DataProxy.h"
#include "framework/runtime/net/NetLoadRequest.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/core/loading/LoadResult.h"
#include "game/core/storage/GamePathDefine.h"

namespace pv {

/// Where an animated picture's bundles come from: the CDN when the recorded digest says the stored copy is stale,
/// else memory, else the stored file, else the CDN unless the caller asked for local only. Every success hands the
/// caller one reference of the cache. Keeps no data of its own. Main thread only.
class AssetbundleProxy : public DataProxy {
public:
    using ProgressCallback = std::function<void(const LoadProgressInfo&)>;
    using FinishCallback = std::function<void(std::shared_ptr<AssetbundleCache>, const LoadResultInfo&, int)>;

    void Load() override { m_isDone = true; }
    void Decode() override { m_isDone = true; }
    void Parse() override { m_isDone = true; }

    void LoadAssetbundle(AssetbundleType bundleType, const std::string& picNameID, LoadPriority priority,
                         AssetbundleLoadType loadType, ProgressCallback onLoadProgress, FinishCallback onFinish,
                         int callbackID);
    void AbortAPSceneAssetbundleLoading(const std::string& picNameID, bool isNet);
    void AbortFADataAssetbundleLoading(const std::string& picNameID, bool isColor);

    /// Whether a bundle type is stored in the byte container.
    static bool IsEncoded(AssetbundleType bundleType);

private:
    void LoadLocal(AssetbundleType bundleType, const std::string& picNameID, const std::string& bundleFileName,
                   LoadPriority priority, ProgressCallback onLoadProgress,
                   std::function<void(std::shared_ptr<AssetbundleCache>, const LoadResultInfo&)> outcome,
                   int callbackID);
    void LoadNet(AssetbundleType bundleType, const std::string& picNameID, const std::string& bundleFileName,
                 LoadPriority priority, ProgressCallback onLoadProgress, FinishCallback onFinish, int callbackID);
};

} // namespace pv
