/*
 * Finds a picture's bundle in memory, then on disk, then on the network, and answers with a cache
 * that is already retained for the caller, who owes one release for each success. With an update
 * check, a file the catalogue reports as changed goes straight to the network. A download must
 * match the catalogue's digest before it is cached, and is then written to disk for later local
 * loads. Results and progress both carry a flag that tells the network from the local route. The
 * abort methods rebuild the same paths and addresses to find the requests to cancel.
 */
#include "game/core/loading/AssetbundleProxy.h"

#include <filesystem>

#include "engine/assets/Bundle.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "framework/runtime/io/FileWriter.h"
#include "framework/runtime/net/NetLoader.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/loading/Md5Records.h"
#include "game/core/net/GameNetUrlDefine.h"
#include "game/core/util/GameUtil.h"

namespace pv {

namespace {

// Null when there is no data manager or it has no such data. The manager is not created just for
// this question.
MD5ConfigDataProxy* MD5Proxy() {
    auto* registry = DataManager::InstanceNotAutoCreate();
    return registry ? registry->GetData<MD5ConfigDataProxy>() : nullptr;
}

} // namespace

// Scene bundles follow one constant and all other types the frame data's. Both the local and the
// network route ask here, so a type is treated alike on either.
bool AssetbundleProxy::IsEncoded(AssetbundleType bundleType) {
    return bundleType == AssetbundleType::APScene ? GameConst::kAPSceneAssetbundleEncoded
                                                  : GameConst::kFAFrameAnimDataAssetbundleEncoded;
}

void AssetbundleProxy::LoadAssetbundle(AssetbundleType bundleType, const std::string& picNameID, LoadPriority priority,
                                       AssetbundleLoadType loadType, ProgressCallback onLoadProgress,
                                       FinishCallback onFinish, int callbackID) {
    const std::string bundleFileName = GamePathDefine::GetAssetbundleFileName(bundleType, picNameID);
    // Memory and disk are passed over only when the catalogue data is there and reports an update.
    // Without that data the check falls through to the ordinary search.
    if (loadType == AssetbundleLoadType::CheckUpdate) {
        MD5ConfigDataProxy* md5 = MD5Proxy();
        if (md5 && md5->CheckAssetbundleUpdate(bundleFileName)) {
            LoadNet(bundleType, picNameID, bundleFileName, priority, std::move(onLoadProgress), std::move(onFinish),
                    callbackID);
            return;
        }
    }
    // Answered within this call: `onFinish` runs before LoadAssetbundle returns, so the caller's
    // state must be ready beforehand. The cache is retained first, which also cancels a release
    // that was pending.
    if (auto cache = AssetbundleCacheManager::Instance().GetBundleCache(bundleFileName)) {
        cache->Retain();
        if (onLoadProgress) {
            // Listeners see the same sequence as for a real load: a start report at 0, then the
            // finished value 1.
            onLoadProgress({false, true, 0});
            onLoadProgress({false, false, 1});
        }
        if (onFinish) onFinish(cache, {false, LoadResultType::Success}, callbackID);
        return;
    }
    auto self = this;
    // The progress callback is passed as a copy, because the network stage may need it again after
    // the local one has failed.
    LoadLocal(
        bundleType, picNameID, bundleFileName, priority, onLoadProgress,
        [self, bundleType, picNameID, bundleFileName, priority, loadType, onLoadProgress, onFinish,
         callbackID](std::shared_ptr<AssetbundleCache> cache, const LoadResultInfo& info) {
            // A found cache ends the search, and so does a local-only request, whose failure is
            // passed on as it is. Otherwise the outcome of the local stage is dropped and the
            // caller hears only that of the network.
            if (cache || loadType == AssetbundleLoadType::LocalOnly) {
                if (onFinish) onFinish(std::move(cache), info, callbackID);
                return;
            }
            self->LoadNet(bundleType, picNameID, bundleFileName, priority, onLoadProgress, onFinish, callbackID);
        },
        callbackID);
}

void AssetbundleProxy::LoadLocal(AssetbundleType bundleType, const std::string& picNameID,
                                 const std::string& bundleFileName, LoadPriority priority,
                                 ProgressCallback onLoadProgress,
                                 std::function<void(std::shared_ptr<AssetbundleCache>, const LoadResultInfo&)> outcome,
                                 int callbackID) {
    const std::string path = GamePathDefine::GetDownloadedAssetbundlePath(bundleType, bundleFileName);
    std::error_code failure;
    // With the error code argument the test does not throw; a path that cannot be queried counts
    // as missing. No start of progress is reported then, since no local load begins.
    if (path.empty() || !std::filesystem::is_regular_file(path, failure)) {
        outcome(nullptr, {false, LoadResultType::Failed});
        return;
    }
    if (onLoadProgress) onLoadProgress({false, true, 0});
    const bool encoded = IsEncoded(bundleType);
    // Stays empty when nobody listens, so the wrapper never calls an empty function.
    FileLoadRequest::ProgressCallback progress;
    if (onLoadProgress)
        progress = [onLoadProgress = std::move(onLoadProgress)](float value) { onLoadProgress({false, false, value}); };
    // An encoded file takes the `www_` path type, which goes with the flag that makes the loader
    // read and decode the whole file; a plain one is opened as a stream.
    BundleLoader::Instance().LoadAssetbundle(
        path, encoded ? FilePathType::www_Persistent_full : FilePathType::Persistent_full, priority, encoded,
        FileLoadRequest::FinishCallback([bundleType, picNameID, bundleFileName, path,
                                         outcome = std::move(outcome)](const FileLoadRequestPtr& request, int) {
            // The static cast holds because BundleLoader creates nothing but BundleLoadRequest
            // objects.
            auto bundleRequest = std::static_pointer_cast<BundleLoadRequest>(request);
            if (request->error()) {
                engine::Log::Warning("AssetbundleProxy: _DoLoadAssetbundle_Local(): FileLoad error! bundleType = {}, "
                                     "picNameID = {}, bundleFileName = {}, filePath = {}, error = {}",
                                     engine::EnumName(bundleType), picNameID, bundleFileName, path, *request->error());
                // An abort gets its own result, so that it can be told from a file that could not
                // be read or opened.
                outcome(nullptr, {false, request->isAbort() ? LoadResultType::Failed_LocalLoadingAbort
                                                            : LoadResultType::Failed});
                return;
            }
            const auto& bundle = bundleRequest->assetbundle();
            if (!bundle) {
                outcome(nullptr, {false, LoadResultType::Failed});
                return;
            }
            // A differing name is only logged. The cache is stored under the requested file name,
            // so later lookups find it whatever the bundle calls itself.
            if (bundle->Name() != bundleFileName)
                engine::Log::Error("AssetbundleProxy: _DoLoadAssetbundle_Local(): assetbundle.name != bundleFileName, "
                                   "picNameID = {}, bundleFileName = {}, bundle.name = {}",
                                   picNameID, bundleFileName, bundle->Name());
            // Merged requests each come through here with the same bundle: the first creates the
            // cache and brings it to 1 holder, the second finds that cache with the same bundle
            // and brings it to 2, and nothing is unloaded.
            auto cache = AssetbundleCacheManager::Instance().CacheBundle(bundleFileName, bundle, false);
            // A copy loaded while another was cached is let go at once.
            if (cache->GetBundle() != bundle) bundle->Unload();
            // A new cache starts with no holders, so it is retained before the outcome is passed
            // on; the receiver takes over this hold.
            cache->Retain();
            outcome(cache, {false, LoadResultType::Success});
        }),
        std::move(progress), callbackID);
}

void AssetbundleProxy::LoadNet(AssetbundleType bundleType, const std::string& picNameID,
                               const std::string& bundleFileName, LoadPriority priority,
                               ProgressCallback onLoadProgress, FinishCallback onFinish, int callbackID) {
    // The first flag marks the network route and the second the start of a stage. After a failed
    // local load the listener therefore sees progress begin again at 0.
    if (onLoadProgress) onLoadProgress({true, true, 0});
    NetLoader::ProgressCallback progress;
    if (onLoadProgress)
        progress = [onLoadProgress = std::move(onLoadProgress)](float value) { onLoadProgress({true, false, value}); };
    auto url = GameNetUrlDefine::GetAssetbundleUrl(bundleType, picNameID);
    if (!url) {
        // Without an address there is nothing to wait for.
        if (onFinish) onFinish(nullptr, {true, LoadResultType::Failed}, callbackID);
        return;
    }
    // The finish callback runs later, so it takes the names and `onFinish` by value and does not
    // use this proxy object.
    NetLoader::Instance().LoadAssetbundle(
        url, priority, IsEncoded(bundleType), NetLoadTimeoutInfo::None(),
        NetLoader::FinishCallback([bundleType, picNameID, bundleFileName, onFinish](const NetLoadRequestPtr& request,
                                                                                    int index, int id) {
            // Captures by reference, which holds only because it is called within this callback
            // and not stored.
            auto finish = [&](std::shared_ptr<AssetbundleCache> cache, LoadResultType result) {
                if (onFinish) onFinish(std::move(cache), {true, result}, id);
            };
            if (!request->error().empty()) {
                // An abort was asked for, so it is not logged as an error.
                if (!request->isAbort())
                    engine::Log::Warning("AssetbundleProxy: _DoLoadAssetbundle_Net(): NetLoad error! bundleType = {}, "
                                         "picNameID = {}, bundleFileName = {} url = {}, error = {}",
                                         engine::EnumName(bundleType), picNameID, bundleFileName,
                                         request->url() ? request->url()->GetCurrentUrl() : std::string(),
                                         request->error());
                // The timeout is tested first: a request that is both timed out and aborted
                // reports the timeout.
                finish(nullptr, request->isTimeout() ? LoadResultType::Failed_NetLoadingTimeout
                                : request->isAbort() ? LoadResultType::Failed_NetLoadingAbort
                                                     : LoadResultType::Failed);
                return;
            }
            const auto& bundle = request->assetbundle();
            // Both are needed: the bundle for use now, the raw bytes for the digest and for the
            // copy on disk.
            if (request->bytes().empty() || !bundle) {
                finish(nullptr, LoadResultType::Failed);
                return;
            }
            auto& manager = AssetbundleCacheManager::Instance();
            // Only the call with index 0 checks, caches and stores the download. The others look
            // up the cache by name and add their own hold, so one download is not verified and
            // written several times; if no cache is there, they fail.
            if (index != 0) {
                auto cache = manager.GetBundleCache(bundleFileName);
                if (cache) cache->Retain();
                finish(cache, cache ? LoadResultType::Success : LoadResultType::Failed);
                return;
            }
            if (bundle->Name() != bundleFileName)
                engine::Log::Error("AssetbundleProxy: _DoLoadAssetbundle_Net(): assetbundle.name != bundleFileName, "
                                   "picNameID = {}, bundleFileName = {}, bundle.name = {}",
                                   picNameID, bundleFileName, bundle->Name());
            // Stands before the cache, the record and the file write, so bytes that do not match
            // reach none of the three.
            if (!Md5Records::MatchesCatalogueBundle(MD5Proxy(), bundleFileName, request->bytes())) {
                engine::Log::Warning("AssetbundleProxy: {} does not match the catalogue's digest", bundleFileName);
                finish(nullptr, LoadResultType::Failed);
                return;
            }
            // CacheBundle returns the existing cache if there is one. The downloaded copy is then
            // a second bundle that nobody would hold, so it is unloaded.
            auto cache = manager.CacheBundle(bundleFileName, bundle, false);
            if (cache->GetBundle() != bundle) bundle->Unload();
            cache->Retain();
            const std::string path = GamePathDefine::GetDownloadedAssetbundlePath(bundleType, bundleFileName);
            // Recorded now and taken back unless exactly these bytes reach the disk, so a failed write is fetched
            // again rather than trusted.
            Md5Records::Undo undo = Md5Records::RecordAssetbundle(MD5Proxy(), bundleFileName, request->bytes());
            // Without a path nothing will be written, so the record is taken back at once. The
            // bundle itself can still be used from memory.
            if (path.empty()) {
                undo();
            } else {
                // The write ends after this function has returned, so its callback carries its own
                // copies of the path and the undo.
                FileWriter::Instance().WriteFile(
                    path, request->bytes(), false,
                    FileWriteCallback([path, undo](const std::shared_ptr<FileWriteRequest>& written) {
                        // Reads the file back and compares the full contents, which covers a
                        // missing, short or altered file alike: if 600 of 1000 bytes arrived, the
                        // two differ and the record is undone.
                        auto stored = engine::ReadFile(path);
                        if (!stored || *stored != written->bytes()) undo();
                    }));
            }
            // Reported without waiting for the file write, whose outcome affects only the record
            // and later loads, not the cache handed over here.
            finish(cache, LoadResultType::Success);
        }),
        std::move(progress), callbackID);
}

void AssetbundleProxy::AbortAPSceneAssetbundleLoading(const std::string& picNameID, bool isNet) {
    if (picNameID.empty()) return;
    const std::string bundleFileName = GamePathDefine::GetAssetbundleFileName(AssetbundleType::APScene, picNameID);
    // Only the chosen route is aborted; a request for the same picture on the other route goes on.
    if (isNet) {
        // A loader that was never created has nothing to abort, so none is created here.
        if (auto* loader = NetLoader::InstanceNotAutoCreate())
            if (auto url = GameNetUrlDefine::GetAssetbundleUrl(AssetbundleType::APScene, picNameID))
                loader->AbortNetLoadRequest(url);
        return;
    }
    // The path is built as LoadLocal builds it, because the loader finds the request by comparing
    // that very string. Only a waiting request is found; one being read runs to its end.
    if (auto* loader = BundleLoader::InstanceNotAutoCreate())
        loader->AbortLoadRequest(
            GamePathDefine::GetDownloadedAssetbundlePath(AssetbundleType::APScene, bundleFileName));
}

void AssetbundleProxy::AbortFADataAssetbundleLoading(const std::string& picNameID, bool isColor) {
    if (picNameID.empty()) return;
    // Line and coloured frames are separate bundles, so aborting one leaves a load of the other
    // alone.
    const AssetbundleType type = isColor ? AssetbundleType::FAData_Color : AssetbundleType::FAData_Line;
    const std::string bundleFileName = GamePathDefine::GetAssetbundleFileName(type, picNameID);
    // The caller does not say which stage the load has reached, so the local queue and the network
    // are both asked to abort.
    if (auto* loader = BundleLoader::InstanceNotAutoCreate())
        loader->AbortLoadRequest(GamePathDefine::GetDownloadedAssetbundlePath(type, bundleFileName));
    if (auto* loader = NetLoader::InstanceNotAutoCreate())
        if (auto url = GameNetUrlDefine::GetAssetbundleUrl(type, picNameID)) loader->AbortNetLoadRequest(url);
}

} // namespace pv
