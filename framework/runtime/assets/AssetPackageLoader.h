#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/assets/AssetPackageManager.h"
#include "framework/runtime/assets/GameAssetPackage.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

struct AssetPackageConfig {
    std::string PackageName;
    /// Scheme and host of the CDN, without a trailing "/".
    std::string CDNURL;
    /// The package's folder on the CDN.
    std::string AssetPath;
    int kMaxDownloadAmount = 20;
    int kFaildTryAgain = 5;
};

/// Holds the package manager's handle of a loaded asset; `ReleaseData` gives it back.
class AssetPackageResult_Base {
public:
    virtual ~AssetPackageResult_Base() = default;
    std::function<void()> Release;
    void ReleaseData() {
        if (Release) Release();
    }
};

template <class T>
class AssetPackageResult : public AssetPackageResult_Base {
public:
    std::shared_ptr<T> Object;
};

struct OnLoadPackageFinishArgs {
    bool Flag = false;
    std::string PackageName;
};

/// Finish and progress of package initialisation, for whoever listens.
struct AssetPackageResponse {
    static inline engine::DelegateList<void(const OnLoadPackageFinishArgs&)> OnLoadPackageFinish;
    static inline engine::DelegateList<void(const std::string&, float)> OnLoadPackageProgress;
};

/// Runs the initialisation and update of packages as routines, retries a failed version request every 10 s of game
/// time, and loads assets by package name. Main thread only.
class AssetPackageCenter : public ComponentSingleton<AssetPackageCenter> {
public:
    /// Both addresses of a file are the package's CDN folder plus its name.
    class RemoteServices : public IRemoteServices {
    public:
        RemoteServices(std::string defaultHostServer, std::string fallbackHostServer)
            : _defaultHostServer(std::move(defaultHostServer)), _fallbackHostServer(std::move(fallbackHostServer)) {}
        std::string GetRemoteMainURL(const std::string& fileName) const override {
            return _defaultHostServer + "/" + fileName;
        }
        std::string GetRemoteFallbackURL(const std::string& fileName) const override {
            return _fallbackHostServer + "/" + fileName;
        }

    private:
        std::string _defaultHostServer;
        std::string _fallbackHostServer;
    };

    static constexpr EPlayMode default_PlayMode = EPlayMode::OfflinePlayMode;
    static constexpr EPlayMode common_PlayMode = EPlayMode::HostPlayMode;
    static constexpr float retryInterval = 10.0f;
    /// Seconds allowed to the version request, the manifest update and each file.
    static constexpr int kTimeout = 60;

    /// A config without a name, CDN address or folder is an error: its package finishes as failed at once.
    void StartPackageTask(const AssetPackageConfig& config);

    template <class T>
    std::shared_ptr<AssetPackageResult<T>> LoadAssetSync(const std::string& packageName, const std::string& assetName,
                                                         bool needInstantiate);
    /// `onFinish` is called exactly once, in a later frame; never while the manager is not initialised.
    template <class T>
    void LoadAssetAsync(const std::string& packageName, const std::string& assetName,
                        std::function<void(std::shared_ptr<AssetPackageResult<T>>)> onFinish, bool needInstantiate);
    void ForceUnloadTargetPackage(const std::string& packageName);
    /// None when the package is unknown.
    std::optional<std::vector<std::string>> GetResPathListFromTargetPackage(const std::string& packageName,
                                                                            const std::string& tag);
    void ProgressCallBack(const std::string& packageName, float value);

    std::size_t RetryCount() const { return retryList.size(); }

protected:
    void Update() override;
    /// Packages live as long as the centre.
    void OnDestroy() override;

private:
    void _Init();
    static engine::Routine _StartLoad(engine::Handle<AssetPackageCenter> self, AssetPackageConfig config);
    void Finish(const std::string& packageName, bool flag);
    void QueueRetry(const AssetPackageConfig& config);
    /// The package when it exists and its initialisation has succeeded.
    AssetPackagePtr ReadyPackage(const std::string& packageName) const;
    template <class T>
    static std::shared_ptr<AssetPackageResult<T>> MakeResult(const AssetPackagePtr& package,
                                                             const AssetHandlePtr& handle, bool needInstantiate);

    bool mIsInit = false;
    float lastCheckTime = 0;
    std::vector<AssetPackageConfig> retryList;
};

