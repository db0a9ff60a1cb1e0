#pragma once

// Opening a picture for painting, from the start request to the moment the paint controller starts painting. The
// controller stops older loaders, waits until the picture is idle and starts one loader for it; the loader fetches the
// picture package (and, for an animated picture, its scene bundle beside it), reports progress and failures as game
// events and hands the picture to the paint controller. Main thread only: results may arrive inside the call that
// asked for them (a package in memory), before the loader is listed.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "game/core/loading/LoadResult.h"
#include "game/core/util/IPaintGameStarter.h"
#include "game/paintview/start/GameStartLoadStateManager.h"

namespace pv {

class AssetbundleCache;
class IImageDataCache;
struct ImageData;

/// A few flags of the paint screen.
struct GameStatus {
    static inline bool isPlayingPaintBucketEffect = false;
    /// Always false: nothing sets it, so nothing reads it either.
    static inline bool isNowPaintintByTestTools = false;
    /// The paint controller exists and holds a picture.
    static bool isInPainting();
};

/// One picture's load, from its start to painting. Never reused: the controller disposes it once the load has ended.
class GameStartLoader : public std::enable_shared_from_this<GameStartLoader> {
public:
    /// The package and the scene bundle of an animated picture, loaded side by side.
    class ImageDataAndAPSceneBundleLoader {
    public:
        ENGINE_NESTED_ENUM(LoadState, std::int32_t, None = 0, Loading_net = 1, Loading_local = 2, Finish = 3);
        /// Package and bundle (either may be none), and whether the picture may be entered.
        using Finish =
            engine::Delegate<void(std::shared_ptr<IImageDataCache>, std::shared_ptr<AssetbundleCache>, bool)>;

        void Load(const std::string& picNameID, bool localOnly, Finish onFinish);
        /// Either part comes from the network.
        bool CanAbort() const;
        /// Once: stops the parts still loading; their abort results end in the failure report.
        void Abort();
        /// Drops the results (releasing what they hold) and the callback.
        void Dispose();

        bool IsFinish() const { return m_IsFinish; }
        LoadState ImageDataState() const { return m_LoadState_ImageData; }
        LoadState APSceneState() const { return m_LoadState_APSceneAsset; }

    private:
        void OnProgress(bool imageData, const LoadProgressInfo& info);
        void OnImageDataResult(std::shared_ptr<IImageDataCache> cache, LoadResultType result);
        void OnBundleResult(std::shared_ptr<AssetbundleCache> cache, LoadResultType result);
        void ImageDataFailed();
        void CheckComplete();
        void ReportFailed();

        std::string m_PicNameID;
        bool m_IsStart_ImageData = false;
        bool m_IsStart_APSceneAsset = false;
        LoadProgressInfo m_ProgressInfo_ImageData;
        LoadProgressInfo m_ProgressInfo_APSceneAsset;
        std::shared_ptr<IImageDataCache> m_ImageData;
        std::shared_ptr<AssetbundleCache> m_APSceneBundle;
        Finish m_OnFinishCallback;
        LoadState m_LoadState_ImageData = LoadState::None;
        LoadState m_LoadState_APSceneAsset = LoadState::None;
        bool m_IsFinish = false;
        bool m_IsAbort = false;
        bool m_IsCallFailed = false;
        /// Results of an earlier Load that come back after a new one began are dropped.
        engine::RequestToken m_Generation;
    };

    explicit GameStartLoader(std::string picNameID) : m_PicNameID(std::move(picNameID)) {}
    ~GameStartLoader();

    /// Starts loading; with `startPaintOnFinish` false the loaded picture is kept until TryEnterGameOnEvent.
    std::shared_ptr<GameStartLoader> StartGame(bool localOnly, bool startPaintOnFinish);
    void ForceStop();
    /// The load has ended and no start event is awaited.
    bool CanDispose() const { return m_IsFinishLoad && !m_ShouldWaitingStartPaintEvent; }
    void Dispose();
    const std::string& GetPicNameID() const { return m_PicNameID; }
    bool IsFinishLoad() const { return m_IsFinishLoad; }
    bool IsForceStopped() const { return m_IsForceStopped; }

    /// True without a parallel loader, or when one of its parts comes from the network.
    bool CanAbortImageDataAndAPSceneBundleLoading() const;
    void AbortImageDataAndAPSceneBundleLoading();
    /// For a loader started without `startPaintOnFinish`: enters the kept picture, or stops waiting so that the end
    /// of the load enters it.
    void TryEnterGameOnEvent();

private:
    void StartPlain(bool localOnly);
    void StartParallel(bool localOnly);
    void OnLoaded(std::shared_ptr<IImageDataCache> imageData, std::shared_ptr<AssetbundleCache> bundle);
    void ReleaseKept();
    static void _DoEnterGame(const std::string& picNameID, const std::shared_ptr<IImageDataCache>& imageData,
                             const std::shared_ptr<AssetbundleCache>& apSceneBundle);

    std::string m_PicNameID;
    std::unique_ptr<ImageDataAndAPSceneBundleLoader> m_ImageDataAndAPSceneBundleLoader;
    bool m_ShouldWaitingStartPaintEvent = false;
    bool m_IsFinishLoad = false;
    bool m_IsForceStopped = false;
    std::shared_ptr<IImageDataCache> m_ImageData_temp;
    std::shared_ptr<AssetbundleCache> m_APSceneBundle_temp;
};

class GameStartController : public ComponentSingleton<GameStartController>, public IPaintGameStarter {
public:
    /// Refused, with a warning, while another start is being prepared.
    void StartGame(const std::string& picNameID, bool localOnly, bool startPaintOnFinish) override;
    /// The first listed loader of the picture; null for an empty id or none.
    std::shared_ptr<GameStartLoader> GetLoader(const std::string& picNameID) const;
    bool CanStart() const override { return !m_IsPrepareStart; }
    std::size_t LoaderCount() const { return m_LoaderList.size(); }

    /// Disposes and drops, last to first, every loader whose load has ended and that awaits no start event.
    void TickDisposeLoaderList();

    /// The picture that was handed to the paint controller and has not reached painting yet.
    static void SetProcessingPicture(const std::string& picNameID) { s_ProcessingPicNameID = picNameID; }

protected:
    void OnInit() override;
    void OnDestroy() override;
    void Update() override { TickDisposeLoaderList(); }

private:
    engine::Routine _StartGame(std::string picNameID, bool localOnly, bool startPaintOnFinish);
    void OnPaintExit(const std::any& args);
    void OnPaintInitProcess(const std::any& args);

    std::vector<std::shared_ptr<GameStartLoader>> m_LoaderList;
    bool m_IsPrepareStart = false;
    static inline std::string s_ProcessingPicNameID;
};

} // namespace pv
