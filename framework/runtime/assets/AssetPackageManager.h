#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/core/Bytes.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "engine/media/Image.h"

namespace pv {

class GameQueryServices;

/// An asset loaded from a package: its address, kind and stored bytes. Loads hand out the most specific class
/// for the asset's kind, so a caller asking for a `TextAsset` gets nothing for an image.
class PackageAsset {
public:
    virtual ~PackageAsset() = default;
    std::string address;
    engine::AssetKind kind = engine::AssetKind::Bytes;
    engine::Bytes bytes;
    /// A copy that the caller owns (an instantiated asset).
    virtual std::shared_ptr<PackageAsset> Clone() const { return std::make_shared<PackageAsset>(*this); }
    /// The named asset of a bundle as its kind's class; none when it is missing or does not decode.
    static std::shared_ptr<PackageAsset> FromBundle(const engine::Bundle& bundle, std::string_view name);
};
/// Text and template assets.
class TextAsset : public PackageAsset {
public:
    std::string text;
    std::shared_ptr<PackageAsset> Clone() const override { return std::make_shared<TextAsset>(*this); }
};
/// Image assets, decoded.
class ImageAsset : public PackageAsset {
public:
    engine::Image image;
    std::shared_ptr<PackageAsset> Clone() const override { return std::make_shared<ImageAsset>(*this); }
};

/// One bundle file of a package version.
struct PackageBundleInfo {
    struct Asset {
        std::string Address;
        std::vector<std::string> Tags;
    };
    std::string FileName;
    std::uint64_t FileSize = 0;
    /// CRC-32 of the stored bytes, as the text of `CRC32Algorithm::BytesCRC32`.
    std::string FileCRC;
    std::vector<Asset> Assets;
};

/// What a package version holds. Read from outside (the CDN, or files that anyone could have changed), so every
/// file name must be a safe name, and sizes are bounded.
struct PackageManifest {
    std::string PackageName;
    std::string PackageVersion;
    std::vector<PackageBundleInfo> Bundles;

    /// The largest manifest and bundle file that are accepted.
    static constexpr std::size_t kMaxManifestBytes = 4u << 20;
    static constexpr std::uint64_t kMaxBundleBytes = 512ull << 20;

