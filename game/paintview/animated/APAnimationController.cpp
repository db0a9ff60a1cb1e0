/*
 * Holds the scene of an animated picture and brings its areas to life as their rooms are painted.
 * SetAPScene takes the bundle, LoadAPScene builds the objects from it in a coroutine, and
 * InitData, which needs the built scene, ties rooms to area marks by overlap. OnPaintRoom then
 * takes painted rooms off the working lists and starts the players of each area that runs empty.
 * An untouched copy of the lists lets ResetDataToInit prepare a replay. Scene, textures, bundle
 * and area lists are released together.
 */
#include "game/paintview/animated/APAnimationController.h"

#include <algorithm>
#include <optional>

#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoad.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/core/loading/GameAssetBackgroundLoader.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/model/GridCoreData.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paint/model/Room.h"
#include "game/paintview/animated/APAnimPlayer.h"
#include "game/paintview/animated/APSceneCamera.h"
#include "game/paintview/animated/APSceneTemplate.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, APAnimationController);

namespace {

// Names the layer during static initialisation; the comma expression only gives the call a value
// to store.
const bool s_SceneLayerNamed = (engine::Layers::Define(APAnimationController::kSceneLayer, "APScene"), true);

// What a scene's particles are drawn with, when its bundle has it.
constexpr const char* kParticleImage = "particle";
// The largest image a scene may bring.
constexpr int kMaxSceneImageSide = 2048;

void SetLayerDeep(engine::Transform& transform, int layer) {
    transform.gameObject().SetLayer(layer);
    for (engine::Transform* child : transform.children())
        SetLayerDeep(*child, layer);
}

} // namespace

void APAnimationController::Describe(engine::Fields& fields) {
    ComponentSingleton<APAnimationController>::Describe(fields);
    fields("sceneCamera", sceneCamera)("animAreaMask", animAreaMask);
}

void APAnimationController::OnDestroy() {
    ReleaseData(true, true);
    // Releasing a scene leaves this material alone, since it serves one scene after another, so it
    // goes here.
    m_AreaMaskMaterial.reset();
    ComponentSingleton<APAnimationController>::OnDestroy();
}

