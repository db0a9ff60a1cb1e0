/*
 * Turns a JSON list of promoted apps into waiting lists of locally stored videos and downloads the
 * ones that are absent. The built-in config fills the lists on load; a refresh of the remote
 * config rebuilds the tables, matches them with the files on disk, refills the lists and starts a
 * download run. The table of video infos is the shared state: its isExit flag decides whether a
 * video waits, its isInstall flag in which of the two lists. Changes to the lists are announced
 * through the ready-data event.
 */
#include "game/services/ads/InnerVideoDataProxy.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "framework/runtime/net/NetLoader.h"
#include "framework/runtime/net/NetUrl.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/services/Services.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBuiltinConfig = "Builtin/InnerVideo/config";
constexpr const char* kBuiltinFolder = "Builtin/InnerVideo/";
constexpr const char* kRemoteKey = "set_inner_video_ad_resource";

// While this is null, the built-in config counts as empty and no packaged video is unpacked.
std::shared_ptr<const engine::Resources> s_Resources;

// -1: not one of the maker's apps that the game may promote; 1 installed; 0 not.
int CheckInstallStatus(const std::string& packageName) {
    const auto& promoted = SDKManager::CheckPackageList("InnerAd");
    if (packageName.empty() || std::find(promoted.begin(), promoted.end(), packageName) == promoted.end()) return -1;
    return NativeExtensionBase::Instance().IsInstallApp(packageName) ? 1 : 0;
}

std::string VideoPath(const std::string& name) {
    return GamePathDefine::GetInnerVideoPath(name, false);
}

} // namespace

bool RewardVideoConfig::IsValid() const {
    // On other platforms each entry is invalid, so the tables stay empty and nothing is queued for
    // download.
    return IsAndroidPlatform() && !packageName.empty() && !videoName.empty() && !androidUrl.empty();
}

// ---- downloader ----

bool VideoDownloader::IsInnerVideoExist(const std::string& videoName) {
    const std::string path = VideoPath(videoName);
    std::error_code failure;
    // An empty file counts as absent and can be fetched again. The error_code overloads keep a
    // missing path from throwing.
    return !path.empty() && fs::is_regular_file(path, failure) && fs::file_size(path, failure) > 0;
}

bool VideoDownloader::SaveInnerVideo(const std::string& videoName, const engine::Bytes& bytes) {
    const std::string path = VideoPath(videoName);
    if (path.empty() || bytes.empty()) return false;
    std::error_code failure;
    // The result of this call is not read; a folder that could not be made shows up as a failed
    // write below.
    fs::create_directories(fs::path(path).parent_path(), failure);
    if (!engine::WriteFileAtomic(path, bytes, true)) {
        engine::Log::Error("InnerVideo: cannot write {}", path);
        return false;
    }
    return true;
}

// Answers before returning when the video is refused (false) or already on disk (true); otherwise
// the answer comes from the network callback. Callers must cope with both timings. The pointer is
// used during the call only, as the name is copied for the download.
void VideoDownloader::CheckToDownLoadVideo(const VideoInfoData* videoInfo, std::function<void(bool)> onFinish) {
    if (!videoInfo || videoInfo->videoFileName.empty() || !engine::IsSafeName(videoInfo->videoFileName)) {
        if (onFinish) onFinish(false);
        return;
    }
    if (IsInnerVideoExist(videoInfo->videoFileName)) {
        if (onFinish) onFinish(true);
        return;
    }
    Download(videoInfo->videoFileName, std::move(onFinish));
}

void VideoDownloader::Download(const std::string& fileName, std::function<void(bool)> onFinish) {
    NetLoader::Instance().Load(NetUrlDefine::GetInnerVideoUrl(fileName), LoadPriority::Background,
                               NetLoader::FinishCallback([fileName, onFinish = std::move(onFinish)](
                                                             const NetLoadRequestPtr& request, int callbackIndex, int) {
                                   // A request that ends without an error but with an empty body
                                   // counts as failed too.
                                   const bool ok = request && request->error().empty() && !request->bytes().empty();
                                   // The first caller of a shared request writes the file; the others find it written.
                                   const bool saved =
                                       ok && (callbackIndex == 0 ? SaveInnerVideo(fileName, request->bytes())
                                                                 : VideoDownloader::IsInnerVideoExist(fileName));
                                   // An aborted download answers too, so that the queue goes on.
                                   if (onFinish) onFinish(saved);
                               }));
}

