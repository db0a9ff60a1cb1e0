/*
 * Plays a picture's frame animation on a RawImage. LoadAndPlayAnim drops what was there and asks
 * DataManager for a bundle; the callback builds textures from it, and Update then steps through
 * them. The state (None, Loading or Playing) decides what StopAndRelease has to undo. The picture
 * name, the colour flag and the callback number together identify the current request, and an
 * answer that does not match them is given back.
 */
#include "game/core/loading/APTextureAnimAgent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoad.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/core/data/DataManager.h"
#include "game/core/loading/AssetbundleCache.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, APTextureAnimAgent);

namespace {
// The interval of a frame rate of 0 or less: as good as standing still.
constexpr float kMinFps = 0.001f;
} // namespace

// ---- the frames ----

std::shared_ptr<APFrameAnimData> APFrameAnimData::FromBundle(AssetbundleCache& bundle, const std::string& recordName) {
    const auto record = bundle.LoadAssetSync<TextAsset>(recordName);
    const auto json = record ? engine::ParseJson(record->text) : std::nullopt;
    if (!json || !json->is_object() || !json->contains("textures") || !(*json)["textures"].is_array()) return nullptr;
    const engine::Json& names = (*json)["textures"];
    if (names.empty() || names.size() > kMaxFrames) return nullptr;
    auto data = std::make_shared<APFrameAnimData>();
    data->fps = json->value("fps", kDefaultFps);
    // The number is cast as it comes; one that matches neither Loop nor PingPong lands in the
    // default branch of Advance.
    data->animType = static_cast<AnimType>(json->value("animType", static_cast<int>(kDefaultAnimType)));
    for (const auto& name : names) {
        if (!name.is_string()) return nullptr;
        const auto image = bundle.LoadAssetSync<ImageAsset>(name.get<std::string>());
        // One missing or oversized frame rejects the whole animation, so playback never meets a
        // gap. The size is tested before a texture is made.
        if (!image || image->image.width > kMaxFrameSide || image->image.height > kMaxFrameSide) return nullptr;
        auto texture = engine::TextureFromImage(image->image, {}, name.get<std::string>());
        if (!texture) return nullptr;
        // The pointer is taken before the move below, which leaves the local one empty. m_Owned
        // keeps the texture alive for as long as the frame data exists.
        data->textures.emplace_back(texture.get());
        data->m_Owned.push_back(std::move(texture));
    }
    return data;
}

// ---- the agent ----

void APTextureAnimAgent::InitIfNeed() {
    if (m_IsInit) return;
    m_IsInit = true;
    // Until this has found an image, ShowCurrentTexture does nothing.
    m_RawImage = GetComponent<engine::ui::RawImage>();
}

void APTextureAnimAgent::LoadAndPlayAnim(const std::string& picNameID, bool isColor, std::function<void()> onPlayAnim) {
    if (picNameID.empty() || (picNameID == m_PicNameID && isColor == m_IsColored)) return;
    // Has to run before the new name is stored: it aborts the old load by the old name and then
    // clears that name.
    StopAndRelease();
    m_PicNameID = picNameID;
    m_IsColored = isColor;
    engine::Handle<APTextureAnimAgent> self(this);
    LoadData(picNameID, isColor,
             [self, picNameID, isColor, onPlayAnim = std::move(onPlayAnim)](std::shared_ptr<APFrameAnimData> frames) {
                 auto* agent = self.Get();
                 // Frames for what is no longer asked for are not shown.
                 if (!agent || !frames || agent->m_PicNameID != picNameID || agent->m_IsColored != isColor) return;
                 agent->PlayFrames(std::move(frames));
                 if (onPlayAnim) onPlayAnim();
             });
}

void APTextureAnimAgent::LoadData(const std::string& picNameID, bool isColor,
                                  std::function<void(std::shared_ptr<APFrameAnimData>)> onFinish) {
    m_State = State::Loading;
    const int callbackID = APTextureLoadCallbackIDGenerator::NextID();
    // Stored before the request goes out, so the callback finds its number whenever it runs.
    m_CurrentCallbackID = callbackID;
    engine::Handle<APTextureAnimAgent> self(this);
    DataManager::Instance().LoadAssetbundle(
        isColor ? AssetbundleType::FAData_Color : AssetbundleType::FAData_Line, picNameID, LoadPriority::Independent3,
        false, {},
        [self, picNameID, isColor, onFinish = std::move(onFinish)](const std::shared_ptr<AssetbundleCache>& cache,
                                                                   const LoadResultInfo&, int id) {
            auto* agent = self.Get();
            if (!agent) {
                // A delivered bundle has one owner at a time. Each early exit in this callback
                // gives it back itself, as nobody else would.
                if (cache) cache->Release();
                return;
            }
            agent->m_State = State::None;
            if (id != agent->m_CurrentCallbackID) {
                if (cache) cache->Release();
                return;
            }
            // A bundle already held also rejects the new one, because overwriting the member would
            // lose the pointer needed to release the first.
            if (!cache || agent->m_PicNameID != picNameID || agent->m_IsColored != isColor ||
                agent->m_CurrentBundleCache) {
                if (cache) cache->Release();
                return;
            }
            const auto names = cache->GetAllAssetNames();
            if (!names || names->empty()) {
                cache->Release();
                return;
            }
            // From here on the agent owns the bundle, and Release gives it back later. That also
            // holds when FromBundle returns null and nothing plays.
            agent->m_CurrentBundleCache = cache;
            if (onFinish) onFinish(APFrameAnimData::FromBundle(*cache, names->front()));
        },
        callbackID);
}