    /// None, with `error` set, for text that is not a manifest of `packageName`, or one naming an unsafe file, a
    /// file twice, an address twice, or a size beyond the limit.
    static std::optional<PackageManifest> Parse(std::string_view text, const std::string& packageName,
                                                std::string& error);
    std::string ToJson() const;
    const PackageBundleInfo* FindBundleOfAsset(const std::string& address) const;
};

/// How a package gets its files: only from those built into the application, or built-in files first and the rest
/// from the CDN.
enum class EPlayMode : std::int32_t { OfflinePlayMode = 0, HostPlayMode = 1 };

/// The remote address hook: where a file of the package is fetched.
class IRemoteServices {
public:
    virtual ~IRemoteServices() = default;
    virtual std::string GetRemoteMainURL(const std::string& fileName) const = 0;
    virtual std::string GetRemoteFallbackURL(const std::string& fileName) const = 0;
};

/// An operation of the package manager that ends in a later frame (or at once); `Wait()` is what a routine awaits.
class PackageOperation {
public:
    enum class EStatus : std::int32_t { None = 0, Processing = 1, Succeed = 2, Failed = 3 };
    bool IsDone() const { return Status == EStatus::Succeed || Status == EStatus::Failed; }
    engine::Until Wait() const {
        return engine::Until([self = this] { return self->IsDone(); });
    }
    void Succeed() { Status = EStatus::Succeed; }
    void Fail(std::string error) {
        Error = std::move(error);
        Status = EStatus::Failed;
    }
    EStatus Status = EStatus::Processing;
    std::string Error;
    /// The version of a version request.
    std::string PackageVersion;
};
using PackageOperationPtr = std::shared_ptr<PackageOperation>;

class AssetPackage;

/// One asset loaded from a package, held until released. Done and valid at once for a synchronous load, in a
/// later frame for an asynchronous one.
class AssetHandle {
public:
    bool IsDone() const { return m_IsDone; }
    /// Loaded, and its package has not force-unloaded it since.
    bool IsValid() const { return m_Asset != nullptr; }
    const std::shared_ptr<PackageAsset>& AssetObject() const { return m_Asset; }
    std::shared_ptr<PackageAsset> InstantiateSync() const { return m_Asset ? m_Asset->Clone() : nullptr; }
    /// Lets go of the asset; its bundle may then be unloaded. Safe to call twice.
    void Release();

private:
    friend class AssetPackage;
    std::weak_ptr<AssetPackage> m_Package;
    std::string m_BundleName;
    std::shared_ptr<PackageAsset> m_Asset;
    bool m_IsDone = false;
    bool m_Released = false;
};
using AssetHandlePtr = std::shared_ptr<AssetHandle>;

/// Downloads the bundle files of the active manifest that are neither built in nor cached whole. A file is
/// accepted only when its size and CRC-32 match the manifest; a mismatch counts as a failed try.
class ResourceDownloaderOperation : public PackageOperation,
                                    public std::enable_shared_from_this<ResourceDownloaderOperation> {
public:
    int TotalDownloadCount() const { return static_cast<int>(m_Files.size()); }
    std::uint64_t TotalDownloadBytes() const { return m_TotalBytes; }
    int CurrentDownloadCount() const { return m_CurrentCount; }
    std::uint64_t CurrentDownloadBytes() const { return m_CurrentBytes; }
    /// (file name, error text) for a file that failed its last try.
    engine::Delegate<void(const std::string&, const std::string&)> OnDownloadErrorCallback;
    /// (total count, current count, total bytes, current bytes) after each finished file.
    engine::Delegate<void(int, int, std::uint64_t, std::uint64_t)> OnDownloadProgressCallback;
    /// Starts the transfers as routines of `host`; without files it succeeds at once.
    void BeginDownload(engine::RoutineHost& host);

private:
    friend class AssetPackage;
    static engine::Routine Runner(std::shared_ptr<ResourceDownloaderOperation> self);
    std::weak_ptr<AssetPackage> m_Package;
    std::vector<PackageBundleInfo> m_Files;
    std::size_t m_Next = 0;
    int m_Running = 0;
    int m_MaxConcurrency = 1;
    int m_FailedTryAgain = 0;
    int m_Timeout = 60;
    int m_CurrentCount = 0;
    bool m_AnyFailed = false;
    std::uint64_t m_TotalBytes = 0;
    std::uint64_t m_CurrentBytes = 0;
};
using ResourceDownloaderPtr = std::shared_ptr<ResourceDownloaderOperation>;

/// One package of the manager: a version, its manifest, and the bundle files it names, built in or cached under
/// the persistent data path. Main thread only.
class AssetPackage : public std::enable_shared_from_this<AssetPackage> {
public:
    struct InitializeParameters {
        EPlayMode mode = EPlayMode::OfflinePlayMode;
        std::shared_ptr<IRemoteServices> remoteServices;
        std::shared_ptr<GameQueryServices> queryServices;
    };

    explicit AssetPackage(std::string name) : m_PackageName(std::move(name)) {}
    const std::string& PackageName() const { return m_PackageName; }
    EPlayMode Mode() const { return m_Mode; }
    bool IsInitialized() const { return m_InitializeStatus == PackageOperation::EStatus::Succeed; }
    PackageOperation::EStatus InitializeStatus() const { return m_InitializeStatus; }
    /// The active manifest, once one was read.
    const std::optional<PackageManifest>& ActiveManifest() const { return m_Manifest; }

