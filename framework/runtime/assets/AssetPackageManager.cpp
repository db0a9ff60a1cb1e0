/*
 * Finds the version and manifest of an asset package, downloads the bundle files it lacks and
 * serves assets out of opened bundles by address. A package is initialised first, then asked for
 * its version, then told to activate that version's manifest; downloads and loads both work from
 * the active manifest. Each of these steps returns an operation that is either finished already or
 * finished later by a network callback. Loaded handles count as users of their bundle, and that
 * count decides which bundles an ordinary unload may close. The manager keeps the packages by
 * name, while handles, downloads and pending requests hold them weakly.
 */
#include "framework/runtime/assets/AssetPackageManager.h"

#include <chrono>
#include <filesystem>
#include <set>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "engine/core/Text.h"
#include "framework/runtime/assets/AssetPackageHooks.h"
#include "framework/runtime/io/CRC32.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/runtime/net/NetLoader.h"

namespace pv {

namespace fs = std::filesystem;

namespace {

/// Package files share one download queue.
constexpr LoadPriority kDownloadPriority = LoadPriority::Independent2;

std::shared_ptr<NetUrl> RemoteUrl(const std::string& url) {
    return std::make_shared<NetUrl>(url, false);
}

/// A GET of a complete address with a time-out from its start; `done` gets the bytes, or none and the error.
void Fetch(const std::string& url, int timeout,
           std::function<void(std::optional<engine::Bytes>, const std::string&)> done) {
    NetLoader::Settings settings;
    settings.timeoutInfo = NetLoadTimeoutInfo::FromStartTime(timeout);
    // With retries off here, repeating is up to the caller: the downloader counts its own attempts
    // and changes the address between them.
    settings.canRetry = false;
    NetLoader::Instance()._DoLoad(
        RemoteUrl(url), std::nullopt, std::nullopt, kDownloadPriority, settings,
        NetLoader::FinishCallback([done = std::move(done)](const NetLoadRequestPtr& request, int, int) {
            // An empty error text is the sign of success, so `done` gets either bytes with an
            // empty error or no bytes with the reason.
            if (request->error().empty())
                done(request->bytes(), {});
            else
                done(std::nullopt, request->error());
        }),
        {}, -1);
}

bool WriteInto(const std::string& folder, const std::string& fileName, engine::ByteSpan bytes) {
    std::error_code failure;
    // The result of creating the folder is not looked at, because a folder that could not be made
    // shows up as a failed write just below.
    fs::create_directories(folder, failure);
    if (!engine::WriteFileAtomic(fs::path(folder) / fileName, bytes, false)) {
        engine::Log::Error("AssetPackage: cannot write {} into {}", fileName, folder);
        return false;
    }
    return true;
}

std::optional<std::string> ReadText(const std::string& folder, const std::string& fileName, std::size_t cap) {
    const fs::path path = fs::path(folder) / fileName;
    std::error_code failure;
    // An empty folder means there is no built-in root. Without this check the bare file name would
    // be looked up relative to the working directory.
    if (folder.empty() || !fs::is_regular_file(path, failure)) return std::nullopt;
    auto bytes = engine::ReadFile(path, cap);
    if (!bytes) return std::nullopt;
    return std::string(engine::AsText(*bytes));
}

// Strips white space at both ends, since the result becomes part of a file name and a text file
// often ends in a line break. For "1.4.2\r\n", `first` is 0 and `last` is 4, so five characters
// remain. Text of nothing but white space gives an empty string.
std::string TrimmedVersion(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// An operation that is finished before the caller sees it, so that immediate answers and network
// answers can be handled in the same way.
PackageOperationPtr Done(bool succeeded, std::string error = {}) {
    auto operation = std::make_shared<PackageOperation>();
    if (succeeded)
        operation->Succeed();
    else
        operation->Fail(std::move(error));
    return operation;
}

} // namespace

// Gives null when the entry is absent, its bytes cannot be loaded or a texture cannot be decoded.
// Text and templates become a text asset, textures an image asset, and other kinds carry only
// their raw bytes.
std::shared_ptr<PackageAsset> PackageAsset::FromBundle(const engine::Bundle& bundle, std::string_view name) {
    const engine::BundleEntry* found = bundle.Find(name);
    if (!found) return nullptr;
    const engine::BundleEntry& entry = *found;
    auto bytes = bundle.LoadBytes(entry.name);
    if (!bytes) return nullptr;
    std::shared_ptr<PackageAsset> asset;
    if (entry.kind == engine::AssetKind::Text || entry.kind == engine::AssetKind::Template) {
        auto text = std::make_shared<TextAsset>();
        text->text.assign(engine::AsText(*bytes));
        asset = text;
    } else if (entry.kind == engine::AssetKind::Texture) {
        auto decoded = engine::DecodeImage(*bytes, entry.name);
        if (!decoded) return nullptr;
        auto image = std::make_shared<ImageAsset>();
        image->image = std::move(*decoded);
        asset = image;
    } else {
        asset = std::make_shared<PackageAsset>();
    }
    asset->address = entry.name;
    asset->kind = entry.kind;
    // Moved last, because the text and the image above are made from these bytes. Each asset
    // therefore keeps its raw bytes next to the decoded form.
    asset->bytes = std::move(*bytes);
    return asset;
}

// ---- manifest ----

std::optional<PackageManifest> PackageManifest::Parse(std::string_view text, const std::string& packageName,
                                                      std::string& error) {
    // The limit is checked before parsing, so that an oversized text costs no parsing work.
    if (text.size() > kMaxManifestBytes) {
        error = "manifest too large";
        return std::nullopt;
    }
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        error = "manifest is not a JSON object";
        return std::nullopt;
    }
    // A missing key or a value of the wrong type throws inside this block; the handler below turns
    // that into an error text, so callers see only an empty result.
    try {
        PackageManifest manifest;
        manifest.PackageName = json->at("PackageName").get<std::string>();
        manifest.PackageVersion = json->at("PackageVersion").get<std::string>();
        if (manifest.PackageName != packageName) {
            error = "manifest of another package: " + manifest.PackageName;
            return std::nullopt;
        }
        // The version becomes part of the manifest's file name in the cache, so it has to be
        // usable as a plain name.
        if (!engine::IsSafeName(manifest.PackageVersion)) {
            error = "unsafe version in the manifest";
            return std::nullopt;
        }
        // Both sets span the whole manifest, not one bundle. File names must be unique because
        // open bundles and their user counts are keyed by them, and addresses because a lookup
        // stops at the first bundle that lists one.
        std::set<std::string> files, addresses;
        for (const engine::Json& item : json->at("Bundles")) {
            PackageBundleInfo bundle;
            bundle.FileName = item.at("FileName").get<std::string>();
            bundle.FileSize = item.at("FileSize").get<std::uint64_t>();
            bundle.FileCRC = item.at("FileCRC").get<std::string>();
            // The insertion reports whether the name was new, so one condition covers both the
            // unsafe and the repeated name.
            if (!engine::IsSafeName(bundle.FileName) || !files.insert(bundle.FileName).second) {
                error = "unsafe or repeated file name in the manifest: " + bundle.FileName;
                return std::nullopt;
            }
            // The same limit caps the read when a cached file is checked, so a larger bundle is
            // refused here, before anything is downloaded.
            if (bundle.FileSize > kMaxBundleBytes) {
                error = "bundle too large in the manifest: " + bundle.FileName;
                return std::nullopt;
            }
            // The asset list and the tags of an asset may be left out. A bundle without assets is
            // still downloaded with the others, but no address leads to it.
            if (item.contains("Assets")) {
                for (const engine::Json& assetItem : item.at("Assets")) {
                    PackageBundleInfo::Asset asset;
                    asset.Address = assetItem.at("Address").get<std::string>();
                    if (assetItem.contains("Tags")) asset.Tags = assetItem.at("Tags").get<std::vector<std::string>>();
                    if (asset.Address.empty() || !addresses.insert(asset.Address).second) {
                        error = "empty or repeated address in the manifest: " + asset.Address;
                        return std::nullopt;
                    }
                    bundle.Assets.push_back(std::move(asset));
                }
            }
            manifest.Bundles.push_back(std::move(bundle));
        }
        return manifest;
    } catch (const std::exception& failure) {
        error = std::string("manifest is malformed: ") + failure.what();
        return std::nullopt;
    }
}

// Writes the same keys that `Parse` reads. The asset list and the tags are written even when
// empty, although `Parse` accepts their absence.
std::string PackageManifest::ToJson() const {
    engine::Json bundles = engine::Json::array();
    for (const PackageBundleInfo& bundle : Bundles) {
        engine::Json assets = engine::Json::array();
        for (const auto& asset : bundle.Assets)
            assets.push_back({{"Address", asset.Address}, {"Tags", asset.Tags}});
        bundles.push_back({{"FileName", bundle.FileName},
                           {"FileSize", bundle.FileSize},
                           {"FileCRC", bundle.FileCRC},
                           {"Assets", assets}});
    }
    return engine::Json{{"PackageName", PackageName}, {"PackageVersion", PackageVersion}, {"Bundles", bundles}}.dump();
}

// Scans the bundles in order and returns a pointer into this manifest, so the pointer must not be
// kept once the manifest is replaced. An address that is not listed gives null.
const PackageBundleInfo* PackageManifest::FindBundleOfAsset(const std::string& address) const {
    for (const PackageBundleInfo& bundle : Bundles)
        for (const auto& asset : bundle.Assets)
            if (asset.Address == address) return &bundle;
    return nullptr;
}

// ---- handles ----

void AssetHandle::Release() {
    // A second release must not lower the user count again. An asynchronous load that has not run
    // yet also reads this flag and then skips the loading.
    if (m_Released) return;
    m_Released = true;
    m_Asset.reset();
    // The package may be gone before its handles; then there is no count left to lower.
    if (auto package = m_Package.lock()) package->OnHandleReleased(m_BundleName);
}

// ---- package ----

std::string AssetPackage::BuiltinFolder() const {
    // An empty result tells the callers that there are no built-in files, which differs from a
    // folder that merely lacks one.
    if (AssetPackageManager::BuiltinRoot().empty()) return {};
    return (fs::path(AssetPackageManager::BuiltinRoot()) / m_PackageName).string();
}

std::string AssetPackage::CacheFolder() const {
    return (fs::path(AssetPackageManager::CacheRoot()) / m_PackageName).string();
}

// Compares the size first, because that needs no reading; only a file of the right size is read in
// full for its CRC. If the size cannot be obtained, the library returns the largest possible
// value, which does not match either.
bool AssetPackage::IsCachedWhole(const PackageBundleInfo& bundle) const {
    const fs::path path = fs::path(CacheFolder()) / bundle.FileName;
    std::error_code failure;
    if (!fs::is_regular_file(path, failure) || fs::file_size(path, failure) != bundle.FileSize) return false;
    auto bytes = engine::ReadFile(path, PackageManifest::kMaxBundleBytes);
    return bytes && CRC32Algorithm::BytesCRC32(*bytes) == bundle.FileCRC;
}

// The file has to exist in the built-in folder in either mode. A host package with a query service
// must also get a yes from it for this name and CRC; without a service, existence is enough.
bool AssetPackage::IsBuiltin(const PackageBundleInfo& bundle) const {
    if (BuiltinFolder().empty()) return false;
    std::error_code failure;
    if (!fs::is_regular_file(fs::path(BuiltinFolder()) / bundle.FileName, failure)) return false;
    // Host packages ask the built-in list; offline packages are served by their built-in folder alone.
    if (m_Mode == EPlayMode::HostPlayMode && m_Query)
        return m_Query->Query(m_PackageName, bundle.FileName, bundle.FileCRC);
    return true;
}

// Replaces the active manifest only when the cached one parses and carries the requested version.
// On failure the manifest in use stays as it was, and `error` says why.
bool AssetPackage::ReadCachedManifest(const std::string& version, std::string& error) {
    auto text = ReadText(CacheFolder(), ManifestFileName(version), PackageManifest::kMaxManifestBytes);
    if (!text) {
        error = "no cached manifest";
        return false;
    }
    auto manifest = PackageManifest::Parse(*text, m_PackageName, error);
    if (!manifest || manifest->PackageVersion != version) {
        // When parsing fails, `Parse` has filled in `error` already; only the version mismatch
        // needs its own text.
        if (manifest) error = "cached manifest of another version";
        return false;
    }
    m_Manifest = std::move(manifest);
    return true;
}

// Works on local files alone, so the returned operation is finished at once. It has to succeed
// before a version request, a manifest update or an asset load will do anything.
PackageOperationPtr AssetPackage::InitializeAsync(InitializeParameters parameters) {
    m_Mode = parameters.mode;
    m_Remote = std::move(parameters.remoteServices);
    m_Query = std::move(parameters.queryServices);
    if (m_Mode == EPlayMode::HostPlayMode && !m_Remote) {
        m_InitializeStatus = PackageOperation::EStatus::Failed;
        return Done(false, "host mode needs remote services");
    }
    if (m_Mode == EPlayMode::HostPlayMode) {
        // The version saved by an earlier update brings its manifest back without the network. If
        // that fails, initialisation still succeeds with no active manifest, and a later manifest
        // update can supply one.
        if (auto saved = ReadText(CacheFolder(), VersionFileName(), 1024)) {
            const std::string version = TrimmedVersion(*saved);
            std::string error;
            if (engine::IsSafeName(version) && !ReadCachedManifest(version, error))
                engine::Log::Warning("AssetPackage {}: the saved version {} has no usable manifest: {}", m_PackageName,
                                     version, error);
        }
    }
    m_InitializeStatus = PackageOperation::EStatus::Succeed;
    return Done(true);
}

// An offline package reads its version from the built-in folder and answers at once; a host
// package asks the main address and answers in the callback. Neither changes the active manifest:
// the version found is handed back in the operation.
PackageOperationPtr AssetPackage::RequestPackageVersionAsync(bool appendTimeTicks, int timeout) {
    if (!IsInitialized()) return Done(false, "package not initialised");
    if (m_Mode == EPlayMode::OfflinePlayMode) {
        auto text = ReadText(BuiltinFolder(), VersionFileName(), 1024);
        const std::string version = text ? TrimmedVersion(*text) : std::string();
        if (!engine::IsSafeName(version)) return Done(false, "no built-in version of " + m_PackageName);
        auto operation = Done(true);
        operation->PackageVersion = version;
        return operation;
    }
    auto operation = std::make_shared<PackageOperation>();
    std::string url = m_Remote->GetRemoteMainURL(VersionFileName());
    // The current time in milliseconds as a query makes the address differ from one request to the
    // next, so a cache keyed by the full address does not answer with an old version.
    if (appendTimeTicks) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        url += "?" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    // Captures the operation and not the package, so the answer can still be delivered after the
    // package is destroyed.
    Fetch(url, timeout, [operation](std::optional<engine::Bytes> bytes, const std::string& error) {
        if (!bytes) return operation->Fail(error);
        const std::string version = TrimmedVersion(engine::AsText(*bytes));
        if (!engine::IsSafeName(version)) return operation->Fail("the version is not a safe name");
        // Set before the operation succeeds, so whoever sees the success also finds the version.
        operation->PackageVersion = version;
        operation->Succeed();
    });
    return operation;
}

// Makes the manifest of the given version the active one. Offline it comes from the built-in
// folder; in host mode a cached copy is tried first and the network is used only when there is
// none that fits.
PackageOperationPtr AssetPackage::UpdatePackageManifestAsync(const std::string& packageVersion, bool savePackageVersion,
                                                             int timeout) {
    if (!IsInitialized()) return Done(false, "package not initialised");
    if (!engine::IsSafeName(packageVersion)) return Done(false, "unsafe version");
    if (m_Mode == EPlayMode::OfflinePlayMode) {
        auto text = ReadText(BuiltinFolder(), ManifestFileName(packageVersion), PackageManifest::kMaxManifestBytes);
        if (!text) return Done(false, "no built-in manifest of " + m_PackageName);
        std::string error;
        auto manifest = PackageManifest::Parse(*text, m_PackageName, error);
        if (!manifest) return Done(false, error);
        m_Manifest = std::move(manifest);
        return Done(true);
    }
    std::string cachedError;
    if (ReadCachedManifest(packageVersion, cachedError)) {
        if (savePackageVersion) WriteInto(CacheFolder(), VersionFileName(), engine::AsBytes(packageVersion));
        return Done(true);
    }
    auto operation = std::make_shared<PackageOperation>();
    // A weak reference lets the package be destroyed while the request is running; the callback
    // then fails the operation instead of touching the package.
    std::weak_ptr<AssetPackage> weak = shared_from_this();
    const std::string fileName = ManifestFileName(packageVersion);
    Fetch(m_Remote->GetRemoteMainURL(fileName), timeout,
          [operation, weak, fileName, packageVersion, savePackageVersion](std::optional<engine::Bytes> bytes,
                                                                          const std::string& error) {
              auto self = weak.lock();
              if (!self) return operation->Fail("package destroyed");
              if (!bytes) return operation->Fail(error);
              std::string parseError;
              auto manifest = PackageManifest::Parse(engine::AsText(*bytes), self->m_PackageName, parseError);
              if (!manifest) return operation->Fail(parseError);
              // The file name asked for contains the version, but the content has to confirm it,
              // since a server could deliver another manifest under that name.
              if (manifest->PackageVersion != packageVersion) return operation->Fail("manifest of another version");
              // The manifest is written before the version file. In the other order, a failure in
              // between would leave a saved version whose manifest is not in the cache for the
              // next initialisation.
              if (!WriteInto(self->CacheFolder(), fileName, *bytes)) return operation->Fail("cannot cache manifest");
              if (savePackageVersion &&
                  !WriteInto(self->CacheFolder(), self->VersionFileName(), engine::AsBytes(packageVersion)))
                  return operation->Fail("cannot save the version");
              // Reached only after the writes have succeeded, so each failure above leaves the
              // previous manifest active.
              self->m_Manifest = std::move(manifest);
              // Bundles of the new version may differ under the same name.
              self->ForceUnloadAllAssets();
              operation->Succeed();
          });
    return operation;
}

// Lists the bundles that are neither built in nor whole in the cache, as they stand at this
// moment. With bundles of 100, 200 and 300 bytes, the first built in and the second cached, one
// file and 300 total bytes remain. Checking the cache reads whole files, so the call can take time
// for a large package.
ResourceDownloaderPtr AssetPackage::CreateResourceDownloader(int downloadingMaxNumber, int failedTryAgain,
                                                             int timeout) {
    auto downloader = std::make_shared<ResourceDownloaderOperation>();
    downloader->m_Package = weak_from_this();
    // Zero or a negative number still gives one runner, and a negative number of extra tries
    // counts as none.
    downloader->m_MaxConcurrency = std::max(1, downloadingMaxNumber);
    downloader->m_FailedTryAgain = std::max(0, failedTryAgain);
    downloader->m_Timeout = timeout;
    if (!m_Manifest) {
        downloader->Fail("no active manifest");
        return downloader;
    }
    for (const PackageBundleInfo& bundle : m_Manifest->Bundles) {
        if (IsBuiltin(bundle) || IsCachedWhole(bundle)) continue;
        downloader->m_Files.push_back(bundle);
        downloader->m_TotalBytes += bundle.FileSize;
    }
    return downloader;
}

// The returned pointer belongs to the table of open bundles and is valid until an unload closes
// that bundle. Null means that no file was found or that it could not be opened.
engine::Bundle* AssetPackage::OpenBundle(const PackageBundleInfo& info) {
    if (auto open = m_OpenBundles.find(info.FileName); open != m_OpenBundles.end()) return open->second.get();
    std::string path;
    std::error_code failure;
    const fs::path cached = fs::path(CacheFolder()) / info.FileName;
    // In host mode a downloaded file goes before the built-in one. A cached file whose size
    // differs from the manifest, such as a partial one, is passed over.
    if (m_Mode == EPlayMode::HostPlayMode && fs::is_regular_file(cached, failure) &&
        fs::file_size(cached, failure) == info.FileSize)
        path = cached.string();
    else if (!BuiltinFolder().empty() && fs::is_regular_file(fs::path(BuiltinFolder()) / info.FileName, failure))
        path = (fs::path(BuiltinFolder()) / info.FileName).string();
    if (path.empty()) return nullptr;
    auto bundle = FileStreamDecryption::LoadAssetBundle(path);
    if (!bundle) return nullptr;
    engine::Bundle* raw = bundle.get();
    m_OpenBundles[info.FileName] = std::move(bundle);
    return raw;
}

// Follows the address through the manifest to a bundle, opens that bundle if needed and reads the
// entry from it. Each missing link gives null; only an entry that is listed but absent from its
// bundle is logged here.
std::shared_ptr<PackageAsset> AssetPackage::LoadFromBundle(const std::string& address, std::string& bundleName) {
    if (!IsInitialized() || !m_Manifest) return nullptr;
    const PackageBundleInfo* info = m_Manifest->FindBundleOfAsset(address);
    if (!info) return nullptr;
    engine::Bundle* bundle = OpenBundle(*info);
    if (!bundle) return nullptr;
    const engine::BundleEntry* entry = bundle->Find(address);
    if (!entry) {
        engine::Log::Error("AssetPackage {}: {} is listed but not in {}", m_PackageName, address, info->FileName);
        return nullptr;
    }
    bundleName = info->FileName;
    return PackageAsset::FromBundle(*bundle, entry->name);
}

// The handle is never null. After a failed load it is done but holds no asset, so callers have to
// check more than the pointer.
AssetHandlePtr AssetPackage::LoadAssetSync(const std::string& address) {
    auto handle = std::make_shared<AssetHandle>();
    handle->m_Package = weak_from_this();
    handle->m_Asset = LoadFromBundle(address, handle->m_BundleName);
    handle->m_IsDone = true;
    // A counted user keeps the bundle open when unused bundles are unloaded.
    if (handle->m_Asset) ++m_BundleUsers[handle->m_BundleName];
    return handle;
}

AssetHandlePtr AssetPackage::LoadAssetAsync(const std::string& address) {
    auto handle = std::make_shared<AssetHandle>();
    handle->m_Package = weak_from_this();
    std::weak_ptr<AssetPackage> weak = weak_from_this();
    // The values are passed as parameters rather than captured, because a coroutine keeps copies
    // of its parameters while the lambda object itself is gone after this statement.
    engine::Routines::Start(
        [](std::weak_ptr<AssetPackage> weak, AssetHandlePtr handle, std::string address) -> engine::Routine {
            // Waiting a frame first means the handle is returned before the load runs, and gives
            // the caller time to release it again.
            co_await engine::NextFrame();
            if (auto self = weak.lock(); self && !handle->m_Released) {
                handle->m_Asset = self->LoadFromBundle(address, handle->m_BundleName);
                if (handle->m_Asset) ++self->m_BundleUsers[handle->m_BundleName];
            }
            // Set even when the package is gone or the handle was released, because whoever waits
            // for the handle would otherwise wait forever.
            handle->m_IsDone = true;
        }(weak, handle, address));
    return handle;
}

void AssetPackage::OnHandleReleased(const std::string& bundleName) {
    auto users = m_BundleUsers.find(bundleName);
    // A forced unload clears the counts, so a handle from before it may find no entry here and
    // then changes nothing.
    if (users != m_BundleUsers.end() && users->second > 0) --users->second;
}

void AssetPackage::UnloadUnusedAssets() {
    for (auto it = m_OpenBundles.begin(); it != m_OpenBundles.end();) {
        // The lookup adds a zero for a bundle without an entry, so a bundle that nobody was
        // counted for is closed as well.
        if (m_BundleUsers[it->first] > 0) {
            ++it;
            continue;
        }
        it->second->Unload();
        // Erasing returns the next position, which is why the iterator is advanced by hand only
        // for bundles that stay.
        it = m_OpenBundles.erase(it);
    }
}

// Closes the bundles whatever their user counts say, and drops the counts together with them so
// that later loads start from zero.
void AssetPackage::ForceUnloadAllAssets() {
    for (auto& [name, bundle] : m_OpenBundles)
        bundle->Unload();
    m_OpenBundles.clear();
    m_BundleUsers.clear();
}

// Answers from the manifest alone without opening a bundle, in manifest order. The tag has to
// match exactly, and the list is empty when no manifest is active.
std::vector<std::string> AssetPackage::GetAssetAddressesByTag(const std::string& tag) const {
    std::vector<std::string> addresses;
    if (!m_Manifest) return addresses;
    for (const PackageBundleInfo& bundle : m_Manifest->Bundles)
        for (const auto& asset : bundle.Assets)
            if (std::find(asset.Tags.begin(), asset.Tags.end(), tag) != asset.Tags.end())
                addresses.push_back(asset.Address);
    return addresses;
}

// ---- downloader ----

void ResourceDownloaderOperation::BeginDownload(engine::RoutineHost& host) {
    // A finished downloader, or one whose runners are still active, ignores a further call.
    if (IsDone() || m_Running > 0) return;
    if (m_Files.empty()) {
        Succeed();
        return;
    }
    // There is no use for more runners than files: with a limit of 20 and 3 files, three are
    // started.
    const int runners = std::min<int>(m_MaxConcurrency, static_cast<int>(m_Files.size()));
    // Set before the first runner starts, because each runner lowers it at its end and the one
    // that reaches zero decides the outcome.
    m_Running = runners;
    for (int i = 0; i < runners; ++i)
        host.StartRoutine(Runner(shared_from_this()));
}

// Takes files from the shared list until none is left. A file that fails is reported and the
// runner goes on to the next, so one bad file does not stop the rest. The parameter keeps the
// downloader alive while the routine is suspended.
engine::Routine ResourceDownloaderOperation::Runner(std::shared_ptr<ResourceDownloaderOperation> self) {
    while (self->m_Next < self->m_Files.size()) {
        // The index moves on before the first suspension, so no other runner takes the same file.
        const PackageBundleInfo file = self->m_Files[self->m_Next++];
        std::string lastError;
        bool stored = false;
        // The first try is not counted as a retry: with a value of 5 there are up to six attempts,
        // of which 0, 2 and 4 use the main address and 1, 3 and 5 the fallback.
        for (int attempt = 0; attempt <= self->m_FailedTryAgain && !stored; ++attempt) {
            // Locked afresh for each attempt and let go before the wait, so a running download
            // does not keep a destroyed package alive.
            auto package = self->m_Package.lock();
            if (!package || !package->RemoteServices()) {
                lastError = "package destroyed";
                break;
            }
            const std::string url = attempt % 2 == 0 ? package->RemoteServices()->GetRemoteMainURL(file.FileName)
                                                     : package->RemoteServices()->GetRemoteFallbackURL(file.FileName);
            auto result = std::make_shared<std::optional<std::pair<std::optional<engine::Bytes>, std::string>>>();
            Fetch(url, self->m_Timeout, [result](std::optional<engine::Bytes> bytes, const std::string& error) {
                *result = std::make_pair(std::move(bytes), error);
            });
            package.reset();
            co_await engine::Until([result] { return result->has_value(); });
            auto& answer = *result;
            if (!answer) continue; // the wait ends only once the fetch has answered
            auto& [bytes, error] = *answer;
            if (!bytes) {
                lastError = error;
                continue;
            }
            // Nothing is written unless both size and CRC match the manifest; a mismatch uses up
            // an attempt like a network error does.
            if (bytes->size() != file.FileSize || CRC32Algorithm::BytesCRC32(*bytes) != file.FileCRC) {
                lastError = "size or CRC does not match the manifest";
                continue;
            }
            package = self->m_Package.lock();
            if (!package) {
                lastError = "package destroyed";
                break;
            }
            stored = WriteInto(package->CacheFolder(), file.FileName, *bytes);
            if (!stored) lastError = "cannot write the file";
        }
        if (stored) {
            // Only stored files count as progress, so after a failure the current count stays
            // below the total.
            ++self->m_CurrentCount;
            self->m_CurrentBytes += file.FileSize;
            self->OnDownloadProgressCallback(self->TotalDownloadCount(), self->m_CurrentCount, self->m_TotalBytes,
                                             self->m_CurrentBytes);
        } else {
            self->m_AnyFailed = true;
            engine::Log::Warning("AssetPackage: download of {} failed: {}", file.FileName, lastError);
            self->OnDownloadErrorCallback(file.FileName, lastError);
        }
    }
    // The last runner to end sets the result for all of them. Files stored before a failure stay
    // in the cache, and a new downloader leaves them out if they still match the manifest.
    if (--self->m_Running == 0) {
        if (self->m_AnyFailed)
            self->Fail("some files failed to download");
        else
            self->Succeed();
    }
}

// ---- manager ----

void AssetPackageManager::Initialize() {
    s_Initialized = true;
}

std::string AssetPackageManager::CacheRoot() {
    return AppPathDefine::GetDirectory("/Packages");
}

AssetPackagePtr AssetPackageManager::CreatePackage(const std::string& packageName) {
    // The name becomes a folder name, hence the check. Null stands for an unsafe name as well as
    // for a package that exists already; the existing one is left untouched.
    if (!engine::IsSafeName(packageName) || s_Packages.contains(packageName)) return nullptr;
    auto package = std::make_shared<AssetPackage>(packageName);
    s_Packages[packageName] = package;
    return package;
}

AssetPackagePtr AssetPackageManager::GetPackage(const std::string& packageName) {
    auto found = s_Packages.find(packageName);
    return found == s_Packages.end() ? nullptr : found->second;
}

void AssetPackageManager::DestroyPackage(const std::string& packageName) {
    auto found = s_Packages.find(packageName);
    if (found == s_Packages.end()) return;
    // Others may still hold the package, so its bundles are closed explicitly instead of waiting
    // for the object to be destroyed.
    found->second->ForceUnloadAllAssets();
    s_Packages.erase(found);
}

// Closes the bundles of all packages before forgetting them, and leaves the manager uninitialised,
// so it has to be initialised and the packages created again before further use.
void AssetPackageManager::Destroy() {
    for (auto& [name, package] : s_Packages)
        package->ForceUnloadAllAssets();
    s_Packages.clear();
    s_Initialized = false;
}

} // namespace pv
