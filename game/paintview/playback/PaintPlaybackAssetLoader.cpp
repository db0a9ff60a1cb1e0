#include "game/paintview/playback/PaintPlaybackAssetLoader.h"

#include "engine/core/Log.h"
#include "game/core/data/DataManager.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/paintview/playback/PlaybackAnimatedScene.h"

namespace pv {

void PaintPlaybackAssetLoader::Load(const std::string& picNameID, bool shouldLoadAPScene, Finish onFinish) {
    if (shouldLoadAPScene)
        if (auto* scene = PlaybackAnimatedScene::Get()) scene->ReleaseData(true, true);
    auto agent = std::make_shared<PBLoaderAgent>();
    m_CurrentLoaderAgent = agent;
    // The agent is forgotten before the caller hears of it, so that the caller may start the next load at once.
    agent->Load(picNameID, shouldLoadAPScene,
                [weakAgent = std::weak_ptr(agent), onFinish = std::move(onFinish)](
                    std::shared_ptr<IImageDataCache> imageData, std::shared_ptr<AssetbundleCache> bundle) {
                    auto* loader = InstanceNotAutoCreate();
                    if (loader && loader->m_CurrentLoaderAgent == weakAgent.lock())
                        loader->m_CurrentLoaderAgent.reset();
                    if (onFinish) onFinish(std::move(imageData), std::move(bundle));
                });
}

void PaintPlaybackAssetLoader::StopLoading() {
    if (m_CurrentLoaderAgent) m_CurrentLoaderAgent->Abort();
    m_CurrentLoaderAgent.reset();
}

void PaintPlaybackAssetLoader::PBLoaderAgent::Load(const std::string& picNameID, bool shouldLoadAPScene,
                                                   Finish onFinish) {
    if (picNameID.empty()) {
        if (onFinish) onFinish(nullptr, nullptr);
        return;
    }
    m_CurrentPicNameID = picNameID;
    m_State = State::LoadImageData;
    DataManager::Instance().LoadImageDataWithLoadType(
        picNameID, LoadPriority::High, ImageDataLoadType::NoNeedUpdate,
        [self = shared_from_this(), shouldLoadAPScene,
         onFinish = std::move(onFinish)](std::shared_ptr<IImageDataCache> cache, LoadResultType, int) mutable {
            self->OnImageData(std::move(cache), shouldLoadAPScene, std::move(onFinish));
        },
        -1);
}

void PaintPlaybackAssetLoader::PBLoaderAgent::OnImageData(std::shared_ptr<IImageDataCache> cache,
                                                          bool shouldLoadAPScene, Finish onFinish) {
    if (m_IsAbort) {
        m_State = State::Finish;
        if (cache) cache->Release();
        return;
    }
    if (!cache) {
        m_State = State::Finish;
        engine::Log::Warning("找不到图片的npic，请确认图片id是否正确，id = {}", m_CurrentPicNameID);
        if (onFinish) onFinish(nullptr, nullptr);
        return;
    }
    if (!shouldLoadAPScene) {
        m_State = State::Finish;
        if (onFinish) onFinish(std::move(cache), nullptr);
        return;
    }
    m_State = State::LoadAPSceneBundle;
    DataManager::Instance().LoadAssetbundle(
        AssetbundleType::APScene, m_CurrentPicNameID, LoadPriority::High, AssetbundleLoadType::NoNeedUpdate, nullptr,
        [self = shared_from_this(), cache = std::move(cache),
         onFinish = std::move(onFinish)](std::shared_ptr<AssetbundleCache> bundle, const LoadResultInfo&, int) {
            self->m_State = State::Finish;
            if (self->m_IsAbort) {
                cache->Release();
                if (bundle) bundle->Release();
                return;
            }
            if (onFinish) onFinish(cache, std::move(bundle));
        },
        -1);
}

} // namespace pv