// ---- proxy ----

void InnerVideoDataProxy::SetBuiltinResources(std::shared_ptr<const engine::Resources> resources) {
    s_Resources = std::move(resources);
}

void InnerVideoDataProxy::Init() {
    // Must exist before the first config refresh, since that can start DownLoadVideo, which uses
    // it without a check.
    videoDownloader = std::make_unique<VideoDownloader>();
    GameEventManager::RegistEvent(
        GameEventType::Data_RefreshNetGlobalConfig,
        EventHandler::Bind(m_Alive, [this](const std::any& payload) { OnRefreshNetGlobalConfig(payload); }));
}

void InnerVideoDataProxy::Load() {
    LoadBuiltInData();
    // Set even when the built-in config is missing or cannot be parsed; done means that loading
    // ran, not that a video was found.
    m_isDone = true;
}

void InnerVideoDataProxy::LoadBuiltInData() {
    std::string text;
    if (s_Resources && s_Resources->Exists(kBuiltinConfig)) text = s_Resources->LoadText(kBuiltinConfig).value_or("");
    // The order of the three steps matters: the table is built with isExit false throughout, the
    // file check sets the flag, and the waiting lists then copy just the flagged entries.
    UpdateTotalConfig(ParseJsonToConfig(text));
    CheckLoadBuiltInVideoFile();
    CheckToUpdateWaitVideoList();
}

std::vector<RewardVideoConfig> InnerVideoDataProxy::ParseJsonToConfig(const std::string& text) {
    std::vector<RewardVideoConfig> configs;
    if (text.empty()) return configs;
    try {
        const auto parsed = engine::ParseJson(text);
        // Thrown to share the catch below, so a wrong top-level type is logged and answered like
        // any other parse failure.
        if (!parsed || !parsed->is_array()) throw std::runtime_error("not a JSON array");
        const engine::Json& json = *parsed;
        for (const engine::Json& item : json) {
            RewardVideoConfig config;
            config.packageName = item.value("package_name", "");
            config.androidUrl = item.value("attribution_url", "");
            // A missing list, or one that is not an array, leaves videoName empty, and IsValid
            // turns such an entry down later. Names that are not strings are skipped one by one.
            if (const auto names = item.find("reward_video_resource_name"); names != item.end() && names->is_array())
                for (const engine::Json& name : *names)
                    if (name.is_string()) config.videoName.push_back(name.get<std::string>());
            configs.push_back(std::move(config));
        }
    } catch (const std::exception& error) {
        engine::Log::Error("Parse {} failed: {}", text, error.what());
        // An entry that throws also discards the entries read before it, so the caller gets an
        // empty result rather than the first part of a config.
        configs.clear();
    }
    return configs;
}

// Rebuilds both tables from nothing; callers must run a file check before they fill the waiting
// lists. The first owner of a name keeps it: with package A listing v1 and v2 and package B
// listing v2 and v3, v2 gets A's URL and B is stored with v3 alone.
void InnerVideoDataProxy::UpdateTotalConfig(const std::vector<RewardVideoConfig>& configs) {
    orginPackageConfig.clear();
    orginVideoInfoConfig.Clear();
    for (const RewardVideoConfig& config : configs) {
        if (!config.IsValid() || orginPackageConfig.contains(config.packageName)) continue;
        const int status = CheckInstallStatus(config.packageName);
        if (status == -1) continue;
        // The install state is a snapshot taken here. An app installed later changes lists only
        // after the next rebuild.
        PackageVideoData package{config.packageName, {}, status == 1, {}};
        for (const std::string& name : config.videoName) {
            // A name from the server becomes a file name and part of a URL: only safe ones are taken.
            if (!engine::IsSafeName(name)) {
                engine::Log::Warning("InnerVideo: skipped the unsafe video name {}", name);
                continue;
            }
            if (orginVideoInfoConfig.Contains(name)) continue;
            orginVideoInfoConfig.Insert(name, VideoInfoData{name, config.androidUrl, false, status == 1});
            package.videoFileNames.push_back(name);
        }
        // A package left without a video of its own is not stored.
        if (!package.videoFileNames.empty()) orginPackageConfig.emplace(config.packageName, std::move(package));
    }
}

