#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"
#include "engine/motion/Tween.h"
#include "engine/render/Material.h"
#include "engine/scene/Physics.h"
#include "framework/runtime/core/Singleton.h"
#include "game/core/storage/FileHelper.h"
#include "game/paint/canvas/PaintCheckResult.h"
#include "game/paint/canvas/PaintProcessor.h"
#include "game/paint/canvas/PaintRecorder.h"
#include "game/paint/canvas/PaintRuntimeData.h"
#include "game/paint/model/PaintSizeType.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paint/package/ImageData.h"

namespace engine {
class Object;
class Transform;
} // namespace engine

namespace pv {

class NumberController;
class PaintCollectionCtrl;
class PaintDragCtrl;
class PaintHighlightTexSetting;
class PaintHint;
class PaintRoomAnimation;
class PaintListener;
class PaintPicRenderer;
class PaintPlaybackOnFinish;
class PaintUIBridge;
class AssetbundleCache;
class TextureProcessTask;

/// What painting a room does besides colouring it, by name: `PaintRoom(check, PaintRoomFlags::Tap(tween))`.
struct PaintRoomFlags {
    /// Fills the room with the paint animation rather than at once.
    bool tween = false;
    /// Counts the room in the runtime data (progress, the group's and picture's completion).
    bool checkRuntimeData = false;
    /// Lets the runtime data raise the paint events; without it the counting is silent.
    bool callEvent = false;
    /// Adds the step to the recording that the save and the time-lapse replay.
    bool record = false;
    /// Marks the painting changed since the last save and checks whether it is finished.
    bool dirty = false;

    /// A room the player paints: counted, announced, recorded, changed.
    static constexpr PaintRoomFlags Tap(bool tween) { return {tween, true, true, true, true}; }
    /// A step of a saved painting put back: counted and recorded again, silently, the save unchanged.
    static constexpr PaintRoomFlags Restore() { return {false, true, false, true, false}; }
    /// The colour alone (the finished picture's replay).
    static constexpr PaintRoomFlags ColourOnly() { return {}; }
};

/// Runs the painting of one picture at a time: prepares it from its package, paints the rooms the player taps,
/// records and saves the steps, and plays the finish. A component of the paint scene, beside its companions; not kept
/// across scene changes. Main thread only.
///
/// A picture goes None -> ProcessingTexture (StartPaint) -> Ready (processed, restored) -> Finished (every room
/// painted and every fill landed); ResetPaint brings any state back to None. A package that cannot be processed
/// also returns to None, with `Paint_InitProcess_` raised as `LoadImageDataFailed`.
class PaintController : public ComponentSingleton<PaintController> {
public:
    ENGINE_NESTED_ENUM(State, std::int32_t, None = 0, ProcessingTexture = 1, Ready = 2, Finished = 3);
    ENGINE_NESTED_ENUM(PaintMode, std::int32_t, Normal = 0, PaintAllGroupOnce = 1, PaintAllGroupAlways = 2);
    using PaintSizeType = pv::PaintSizeType;

    // Set by the paint scene.
    /// What Show and Hide switch; holds the picture.
    engine::Handle<engine::Object> root;
    /// The picture quad, a unit square scaled to the renderer size.
    engine::Handle<PaintPicRenderer> m_PicRenderer;
    /// The layers that the tap ray tests.
    std::uint32_t m_PicLayerMask = engine::AllLayers;
    /// Shaders of the render and save materials.
    std::string m_PicRenderShader = "Paint/Picture";
    std::string _picSaveShader = "Paint/Save";
    /// The highlight patterns that SetHighlightTexture chooses from by name.
    std::vector<engine::Handle<engine::Tracked>> m_HighlightTextures;
    bool _UseBlink = true;
    /// Seconds.
    float _BlinkTime = 0.28f;

    /// Called after a frame in which painted textures went up to the GPU.
    engine::Delegate<void()> onApplyPaint;
    /// Called when the canvas view changed while Ready.
    engine::Delegate<void()> onAfterDragCtrlUpdate;

    void Describe(engine::Fields& fields) override;