// Turns "scenes/pic_12.ab?v=1.5" into "pic_12". The query is cut first, because a slash or dot
// inside it would mislead the two searches that follow. Only the last extension goes: "a.b.c"
// gives "a.b".
std::string APAnimationController::BundlePicName(const std::string& bundleName) {
    std::string_view name = bundleName;
    name = name.substr(0, name.find_first_of("?#"));
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

// ---- the scene ----

void APAnimationController::SetAPScene(std::shared_ptr<AssetbundleCache> bundle) {
    // Runs for a null bundle too, so passing null just empties the controller.
    ReleaseAPScene(true);
    m_APSceneBundle = std::move(bundle);
    // A reference of its own, whatever the giver does with its one.
    if (m_APSceneBundle) m_APSceneBundle->Retain();
}

void APAnimationController::ReleaseAPScene(bool releaseBundle) {
    if (releaseBundle)
        if (auto* loader = GameAssetBackgroundLoader::InstanceNotAutoCreate())
            loader->StopLoadAPSceneBundleAndRelease();
    // A load still running would build its scene from a bundle that is no longer held.
    ForceStopLoading();
    // The areas name marks of the scene that goes now.
    ClearAreas();
    // Destroyed at once and before the textures are cleared, because the scene's skeletons and
    // particles refer to textures that m_SceneTextures owns.
    if (auto* scene = m_SceneObj.Get()) engine::DestroyImmediate(scene);
    m_SceneObj = nullptr;
    m_SceneTextures.clear();
    if (m_APSceneBundle && releaseBundle) {
        auto* cache = AssetbundleCacheManager::InstanceNotAutoCreate();
        // The bundle is destroyed directly when there is no cache manager or when the manager
        // reports that it did not release it.
        if (!cache || !cache->ReleaseBundleImmediate(m_APSceneBundle->GetBundle().get())) m_APSceneBundle->Destroy();
    } else if (m_APSceneBundle) {
        // Kept by the cache for its short while, so that reopening the picture finds it in memory.
        m_APSceneBundle->Release();
    }
    m_APSceneBundle.reset();
}

bool APAnimationController::CanUseAPScene(const std::string& picNameID) const {
    return !picNameID.empty() && m_APSceneBundle && BundlePicName(m_APSceneBundle->GetBundleName()) == picNameID;
}

// Without a bundle, onFinish(false) is called before this returns. A load that is still running is
// replaced by the new one, and its onFinish is then not called.
void APAnimationController::LoadAPScene(std::function<void(bool)> onFinish) {
    if (!m_APSceneBundle) {
        if (onFinish) onFinish(false);
        return;
    }
    ForceStopLoading();
    m_LoadAPSceneCoroutineInfo = StartRoutine(LoadRoutine(this, m_APSceneBundle, std::move(onFinish)));
}

// Ends the load silently: the callback of a stopped load hears nothing, so a caller that waits for
// it must not count on an answer.
void APAnimationController::ForceStopLoading() {
    if (!m_IsLoadingAPScene) return;
    if (m_LoadAPSceneCoroutineInfo.IsRunning()) StopRoutine(m_LoadAPSceneCoroutineInfo);
    m_LoadAPSceneCoroutineInfo = {};
    m_IsLoadingAPScene = false;
}

// Takes a handle and its own reference to the bundle, since both must stay valid across the
// suspensions. The handle is tested after the waits because the controller may be destroyed
// meanwhile; the routine then ends without calling onFinish.
engine::Routine APAnimationController::LoadRoutine(engine::Handle<APAnimationController> self,
                                                   std::shared_ptr<AssetbundleCache> bundle,
                                                   std::function<void(bool)> onFinish) {
    self->m_IsLoadingAPScene = true;
    const std::string name = BundlePicName(bundle->GetBundleName());
    // The optional tells "no answer yet" from "answered with null", which a plain pointer could
    // not. It is shared with the callback, so an answer that arrives after the routine was stopped
    // still has a place to be written to.
    auto asset = std::make_shared<std::optional<std::shared_ptr<TextAsset>>>();
    bundle->LoadAssetAsync<TextAsset>(name, [asset](std::shared_ptr<TextAsset> loaded) { *asset = std::move(loaded); });
    co_await engine::Until([asset] { return asset->has_value(); });
    if (!self) co_return;

    const std::shared_ptr<TextAsset> scene = asset->value_or(nullptr);
    if (!scene || !self->BuildScene(scene->text, name)) {
        // The loading state is cleared before the callback, which may then start another load
        // without ForceStopLoading taking this one for still running.
        self->m_IsLoadingAPScene = false;
        self->m_LoadAPSceneCoroutineInfo = {};
        if (onFinish) onFinish(false);
        co_return;
    }
    // The scene's components set themselves up in their first frame; the masks exist after it.
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (!self) co_return;
    self->m_IsLoadingAPScene = false;
    self->m_LoadAPSceneCoroutineInfo = {};
    if (onFinish) onFinish(true);
}

// Checks size, syntax and template in that order before anything is created, so a refused scene
// leaves no objects behind.
bool APAnimationController::BuildScene(const std::string& text, const std::string& name) {
    if (text.size() > APSceneTemplate::kMaxTextBytes) {
        engine::Log::Error("APAnimationController: the scene of {} is {} bytes, too large", name, text.size());
        return false;
    }
    const auto json = engine::ParseJson(text);
    // Stands when parsing fails, since Check is then not called and cannot set a message of its
    // own.
    std::string error = "not JSON";
    if (!json || !APSceneTemplate::Check(*json, error)) {
        engine::Log::Error("APAnimationController: the scene of {} cannot be built: {}", name, error);
        return false;
    }
    // The scene's skeletons come from its own bundle, never from the game's.
    auto previousLoader = std::move(engine::SkeletonAnimation::Loader);
    const auto bundle = m_APSceneBundle;
    // The loader is shared by all skeletons, so it is swapped just for the instantiation below.
    // The lambda holds the bundle itself, independent of the member.
    engine::SkeletonAnimation::Loader =
        [bundle](std::string_view dataName) -> std::shared_ptr<const engine::SkeletonData> {
        auto asset = bundle ? bundle->LoadAssetSync<TextAsset>(std::string(dataName)) : nullptr;
        if (!asset || asset->text.size() > APSceneTemplate::kMaxTextBytes) return nullptr;
        return engine::SkeletonData::Parse(asset->text, dataName);
    };
    engine::Object* scene = engine::Templates::InstantiateJson(name, *json, &transform());
    // Put back before the result is tested, so that the failure path restores it as well.
    engine::SkeletonAnimation::Loader = std::move(previousLoader);
    if (!scene) return false;

    m_SceneObj = scene;
    scene->transform().SetLocalPosition({0, 0, 0});
    // The layer is set on every object of the tree, not just on the root.
    SetLayerDeep(scene->transform(), kSceneLayer);
    // Inactive objects are included, because a player may switch them on later and they need their
    // texture by then.
    for (auto* skeleton : scene->GetComponentsInChildren<engine::SkeletonAnimation>(true))
        if (skeleton->Data()) skeleton->texture = GetSceneTexture(skeleton->Data()->atlasImage);
    for (auto* particles : scene->GetComponentsInChildren<engine::ParticleSystem>(true))
        particles->texture = GetSceneTexture(kParticleImage);
    const auto* root = scene->GetComponent<APRoot>();
    // A scene without an APRoot counts as square.
    SetSizeType(root ? root->sizeType : APSizeType::_1x1);
    return true;
}

// Loads an image on its first request and keeps it by name for the life of the scene. A missing or
// oversized image is stored as null, so it is neither loaded nor logged again.
engine::TextureRef APAnimationController::GetSceneTexture(const std::string& name) {
    if (name.empty() || !m_APSceneBundle) return nullptr;
    if (const auto found = m_SceneTextures.find(name); found != m_SceneTextures.end()) return found->second.get();
    std::unique_ptr<engine::Texture> texture;
    if (auto image = m_APSceneBundle->LoadAssetSync<ImageAsset>(name)) {
        if (image->image.width > kMaxSceneImageSide || image->image.height > kMaxSceneImageSide)
            engine::Log::Error("APAnimationController: image {} of the scene is larger than {}", name,
                               kMaxSceneImageSide);
        else
            texture = engine::TextureFromImage(image->image, {}, name);
    }
    // Taken before the move, which leaves `texture` empty; the object itself stays at the same
    // address in the map.
    engine::TextureRef ref = texture.get();
    m_SceneTextures.emplace(name, std::move(texture));
    return ref;
}

// Created on the first call that finds a renderer. Until then it returns null and the next call
// tries again. The controller keeps ownership.
engine::Material* APAnimationController::GetAreaMaskMaterial() {
    if (!m_AreaMaskMaterial && engine::Renderer::Exists()) {
        m_AreaMaskMaterial = engine::Material::Create("PaintGame/AnimPicAreaMask", "area_mask_material");
        if (m_AreaMaskMaterial) m_AreaMaskMaterial->SetFloat("_MaskAlpha", 1);
    }
    return m_AreaMaskMaterial.get();
}

void APAnimationController::SetSizeType(APSizeType sizeType) {
    if (sizeType != m_SizeType) {
        m_SizeType = sizeType;
        m_RendererSize = sizeType == APSizeType::_1x2 ? glm::vec2(5, 10) : glm::vec2(10, 10);
    }
    // The camera is told even when the type is unchanged, so one assigned since the last call
    // still gets its size.
    if (auto* camera = sceneCamera.Get()) camera->ApplySizeType(sizeType);
}

void APAnimationController::StartRendering() {
    if (auto* camera = sceneCamera.Get()) camera->StartRendering();
}

void APAnimationController::StopRendering() {
    if (auto* camera = sceneCamera.Get()) camera->StopRendering();
}

// ---- mapping ----

glm::vec3 APAnimationController::GridPosToLocalPos(float gx, float gy, int gWidth, int gHeight) const {
    // Maps the grid onto a rectangle centred on the origin. At a width of 200 cells and 10 units,
    // gx 0 gives -5, gx 50 gives 0.25 * 10 - 5 = -2.5 and gx 200 gives 5. Positions outside the
    // grid land on its edge.
    const float x = std::clamp(gx / static_cast<float>(gWidth), 0.0f, 1.0f) * m_RendererSize.x - m_RendererSize.x / 2;
    const float y = std::clamp(gy / static_cast<float>(gHeight), 0.0f, 1.0f) * m_RendererSize.y - m_RendererSize.y / 2;
    return {x, y, 0};
}

// Goes through the controller's own transform. The scene hangs below it at local position 0, so
// rooms and marks share one space.
glm::vec3 APAnimationController::GridPosToWorldPos(float gx, float gy, int gWidth, int gHeight) const {
    return glm::vec3(transform().localToWorldMatrix() * glm::vec4(GridPosToLocalPos(gx, gy, gWidth, gHeight), 1));
}

std::pair<glm::vec3, glm::vec3> APAnimationController::GridBoundsToWorldBounds(const RoomBounds& bounds, int gWidth,
                                                                               int gHeight) const {
    const glm::vec3 a =
        GridPosToWorldPos(static_cast<float>(bounds.left), static_cast<float>(bounds.down), gWidth, gHeight);
    // `right` and `up` are the last cells inside the room, so 1 is added to reach their far edges.
    // On 100 cells across 10 units, cells 0 to 9 span -5 to -4; without it a room one cell wide
    // would have no width.
    const glm::vec3 b =
        GridPosToWorldPos(static_cast<float>(bounds.right + 1), static_cast<float>(bounds.up + 1), gWidth, gHeight);
    // Sorted per axis, since a mirrored or turned transform can swap the corners.
    return {glm::min(a, b), glm::max(a, b)};
}

// ---- areas ----

void APAnimationController::ClearAreas() {
    m_AnimAreaInfos.clear();
    m_AnimAreaInfos_src.clear();
    m_CurrentFinishAreaList.clear();
    m_TargetOneshotSkeletonPlayer = nullptr;
}

void APAnimationController::InitData(const PaintTextureData& paintTextureData) {
    // Marks are found through the scene's colliders, so without a scene there is nothing to match
    // and the lists stay as they are.
    if (!m_SceneObj) return;
    m_AnimAreaInfos.clear();
    m_AnimAreaInfos_src.clear();
    for (const auto& group : paintTextureData.roomGroups) {
        if (!group || group->rooms.empty()) {
            engine::Log::Error("Kx Mark Error RoomGroup.rooms == null!! pic: {0}", paintTextureData.picNameID);
            continue;
        }
        for (const auto& room : group->rooms) {
            if (!room) continue;
            const auto [min, max] =
                GridBoundsToWorldBounds(room->bounds, paintTextureData.width, paintTextureData.height);
            const glm::vec2 center = (glm::vec2(min) + glm::vec2(max)) * 0.5f;
            const glm::vec2 size = glm::vec2(max) - glm::vec2(min);
            // The test uses the room's bounding rectangle, not its exact shape. A room that
            // touches several marks joins the area of each of them, and each of those areas then
            // waits for it.
            for (engine::Collider2D* collider : engine::Physics2D::OverlapBoxAll(center, size, 0, animAreaMask)) {
                auto* mark = collider->GetComponent<APAreaMark>();
                if (!mark) continue;
                auto area = std::ranges::find_if(
                    m_AnimAreaInfos, [mark](const AnimAreaInfo& info) { return info.areaMark.Get() == mark; });
                if (area == m_AnimAreaInfos.end()) {
                    m_AnimAreaInfos.push_back({engine::Handle<APAreaMark>(mark), {}});
                    area = std::prev(m_AnimAreaInfos.end());
                }
                area->rooms.push_back(room);
            }
        }
    }
    // OnPaintRoom erases from the working lists, so the full room lists are kept apart for a
    // replay.
    for (const AnimAreaInfo& area : m_AnimAreaInfos)
        m_AnimAreaInfos_src.push_back(area.Clone());
    // Comes last, as it searches the areas just built.
    m_TargetOneshotSkeletonPlayer = GetMaxDurationOneshotSkeletonPlayer();
}

APAnimPlayer_Skeleton* APAnimationController::GetMaxDurationOneshotSkeletonPlayer() const {
    APAnimPlayer_Skeleton* best = nullptr;
    float bestDuration = 0;
    for (const AnimAreaInfo& area : m_AnimAreaInfos) {
        const auto* mark = area.areaMark.Get();
        if (!mark) continue;
        for (const auto& player : mark->animPlayers) {
            auto* skeleton = dynamic_cast<APAnimPlayer_Skeleton*>(player.Get());
            if (!skeleton || !skeleton->oneshot) continue;
            const float duration = skeleton->GetAnimDuration();
            if (!best || duration > bestDuration) {
                best = skeleton;
                bestDuration = duration;
            }
        }
    }
    return best;
}

void APAnimationController::OnPaintRoom(const Room* room) {
    if (room) OnPaintRoom(room->roomID);
}

// An area with rooms 3 and 7 keeps 7 after room 3 is painted, and its players start once 7 is
// painted too. Painting 7 again finds it in no list, so nothing starts twice. One room can finish
// several areas at once.
void APAnimationController::OnPaintRoom(int roomID) {
    if (m_AnimAreaInfos.empty()) return;
    m_CurrentFinishAreaList.clear();
    for (AnimAreaInfo& area : m_AnimAreaInfos) {
        if (area.rooms.empty()) continue;
        const auto found =
            std::ranges::find_if(area.rooms, [roomID](const auto& room) { return room && room->roomID == roomID; });
        if (found == area.rooms.end()) continue;
        area.rooms.erase(found);
        // The stored copy has no rooms left; only its mark is needed below.
        if (area.rooms.empty()) m_CurrentFinishAreaList.push_back(area);
    }
    // A copy: a player may change the lists.
    const auto finished = std::move(m_CurrentFinishAreaList);
    m_CurrentFinishAreaList.clear();
    for (const AnimAreaInfo& area : finished) {
        auto* mark = area.areaMark.Get();
        if (!mark) continue;
        mark->SetAreaMaskRendererObjActive(true);
        for (const auto& player : mark->animPlayers)
            if (auto* p = player.Get()) p->Play();
    }
}

// Fills the working lists from the source copy without testing the overlaps again, so every room
// has to be painted anew before its area starts.
void APAnimationController::ResetDataToInit() {
    m_AnimAreaInfos.clear();
    m_CurrentFinishAreaList.clear();
    for (const AnimAreaInfo& area : m_AnimAreaInfos_src)
        m_AnimAreaInfos.push_back(area.Clone());
    StopAllAnimationsAndResetAreaMask();
}

void APAnimationController::StopAllAnimationsAndResetAreaMask() {
    // Goes by the source list and so reaches finished and unfinished areas alike.
    for (const AnimAreaInfo& area : m_AnimAreaInfos_src) {
        auto* mark = area.areaMark.Get();
        if (!mark) continue;
        for (const auto& player : mark->animPlayers)
            if (auto* p = player.Get()) p->Stop();
        mark->SetAreaMaskRendererObjActive(false);
    }
}

// The area lists are cleared in either case; releaseBundle counts only when the scene is released
// too.
void APAnimationController::ReleaseData(bool releaseScene, bool releaseBundle) {
    ClearAreas();
    if (releaseScene) ReleaseAPScene(releaseBundle);
}

// Hands the action to the longest one-shot skeleton, replacing one that still waits there. It runs
// at that skeleton's next completion, so the skeleton has to be playing. Without such a skeleton
// the action is called right here, before this returns, and the caller must be ready for that.
void APAnimationController::WaitOneshowAnimationComplete(engine::Delegate<void()> onComplete) {
    if (auto* player = m_TargetOneshotSkeletonPlayer.Get()) {
        player->onOneShotComplete = std::move(onComplete);
        return;
    }
    if (onComplete) onComplete();
}

// Withdraws a waiting action, for a caller that may be gone before the animation completes.
void APAnimationController::ClearOneshowAnimationCompleteCallback() {
    if (auto* player = m_TargetOneshotSkeletonPlayer.Get()) player->onOneShotComplete = nullptr;
}

void APAnimationController::PaintArea(APAreaMark* areaMark) {
    if (!areaMark) return;
    const auto area = std::ranges::find_if(
        m_AnimAreaInfos, [areaMark](const AnimAreaInfo& info) { return info.areaMark.Get() == areaMark; });
    if (area == m_AnimAreaInfos.end()) return;
    auto* paint = PaintController::InstanceNotAutoCreate();
    const auto grid = GridCoreData::Current();
    if (!paint || !grid) return;
    // A copy, because OnPaintRoom erases from the area's own list, and a call to it while painting
    // would upset a loop over that list.
    const auto rooms = area->rooms;
    for (const auto& room : rooms) {
        if (!room) continue;
        // Presents each room as if it had been hit successfully at its centre cell, with no tap
        // position to check.
        const PaintCheckResult check(room, grid->GetGX(room->centerGrid), grid->GetGY(room->centerGrid),
                                     PaintCheckResult::Result::Success);
        paint->PaintRoom(check, PaintRoomFlags::Tap(false));
    }
}

// Empty without a paint controller, a value that CanUseAPScene refuses.
std::string APAnimationController::GetCurrentPicNameID() const {
    const auto* paint = PaintController::InstanceNotAutoCreate();
    return paint ? paint->currentPicNameID() : std::string();
}

} // namespace pv
