/*
 * Takes a picture from the request to paint it to a running paint controller. The controller
 * allows one start at a time: it stops the older loaders, waits until they are gone and the
 * picture is idle, then creates a loader. A loader fetches the image data, for animated pictures
 * together with the scene bundle, and either enters the game at once or keeps the results until
 * the start event. The state kept per picture in GameStartLoadStateManager ties this together: it
 * decides what can be aborted, and it must return to Idle on every way out or the next start of
 * that picture waits for ever.
 */
#include "game/paintview/start/GameStartController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/core/loading/GameAssetBackgroundLoader.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/control/PaintController.h"
#include "game/paintview/animated/APAnimationController.h"

namespace pv {

namespace {

using State = GameStartLoadStateManager::LoadState;
using Phase = GameEventArgs::Paint_InitProcess::ProcessPhase;

/// Finer hit search than the engine's default: a tap lands on the room under the finger.
constexpr int kHitCheckRadius = 51;

void SetState(const std::string& picNameID, State state) {
    GameStartLoadStateManager::Instance().SetState(picNameID, state);
}

State GetState(const std::string& picNameID) {
    return GameStartLoadStateManager::Instance().GetState(picNameID);
}

void RaisePhase(Phase phase) {
    GameEventManager::DispatchEvent(GameEventType::Paint_InitProcess_, GameEventArgs::Paint_InitProcess{phase});
}

void RaiseProgress(bool isNet, bool isOnStart, float progress) {
    GameEventManager::DispatchEvent(GameEventType::PaintData_LoadProgress_,
                                    GameEventArgs::PaintData_LoadProgress{isNet, isOnStart, progress});
}

// Hands back one use of the cache and empties the caller's pointer, so a second call on the same
// variable does nothing.
void ReleaseImageData(std::shared_ptr<IImageDataCache>& cache) {
    if (cache) cache->Release();
    cache.reset();
}

void ReleaseBundle(std::shared_ptr<AssetbundleCache>& cache) {
    if (cache) cache->Release();
    cache.reset();
}

/// A bundle kept for a start that never came goes at once; one the cache does not know is unloaded here.
void ReleaseBundleImmediate(std::shared_ptr<AssetbundleCache>& cache) {
    if (!cache) return;
    AssetbundleCacheManager* manager = AssetbundleCacheManager::InstanceNotAutoCreate();
    if (!manager || !manager->ReleaseBundleImmediate(cache->GetBundle().get())) cache->Destroy();
    cache.reset();
}

void LogFailure(LoadResultType result, const std::string& picNameID) {
    if (result == LoadResultType::Failed_NetLoadingTimeout)
        engine::Log::Warning("加载失败，网络加载超时，id = {0}", picNameID);
    else
        engine::Log::Warning("加载失败，请确认图片id是否正确，id = {0}", picNameID);
}

// An abort is a stop that was asked for, so it is kept apart from real failures: StartPlain
// answers it with Phase::Abort instead of the failed phase.
bool IsAbort(LoadResultType result) {
    return result == LoadResultType::Failed_NetLoadingAbort || result == LoadResultType::Failed_LocalLoadingAbort;
}

} // namespace

bool GameStatus::isInPainting() {
    const PaintController* paint = PaintController::InstanceNotAutoCreate();
    return paint && paint->CurrentState() != PaintController::State::None;
}

// ---------------------------------------------------------------------------------------------------------------
// The parallel loader of an animated picture.

void GameStartLoader::ImageDataAndAPSceneBundleLoader::Load(const std::string& picNameID, bool localOnly,
                                                            Finish onFinish) {
    if (picNameID.empty()) return;
    // Must come before the ticket is taken below: it drops the current generation, which silences
    // the callbacks of an earlier Load and would silence the new ones too if the order were turned
    // round.
    Dispose();
    m_PicNameID = picNameID;
    m_IsStart_ImageData = m_IsStart_APSceneAsset = false;
    m_ProgressInfo_ImageData = m_ProgressInfo_APSceneAsset = {};
    m_LoadState_ImageData = m_LoadState_APSceneAsset = LoadState::None;
    m_IsFinish = m_IsAbort = m_IsCallFailed = false;
    m_OnFinishCallback = std::move(onFinish);

    // The scene of the picture before goes with its bundle, so that the two never share the paint scene.
    if (APAnimationController* animation = APAnimationController::InstanceNotAutoCreate())
        animation->ReleaseData(true, true);
    SetState(picNameID, State::LoadingImageData_And_APSceneAssetbundle);
    // Stays true until Dispose drops the generation. The callbacks test it before they touch
    // `this`.
    const engine::RequestToken::Ticket alive = m_Generation.Current();
    DataManager& data = DataManager::Instance();
    data.LoadImageData(
        picNameID, LoadPriority::Immediate, localOnly,
        [this, alive](const LoadProgressInfo& info) {
            if (alive) OnProgress(true, info);
        },
        [this, alive](std::shared_ptr<IImageDataCache> cache, LoadResultType result, int) {
            // The result came after Dispose and has no taker any more, so its use is given back
            // here.
            if (!alive) {
                ReleaseImageData(cache);
                return;
            }
            OnImageDataResult(std::move(cache), result);
        },
        -1);
    // The image data may answer inside the call above. If it failed, the finish callback has
    // already disposed of this loader, and a bundle requested now would be loaded for nobody.
    if (!alive) return;
    data.LoadAssetbundle(
        AssetbundleType::APScene, picNameID, LoadPriority::Immediate, localOnly,
        [this, alive](const LoadProgressInfo& info) {
            if (alive) OnProgress(false, info);
        },
        [this, alive](std::shared_ptr<AssetbundleCache> cache, const LoadResultInfo& result, int) {
            if (!alive) {
                ReleaseBundle(cache);
                return;
            }
            OnBundleResult(std::move(cache), result.resultType);
        },
        -1);
}

void GameStartLoader::ImageDataAndAPSceneBundleLoader::OnProgress(bool imageData, const LoadProgressInfo& info) {
    (imageData ? m_ProgressInfo_ImageData : m_ProgressInfo_APSceneAsset) = info;
    if (info.isOnStart) {
        (imageData ? m_IsStart_ImageData : m_IsStart_APSceneAsset) = true;
        (imageData ? m_LoadState_ImageData : m_LoadState_APSceneAsset) =
            info.isNet ? LoadState::Loading_net : LoadState::Loading_local;
        // The image data alone decides this setting; where the bundle comes from does not count.
        if (imageData) CGameSettings::loadFromNet = info.isNet;
    }
    // A bundle that starts first stays silent until the image data has begun, so the progress
    // shown opens with the image data's start event.
    if (!m_IsStart_ImageData) return;
    const LoadProgressInfo& package = m_ProgressInfo_ImageData;
    // Each load fills half of the bar: image data at 0.8 and bundle at 0.4 give 0.4 + 0.2 = 0.6.
    // Until the image data reports beyond its start, the bar is held at 0.
    if (package.isOnStart)
        RaiseProgress(package.isNet, true, 0);
    else
        RaiseProgress(package.isNet, false, 0.5f * package.progress + 0.5f * m_ProgressInfo_APSceneAsset.progress);
}

void GameStartLoader::ImageDataAndAPSceneBundleLoader::OnImageDataResult(std::shared_ptr<IImageDataCache> cache,
                                                                         LoadResultType result) {
    // Set before CheckComplete, which waits for both loads to stand at Finish.
    m_LoadState_ImageData = LoadState::Finish;
    if (cache) {
        m_ImageData = std::move(cache);
        CheckComplete();
        return;
    }
    if (result == LoadResultType::Failed_LocalLoadingAbort) {
        engine::Log::Info("本地加载主动中断(ImageData)，id = {0}", m_PicNameID);
    } else if (result == LoadResultType::Failed_NetLoadingAbort) {
        engine::Log::Info("网络加载主动中断(ImageData)，id = {0}", m_PicNameID);
    } else {
        LogFailure(result, m_PicNameID);
        ImageDataFailed();
    }
    ReportFailed();
}

void GameStartLoader::ImageDataAndAPSceneBundleLoader::ImageDataFailed() {
    // Set before the bundle is aborted, so that a bundle answering during that call cannot
    // complete the start through CheckComplete.
    m_IsFinish = true;
    if (m_IsAbort) return;
    if (m_LoadState_APSceneAsset == LoadState::Loading_net || m_LoadState_APSceneAsset == LoadState::Loading_local) {
        const bool isNet = m_LoadState_APSceneAsset == LoadState::Loading_net;
        // Marked finished first, so a later Abort does not stop the same load twice.
        m_LoadState_APSceneAsset = LoadState::Finish;
        DataManager::Instance().AbortAPSceneAssetbundleLoading(m_PicNameID, isNet);
    }
    RaisePhase(Phase::LoadImageDataFailed);
}

void GameStartLoader::ImageDataAndAPSceneBundleLoader::OnBundleResult(std::shared_ptr<AssetbundleCache> cache,
                                                                      LoadResultType result) {
    m_LoadState_APSceneAsset = LoadState::Finish;
    if (cache) {
        m_APSceneBundle = std::move(cache);
        CheckComplete();
        return;
    }
    // An aborted bundle ends the whole start, unlike a bundle that merely could not be loaded.
    if (IsAbort(result)) {
        if (result == LoadResultType::Failed_LocalLoadingAbort)
            engine::Log::Info("本地加载主动中断(APAssetbundle)，id = {0}", m_PicNameID);
        else
            engine::Log::Info("网络加载主动中断(APAssetbundle)，id = {0}", m_PicNameID);
        ReportFailed();
        return;
    }
    // Painted without its animated scene; the background loader fetches the bundle later.
    CheckComplete();
}

void GameStartLoader::ImageDataAndAPSceneBundleLoader::CheckComplete() {
    // After an abort or a failure, late results must not enter the game.
    if (m_IsAbort || m_IsFinish) return;
    if (m_LoadState_ImageData != LoadState::Finish || m_LoadState_APSceneAsset != LoadState::Finish) return;
    m_IsFinish = true;
    if (!m_ImageData || !m_OnFinishCallback) return;
    // Called through a copy, because the callback may lead to Dispose, which clears the member.
    // The copy keeps the closure, and the GameStartLoader it refers to, alive until the call
    // returns.
    Finish finish = m_OnFinishCallback;
    // Ownership leaves with the call: the members are emptied, so Dispose does not release the
    // same caches again.
    finish(std::exchange(m_ImageData, {}), std::exchange(m_APSceneBundle, {}), true);
}

void GameStartLoader::ImageDataAndAPSceneBundleLoader::ReportFailed() {
    // Both loads can end badly, for instance when a failed image data load aborts the bundle; the
    // caller hears of it once per Load.
    if (m_IsCallFailed) return;
    m_IsCallFailed = true;
    SetState(m_PicNameID, State::Idle);
    if (Finish finish = m_OnFinishCallback) finish(nullptr, nullptr, false);
}

bool GameStartLoader::ImageDataAndAPSceneBundleLoader::CanAbort() const {
    // A network load on either side is enough. With the image data coming from disk and the bundle
    // from the network this is true, and Abort then stops both.
    return m_LoadState_ImageData == LoadState::Loading_net || m_LoadState_APSceneAsset == LoadState::Loading_net;
}

void GameStartLoader::ImageDataAndAPSceneBundleLoader::Abort() {
    if (m_IsAbort) return;
    // Set before the loads are stopped, so that answers arriving during the calls below neither
    // complete the start nor raise the failed phase.
    m_IsAbort = true;
    auto abort = [this](LoadState state, auto&& stop) {
        // Loads that have not reported a start, or have finished, are left alone.
        if (state == LoadState::Loading_net || state == LoadState::Loading_local)
            stop(m_PicNameID, state == LoadState::Loading_net);
    };
    DataManager& data = DataManager::Instance();
    abort(m_LoadState_ImageData, [&data](const std::string& id, bool isNet) { data.AbortImageDataLoading(id, isNet); });
    abort(m_LoadState_APSceneAsset,
          [&data](const std::string& id, bool isNet) { data.AbortAPSceneAssetbundleLoading(id, isNet); });
}

void GameStartLoader::ImageDataAndAPSceneBundleLoader::Dispose() {
    ReleaseImageData(m_ImageData);
    ReleaseBundle(m_APSceneBundle);
    // The callback holds a shared pointer to the GameStartLoader that owns this object. Clearing
    // it breaks that cycle; without Dispose neither of the two would be freed.
    m_OnFinishCallback = {};
    // Loads still running answer into the void and give back what they bring.
    m_Generation.Drop();
}

// ---------------------------------------------------------------------------------------------------------------
// One picture's loader.

GameStartLoader::~GameStartLoader() {
    // Covers a loader that goes away with results still waiting for a start event.
    ReleaseKept();
}

std::shared_ptr<GameStartLoader> GameStartLoader::StartGame(bool localOnly, bool startPaintOnFinish) {
    // With startPaintOnFinish false, the loaded data is kept until TryEnterGameOnEvent.
    m_ShouldWaitingStartPaintEvent = !startPaintOnFinish;
    m_IsFinishLoad = false;
    RaisePhase(Phase::LoadImageData);
    const auto picture = DataHelper::GetGenericPicData(m_PicNameID);
    SetState(m_PicNameID, State::StartLoadingImageData);
    if (picture && picture->GetIsAPPic())
        StartParallel(localOnly);
    else
        StartPlain(localOnly);
    // Needs a loader that is already owned by a shared_ptr, as _StartGame creates it; the load
    // callbacks rely on the same.
    return shared_from_this();
}

void GameStartLoader::StartPlain(bool localOnly) {
    // Held by both callbacks, so the loader lives until the load has answered, even after it has
    // left the controller's list.
    const auto self = shared_from_this();
    DataManager::Instance().LoadImageData(
        m_PicNameID, LoadPriority::Immediate, localOnly,
        [self](const LoadProgressInfo& info) {
            if (!info.isOnStart) {
                RaiseProgress(info.isNet, false, info.progress);
                return;
            }
            CGameSettings::loadFromNet = info.isNet;
            // Remembers where the data comes from: ForceStop reads this state and aborts the
            // network load, but lets a local one run to its end.
            SetState(self->m_PicNameID, info.isNet ? State::LoadingImageDataFromNet : State::LoadingImageDataFromLocal);
            RaiseProgress(info.isNet, true, 0);
        },
        [self](std::shared_ptr<IImageDataCache> cache, LoadResultType result, int) {
            self->m_IsFinishLoad = true;
            if (cache) {
                self->OnLoaded(std::move(cache), nullptr);
                return;
            }
            // The picture is idle again before the phase is raised, so listeners already find it
            // free to start.
            SetState(self->m_PicNameID, State::Idle);
            if (IsAbort(result)) {
                RaisePhase(Phase::Abort);
                return;
            }
            LogFailure(result, self->m_PicNameID);
            RaisePhase(Phase::LoadImageDataFailed);
        },
        -1);
}

void GameStartLoader::StartParallel(bool localOnly) {
    // Emptied explicitly before it is replaced, since its finish callback would otherwise still
    // count as alive.
    if (m_ImageDataAndAPSceneBundleLoader) m_ImageDataAndAPSceneBundleLoader->Dispose();
    m_ImageDataAndAPSceneBundleLoader = std::make_unique<ImageDataAndAPSceneBundleLoader>();
    const auto self = shared_from_this();
    m_ImageDataAndAPSceneBundleLoader->Load(
        m_PicNameID, localOnly,
        [self](std::shared_ptr<IImageDataCache> imageData, std::shared_ptr<AssetbundleCache> bundle, bool canEnter) {
            self->m_IsFinishLoad = true;
            if (!canEnter) {
                // Still inside the parallel loader's own call: emptied now, freed with this loader.
                self->m_ImageDataAndAPSceneBundleLoader->Dispose();
                SetState(self->m_PicNameID, State::Idle);
                return;
            }
            self->OnLoaded(std::move(imageData), std::move(bundle));
        });
}

void GameStartLoader::OnLoaded(std::shared_ptr<IImageDataCache> imageData, std::shared_ptr<AssetbundleCache> bundle) {
    if (m_IsForceStopped) {
        // A newer start owns the paint controller now.
        SetState(m_PicNameID, State::Idle);
        ReleaseImageData(imageData);
        ReleaseBundle(bundle);
        return;
    }
    if (!m_ShouldWaitingStartPaintEvent) {
        // The caches are only lent to _DoEnterGame. Whether it enters or refuses, the uses that
        // came with the load are given back right after.
        _DoEnterGame(m_PicNameID, imageData, bundle);
        ReleaseImageData(imageData);
        ReleaseBundle(bundle);
        return;
    }
    // Results kept from before are released first; overwriting the pointers would lose them
    // without a Release.
    ReleaseKept();
    m_ImageData_temp = std::move(imageData);
    m_APSceneBundle_temp = std::move(bundle);
}

void GameStartLoader::ReleaseKept() {
    ReleaseImageData(m_ImageData_temp);
    ReleaseBundleImmediate(m_APSceneBundle_temp);
}

void GameStartLoader::ForceStop() {
    if (m_IsForceStopped) return;
    // The data is loaded but waits for an event that will now be ignored. No callback is left to
    // free the picture, so it is set idle here.
    if (m_IsFinishLoad && m_ShouldWaitingStartPaintEvent && m_ImageData_temp) SetState(m_PicNameID, State::Idle);
    m_IsForceStopped = true;
    m_ShouldWaitingStartPaintEvent = false;
    // Nothing is running any more. Otherwise the load is aborted where its state allows it, and
    // one that runs on is caught by OnLoaded, which sees the stop flag and gives back the results.
    if (m_IsFinishLoad) return;
    switch (GetState(m_PicNameID)) {
    case State::LoadingImageDataFromNet:
        DataManager::Instance().AbortImageDataLoading(m_PicNameID, true);
        break;
    case State::LoadingAPSceneAssetbundleFromNet:
        DataManager::Instance().AbortAPSceneAssetbundleLoading(m_PicNameID, true);
        break;
    case State::LoadingImageData_And_APSceneAssetbundle:
        if (m_ImageDataAndAPSceneBundleLoader && m_ImageDataAndAPSceneBundleLoader->CanAbort())
            m_ImageDataAndAPSceneBundleLoader->Abort();
        break;
    default:
        break;
    }
}

void GameStartLoader::Dispose() {
    ReleaseKept();
    if (m_ImageDataAndAPSceneBundleLoader) m_ImageDataAndAPSceneBundleLoader->Dispose();
    m_ImageDataAndAPSceneBundleLoader.reset();
}

bool GameStartLoader::CanAbortImageDataAndAPSceneBundleLoading() const {
    return !m_ImageDataAndAPSceneBundleLoader || m_ImageDataAndAPSceneBundleLoader->CanAbort();
}

void GameStartLoader::AbortImageDataAndAPSceneBundleLoading() {
    if (m_ImageDataAndAPSceneBundleLoader) m_ImageDataAndAPSceneBundleLoader->Abort();
}

void GameStartLoader::TryEnterGameOnEvent() {
    if (m_IsForceStopped) return;
    // The event and the load may come in either order. If the event is first, clearing this flag
    // lets OnLoaded enter directly; if the load is first, the kept results are used below.
    m_ShouldWaitingStartPaintEvent = false;
    if (!m_IsFinishLoad || !m_ImageData_temp) return;
    // Taken out of the members before entering, so ReleaseKept cannot release the same pair a
    // second time.
    auto imageData = std::exchange(m_ImageData_temp, {});
    auto bundle = std::exchange(m_APSceneBundle_temp, {});
    _DoEnterGame(m_PicNameID, imageData, bundle);
    ReleaseImageData(imageData);
    ReleaseBundle(bundle);
}

void GameStartLoader::_DoEnterGame(const std::string& picNameID, const std::shared_ptr<IImageDataCache>& imageData,
                                   const std::shared_ptr<AssetbundleCache>& apSceneBundle) {
    const std::shared_ptr<ImageData> data = imageData ? imageData->GetImageData() : nullptr;
    PaintController* paint = PaintController::InstanceNotAutoCreate();
    // Whatever stops the picture here, the loading screen hears of it and the next start finds the picture idle.
    auto refuse = [&picNameID] {
        SetState(picNameID, State::Idle);
        RaisePhase(Phase::LoadImageDataFailed);
    };
    if (!data || picNameID.empty() || !paint) {
        engine::Log::Error("_DoEnterGame error! picNameID = {0}, imageData = {1}", picNameID, data ? "set" : "null");
        refuse();
        return;
    }
    // The controller handles one picture at a time, so a second one is refused and not queued.
    if (paint->CurrentState() != PaintController::State::None) {
        engine::Log::Warning("_DoEnterGame: the paint controller is busy with {}, {} is not entered",
                             paint->currentPicNameID(), picNameID);
        refuse();
        return;
    }
    const auto picture = DataHelper::GetGenericPicData(picNameID);
    // An animated picture whose bundle did not arrive is entered without its scene, and the bundle
    // is fetched in the background.
    if (picture && picture->GetIsAPPic() && !apSceneBundle)
        GameAssetBackgroundLoader::Instance().StartLoadAPSceneBundle(picNameID);

    // State and processing id are set before the paint controller is touched, so that
    // OnPaintInitProcess can recognise a failure raised during the calls below and free the
    // picture.
    SetState(picNameID, State::ProcessingImageData);
    GameStartController::SetProcessingPicture(picNameID);
    DataCacheHelper::ClearPicCache_OnStartPaint(false);

    PaintSetting::roomNumberShowType = RoomNumberShowType::AlwaysShowBigNumber;
    PaintSetting::AllowPaintTween = true;
    PaintSetting::paintHitCheckRadius = kHitCheckRadius;
    PaintSetting::ApplyBgGrayFactorConfig(picture ? picture->GetBgGrayStr() : std::string());

    paint->SetHighlightTexture(GlobalData::paintHighlightTextureName());
    paint->SetHighlightTextureColor(GlobalData::paintHighlightColor());
    paint->Show();
    paint->SetConfig(data, picNameID);
    // Handed over before StartPaint, so the scene is known when painting begins.
    if (apSceneBundle) paint->SetAPScene(apSceneBundle);
    // The id is captured by copy, as the callback may run after this function has returned.
    // Clearing the processing id ends the span in which a failed phase is taken to concern this
    // picture.
    paint->StartPaint([picNameID] {
        SetState(picNameID, State::Painting);
        GameStartController::SetProcessingPicture({});
        return true;
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The controller.

void GameStartController::OnInit() {
    auto& book = GameEvetnCtrl::Instance();
    book.RegistEvent<GameStartController>(GameEventType::Paint_Exit_,
                                          EventHandler(this, &GameStartController::OnPaintExit));
    book.RegistEvent<GameStartController>(GameEventType::Paint_InitProcess_,
                                          EventHandler(this, &GameStartController::OnPaintInitProcess));
}

void GameStartController::OnDestroy() {
    // Looked up without creating it, so that shutting down does not bring the event book back to
    // life.
    if (GameEvetnCtrl* book = GameEvetnCtrl::InstanceNotAutoCreate()) book->RemoveAllEvent<GameStartController>();
    for (const auto& loader : m_LoaderList)
        loader->Dispose();
    m_LoaderList.clear();
    ComponentSingleton<GameStartController>::OnDestroy();
}

void GameStartController::StartGame(const std::string& picNameID, bool localOnly, bool startPaintOnFinish) {
    // Set from the start of the routine until its end, the waits included. A request made in
    // between is dropped, not remembered.
    if (m_IsPrepareStart) {
        engine::Log::Warning("Can't StartGame When m_IsPrepareStart == true");
        return;
    }
    StartRoutine(_StartGame(picNameID, localOnly, startPaintOnFinish));
}

// The id is taken by value because the routine may wait over many frames, long after the caller's
// string is gone.
engine::Routine GameStartController::_StartGame(std::string picNameID, bool localOnly, bool startPaintOnFinish) {
    m_IsPrepareStart = true;
    // Cleared however the routine ends: returned, thrown out of or stopped with its host.
    struct ClearPrepare {
        bool& flag;
        ~ClearPrepare() { flag = false; }
    } clear{m_IsPrepareStart};

    // Loaders that are already done are removed first, so that they cause no wait.
    TickDisposeLoaderList();
    if (!m_LoaderList.empty()) {
        // Walks a copy, because ForceStop can set off callbacks that change the list.
        for (const auto& loader : std::vector(m_LoaderList))
            loader->ForceStop();
        // The list empties through TickDisposeLoaderList, which therefore has to keep being called
        // while this waits.
        co_await engine::Until([this] { return m_LoaderList.empty(); });
    }
    // The picture may still be painted or processed from an earlier start; OnPaintExit or a
    // failure brings it back to Idle.
    if (GetState(picNameID) != State::Idle)
        co_await engine::Until([picNameID] { return GetState(picNameID) == State::Idle; });

    auto loader = std::make_shared<GameStartLoader>(picNameID);
    loader->StartGame(localOnly, startPaintOnFinish);
    m_LoaderList.push_back(std::move(loader));
}

std::shared_ptr<GameStartLoader> GameStartController::GetLoader(const std::string& picNameID) const {
    if (picNameID.empty()) return nullptr;
    const auto found = std::ranges::find_if(
        m_LoaderList, [&picNameID](const auto& loader) { return loader->GetPicNameID() == picNameID; });
    return found == m_LoaderList.end() ? nullptr : *found;
}

void GameStartController::TickDisposeLoaderList() {
    // Runs from the back so that erasing does not shift the entries still to be visited: with
    // three loaders, the indices are 2, 1 and 0.
    for (std::size_t i = m_LoaderList.size(); i-- > 0;) {
        if (!m_LoaderList[i]->CanDispose()) continue;
        // This copy keeps the loader alive past the erase. It leaves the list before Dispose, so
        // code reached from there no longer finds it.
        const auto loader = m_LoaderList[i];
        m_LoaderList.erase(m_LoaderList.begin() + static_cast<std::ptrdiff_t>(i));
        loader->Dispose();
    }
}

void GameStartController::OnPaintExit(const std::any& args) {
    // The pointer form of any_cast gives null for another argument type, and such an event is
    // ignored.
    if (const auto* exit = std::any_cast<GameEventArgs::Paint_Exit>(&args)) SetState(exit->picNameID, State::Idle);
}

void GameStartController::OnPaintInitProcess(const std::any& args) {
    const auto* process = std::any_cast<GameEventArgs::Paint_InitProcess>(&args);
    // Just a failure that arrives while a picture is being processed matters here. A picture that
    // has moved on from ProcessingImageData keeps its state, but the processing id is cleared
    // either way.
    if (!process || process->phase != Phase::LoadImageDataFailed || s_ProcessingPicNameID.empty()) return;
    // The paint controller gave the picture up while processing it: it may be started again.
    if (GetState(s_ProcessingPicNameID) == State::ProcessingImageData) SetState(s_ProcessingPicNameID, State::Idle);
    s_ProcessingPicNameID.clear();
}

} // namespace pv