    // Picture start, in the order the paint screen calls them.
    void SetConfig(std::shared_ptr<ImageData> data, std::string picNameID);
    void SetRoomGroupCountLimit(int limitCount) { m_RoomGroupCountLimit = limitCount; }
    /// The animated scene's bundle of the picture about to start (one reference, which the scene keeps).
    void SetAPScene(std::shared_ptr<AssetbundleCache> bundle);
    /// Ignored unless None. `onProcessTexFinish` answers whether the init events may follow.
    void StartPaint(engine::Delegate<bool()> onProcessTexFinish = {});
    /// A pattern of `m_HighlightTextures` by name; an unknown name changes nothing.
    void SetHighlightTexture(const std::string& textureName);
    void SetHighlightTextureColor(glm::vec4 color);
    void Show();
    void Hide();
    /// Clears the paint textures from both materials and frees them, for a replay that takes the picture over.
    void ResetPaintEarly();
    /// Ends the picture; with `releaseImageDataAndAPSceneBundle` the cached packages go too.
    void ResetPaint(bool releaseImageDataAndAPSceneBundle);
    /// Starts the finish when Ready and every room is painted. `forceSaveIfFinish` saves even without new paint.
    void CheckFinishPaint(bool forceSaveIfFinish);
    bool GetIsFinishAllPaint() const;
    /// Both none outside Ready and Finished.
    std::shared_ptr<PaintTextureData> GetCurrentPaintTextureData() const;
    std::shared_ptr<IPaintRuntimeData> GetCurrentRuntimeData() const;

    // Saving.
    /// The pause save: a full save when Ready or Finished and something new was painted.
    void CheckSave();
    /// The step file alone, when Ready or Finished.
    void SaveRecordData();
    void SavePicDataIfNeed(float extraTexCacheProtectedTime) { _DoSavePicData(false, extraTexCacheProtectedTime); }
    void SavePicDataIfNeed(bool forceSave, float extraTexCacheProtectedTime) {
        _DoSavePicData(forceSave, extraTexCacheProtectedTime);
    }
    /// Images, step file and `Paint_SavePaintedData_`; without `forceSave` only when new paint exists. A step file
    /// that could not be written leaves the picture dirty, so that the next save tries again.
    void _DoSavePicData(bool forceSave, float extraTexCacheProtectedTime);
    /// Writes the step file; false when the write failed.
    bool _DoSaveRecordData();
    void FillRenderPicMaterialProperties(engine::Material* mat) const;
    void RemoveRenderPicMaterialProperties(engine::Material* mat) const;
    void RestorePicSaveData();
    /// Pixel size of the painted images by type and shape; 256 x 256 for other types.
    glm::ivec2 GetPicSaveSize(PicTextureType type) const;

    // Taps and painting.
    void OnPressUp(glm::vec2 screenPos);
    void OnLongPress(glm::vec2 screenPos);
    void OnAfterDragCtrlUpdate(bool dirty);
    /// The hit test at a screen point, without the search around it.
    PaintCheckResult CheckPaintPos(glm::vec2 screenPos) const;
    /// What a tap on that pixel means.
    PaintCheckResult CheckPaintRoom(int gx, int gy) const;
    PaintCheckResult __CheckPaintRoom(std::shared_ptr<Room> room, int gx, int gy) const;
    void PaintRoom(const PaintCheckResult& checkResult, bool tween, bool checkRuntimeData, bool callEvent, bool record,
                   bool dirty);
    void PaintRoom(const PaintCheckResult& checkResult, PaintRoomFlags flags) {
        PaintRoom(checkResult, flags.tween, flags.checkRuntimeData, flags.callEvent, flags.record, flags.dirty);
    }
    /// Paints every remaining room of a group; false when none remains or the bucket refused.
    bool PaintRoomGroup(int groupID, bool playBucketEffect, glm::vec3 startWorldPos);
    /// Remaining rooms of the group in ascending id, none when the group is done or unknown (colour then white).
    std::vector<std::shared_ptr<Room>> GetRemainRoomsInGroup(int groupID) const;
    std::vector<std::shared_ptr<Room>> GetRemainRoomsInGroup(int groupID, glm::vec4& groupColor) const;
    void SetPaintMode(PaintMode mode) { m_PaintMode = mode; }
    void SetPaintEnable(bool enable) { m_PaintEnable = enable; }
    void SetFinishTweenEnable(bool enable) { m_FinishTweenEnable = enable; }
    /// Only that room reacts to taps until unlocked.
    void LockPaintRoom(int roomID) { m_OnlyCanClickRoomID = roomID; }
    void UnlockPaintRoom() { m_OnlyCanClickRoomID = -1; }

