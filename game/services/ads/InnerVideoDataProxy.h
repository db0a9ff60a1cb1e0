#pragma once

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/core/data/VideoInfoData.h"

namespace engine {
class Resources;
}

namespace pv {

/// One entry of the house-video configuration (a JSON array of {"package_name", "attribution_url",
/// "reward_video_resource_name": [names]}).
struct RewardVideoConfig {
    std::string packageName, androidUrl, iosUrl;
    std::vector<std::string> videoName;
    const std::string& GetCurrentPlatformUrl() const { return androidUrl; }
    bool IsValid() const;
};

struct PackageVideoData {
    std::string packageName, jumpUrl;
    bool isInstall = false;
    std::vector<std::string> videoFileNames;
};

/// Downloads one house video from the CDN into the house video folder.
class VideoDownloader {
public:
    /// False for no info or an unsafe name; true when the file is there already; else downloads it.
    void CheckToDownLoadVideo(const VideoInfoData* videoInfo, std::function<void(bool)> onFinish);
    /// `onFinish(true)` once the whole file is written; false for a failed, aborted or timed-out download or a
    /// write that failed.
    void Download(const std::string& fileName, std::function<void(bool)> onFinish);
    static bool IsInnerVideoExist(const std::string& videoName);
    /// Writes the file whole or not at all; false when it could not be written.
    static bool SaveInnerVideo(const std::string& videoName, const engine::Bytes& bytes);
};

/// The house videos: their configuration (built in, replaced by the remote settings), their files (copied from the
/// built-in resources or downloaded one at a time), and two ready lists from which the next video is taken, videos
/// of apps that are not installed first. No save file. Main thread.
class InnerVideoDataProxy : public EvolutionDataProxy {
public:
    /// Where the built-in configuration and videos are read ("Builtin/InnerVideo/...").
    static void SetBuiltinResources(std::shared_ptr<const engine::Resources> resources);

    void Init() override;
    void Load() override;
    void Decode() override { m_isDone = true; }
    void Parse() override { m_isDone = true; }

    bool HasWaitVideo() const;
    /// The next video to play; with `remove` it leaves its list (and event 17 is raised).
    std::optional<VideoInfoData> GetCanPlayVideoInfo(bool remove);
    /// A watched video goes to the end of its ready list.
    void UpdateWaitVideoListWhenWatchFinish(const std::string& videoName);
    /// A downloaded video goes to the front of its ready list, once however often its download reports.
    void UpdateWaitVideoListWhenVideoDownLoadSuc(const std::string& videoName);

    static std::vector<RewardVideoConfig> ParseJsonToConfig(const std::string& text);
    void UpdateTotalConfig(const std::vector<RewardVideoConfig>& configs);
    void UpdateConfig(const std::string& text);
    void OnRefreshNetGlobalConfig(const std::any& = {});

    const engine::OrderedMap<std::string, VideoInfoData>& Videos() const { return orginVideoInfoConfig; }
    const std::vector<VideoInfoData>& InstalledList() const { return installWaitToPlayVideos; }
    const std::vector<VideoInfoData>& NotInstalledList() const { return unIntallWaitToPlayVideos; }
    bool IsDownloading() const { return m_Downloading; }

private:
    void LoadBuiltInData();
    void CheckLoadBuiltInVideoFile();
    void CheckUpdateLoaclVideoFile();
    void CheckToUpdateWaitVideoList();
    void CheckToStartDownLoadVideo();
    void RaiseChanged();
    static engine::Routine DownLoadVideo(InnerVideoDataProxy* self, engine::RequestToken::Ticket run);

    std::unique_ptr<VideoDownloader> videoDownloader;
    std::map<std::string, PackageVideoData> orginPackageConfig;
    engine::OrderedMap<std::string, VideoInfoData> orginVideoInfoConfig;
    std::deque<VideoInfoData> NeedDownLoadVideoList;
    std::vector<VideoInfoData> installWaitToPlayVideos, unIntallWaitToPlayVideos;
    std::vector<std::string> builtInVideos;
    engine::RoutineHandle downLoadCoroutine;
    bool m_Downloading = false;
    /// Renewed by each start of the downloads, so that an earlier run stops before it takes another video.
    engine::RequestToken m_DownloadRuns;
    /// What handlers and the downloads' answers are bound to: they are skipped once the proxy is gone.
    engine::RequestToken m_Alive;
    /// Hosts the downloads, which end with the proxy.
    engine::RoutineHost m_Routines;
};

} // namespace pv