    /// Offline: nothing to prepare. Host: the version and manifest cached by an earlier run become active, so that
    /// assets load without the network.
    PackageOperationPtr InitializeAsync(InitializeParameters parameters);
    /// The newest version: built in (offline) or from the CDN (host), the time stamp appended to the address.
    PackageOperationPtr RequestPackageVersionAsync(bool appendTimeTicks, int timeout);
    /// Makes that version's manifest active: built in, cached, or downloaded and cached; `savePackageVersion` keeps
    /// the version for the next run.
    PackageOperationPtr UpdatePackageManifestAsync(const std::string& packageVersion, bool savePackageVersion,
                                                   int timeout);
    ResourceDownloaderPtr CreateResourceDownloader(int downloadingMaxNumber, int failedTryAgain, int timeout);

    AssetHandlePtr LoadAssetSync(const std::string& address);
    /// Done in the next frame.
    AssetHandlePtr LoadAssetAsync(const std::string& address);
    /// Closes the bundles that no unreleased handle needs.
    void UnloadUnusedAssets();
    /// Closes every bundle; handles given out read as not valid.
    void ForceUnloadAllAssets();
    /// Addresses of the assets that carry the tag, in manifest order.
    std::vector<std::string> GetAssetAddressesByTag(const std::string& tag) const;

    /// The folder of this package's built-in files, and that of its cached files.
    std::string BuiltinFolder() const;
    std::string CacheFolder() const;
    /// The cached copy of a bundle, when it is there whole (size and CRC as listed).
    bool IsCachedWhole(const PackageBundleInfo& bundle) const;
    bool IsBuiltin(const PackageBundleInfo& bundle) const;
    const std::shared_ptr<IRemoteServices>& RemoteServices() const { return m_Remote; }

private:
    friend class AssetHandle;
    friend class ResourceDownloaderOperation;
    std::shared_ptr<PackageAsset> LoadFromBundle(const std::string& address, std::string& bundleName);
    engine::Bundle* OpenBundle(const PackageBundleInfo& info);
    void OnHandleReleased(const std::string& bundleName);
    bool ReadCachedManifest(const std::string& version, std::string& error);
    std::string VersionFileName() const { return m_PackageName + ".version"; }
    std::string ManifestFileName(const std::string& version) const {
        return m_PackageName + "_" + version + ".manifest";
    }

    std::string m_PackageName;
    EPlayMode m_Mode = EPlayMode::OfflinePlayMode;
    PackageOperation::EStatus m_InitializeStatus = PackageOperation::EStatus::None;
    std::shared_ptr<IRemoteServices> m_Remote;
    std::shared_ptr<GameQueryServices> m_Query;
    std::optional<PackageManifest> m_Manifest;
    std::map<std::string, std::unique_ptr<engine::Bundle>> m_OpenBundles;
    std::map<std::string, int> m_BundleUsers;
};
using AssetPackagePtr = std::shared_ptr<AssetPackage>;

/// The asset-package manager: packages by name, their built-in files in one folder of the application. Main thread.
class AssetPackageManager {
public:
    static void Initialize();
    static bool IsInitialized() { return s_Initialized; }
    /// The folder that holds one sub-folder of built-in files per package.
    static void SetBuiltinRoot(std::string folder) { s_BuiltinRoot = std::move(folder); }
    static const std::string& BuiltinRoot() { return s_BuiltinRoot; }
    /// The folder (below the persistent data path) that holds one sub-folder of cached files per package.
    static std::string CacheRoot();

    /// None when a package of that name exists already or the name is not safe.
    static AssetPackagePtr CreatePackage(const std::string& packageName);
    static AssetPackagePtr GetPackage(const std::string& packageName);
    static void DestroyPackage(const std::string& packageName);
    /// Forgets every package (shutdown, or a fresh game in a test).
    static void Destroy();

private:
    static inline bool s_Initialized = false;
    static inline std::string s_BuiltinRoot;
    static inline std::map<std::string, AssetPackagePtr> s_Packages;
};

} // namespace pv