void InnerVideoDataProxy::CheckLoadBuiltInVideoFile() {
    // The names gathered here outlast later config refreshes: CheckUpdateLoaclVideoFile spares
    // their files even when the new table no longer lists them.
    builtInVideos.clear();
    for (auto& [name, info] : orginVideoInfoConfig) {
        if (VideoDownloader::IsInnerVideoExist(name)) {
            info.isExit = true;
            builtInVideos.push_back(name);
            continue;
        }
        const std::string resource = kBuiltinFolder + name;
        // A video without a packaged copy keeps isExit false. Nothing is downloaded on this path;
        // a later refresh that lists the video queues it.
        if (!s_Resources || !s_Resources->Exists(resource)) continue;
        const auto bytes = s_Resources->Load(resource);
        if (bytes && VideoDownloader::SaveInnerVideo(name, *bytes)) {
            info.isExit = true;
            builtInVideos.push_back(name);
        }
    }
}

void InnerVideoDataProxy::RaiseChanged() {
    // Callers change the lists first, so the payload holds the state after the change. It is sent
    // even if the answer stays the same; InnerAdManager drops repeats.
    GameEventManager::DispatchEvent(GameEventType::Data_InnerVideoReadyDataChanged_,
                                    GameEventArgs::InnerVideoReadyDataChangedArgs{HasWaitVideo()});
}

void InnerVideoDataProxy::CheckToUpdateWaitVideoList() {
    installWaitToPlayVideos.clear();
    unIntallWaitToPlayVideos.clear();
    // The lists hold copies, so a flag changed in the table later does not reach them until the
    // video is added again.
    for (const auto& [name, info] : orginVideoInfoConfig)
        if (info.isExit) (info.isInstall ? installWaitToPlayVideos : unIntallWaitToPlayVideos).push_back(info);
    RaiseChanged();
}

bool InnerVideoDataProxy::HasWaitVideo() const {
    return !installWaitToPlayVideos.empty() || !unIntallWaitToPlayVideos.empty();
}

std::optional<VideoInfoData> InnerVideoDataProxy::GetCanPlayVideoInfo(bool remove) {
    // Videos of apps not yet installed go first; the others play when that list is empty. With a
    // in the first list and b in the second, removing calls return a, then b, then nothing.
    // Without remove it is a mere peek and raises no event.
    auto& list = !unIntallWaitToPlayVideos.empty() ? unIntallWaitToPlayVideos : installWaitToPlayVideos;
    if (list.empty()) return std::nullopt;
    // Copied because the erase below destroys the element.
    VideoInfoData info = list.front();
    if (remove) {
        list.erase(list.begin());
        RaiseChanged();
    }
    return info;
}

void InnerVideoDataProxy::UpdateWaitVideoListWhenWatchFinish(const std::string& videoName) {
    const auto at = orginVideoInfoConfig.Find(videoName);
    // A video that a refresh dropped from the table while it was playing is not queued again.
    if (at == orginVideoInfoConfig.end() || !at->second.isExit) return;
    auto& list = at->second.isInstall ? installWaitToPlayVideos : unIntallWaitToPlayVideos;
    // A refresh during playback may have listed the video again, so it is taken out before it goes
    // to the back. This makes the videos rotate: from a, b, c, playing a leaves b, c, and
    // finishing it gives b, c, a.
    std::erase_if(list, [&videoName](const VideoInfoData& info) { return info.videoFileName == videoName; });
    list.push_back(at->second);
    RaiseChanged();
}

void InnerVideoDataProxy::UpdateWaitVideoListWhenVideoDownLoadSuc(const std::string& videoName) {
    const auto at = orginVideoInfoConfig.Find(videoName);
    if (at == orginVideoInfoConfig.end()) return;
    at->second.isExit = true;
    auto& list = at->second.isInstall ? installWaitToPlayVideos : unIntallWaitToPlayVideos;
    // A download that finishes twice (a stale one of an earlier refresh) lists the video once.
    std::erase_if(list, [&videoName](const VideoInfoData& info) { return info.videoFileName == videoName; });
    // A fresh download plays next within its list: c arriving at a, b gives c, a, b.
    list.insert(list.begin(), at->second);
    RaiseChanged();
}