void APTextureAnimAgent::PlayFrames(std::shared_ptr<APFrameAnimData> frames) {
    m_APFrameAnimData = std::move(frames);
    StartPlay();
}

void APTextureAnimAgent::StartPlay() {
    ResetAnimParams();
    m_StartAnim = true;
    m_State = State::Playing;
}

void APTextureAnimAgent::StopPlay() {
    m_StartAnim = false;
    m_State = State::None;
    ResetAnimParams();
}

void APTextureAnimAgent::ResetAnimParams() {
    m_AnimTimer = 0;
    m_TotalPlayFrame = 0;
    m_CurrentFrame = 0;
}

void APTextureAnimAgent::Release() {
    m_APFrameAnimData.reset();
    // Clearing the name lets the same picture be asked for again; otherwise LoadAndPlayAnim would
    // take it for a repeat.
    m_PicNameID.clear();
    if (m_CurrentBundleCache) m_CurrentBundleCache->Release();
    m_CurrentBundleCache.reset();
}

void APTextureAnimAgent::StopAndRelease() {
    switch (m_State) {
    case State::Playing:
        StopPlay();
        Release();
        break;
    case State::Loading:
        // Avoids creating a DataManager merely to cancel a load, for instance during shutdown.
        if (auto* gateway = DataManager::InstanceNotAutoCreate())
            gateway->AbortFADataAssetbundleLoading(m_PicNameID, m_IsColored);
        m_PicNameID.clear();
        // A callback that still arrives fails the number test and releases its bundle.
        m_CurrentCallbackID = kNoRequest;
        m_State = State::None;
        break;
    case State::None:
        // Even in this state a bundle may be held, after StopPlay or after frames that could not
        // be built.
        Release();
        break;
    }
}

void APTextureAnimAgent::ShowCurrentTexture() {
    auto* image = m_RawImage.Get();
    if (!image || !m_APFrameAnimData) return;
    const auto& textures = m_APFrameAnimData->textures;
    if (m_CurrentFrame < 0 || m_CurrentFrame >= static_cast<int>(textures.size())) return;
    image->texture = textures[static_cast<std::size_t>(m_CurrentFrame)];
    image->SetVerticesDirty();
}

void APTextureAnimAgent::Update() {
    if (m_StartAnim) Advance(engine::Time::deltaTime());
}

void APTextureAnimAgent::Advance(float dt) {
    if (!m_APFrameAnimData || m_APFrameAnimData->textures.empty()) return;
    m_AnimTimer += dt;
    // At 20 frames a second the interval is 0.05 s. A step of 0.12 s shows one frame and leaves
    // 0.07 s, so the next step advances again whatever its length.
    const float interval = 1.0f / std::max(kMinFps, static_cast<float>(m_APFrameAnimData->fps));
    if (m_AnimTimer < interval) return;
    // At most one frame a step; the rest of the time carries over.
    m_AnimTimer -= interval;
    ++m_TotalPlayFrame;
    const int n = static_cast<int>(m_APFrameAnimData->textures.size());
    switch (m_APFrameAnimData->animType) {
    case APFrameAnimData::AnimType::Loop:
        m_CurrentFrame = m_TotalPlayFrame % n;
        break;
    case APFrameAnimData::AnimType::PingPong: {
        const int last = n - 1;
        // Runs up and back without repeating the end frames. With 4 frames, last is 3 and the
        // period 6: totals 1 to 6 give frames 1, 2, 3, 2, 1, 0. A single frame is handled apart,
        // since the period would be 0 and the remainder undefined.
        m_CurrentFrame = last == 0 ? 0 : last - std::abs(m_TotalPlayFrame % (2 * last) - last);
        break;
    }
    default:
        // An unrecognised type still loops, counting on from the current frame instead of from the
        // total.
        m_CurrentFrame = (m_CurrentFrame + 1) % n;
        break;
    }
    ShowCurrentTexture();
}

} // namespace pv