/// The game's side of asset packages: the table of its packages, their initialisation with a finish and a
/// progress callback, and asset loads by package. Main thread only.
class AssetPackageLoader : public ComponentSingleton<AssetPackageLoader> {
public:
    /// "Android" or "iOS": the folder of the packages on the CDN. The game stands in for an Android phone.
    static inline std::string platform = "Android";

    /// The first finish callback stored for a package wins until its finish comes; nothing for a package that is
    /// not in the table.
    void InitLoader(GameAssetPackage package, std::function<void(bool)> onFinish,
                    std::function<void(float)> onProgress = {});

    template <class T>
    std::shared_ptr<AssetPackageResult<T>> LoadPackageAssetSync(GameAssetPackage package, const std::string& assetName,
                                                                bool needInstantiate) {
        const AssetPackageConfig* config = Config(package);
        if (!config) return nullptr;
        return AssetPackageCenter::Instance().LoadAssetSync<T>(config->PackageName, assetName, needInstantiate);
    }
    template <class T>
    void LoadPackageAssetAsync(GameAssetPackage package, const std::string& assetName,
                               std::function<void(std::shared_ptr<AssetPackageResult<T>>)> onFinish) {
        const AssetPackageConfig* config = Config(package);
        if (!config) return;
        AssetPackageCenter::Instance().LoadAssetAsync<T>(config->PackageName, assetName, std::move(onFinish), false);
    }
    void ForceUnloadTargetPackage(GameAssetPackage package);
    std::optional<std::vector<std::string>> GetResPathListFromTargetPackage(GameAssetPackage package,
                                                                            const std::string& tag);

    const AssetPackageConfig* Config(GameAssetPackage package) const;

protected:
    void OnInit() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void _OnPackageAssetLoad(const OnLoadPackageFinishArgs& args);
    void _OnPackageAssetProgress(const std::string& packageName, float value);

    std::map<GameAssetPackage, AssetPackageConfig> mPackageConfigDict;
    std::map<std::string, std::function<void(bool)>> mInitCallBackDict;
    std::map<std::string, std::function<void(float)>> mProgressCallBackDict;
    bool m_Subscribed = false;
};

// ---- templates ----

template <class T>
std::shared_ptr<AssetPackageResult<T>>
AssetPackageCenter::MakeResult(const AssetPackagePtr& package, const AssetHandlePtr& handle, bool needInstantiate) {
    if (!handle || !handle->IsDone() || !handle->IsValid()) {
        if (handle) handle->Release();
        return nullptr;
    }
    std::shared_ptr<PackageAsset> object = needInstantiate ? handle->InstantiateSync() : handle->AssetObject();
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed) {
        handle->Release();
        return nullptr;
    }
    auto result = std::make_shared<AssetPackageResult<T>>();
    result->Object = std::move(typed);
    std::weak_ptr<AssetPackage> weak = package;
    result->Release = [handle, weak] {
        handle->Release();
        if (auto alive = weak.lock()) alive->UnloadUnusedAssets();
    };
    return result;
}

template <class T>
std::shared_ptr<AssetPackageResult<T>>
AssetPackageCenter::LoadAssetSync(const std::string& packageName, const std::string& assetName, bool needInstantiate) {
    AssetPackagePtr package = ReadyPackage(packageName);
    if (!package) return nullptr;
    return MakeResult<T>(package, package->LoadAssetSync(assetName), needInstantiate);
}

template <class T>
void AssetPackageCenter::LoadAssetAsync(const std::string& packageName, const std::string& assetName,
                                        std::function<void(std::shared_ptr<AssetPackageResult<T>>)> onFinish,
                                        bool needInstantiate) {
    if (!mIsInit) return;
    StartRoutine([](engine::Handle<AssetPackageCenter> self, std::string packageName, std::string assetName,
                    std::function<void(std::shared_ptr<AssetPackageResult<T>>)> onFinish,
                    bool needInstantiate) -> engine::Routine {
        AssetPackagePtr package = self ? self->ReadyPackage(packageName) : nullptr;
        std::shared_ptr<AssetPackageResult<T>> result;
        if (package) {
            AssetHandlePtr handle = package->LoadAssetAsync(assetName);
            co_await engine::Until([handle] { return handle->IsDone(); });
            result = MakeResult<T>(package, handle, needInstantiate);
        } else {
            co_await engine::NextFrame();
        }
        if (onFinish) onFinish(std::move(result));
    }(engine::Handle<AssetPackageCenter>(this), packageName, assetName, std::move(onFinish), needInstantiate));
}

} // namespace pv
