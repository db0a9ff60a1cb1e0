/*
 * Brings asset packages into use in four awaited steps: initialise, ask for the version, update
 * the manifest, download. AssetPackageLoader maps a GameAssetPackage to its config and stores the
 * caller's callbacks by package name; AssetPackageCenter runs the steps as a coroutine and reports
 * through the events of AssetPackageResponse, which lead back to those callbacks. A failed version
 * request is queued and tried again from Update, while a failure in another step finishes the
 * package with false. OnInit has to run before InitLoader, which does nothing for a package
 * without a config.
 */
#include "framework/runtime/assets/AssetPackageLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/runtime/assets/AssetPackageHooks.h"
#include "framework/runtime/net/NetUrl.h"

namespace pv {

// ---- centre ----

void AssetPackageCenter::_Init() {
    if (mIsInit) return;
    AssetPackageManager::Initialize();
    mIsInit = true;
}

void AssetPackageCenter::StartPackageTask(const AssetPackageConfig& config) {
    _Init();
    if (config.PackageName.empty() || config.CDNURL.empty() || config.AssetPath.empty()) {
        // Said at once rather than left waiting for a finish that cannot come.
        engine::Log::Error("AssetPackageCenter: the package \"{}\" has no name, CDN address or folder",
                           config.PackageName);
        // Listeners find their package by name, so without one there is nobody to tell.
        if (!config.PackageName.empty()) Finish(config.PackageName, false);
        return;
    }
    // The routine gets a handle instead of `this`, because the component may be gone when a wait
    // ends.
    StartRoutine(_StartLoad(engine::Handle<AssetPackageCenter>(this), config));
}

// The config is taken by value so that it lives in the coroutine: Update passes a local that is
// gone once the routine is first suspended. `name` refers into this copy.
engine::Routine AssetPackageCenter::_StartLoad(engine::Handle<AssetPackageCenter> self, AssetPackageConfig config) {
    const std::string& name = config.PackageName;
    AssetPackagePtr package = AssetPackageManager::GetPackage(name);
    if (!package) package = AssetPackageManager::CreatePackage(name);
    if (!package) {
        self->Finish(name, false);
        co_return;
    }
    AssetPackage::InitializeParameters parameters;
    // Only the default package runs without query and remote services; the others need both, to
    // tell built-in files from those to be fetched.
    if (name == "DefaultPackage") {
        parameters.mode = default_PlayMode;
    } else {
        parameters.mode = common_PlayMode;
        parameters.queryServices = std::make_shared<GameQueryServices>();
        const std::string host = config.CDNURL + "/" + config.AssetPath;
        parameters.remoteServices = std::make_shared<RemoteServices>(host, host);
    }
    PackageOperationPtr initialise = package->InitializeAsync(std::move(parameters));
    co_await initialise->Wait();
    // Checked after each wait, before `self` is used. If the component is gone the routine ends
    // without reporting a finish.
    if (!self) co_return;
    if (initialise->Status != PackageOperation::EStatus::Succeed) {
        engine::Log::Error("AssetPackageCenter: {} failed to initialise: {}", name, initialise->Error);
        self->Finish(name, false);
        co_return;
    }

    PackageOperationPtr version = package->RequestPackageVersionAsync(true, kTimeout);
    co_await version->Wait();
    if (!self) co_return;
    if (version->Status != PackageOperation::EStatus::Succeed) {
        engine::Log::Warning("AssetPackageCenter: version request of {} failed: {}", name, version->Error);
        // No finish is reported here, so the caller's callbacks stay stored and hear about a later
        // attempt.
        self->QueueRetry(config);
        co_return;
    }

    // Asks for exactly the version just received, so this step cannot start before the request has
    // succeeded.
    PackageOperationPtr manifest = package->UpdatePackageManifestAsync(version->PackageVersion, true, kTimeout);
    co_await manifest->Wait();
    if (!self) co_return;
    if (manifest->Status != PackageOperation::EStatus::Succeed) {
        engine::Log::Error("AssetPackageCenter: manifest {} of {} failed: {}", version->PackageVersion, name,
                           manifest->Error);
        self->Finish(name, false);
        co_return;
    }

    ResourceDownloaderPtr downloader =
        package->CreateResourceDownloader(config.kMaxDownloadAmount, config.kFaildTryAgain, kTimeout);
    // A downloader can already have failed when it is created. This comes before the count, since
    // a failed one with nothing to download would otherwise be reported as a success.
    if (downloader->IsDone() && downloader->Status == PackageOperation::EStatus::Failed) {
        self->Finish(name, false);
        co_return;
    }
    // Nothing to fetch means that the package is complete, so the download is skipped.
    if (downloader->TotalDownloadCount() == 0) {
        self->Finish(name, true);
        co_return;
    }
    // Errors of single files are not passed on; the outcome is taken from the status after the
    // wait.
    downloader->OnDownloadErrorCallback = [](const std::string&, const std::string&) {};
    // Captures copies of the handle and the name, so the callback does not depend on the
    // coroutine's variables. Three of twelve files give 0.25, and a total of zero is skipped to
    // avoid dividing by it.
    downloader->OnDownloadProgressCallback = [self, name](int total, int current, std::uint64_t, std::uint64_t) {
        if (self && total > 0) self->ProgressCallBack(name, static_cast<float>(current) / static_cast<float>(total));
    };
    downloader->BeginDownload(*self);
    self->ProgressCallBack(name, 0);
    co_await downloader->Wait();
    if (!self) co_return;
    self->Finish(name, downloader->Status == PackageOperation::EStatus::Succeed);
}

void AssetPackageCenter::Finish(const std::string& packageName, bool flag) {
    // An outcome is not kept for later: whoever subscribes after this call does not hear of it.
    if (AssetPackageResponse::OnLoadPackageFinish.Empty()) return;
    AssetPackageResponse::OnLoadPackageFinish(OnLoadPackageFinishArgs{flag, packageName});
}

void AssetPackageCenter::QueueRetry(const AssetPackageConfig& config) {
    // One entry for each package; the config queued first stays.
    for (const AssetPackageConfig& queued : retryList)
        if (queued.PackageName == config.PackageName) return;
    retryList.push_back(config);
    // Restarts the interval for the whole queue, so packages already waiting are put off as well.
    lastCheckTime = engine::Time::time();
    // The next attempt then creates the package anew in _StartLoad instead of going on with the
    // one whose request failed.
    AssetPackageManager::DestroyPackage(config.PackageName);
}

void AssetPackageCenter::OnDestroy() {
    AssetPackageManager::Destroy();
    ComponentSingleton::OnDestroy();
}

void AssetPackageCenter::Update() {
    if (retryList.empty() || engine::Time::time() - lastCheckTime <= retryInterval) return;
    lastCheckTime = engine::Time::time();
    // Copied and removed before the start, because a new failure puts the package back at the end
    // of the list. One package is tried per interval, so with two queued the second waits for
    // another interval.
    AssetPackageConfig config = retryList.front();
    retryList.erase(retryList.begin());
    StartPackageTask(config);
}

AssetPackagePtr AssetPackageCenter::ReadyPackage(const std::string& packageName) const {
    if (!mIsInit || packageName.empty()) return nullptr;
    AssetPackagePtr package = AssetPackageManager::GetPackage(packageName);
    // Null stands both for an unknown package and for one that is not initialised yet.
    return package && package->IsInitialized() ? package : nullptr;
}

void AssetPackageCenter::ForceUnloadTargetPackage(const std::string& packageName) {
    if (packageName.empty()) return;
    if (auto package = AssetPackageManager::GetPackage(packageName)) package->ForceUnloadAllAssets();
}

std::optional<std::vector<std::string>>
AssetPackageCenter::GetResPathListFromTargetPackage(const std::string& packageName, const std::string& tag) {
    if (packageName.empty()) return std::nullopt;
    auto package = AssetPackageManager::GetPackage(packageName);
    // No value means that there is no such package, as distinct from whatever list the package
    // returns for the tag.
    if (!package) return std::nullopt;
    return package->GetAssetAddressesByTag(tag);
}

void AssetPackageCenter::ProgressCallBack(const std::string& packageName, float value) {
    if (AssetPackageResponse::OnLoadPackageProgress.Empty()) return;
    AssetPackageResponse::OnLoadPackageProgress(packageName, value);
}

// ---- loader ----

void AssetPackageLoader::OnInit() {
    // A filled dictionary marks the setup as done, so a repeated call changes nothing.
    if (!mPackageConfigDict.empty()) return;
    // With no prefix configured the address stays empty, and StartPackageTask then turns the
    // package down with a failed finish.
    const std::string cdn =
        NetUrlDefine::kCDNUrlPrefixs.empty() ? std::string() : "https://" + NetUrlDefine::kCDNUrlPrefixs.front();
    // The name has to stay "DefaultPackage", since _StartLoad picks the play mode by comparing
    // with that text. A platform "X" gives the folder "PkAssets/HVA/X/DefaultPackage/v1".
    mPackageConfigDict[GameAssetPackage::DefaultPackage] = {"DefaultPackage", cdn,
                                                            "PkAssets/HVA/" + platform + "/DefaultPackage/v1"};
    mPackageConfigDict[GameAssetPackage::KXTest] = {"KXTest", cdn, "PkAssets/HVA/" + platform + "/Test/v1"};
    // Enabled before this ran: subscribe now.
    OnEnable();
}

void AssetPackageLoader::OnEnable() {
    // OnInit calls this too; the flag keeps the handlers from being added a second time.
    if (m_Subscribed) return;
    m_Subscribed = true;
    AssetPackageResponse::OnLoadPackageFinish.Add({this, &AssetPackageLoader::_OnPackageAssetLoad});
    AssetPackageResponse::OnLoadPackageProgress.Add({this, &AssetPackageLoader::_OnPackageAssetProgress});
}

void AssetPackageLoader::OnDisable() {
    if (!m_Subscribed) return;
    m_Subscribed = false;
    // The pairs must name the same object and methods as in OnEnable, or the handlers would stay
    // subscribed.
    AssetPackageResponse::OnLoadPackageFinish.Remove({this, &AssetPackageLoader::_OnPackageAssetLoad});
    AssetPackageResponse::OnLoadPackageProgress.Remove({this, &AssetPackageLoader::_OnPackageAssetProgress});
}

const AssetPackageConfig* AssetPackageLoader::Config(GameAssetPackage package) const {
    auto found = mPackageConfigDict.find(package);
    return found == mPackageConfigDict.end() ? nullptr : &found->second;
}

void AssetPackageLoader::InitLoader(GameAssetPackage package, std::function<void(bool)> onFinish,
                                    std::function<void(float)> onProgress) {
    const AssetPackageConfig* config = Config(package);
    // A package without a config is ignored silently: onFinish is not called.
    if (!config) return;
    // A package that is loading already keeps the callbacks it was given first.
    if (onFinish) mInitCallBackDict.emplace(config->PackageName, std::move(onFinish));
    if (onProgress) mProgressCallBackDict.emplace(config->PackageName, std::move(onProgress));
    // Comes after the callbacks are stored, because a config with missing parts is reported as
    // finished within this very call.
    AssetPackageCenter::Instance().StartPackageTask(*config);
}

void AssetPackageLoader::_OnPackageAssetLoad(const OnLoadPackageFinishArgs& args) {
    auto finish = mInitCallBackDict.find(args.PackageName);
    if (finish == mInitCallBackDict.end()) return;
    // Taken out and erased before it is called, so the callback may call InitLoader for the same
    // package and have its new onFinish accepted.
    auto callback = std::move(finish->second);
    mInitCallBackDict.erase(finish);
    callback(args.Flag);
    if (auto progress = mProgressCallBackDict.find(args.PackageName); progress != mProgressCallBackDict.end()) {
        auto report = std::move(progress->second);
        mProgressCallBackDict.erase(progress);
        // Sent after the finish callback and for a failed load too: 1 says that loading is over,
        // not that it worked.
        report(1.0f);
    }
}

void AssetPackageLoader::_OnPackageAssetProgress(const std::string& packageName, float value) {
    auto progress = mProgressCallBackDict.find(packageName);
    // The entry stays in place, as progress may be reported many times; _OnPackageAssetLoad
    // removes it.
    if (progress != mProgressCallBackDict.end() && progress->second) progress->second(value);
}

void AssetPackageLoader::ForceUnloadTargetPackage(GameAssetPackage package) {
    if (const AssetPackageConfig* config = Config(package))
        AssetPackageCenter::Instance().ForceUnloadTargetPackage(config->PackageName);
}

std::optional<std::vector<std::string>> AssetPackageLoader::GetResPathListFromTargetPackage(GameAssetPackage package,
                                                                                            const std::string& tag) {
    const AssetPackageConfig* config = Config(package);
    // A package without a config gives the same answer as one that has not been created.
    if (!config) return std::nullopt;
    return AssetPackageCenter::Instance().GetResPathListFromTargetPackage(config->PackageName, tag);
}

} // namespace pv
