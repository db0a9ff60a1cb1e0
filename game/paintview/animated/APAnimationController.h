#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "framework/runtime/core/Singleton.h"
#include "game/paint/control/IAnimatedPictureScene.h"
#include "game/paintview/animated/APAreaMark.h"

namespace engine {
class Object;
class Texture;
} // namespace engine

namespace pv {

class APAnimPlayer_Skeleton;
class APSceneCamera;
class AssetbundleCache;
class PaintTextureData;
class Room;
struct RoomBounds;

/// The animated scene of the picture being painted. The picture start hands over the scene bundle; the paint engine
/// loads the scene from it, maps every room onto the areas whose polygon its box touches, and reports each painted
/// room, and an area comes alive when the last of its rooms is painted. A replay puts the areas back and feeds the
/// steps again. A component of the paint scene, not kept across scene changes. Main thread only.
///
/// The scene is a rectangle of RendererSize() world units centred on this object: 10 x 10 for a square picture,
/// 5 x 10 for a tall one. The scene's own pictures (its sprites' images, its skeletons, and the image "particle" its
/// particles are drawn with) come from the same bundle.
class APAnimationController : public ComponentSingleton<APAnimationController>, public IAnimatedPictureScene {
public:
    /// The object layer of the scene, which only the scene camera draws.
    static constexpr int kSceneLayer = 8;

    struct AnimAreaInfo {
        engine::Handle<APAreaMark> areaMark;
        /// Rooms still unpainted under the area.
        std::vector<std::shared_ptr<Room>> rooms;
        AnimAreaInfo Clone() const { return *this; }
    };

    // Set by the paint scene.
    engine::Handle<APSceneCamera> sceneCamera;
    /// The layers of the areas' colliders.
    std::uint32_t animAreaMask = 1u << kSceneLayer;

    /// Releases what was held (bundle included) and keeps this bundle, with a reference of its own; nothing is loaded
    /// yet.
    void SetAPScene(std::shared_ptr<AssetbundleCache> bundle) override;
    /// Stops a load, destroys the scene and forgets the areas and the bundle: with `releaseBundle` the bundle goes at
    /// once, without it the bundle cache keeps it for its usual short while.
    void ReleaseAPScene(bool releaseBundle);
    /// A bundle is held and named after this picture.
    bool CanUseAPScene(const std::string& picNameID) const override;
    /// `onFinish(true)` two frames after the scene was built; false without a bundle, or when the bundle holds no
    /// scene that may be built.
    void LoadAPScene(std::function<void(bool)> onFinish) override;
    /// Stops a running load; its `onFinish` is never called.
    void ForceStopLoading();
    bool IsLoading() const { return m_IsLoadingAPScene; }
    void InitData(const PaintTextureData& paintTextureData) override;
    void StartRendering() override;
    void StopRendering() override;
    void OnPaintRoom(const Room* room) override;
    void OnPaintRoom(int roomID);
    /// Every area back to all its rooms, every player stopped and every mask hidden, for a replay.
    void ResetDataToInit();
    void StopAllAnimationsAndResetAreaMask();
    void ReleaseData(bool releaseScene, bool releaseBundle) override;
    bool HasOneshotAnimation() const { return static_cast<bool>(m_TargetOneshotSkeletonPlayer); }
    /// Calls back when the longest one-shot skeleton of the scene completes; at once when there is none.
    void WaitOneshowAnimationComplete(engine::Delegate<void()> onComplete);
    void ClearOneshowAnimationCompleteCallback();
    /// Paints every room still listed under the mark.
    void PaintArea(APAreaMark* areaMark);
    std::string GetCurrentPicNameID() const;

    glm::vec3 GridPosToLocalPos(float gx, float gy, int gWidth, int gHeight) const;
    glm::vec3 GridPosToWorldPos(float gx, float gy, int gWidth, int gHeight) const;
    /// Minimum and maximum corners in the world.
    std::pair<glm::vec3, glm::vec3> GridBoundsToWorldBounds(const RoomBounds& bounds, int gWidth, int gHeight) const;
    std::pair<glm::vec3, glm::vec3> ConvertBounds(const RoomBounds& bounds, int gWidth, int gHeight) const {
        return GridBoundsToWorldBounds(bounds, gWidth, gHeight);
    }
    void SetSizeType(APSizeType sizeType);

    /// An image of the scene's bundle as a texture, made once per scene; null when the bundle has no such image.
    engine::TextureRef GetSceneTexture(const std::string& name);
    engine::Material* GetAreaMaskMaterial();

    // Reading.
    APSizeType SizeType() const { return m_SizeType; }
    glm::vec2 RendererSize() const { return m_RendererSize; }
    engine::Object* SceneObject() const { return m_SceneObj.Get(); }
    const std::shared_ptr<AssetbundleCache>& Bundle() const { return m_APSceneBundle; }
    const std::vector<AnimAreaInfo>& AnimAreaInfos() const { return m_AnimAreaInfos; }
    const std::vector<AnimAreaInfo>& AnimAreaInfosSource() const { return m_AnimAreaInfos_src; }
    APAnimPlayer_Skeleton* TargetOneshotSkeletonPlayer() const { return m_TargetOneshotSkeletonPlayer.Get(); }
    /// The picture name of a bundle: its file name without the extension (and without the folders of a URL).
    static std::string BundlePicName(const std::string& bundleName);

    void Describe(engine::Fields& fields) override;

protected:
    bool ShouldAutoMarkPersistent() const override { return false; }
    void OnDestroy() override;

private:
    static engine::Routine LoadRoutine(engine::Handle<APAnimationController> self,
                                       std::shared_ptr<AssetbundleCache> bundle, std::function<void(bool)> onFinish);
    bool BuildScene(const std::string& text, const std::string& name);
    APAnimPlayer_Skeleton* GetMaxDurationOneshotSkeletonPlayer() const;
    void ClearAreas();

    std::vector<AnimAreaInfo> m_AnimAreaInfos;
    std::vector<AnimAreaInfo> m_AnimAreaInfos_src;
    std::vector<AnimAreaInfo> m_CurrentFinishAreaList;
    engine::Handle<APAnimPlayer_Skeleton> m_TargetOneshotSkeletonPlayer;
    std::shared_ptr<AssetbundleCache> m_APSceneBundle;
    engine::RoutineHandle m_LoadAPSceneCoroutineInfo;
    engine::Handle<engine::Object> m_SceneObj;
    APSizeType m_SizeType = APSizeType::_1x1;
    glm::vec2 m_RendererSize{10, 10};
    bool m_IsLoadingAPScene = false;
    std::map<std::string, std::unique_ptr<engine::Texture>, std::less<>> m_SceneTextures;
    std::unique_ptr<engine::Material> m_AreaMaskMaterial;
};

} // namespace pv