    // Highlight and view.
    /// The start view for the paint area (screen pixels: x, y, width, height), with and without the top strip.
    void CalcAndApplyStartScale(const glm::vec4& outterRect, const glm::vec4& innerRect);
    void ShowHighlightRoomGroup(int groupID, bool isNewGroup);
    void HideHighlightRoomGroup();
    bool CanFocusRoom() const;
    /// `onFinish(true)` when the view has moved to the room; false at once when it cannot.
    bool FocusRoom(const Room& room, std::function<void(bool)> onFinish);
    /// A focus is possible and no hint stands.
    bool CanHint() const;
    /// 0 cannot hint, 1 can, 2 a hint stands.
    int GetCanHintState() const;
    void PlayHintEffectOnLastHintRoom();
    int GetCurrentSelectedGroupID() const;
    void ClearSelectedGroupID();

    // Figures of the picture.
    /// Seconds of painting, 0 without a listener.
    float GetCurrentPicTotalPaintTime() const;
    int GetCurrentPicTotalUseHintCount() const;
    /// Real seconds since the picture opened, 0 without a listener.
    float GetDurationFromPaintStart() const;

    // Conversions. Grid pixels count from the left and from the bottom row.
    glm::vec3 GridPosToLocalPos(int gx, int gy) const;
    glm::vec3 GridPosToWorldPos(int gx, int gy) const;
    glm::vec2 GridPosToScreenPos(int gx, int gy) const;
    glm::vec3 ScreenPosToWorldPos(glm::vec2 screenPos) const;
    bool RaycastOnPaintPlane(const engine::Ray& ray, glm::vec3& worldPos) const;
    float GridLengthToWorldLength(int gridLength) const;
    /// Minimum and maximum corners in the world.
    std::pair<glm::vec3, glm::vec3> GridBoundsToWorldBounds(const RoomBounds& bounds) const;

    // Reading.
    State CurrentState() const { return m_CurrentState; }
    PaintMode currentPaintMode() const { return m_PaintMode; }
    PaintSizeType CurrentPaintSizeType() const { return m_PaintSizeType; }
    bool IsUseAPScene() const { return m_IsUseAPScene; }
    bool IsPaintDirty() const { return m_IsPaintDirty; }
    bool IsSaveDataDirty() const { return m_SaveDataDirty; }
    glm::vec2 RendererSize() const { return m_RendererSize; }
    const std::string& currentPicNameID() const { return _PicNameID; }
    const std::shared_ptr<ImageData>& currentImageData() const { return _SrcImageData; }
    engine::Transform* Rect_picRenderer() const;
    PaintPicRenderer* GetRenderer() const { return m_PicRenderer.Get(); }
    engine::Material* GetRenderMaterial() const { return m_PicRenderMat.get(); }
    engine::Material* GetSaveMaterial() const { return m_PicSaveMat.get(); }
    PaintProcessor& processor() { return *m_PaintProcessor; }
    PaintRecorder& recorder() { return *m_PaintRecorder; }
    PaintUIBridge& uiBridge() { return *m_PaintUIBrigde; }
    PaintPlaybackOnFinish& playbackOnFinish() { return *m_PaintPlaybackOnFinish; }
    PaintCollectionCtrl* paintCollectionCtrl() const { return m_PaintCollectionCtrl.Get(); }
    /// The canvas input and the fill animation on the controller's object, when the scene has them.
    PaintDragCtrl* dragCtrl() const { return m_PaintDragCtrl.Get(); }
    PaintRoomAnimation* roomAnimation() const { return m_PaintRoomAnimation.Get(); }
    /// The loaded save of the current picture, or none.
    const std::shared_ptr<PictureSaveData>& loadedSaveData() const { return m_PicSaveData; }

