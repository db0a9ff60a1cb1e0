/*
 * Keeps opened asset bundles in memory while something holds them, and opens stored bundle files
 * one after another. Each cache counts its holders; at zero it is taken down either by the
 * manager's once-a-second pass after a delay, or at once through an immediate release, and asset
 * loads in flight postpone both. The loader is a separate queue: its routine opens one file per
 * round and hands the bundle to the request's callbacks, which must put it in the manager
 * themselves. Manager and loader each run on a routine started in their OnInit.
 */
#include "game/core/loading/AssetbundleCache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/assets/Bundle.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/io/EorEcrypt.h"

namespace pv {

// ---- cache ----

void AssetbundleCache::Retain() {
    // A new holder cancels both kinds of pending release, the delayed one and the one waiting for
    // asset loads to end. The delay starts afresh afterwards: released at 10 s, retained at 11 s
    // and released at 11.5 s, the cache counts from 11.5 s.
    ++m_ReferenceCount;
    m_CheckRelease = false;
    m_ReleaseFlag = false;
    m_DestroyWhenLoadsEnd = false;
}

void AssetbundleCache::Release() {
    // A surplus call leaves the count at 0 instead of going negative, so the next Retain still
    // brings it to 1.
    if (m_ReferenceCount > 0) --m_ReferenceCount;
    // Only the first call that finds the count at 0 starts the clock; further calls do not push
    // the deadline back.
    if (m_ReferenceCount == 0 && !m_CheckRelease) {
        m_CheckRelease = true;
        m_StartCheckTime = engine::Time::time();
    }
}

void AssetbundleCache::Tick() {
    // The comparison is strict and runs only when the manager ticks: released at 10 s with ticks
    // at 11, 12 and 13 s, the cache is flagged at 13 s, since 12 - 10 is not more than 2.
    if (m_CheckRelease && !m_ReleaseFlag && engine::Time::time() - m_StartCheckTime > kReleaseDelay)
        m_ReleaseFlag = true;
}

void AssetbundleCache::Destroy() {
    // Drops the cache's own references to its assets before the bundle they came from is unloaded.
    // Afterwards the object stays usable as an empty shell: lookups return none, and a second call
    // finds no bundle to unload.
    m_AssetCacheDic.clear();
    if (m_Bundle) m_Bundle->Unload();
    m_Bundle.reset();
    m_AllAssetNames.reset();
}

std::string AssetbundleCache::GetBundleName() const {
    return m_Bundle ? m_Bundle->Name() : std::string();
}

std::optional<std::vector<std::string>> AssetbundleCache::GetAllAssetNames() {
    if (!m_Bundle) return std::nullopt;
    // The optional tells "not read yet" from "read, and the bundle has no entries", so an empty
    // bundle is not listed again each time.
    if (!m_AllAssetNames) {
        m_AllAssetNames.emplace();
        for (const engine::BundleEntry& entry : m_Bundle->Entries())
            m_AllAssetNames->push_back(entry.name);
    }
    return m_AllAssetNames;
}

std::shared_ptr<PackageAsset> AssetbundleCache::LoadAsset(const std::string& name) {
    if (!m_Bundle) return nullptr;
    if (auto cached = m_AssetCacheDic.find(name); cached != m_AssetCacheDic.end()) return cached->second;
    auto asset = PackageAsset::FromBundle(*m_Bundle, name);
    // Only successful loads are kept, so a name that is missing is looked up in the bundle again
    // on every call. An asset found under the empty name is returned but not kept.
    if (asset && !name.empty()) m_AssetCacheDic.emplace(name, asset);
    return asset;
}

void AssetbundleCache::LoadAssetAsyncAny(const std::string& name,
                                         std::function<void(std::shared_ptr<PackageAsset>)> onFinish) {
    // The lambda captures nothing and takes all it needs as parameters, because a coroutine copies
    // its parameters into its frame while captures would die with the lambda object. Holding
    // `self` keeps the cache alive across the wait.
    CoroutineController::DoCoroutine(
        [](std::shared_ptr<AssetbundleCache> self, std::string name,
           std::function<void(std::shared_ptr<PackageAsset>)> onFinish) -> engine::Routine {
            if (!self->m_Bundle) {
                if (onFinish) onFinish(nullptr);
                co_return;
            }
            if (auto cached = self->m_AssetCacheDic.find(name); cached != self->m_AssetCacheDic.end()) {
                if (onFinish) onFinish(cached->second);
                co_return;
            }
            // Counted before the wait, so that a release during that frame sees the load and
            // leaves the bundle open.
            ++self->m_AsyncLoadAssetsRequestCount;
            co_await engine::NextFrame();
            // LoadAsset looks in the dictionary again, so two loads of one name waiting in the
            // same frame end up sharing one asset.
            auto asset = self->LoadAsset(name);
            --self->m_AsyncLoadAssetsRequestCount;
            if (onFinish) onFinish(asset);
            // Checked after the callback, so a callback that retains the cache clears the flag and
            // keeps the bundle. With two loads running, the first to answer leaves the count at 1
            // and the second destroys the cache.
            if (self->m_DestroyWhenLoadsEnd && self->m_AsyncLoadAssetsRequestCount == 0)
                if (auto* manager = AssetbundleCacheManager::InstanceNotAutoCreate()) manager->DestroyCache(self);
        }(shared_from_this(), name, std::move(onFinish)));
}

// ---- manager ----

std::string AssetbundleCacheManager::Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void AssetbundleCacheManager::OnInit() {
    StartRoutine(TickCaches(engine::Handle<AssetbundleCacheManager>(this)));
}

engine::Routine AssetbundleCacheManager::TickCaches(engine::Handle<AssetbundleCacheManager> self) {
    while (self) {
        co_await engine::Seconds(1.0f);
        // The manager may have gone during the wait, so the handle is tested again before its
        // dictionary is touched.
        if (!self) co_return;
        // Works on a copy, so entries can be erased during the loop, and the copied pointers keep
        // each cache alive until its Destroy has run.
        std::vector<std::pair<std::string, std::shared_ptr<AssetbundleCache>>> caches(self->m_BundleCacheDic.begin(),
                                                                                      self->m_BundleCacheDic.end());
        for (auto& [key, cache] : caches) {
            cache->Tick();
            if (!cache->shouldRelease()) continue;
            // Only this cache: one made later under the same key stays.
            auto found = self->m_BundleCacheDic.find(key);
            if (found != self->m_BundleCacheDic.end() && found->second == cache) self->m_BundleCacheDic.erase(found);
            cache->Destroy();
        }
    }
}

std::shared_ptr<AssetbundleCache> AssetbundleCacheManager::GetBundleCache(const std::string& bundleName) const {
    if (bundleName.empty()) return nullptr;
    auto found = m_BundleCacheDic.find(Lower(bundleName));
    return found == m_BundleCacheDic.end() ? nullptr : found->second;
}

std::shared_ptr<AssetbundleCache> AssetbundleCacheManager::GetBundleCache(const engine::Bundle* bundle) const {
    if (!bundle) return nullptr;
    // A linear search by bundle identity. Destroyed caches hold a null bundle and cannot match, as
    // null was turned away above.
    for (const auto& [key, cache] : m_BundleCacheDic)
        if (cache->GetBundle().get() == bundle) return cache;
    return nullptr;
}

std::shared_ptr<AssetbundleCache> AssetbundleCacheManager::CacheBundle(const std::string& bundleFileName,
                                                                       std::shared_ptr<engine::Bundle> bundle, bool) {
    if (!bundle) return nullptr;
    // Stored under the key that lookups use, so that a name with capitals is found again.
    const std::string key = Lower(bundleFileName);
    // An existing cache wins and the bundle passed in is not adopted. The caller has to compare
    // GetBundle() with its own bundle and unload its copy if they differ.
    if (auto found = m_BundleCacheDic.find(key); found != m_BundleCacheDic.end()) return found->second;
    auto cache = std::make_shared<AssetbundleCache>(std::move(bundle));
    m_BundleCacheDic[key] = cache;
    return cache;
}

bool AssetbundleCacheManager::ReleaseBundleImmediate(const engine::Bundle* bundle) {
    // This local pointer keeps the cache alive while DestroyCache erases the dictionary's entry.
    // The result only tells that a cache was found: with two holders the first call returns true
    // and leaves the bundle open, the second destroys it.
    auto cache = GetBundleCache(bundle);
    if (!cache) return false;
    cache->Release();
    if (cache->referenceCount() >= 1) return true;
    // An asset being read from the bundle still needs it: the last load to answer destroys it.
    if (cache->asyncLoadAssetsRequestCount() > 0)
        cache->m_DestroyWhenLoadsEnd = true;
    else
        DestroyCache(cache);
    return true;
}

void AssetbundleCacheManager::DestroyCache(const std::shared_ptr<AssetbundleCache>& cache) {
    for (auto it = m_BundleCacheDic.begin(); it != m_BundleCacheDic.end(); ++it)
        if (it->second == cache) {
            m_BundleCacheDic.erase(it);
            break;
        }
    // Cleared so that an asset load whose callback led here does not destroy the cache a second
    // time.
    cache->m_DestroyWhenLoadsEnd = false;
    cache->Destroy();
}

// ---- stored-file loader ----

void BundleLoader::OnInit() {
    StartRoutine(LoadRoutine(engine::Handle<BundleLoader>(this)));
}

BundleLoadRequestPtr BundleLoader::LoadAssetbundle(const std::string& path, FilePathType pathType,
                                                   LoadPriority priority, bool isEncoded,
                                                   FileLoadRequest::FinishCallback onFinish,
                                                   FileLoadRequest::ProgressCallback onProgress, int callbackID) {
    // Requests are merged by resolved location, not by the path as given. The file being read is
    // searched first, then the queue.
    const std::string filePath = FileLoadRequest::LocationOf(path, pathType);
    auto sameFile = [&](const BundleLoadRequestPtr& request) { return request && request->filePath() == filePath; };
    BundleLoadRequestPtr request;
    if (auto current = std::find_if(m_CurrentAssetbundleLoadRequestList.begin(),
                                    m_CurrentAssetbundleLoadRequestList.end(), sameFile);
        current != m_CurrentAssetbundleLoadRequestList.end())
        request = *current;
    else
        request = m_AssetbundleLoadQueue.Find(sameFile);
    if (request) {
        // An aborted request stays in the queue until the routine takes it out, so a new caller
        // can still revive it. A merged request keeps its first caller's place and priority.
        if (request->isAbort())
            request->Restore();
        else
            request->AddReference();
        request->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
        return request;
    }
    request = std::make_shared<BundleLoadRequest>(path, pathType, priority, isEncoded);
    request->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
    switch (priority) {
    // Goes behind the waiting requests of positive priority and before the first at 0 or below, so
    // high requests keep their order of arrival. With priorities 1, 1, 0 waiting, it enters at
    // index 2.
    case LoadPriority::High: {
        std::size_t at = 0;
        for (; at < m_AssetbundleLoadQueue.Count(); ++at)
            if (static_cast<int>((*m_AssetbundleLoadQueue.At(at))->priority()) <= 0) break;
        m_AssetbundleLoadQueue.Insert(at, request);
        break;
    }
    // These go to the very front, so the latest one is read first. The file already being read is
    // not interrupted.
    case LoadPriority::Top:
    case LoadPriority::Independent:
    case LoadPriority::Immediate:
        m_AssetbundleLoadQueue.InsertToFirst(request);
        break;
    default:
        m_AssetbundleLoadQueue.Enqueue(request);
    }
    return request;
}

void BundleLoader::AbortLoadRequest(const std::string& srcPath) {
    if (srcPath.empty() || m_AssetbundleLoadQueue.Count() == 0) return;
    // Compares the path exactly as it was passed to LoadAssetbundle, not the resolved location.
    auto request = m_AssetbundleLoadQueue.Find(
        [&](const BundleLoadRequestPtr& waiting) { return waiting && waiting->srcPath() == srcPath; });
    if (request) request->Abort();
}

std::string BundleLoader::LocalPath(const std::string& filePath) {
    constexpr std::string_view kFileScheme = "file://";
    return filePath.starts_with(kFileScheme) ? filePath.substr(kFileScheme.size()) : filePath;
}

engine::Routine BundleLoader::LoadRoutine(engine::Handle<BundleLoader> self) {
    while (self) {
        BundleLoadRequestPtr request;
        // Takes requests out until one is still wanted; aborted ones are discarded here without
        // touching the disk.
        while (self && self->m_AssetbundleLoadQueue.Count() > 0 && !request) {
            request = self->m_AssetbundleLoadQueue.Dequeue();
            if (request && request->isAbort()) request.reset();
        }
        if (!request) {
            co_await engine::NextFrame();
            continue;
        }
        request->MarkStarted();
        // Listed while it is being read, so a call for the same file during the waits joins this
        // request instead of reading the file twice.
        self->m_CurrentAssetbundleLoadRequestList.push_back(request);
        std::optional<std::string> error;
        std::shared_ptr<engine::Bundle> bundle;
        const std::string path = LocalPath(request->filePath());
        if (request->isBytesEncoded()) {
            auto bytes = engine::ReadFile(path);
            request->OnTick(0.5f);
            // Abort is tested before the read result, so an aborted request reports the abort even
            // when the read failed too.
            if (request->isAbort()) {
                error = "load assetbundle file abort";
            } else if (!bytes) {
                error = "cannot read " + path;
            } else if (bytes->empty()) {
                error = "www.bytes is null";
            } else if (auto decoded = EorEcrypt::DecodeBundleBytes(*bytes); !decoded) {
                error = "assetbundle bytes decode failed!";
            } else {
                // Decoding and opening fall in different frames. Others may run in between, hence
                // the fresh tests of the loader and of the abort.
                co_await engine::NextFrame();
                if (!self) co_return;
                if (request->isAbort()) {
                    error = "create assetbundle abort";
                } else {
                    bundle = engine::Bundle::OpenMemory(std::move(*decoded),
                                                        std::filesystem::path(path).filename().string());
                    if (!bundle) error = "create assetbundle failed";
                }
            }
        } else {
            if (auto stream = engine::ByteStream::OpenFile(path))
                bundle = engine::Bundle::OpenStream(std::move(stream), std::filesystem::path(path).filename().string());
            // A bundle opened for an aborted request reaches no callback, so it has to be unloaded
            // here.
            if (request->isAbort()) {
                error = "load assetbundle abort";
                if (bundle) bundle->Unload();
                bundle.reset();
            } else if (!bundle) {
                error = "load assetbundle failed";
            }
        }
        // Removed before Finish, so a callback that asks for the same file again gets a new
        // request rather than joining one that has already ended.
        std::erase(self->m_CurrentAssetbundleLoadRequestList, request);
        // Set before Finish because the callbacks read the bundle from the request; it is null
        // whenever an error is reported.
        request->m_Assetbundle = std::move(bundle);
        request->Finish(std::move(error));
        // Ends the round, so at most one file is finished per frame.
        co_await engine::NextFrame();
    }
}

} // namespace pv