void InnerVideoDataProxy::OnRefreshNetGlobalConfig(const std::any&) {
    UpdateConfig(Services::RemoteConfig(kRemoteKey));
}

void InnerVideoDataProxy::UpdateConfig(const std::string& text) {
    // The file check has to come before the last two steps, as both read isExit. Text that is
    // empty or does not parse leaves the tables empty, and with them the lists and the download
    // queue; the file check then keeps the built-in videos alone among the .mp4 files.
    UpdateTotalConfig(ParseJsonToConfig(text));
    CheckUpdateLoaclVideoFile();
    CheckToUpdateWaitVideoList();
    CheckToStartDownLoadVideo();
}

void InnerVideoDataProxy::CheckUpdateLoaclVideoFile() {
    const std::string folder = GamePathDefine::InnerVideoFolderPath();
    std::error_code failure;
    if (folder.empty() || !fs::is_directory(folder, failure)) return;
    std::vector<fs::path> files;
    // Paths are collected first because the standard leaves open what a directory iterator sees
    // when files are removed during the walk.
    for (const auto& entry : fs::directory_iterator(folder, failure))
        if (entry.is_regular_file() && entry.path().extension() == ".mp4") files.push_back(entry.path());
    for (const fs::path& file : files) {
        // The table is keyed without the extension, so intro.mp4 is looked up as intro.
        const std::string name = file.stem().string();
        if (const auto at = orginVideoInfoConfig.Find(name); at != orginVideoInfoConfig.end()) {
            at->second.isExit = true;
        } else if (std::find(builtInVideos.begin(), builtInVideos.end(), name) == builtInVideos.end()) {
            fs::remove(file, failure);
        }
    }
}

void InnerVideoDataProxy::CheckToStartDownLoadVideo() {
    // The ticket marks this run. The routine tests it before each download and before it clears
    // m_Downloading, so a replaced run does not touch the flag of its successor.
    const engine::RequestToken::Ticket run = m_DownloadRuns.Renew();
    m_Routines.StopRoutine(downLoadCoroutine);
    m_Downloading = false;
    NeedDownLoadVideoList.clear();
    for (const auto& [name, info] : orginVideoInfoConfig)
        if (!info.isExit) NeedDownLoadVideoList.push_back(info);
    // With nothing to fetch, no routine starts and m_Downloading stays false.
    if (NeedDownLoadVideoList.empty()) return;
    downLoadCoroutine = m_Routines.StartRoutine(DownLoadVideo(this, run));
}

// Fetches the queue one video at a time. A failed video is not put back; it gets its next chance
// when a refresh rebuilds the queue.
engine::Routine InnerVideoDataProxy::DownLoadVideo(InnerVideoDataProxy* self, engine::RequestToken::Ticket run) {
    self->m_Downloading = true;
    const engine::RequestToken::Ticket alive = self->m_Alive.Lifetime();
    while (run && !self->NeedDownLoadVideoList.empty()) {
        // Copied, since pop_front destroys the element that the call below still needs.
        const VideoInfoData next = self->NeedDownLoadVideoList.front();
        self->NeedDownLoadVideoList.pop_front();
        // Shared with the callback, which may run after this routine was stopped and its locals
        // are gone. Empty means no answer yet, while false is an answer and lets the queue go on.
        auto answered = std::make_shared<std::optional<bool>>();
        self->videoDownloader->CheckToDownLoadVideo(&next, [alive, self, answered, name = next.videoFileName](bool ok) {
            *answered = ok;
            // Also a download that outlived its routine puts its video in front.
            if (ok && alive) self->UpdateWaitVideoListWhenVideoDownLoadSuc(name);
        });
        // An answer given during the call, as for a file already on disk, skips this wait
        // altogether.
        while (!answered->has_value())
            co_await engine::NextFrame();
    }
    if (run) self->m_Downloading = false;
}

} // namespace pv