    PaintController();
    ~PaintController() override;

protected:
    void OnInit() override;
    void OnDestroy() override;
    bool ShouldAutoMarkPersistent() const override { return false; }
    void LateUpdate() override;

private:
    void OnTextureProcessed();
    void OnPaintTexturesFilled();
    /// Loads the picture's animated scene when it has one, then goes on with the start.
    void StartAPSceneThenFinish();
    void ApplyAPScene(bool use);
    void SetupRenderMaterial();
    void FinishStart();
    void FailStart();
    void RefreshRoomNumber();
    /// The scene's room numbers, or none.
    static NumberController* Numbers();
    void SetPaintSizeType(PaintSizeType type);
    void ApplyLineColorMode(engine::Material& mat) const;
    engine::Texture* CurrentPaintTexture() const;
    PaintCheckResult CheckPaintPosWithSearch(glm::vec2 screenPos) const;
    void __PaintRooms(const std::vector<std::shared_ptr<Room>>& rooms, const PaintCheckResult& clickCheckResult,
                      bool tween, bool checkRuntimeData, bool callEvent, bool record, bool dirty);
    void __PaintRooms(const std::vector<std::shared_ptr<Room>>& rooms, const PaintCheckResult& clickCheckResult,
                      PaintRoomFlags flags) {
        __PaintRooms(rooms, clickCheckResult, flags.tween, flags.checkRuntimeData, flags.callEvent, flags.record,
                     flags.dirty);
    }
    PaintParamsInfo MakeParamsInfo(const PaintCheckResult& check) const;
    void RaiseHitFailed(PaintCheckResult::Result result) const;
    bool CanTween() const;
    void __TweenHighlight();
    /// The picture's shader has the selected group's mark compiled in only while a group is marked.
    void ApplyMarkVariant();
    /// In the frame after the picture is set up: the mark's variant without the fills, made off screen.
    static engine::Routine WarmUpMarkVariant(engine::Handle<PaintController> self);
    engine::Routine FinishSequence(bool forceSave);

    std::unique_ptr<engine::Material> m_PicRenderMat;
    std::unique_ptr<engine::Material> m_PicSaveMat;
    glm::vec4 m_HighlightTex_OriginalTiling{1, 1, 0, 0};
    int m_RoomGroupCountLimit = -1;
    std::shared_ptr<ImageData> _SrcImageData;
    std::string _PicNameID;
    std::unique_ptr<PaintProcessor> m_PaintProcessor;
    std::shared_ptr<PaintTextureData> m_PaintTextureData;
    std::shared_ptr<PaintRuntimeData> m_PaintRuntimeData;
    engine::Handle<PaintCollectionCtrl> m_PaintCollectionCtrl;
    engine::Handle<PaintListener> m_PaintListener;
    engine::Handle<PaintDragCtrl> m_PaintDragCtrl;
    engine::Handle<PaintRoomAnimation> m_PaintRoomAnimation;
    engine::Handle<PaintHint> m_PaintHint;
    engine::Handle<PaintHighlightTexSetting> m_PaintHighlightTexSetting;
    std::shared_ptr<TextureProcessTask> m_TexProcessTask;
    std::unique_ptr<PaintUIBridge> m_PaintUIBrigde;
    std::unique_ptr<PaintRecorder> m_PaintRecorder;
    std::unique_ptr<PaintPlaybackOnFinish> m_PaintPlaybackOnFinish;
    std::shared_ptr<PictureSaveData> m_PicSaveData;
    bool m_IsPaintDirty = false;
    bool m_SaveDataDirty = false;
    glm::vec2 m_RendererSize{10, 10};
    PaintMode m_PaintMode = PaintMode::Normal;
    State m_CurrentState = State::None;
    PaintSizeType m_PaintSizeType = PaintSizeType::_1_1;
    bool m_IsUseAPScene = false;
    /// The start asked for the animated scene before the textures were processed.
    bool m_CanUseAPScene = false;
    bool m_PaintEnable = true;
    int m_OnlyCanClickRoomID = -1;
    bool m_FinishTweenEnable = true;
    engine::Delegate<bool()> m_OnProcessTexFinish;
    /// The finish routine and the delayed init event of the current picture; stopped by a reset.
    engine::RoutineHandle m_FinishRoutine;
    engine::RoutineHandle m_InitFinishRoutine;
    engine::RoutineHandle m_WarmUpRoutine;
    /// The running blink of the group highlight.
    engine::Handle<engine::Tween> __HighlightTween;
    /// Renewed for each picture and dropped by a reset, so that a callback of a picture that was reset meanwhile is
    /// told apart.
    engine::RequestToken m_PictureGeneration;
    /// The frame in which the picture being processed was started.
    int m_StartPaintFrame = -1;
};

} // namespace pv
