/*
 * Takes a picture from its image data through painting to the saved, finished result. StartPaint
 * runs a texture task; its completion leads through the processor's fill, the material and runtime
 * data and an optional animated scene to FinishStart, which restores the save and sets the state
 * to Ready. LateUpdate then uploads paint, and FinishSequence saves and announces a completed
 * picture. SetConfig has to come before StartPaint, which does nothing unless the state is None.
 * Waiting callbacks hold a ticket of m_PictureGeneration, so dropping it silences whatever still
 * belongs to the old picture.
 */
#include "game/paint/control/PaintController.h"

#include <algorithm>
#include <exception>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/control/IAnimatedPictureScene.h"
#include "game/paint/control/IPaintBucketEffect.h"
#include "game/paint/control/PaintCollectionCtrl.h"
#include "game/paint/control/PaintListener.h"
#include "game/paint/control/PaintPicRenderer.h"
#include "game/paint/control/PaintPlaybackOnFinish.h"
#include "game/paint/control/PaintUIBridge.h"
#include "game/paint/effects/PaintEffect.h"
#include "game/paint/effects/PaintHighlightTexSetting.h"
#include "game/paint/effects/PaintHint.h"
#include "game/paint/effects/PaintRoomAnimation.h"
#include "game/paint/effects/VariantWarmUp.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paint/view/NumberController.h"
#include "game/paint/view/PaintDragCtrl.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintController);

namespace {

/// Seconds between the steps of the finish, so that the last fill is on screen before it is saved.
constexpr float kFinishStepDelay = 0.05f;
/// Extra seconds the saved images stay cached for an animated picture, whose finish takes longer.
constexpr float kAPSceneExtraCacheTime = 0.5f;

// Local scales of the picture's object. The wallpaper's 7 by 14 gives the width-to-height ratio
// 0.5 that SetPaintSizeType passes to the shader as _Aspect.
const glm::vec3 kSquareScale{10, 10, 1};
const glm::vec3 kWallpaperScale{7, 14, 1};
/// The player's choice of highlight pattern in the settings.
constexpr const char* kHighlightIndexPref = "_PaintHighlightTextureIndex";

} // namespace

PaintController::PaintController() = default;
PaintController::~PaintController() = default;

void PaintController::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("root", root);
    fields("m_PicRenderer", m_PicRenderer);
    fields("m_PicLayerMask", m_PicLayerMask);
    fields("m_PicRenderShader", m_PicRenderShader);
    fields("_picSaveShader", _picSaveShader);
    fields("m_HighlightTextures", m_HighlightTextures);
    fields("_UseBlink", _UseBlink);
    fields("_BlinkTime", _BlinkTime);
}

void PaintController::OnInit() {
    // Without a renderer both materials stay null, so code that uses them tests for that first.
    if (engine::Renderer::Exists()) {
        m_PicRenderMat = engine::Material::Create(m_PicRenderShader, "PicRenderMat");
        m_PicSaveMat = engine::Material::Create(_picSaveShader, "PicSaveMat");
    }
    if (m_PicRenderMat) {
        // The shader's own tiling is remembered, because a wallpaper overrides it and ResetPaint
        // has to put it back. If the property is absent or holds another type, the member keeps
        // its initial value.
        if (const auto* tiling = m_PicRenderMat->Find("_HighlightTexSample_ST"))
            if (const auto* value = std::get_if<glm::vec4>(tiling)) m_HighlightTex_OriginalTiling = *value;
        m_PicRenderMat->SetVector("_HighlightTexSample_ST", m_HighlightTex_OriginalTiling);
        // The material's own starting values: an untinted mark that does not blink.
        m_PicRenderMat->SetColor("_HighlightTintColor", glm::vec4(1));
        m_PicRenderMat->SetFloat("_HighlightBlinkFactor", 1);
    }
    if (auto* renderer = m_PicRenderer.Get()) renderer->SetPicture(m_PicRenderMat.get());

    m_PaintProcessor = std::make_unique<PaintProcessor>();
    m_PaintRuntimeData = std::make_shared<PaintRuntimeData>();
    // Both delegates may be called before the bridge is made further down: the getter then answers
    // -1 and the clear does nothing.
    m_PaintRuntimeData->getSelectedGroupID = engine::Delegate<int()>(this, &PaintController::GetCurrentSelectedGroupID);
    m_PaintRuntimeData->clearSelectedGroupID = engine::Delegate<void()>(this, &PaintController::ClearSelectedGroupID);

    m_PaintCollectionCtrl = GetComponent<PaintCollectionCtrl>();
    if (auto* collection = m_PaintCollectionCtrl.Get()) collection->Init();
    m_PaintListener = GetComponent<PaintListener>();

    m_PaintDragCtrl = GetComponent<PaintDragCtrl>();
    if (auto* drag = m_PaintDragCtrl.Get()) {
        drag->onPressUp = engine::Delegate<void(glm::vec2)>(this, &PaintController::OnPressUp);
        drag->onLongPress = engine::Delegate<void(glm::vec2)>(this, &PaintController::OnLongPress);
        drag->onAfterUpdate = engine::Delegate<void(bool)>(this, &PaintController::OnAfterDragCtrlUpdate);
    }
    m_PaintRoomAnimation = GetComponent<PaintRoomAnimation>();
    if (auto* anim = m_PaintRoomAnimation.Get()) anim->Init();
    if (auto* renderer = m_PicRenderer.Get()) renderer->SetFills(m_PaintRoomAnimation.Get());
    m_PaintHint = GetComponent<PaintHint>();
    m_PaintHighlightTexSetting = GetComponent<PaintHighlightTexSetting>();
    if (auto* effect = GetComponent<PaintEffect>())
        effect->paintTransform = engine::Handle<engine::Transform>(&transform());

    m_PaintUIBrigde = std::make_unique<PaintUIBridge>();
    m_PaintUIBrigde->Init(this);
    m_PaintRecorder = std::make_unique<PaintRecorder>();
    m_PaintPlaybackOnFinish = std::make_unique<PaintPlaybackOnFinish>();
    m_PaintPlaybackOnFinish->Init(this);
}

// Work is stopped before what it uses goes away: first the task, then the processor and the
// helpers. The renderer was given a bare pointer to the material, so it has to let go of it before
// the material is freed.
void PaintController::OnDestroy() {
    ComponentSingleton<PaintController>::OnDestroy();
    if (m_TexProcessTask) m_TexProcessTask->ForceStop();
    m_TexProcessTask.reset();
    if (m_PaintProcessor) m_PaintProcessor->Destroy();
    if (m_PaintUIBrigde) m_PaintUIBrigde->Destroy();
    if (m_PaintPlaybackOnFinish) m_PaintPlaybackOnFinish->Destroy();
    if (auto* renderer = m_PicRenderer.Get()) renderer->SetPicture(nullptr);
    m_PicSaveMat.reset();
    m_PicRenderMat.reset();
}

void PaintController::SetConfig(std::shared_ptr<ImageData> data, std::string picNameID) {
    _SrcImageData = std::move(data);
    _PicNameID = std::move(picNameID);
}

// Opens the configured picture. The callback is kept until FinishStart, where returning false ends
// the opening without the remaining events; ResetPaint discards it uncalled.
void PaintController::StartPaint(engine::Delegate<bool()> onProcessTexFinish) {
    if (m_CurrentState != State::None) return;
    m_CurrentState = State::ProcessingTexture;
    m_StartPaintFrame = engine::Time::frameCount();
    m_OnProcessTexFinish = std::move(onProcessTexFinish);
    // Taken before the event goes out, so that a reset made inside a handler lapses this ticket
    // and is noticed below.
    const engine::RequestToken::Ticket generation = m_PictureGeneration.Renew();
    // An exception from a handler is logged and does not stop the picture from opening.
    try {
        GameEventManager::DispatchEvent(
            GameEventType::Paint_InitProcess_,
            GameEventArgs::Paint_InitProcess{GameEventArgs::Paint_InitProcess::ProcessPhase::ProcessTexture});
    } catch (const std::exception& e) {
        engine::Log::Error("PaintController: ProcessTex(): onPaintInitProcess error!, msg = {0}, stack = {1}", e.what(),
                           "");
    }
    // A handler may have reset the controller meanwhile.
    if (!generation) return;

    // Pictures with an animated scene keep their outlines to themselves.
    const auto* animation = IAnimatedPictureScene::Find();
    // Decided before the task is made, because the task is told through its last argument whether
    // there will be an animated scene. StartAPSceneThenFinish asks the scene again, as it may have
    // changed while the worker ran.
    m_CanUseAPScene = animation && animation->CanUseAPScene(_PicNameID);
    auto task = std::make_shared<TextureProcessTask>(_SrcImageData, _PicNameID, PaintSetting::roomGroupSortType,
                                                     PaintSetting::AllowUsePremultipliedLineTex, !m_CanUseAPScene);
    task->SetRoomGroupCountLimit(m_RoomGroupCountLimit);
    // The ticket keeps a task of an earlier picture, stopped but still completing, from delivering
    // into the current one.
    task->onComplete = engine::Delegate<void(Task&)>::Bind(this, [this, generation](Task&) {
        if (generation) OnTextureProcessed();
    });
    // Stored before Start, because OnTextureProcessed takes the task out of this member and
    // returns at once when it is empty.
    m_TexProcessTask = task;
    task->Start();
}

void PaintController::OnTextureProcessed() {
    // Kept to the end of the call: the task is disposed inside its own completion.
    const std::shared_ptr<TextureProcessTask> task = std::move(m_TexProcessTask);
    if (!task) return;
    auto result = task->GetResult();
    task->Dispose();
    if (!result) {
        FailStart();
        return;
    }
    m_PaintTextureData = std::move(result);
    // The current ticket is enough here: this is still the same picture, and a reset during the
    // fill makes the ticket lapse.
    const engine::RequestToken::Ticket generation = m_PictureGeneration.Current();
    m_PaintProcessor->Create(m_PaintTextureData, engine::Delegate<void()>::Bind(this, [this, generation] {
                                 if (generation) OnPaintTexturesFilled();
                             }));
}

// Undoes a failed opening. The state is None and the grid is cleared before the event is raised,
// so a handler that calls StartPaint at once is not turned away.
void PaintController::FailStart() {
    // Nothing of this picture stays, so that the player sees the error and the next picture can open.
    engine::Log::Error("PaintController: {} could not be prepared for painting", _PicNameID);
    m_PictureGeneration.Drop();
    m_PaintProcessor->Reset(true);
    if (m_PaintTextureData) m_PaintTextureData->Dispose();
    m_PaintTextureData.reset();
    m_PaintRuntimeData->Clear();
    m_CurrentState = State::None;
    GridCoreData::ClearCurrent();
    GameEventManager::DispatchEvent(
        GameEventType::Paint_InitProcess_,
        GameEventArgs::Paint_InitProcess{GameEventArgs::Paint_InitProcess::ProcessPhase::LoadImageDataFailed});
}

// Leaves exactly one of the three line colour keywords on. A custom colour wins over the other
// flag; without one, useOriginalLineTexColors true gives ORIGINAL and false gives NONE. The
// picture data has to be set, as it is dereferenced without a test.
void PaintController::ApplyLineColorMode(engine::Material& mat) const {
    const auto& picture = *m_PaintTextureData;
    if (picture.useCustomLineColor) {
        mat.DisableKeyword("_LINECOLORMODE_NONE");
        mat.DisableKeyword("_LINECOLORMODE_ORIGINAL");
        mat.EnableKeyword("_LINECOLORMODE_CUSTOM");
        mat.SetColor("_LineColor", picture.customLineColor);
    } else {
        mat.SetKeyword("_LINECOLORMODE_NONE", !picture.useOriginalLineTexColors);
        mat.SetKeyword("_LINECOLORMODE_ORIGINAL", picture.useOriginalLineTexColors);
        mat.DisableKeyword("_LINECOLORMODE_CUSTOM");
    }
    // The flag alone is not enough: without the texture the keyword stays off, so the shader is
    // not switched to a picture colour that has no source.
    mat.SetKeyword("PIC_USE_ORIGINAL_PIC_COLOR", picture.useOriginalPicColors && picture.originalColorTexture);
    mat.SetKeyword("PIC_LINE_PREMULTIPLIED", picture.isLineTexPremultiplied);
}

engine::Texture* PaintController::CurrentPaintTexture() const {
    return m_PaintProcessor ? m_PaintProcessor->GetPaintTexture() : nullptr;
}

// Binds the current picture to the render material. The size type comes before the test for the
// material, because it also scales the picture's object, which is needed without a material too.
void PaintController::SetupRenderMaterial() {
    const auto& picture = *m_PaintTextureData;
    SetPaintSizeType(picture.isWallpaper ? PaintSizeType::_1_2 : PaintSizeType::_1_1);
    auto* mat = m_PicRenderMat.get();
    if (!mat) return;
    // Both keywords start from off, whatever the last picture left, and are set again at the end
    // once the textures are bound.
    mat->DisableKeyword("PAINT_TWEEN");
    mat->DisableKeyword("PAINT_MARK");
    auto* anim = m_PaintRoomAnimation.Get();
    // The animation is detached while the material is being filled and gets it back below, only
    // when tweening is on.
    if (anim) anim->SetPictureMaterial(nullptr);
    // Tweening needs the component, the global setting and the component's own switch. The buffers
    // are made at the picture's size before the mask texture is asked for, so that the material
    // gets the mask belonging to this picture.
    const bool tween = anim && PaintSetting::AllowPaintTween && anim->allowAnim;
    if (tween) anim->InitRenderBuffer(picture.width, picture.height);
    if (anim && PaintSetting::AllowPaintTween) anim->ResetData();
    mat->SetTexture("_TweenMask", anim ? anim->GetTweenMaskTexture() : nullptr);
    if (auto* highlight = m_PaintHighlightTexSetting.Get()) {
        highlight->m_TypeIndex = GamePrefs::GetInt(kHighlightIndexPref, 0);
        highlight->ApplySetting(mat);
    }
    ApplyLineColorMode(*mat);
    mat->SetTexture("_SpecialMaskTex", m_PaintProcessor->GetSpecialMaskTexture());
    mat->SetTexture("_ColorTex", CurrentPaintTexture());
    mat->SetTexture("_LineTex", picture.lineTexture.get());
    mat->SetTexture("_OriginalColorTex", picture.originalColorTexture.get());
    mat->SetFloat("_UseLineCutout", picture.useLineCutout ? 1.0f : 0.0f);
    mat->SetFloat("_LineCutoutThreshold", picture.lineCutoutThreshold);
    mat->SetFloat("_HighlightBlinkFactor", 1);
    mat->SetFloat("_GrayPicBgFactor", std::clamp(PaintSetting::bgGrayFactor, 0.0f, 1.0f));
    // A chosen colour switches the mark on in the picture's shader, and the fills the tween while they run. Their
    // variants are made while the picture opens, with every texture in place, rather than at the first choice or
    // tap: the mark's with the tween now (a fill mostly runs while a colour is chosen), the mark's alone in the next
    // frame, so that the two fall in different frames.
    mat->EnableKeyword("PAINT_MARK");
    if (tween) anim->SetPictureMaterial(mat);
    ApplyMarkVariant();
    // An earlier warm-up is stopped first, so that two routines do not switch the same keywords in
    // turn.
    StopRoutine(m_WarmUpRoutine);
    m_WarmUpRoutine = StartRoutine(WarmUpMarkVariant(this));
}

// Prepares the shader variant with the mark but no tween. The handle and the material are tested
// after the wait, since either may be gone a frame later.
engine::Routine PaintController::WarmUpMarkVariant(engine::Handle<PaintController> self) {
    co_await engine::NextFrame();
    if (!self || !self->m_PicRenderMat) co_return;
    engine::Material& mat = *self->m_PicRenderMat;
    // The tween keyword is remembered because a fill may be running by now. No wait stands between
    // changing the keywords and putting them back, so the temporary set is not left on for a later
    // frame.
    const bool tween = mat.IsKeywordEnabled("PAINT_TWEEN");
    mat.DisableKeyword("PAINT_TWEEN");
    mat.EnableKeyword("PAINT_MARK");
    WarmUpVariant(mat);
    mat.SetKeyword("PAINT_TWEEN", tween);
    self->ApplyMarkVariant();
}

// Runs when the processor has filled its textures. Material and runtime data are set up and the
// recorder and dirty flags cleared before the animated scene and the saved steps, both of which
// build on them.
void PaintController::OnPaintTexturesFilled() {
    if (!m_PaintTextureData) return;
    SetupRenderMaterial();
    m_PaintRuntimeData->Initialize(*m_PaintTextureData);
    m_PaintRecorder->Reset();
    m_IsPaintDirty = m_SaveDataDirty = false;
    StartAPSceneThenFinish();
}

void PaintController::SetAPScene(std::shared_ptr<AssetbundleCache> bundle) {
    // Handing over a bundle is the one step here that may create the scene; the others use Find
    // and do without. If no scene can be made, the bundle reference is let go on return.
    if (auto* scene = IAnimatedPictureScene::FindOrCreate()) scene->SetAPScene(std::move(bundle));
}

// Sets the flag and the shader keyword together, so that the finish sequence, which reads the
// flag, agrees with what the material shows.
void PaintController::ApplyAPScene(bool use) {
    m_IsUseAPScene = use;
    if (m_PicRenderMat) m_PicRenderMat->SetKeyword("PIC_USE_ANIMATION_PIC", use);
}

// Continues to FinishStart with or without a scene: at once when none is usable, otherwise from
// the load's callback. A scene that fails to load is logged, and the picture still opens without
// it.
void PaintController::StartAPSceneThenFinish() {
    ApplyAPScene(false);
    auto* animation = IAnimatedPictureScene::Find();
    if (!m_CanUseAPScene || !animation || !animation->CanUseAPScene(_PicNameID)) {
        FinishStart();
        return;
    }
    // The areas are mapped before the saved steps are painted again, so that a reopened picture wakes its areas.
    const engine::RequestToken::Ticket generation = m_PictureGeneration.Current();
    // The two guards cover different cases: the handle a controller that was destroyed during the
    // load, the ticket one that lives on but was reset.
    engine::Handle<PaintController> self(this);
    animation->LoadAPScene([self, generation](bool success) {
        auto* controller = self.Get();
        if (!controller || !generation || !controller->m_PaintTextureData) return;
        auto* scene = IAnimatedPictureScene::Find();
        if (success && scene) {
            scene->InitData(*controller->m_PaintTextureData);
            scene->StartRendering();
        } else {
            engine::Log::Error("PaintController: the animated scene of {} did not load; it paints without",
                               controller->_PicNameID);
        }
        controller->ApplyAPScene(success && scene);
        controller->FinishStart();
    });
}

// Last step of opening. The save is restored before the numbers are built, since RefreshRoomNumber
// asks the runtime data which rooms are painted.
void PaintController::FinishStart() {
    if (auto* collection = m_PaintCollectionCtrl.Get()) collection->InitData();
    RestorePicSaveData();
    if (auto* drag = m_PaintDragCtrl.Get()) drag->InitParams();
    RefreshRoomNumber();
    // The decoded images, mip chains and the finder's buffers are gone by now: their pages go back to the system
    // instead of staying with the game for as long as the picture is painted.
    engine::ReturnFreedMemory();
    m_CurrentState = State::Ready;
    // Moved to a local before the call, so that a callback that resets the controller or starts
    // another picture does not replace the delegate while it runs.
    const auto onProcessTexFinish = std::move(m_OnProcessTexFinish);
    m_OnProcessTexFinish = nullptr;
    const engine::RequestToken::Ticket generation = m_PictureGeneration.Current();
    // On false neither Paint_PreInitFinish_ nor Paint_InitFinish_ is raised, although the state is
    // Ready already.
    if (onProcessTexFinish && !onProcessTexFinish()) return;
    if (!generation) return;

    const bool isFinishPaint = m_PaintRuntimeData->IsFinishAll();
    GameEventManager::DispatchEvent(GameEventType::Paint_PreInitFinish_,
                                    GameEventArgs::Paint_PreInitFinish{.picNameID = _PicNameID,
                                                                       .isFinishPaint = isFinishPaint,
                                                                       .paintWidth = m_PaintTextureData->width,
                                                                       .paintHeight = m_PaintTextureData->height});
    // A handler of the event may have reset the picture; then no routine may be started for it.
    if (!generation) return;
    // Everything the routine needs after its waits is passed by value, because the lambda captures
    // nothing and this function has returned by then. The shared pointer keeps the runtime data
    // alive until the event is sent.
    auto raiseInitFinish = [](engine::Handle<PaintController> self, std::string picNameID, bool finished,
                              std::shared_ptr<IPaintRuntimeData> runtimeData) -> engine::Routine {
        co_await engine::NextFrame();
        if (!self) co_return;
        // Every room's number is there when the paint view shows.
        for (NumberController* numbers = Numbers(); numbers && !numbers->ContinueRefresh(); numbers = Numbers()) {
            co_await engine::NextFrame();
            if (!self) co_return;
        }
        GameEventArgs::Paint_InitFinish args;
        args.runtimeData = std::move(runtimeData);
        args.isDetectedBlackTexture = false;
        args.picNameID = std::move(picNameID);
        args.isFinishPaint = finished;
        GameEventManager::DispatchEvent(GameEventType::Paint_InitFinish_, args);
    };
    m_InitFinishRoutine = StartRoutine(raiseInitFinish(this, _PicNameID, isFinishPaint, m_PaintRuntimeData));
}

NumberController* PaintController::Numbers() {
    return NumberController::InstanceNotAutoCreate();
}

// Builds one entry per colour group with its rooms' label positions, sizes and fill states, and
// hands them to the number controller. Without that controller or a picture it does nothing.
void PaintController::RefreshRoomNumber() {
    auto* numbers = Numbers();
    if (!numbers || !m_PaintTextureData) return;
    std::vector<int> savedRooms;
    if (m_PicSaveData)
        for (const auto& step : m_PicSaveData->record.steps)
            savedRooms.push_back(step.roomID);
    // Sorted for the binary search below. Saved steps 7, 3, 7 become 3, 7, 7; the repeated id does
    // no harm, and room 5 is correctly not found.
    std::sort(savedRooms.begin(), savedRooms.end());
    const auto& data = *m_PaintTextureData;
    std::vector<AreaGroupData> groups;
    groups.reserve(data.roomGroups.size());
    for (const auto& group : data.roomGroups) {
        AreaGroupData areas{group->groupID, {}};
        areas.areas.reserve(group->rooms.size());
        for (const auto& room : group->rooms) {
            // The room's centre is one grid index, split here into column and row for the world
            // position. Without grid data both fall back to 0.
            const int gx = data.gridData ? data.gridData->GetGX(room->centerGrid) : 0;
            const int gy = data.gridData ? data.gridData->GetGY(room->centerGrid) : 0;
            areas.areas.push_back(
                {.roomID = room->roomID,
                 .mainColor = ToColor(room->color),
                 .gridCount = room->GridCount(),
                 .numPos = GridPosToWorldPos(gx, gy),
                 .numSize = static_cast<float>(room->centerGridRadius),
                 .isAlreadyFill = m_PaintRuntimeData->IsPainted(*room) ||
                                  std::binary_search(savedRooms.begin(), savedRooms.end(), room->roomID)});
        }
        groups.push_back(std::move(areas));
    }
    // The first labels are placed in this frame; a picture with more rooms than a step takes goes on in the next
    // frames, before the paint view shows (FinishStart).
    numbers->BeginRefresh(std::move(groups), data);
    numbers->ContinueRefresh();
}

// Switches between square and wallpaper. Nothing is touched when the type stays the same, so a
// change to the scale or tiling made elsewhere is not corrected by calling this again.
void PaintController::SetPaintSizeType(PaintSizeType type) {
    if (type == m_PaintSizeType) return;
    m_PaintSizeType = type;
    const bool wallpaper = type == PaintSizeType::_1_2;
    if (auto* picture = Rect_picRenderer()) picture->SetLocalScale(wallpaper ? kWallpaperScale : kSquareScale);
    m_RendererSize = wallpaper ? glm::vec2(kWallpaperScale) : glm::vec2(kSquareScale);
    if (auto* mat = m_PicRenderMat.get()) {
        glm::vec4 tiling = m_HighlightTex_OriginalTiling;
        // Keeps the pattern's cells square on the taller shape. Tiling (4, 4) becomes (4, 8): 7 /
        // 4 and 14 / 8 both give 1.75. The offset in z and w is kept.
        if (wallpaper) tiling.y = 2 * tiling.x;
        mat->SetVector("_HighlightTexSample_ST", tiling);
        mat->SetFloat("_Aspect", wallpaper ? 0.5f : 1.0f);
    }
}

// Looks the pattern up by name among the configured textures and takes the first match. Entries
// that are not textures are skipped, and an unknown name leaves the present pattern in place.
void PaintController::SetHighlightTexture(const std::string& textureName) {
    if (m_HighlightTextures.empty()) return;
    for (const auto& handle : m_HighlightTextures) {
        const auto* texture = dynamic_cast<const engine::Texture*>(handle.Get());
        if (!texture || texture->Name() != textureName) continue;
        if (m_PicRenderMat) {
            m_PicRenderMat->SetTexture("_HighlightTexSample", texture);
            // Without a pattern the mark is sampled from white: its variant leaves the read out.
            m_PicRenderMat->EnableKeyword("PAINT_MARK_TEXTURE");
        }
        return;
    }
}

void PaintController::SetHighlightTextureColor(glm::vec4 color) {
    if (m_PicRenderMat) m_PicRenderMat->SetColor("_HighlightTintColor", color);
}

void PaintController::Show() {
    if (auto* object = root.Get()) object->SetActive(true);
    if (auto* numbers = Numbers()) numbers->Show();
}

// Mirrors Show: the numbers are hidden while the root is still active, then the root is switched
// off.
void PaintController::Hide() {
    if (auto* numbers = Numbers()) numbers->Hide();
    if (auto* object = root.Get()) object->SetActive(false);
}

// Lets go of the paint textures ahead of the full reset. Both materials drop their references
// before the processor resets, while the state, the picture data and the tickets stay as they are
// until ResetPaint.
void PaintController::ResetPaintEarly() {
    if (m_PicRenderMat) {
        m_PicRenderMat->SetTexture("_SpecialMaskTex", nullptr);
        m_PicRenderMat->SetTexture("_ColorTex", nullptr);
    }
    if (m_PicSaveMat) m_PicSaveMat->SetTexture("_ColorTex", nullptr);
    m_PaintProcessor->Reset(false);
}

// Ends the current picture and returns the controller to None. With the argument false, the cached
// image data and the animated scene's bundle are kept; the scene itself is released either way.
void PaintController::ResetPaint(bool releaseImageDataAndAPSceneBundle) {
    // Whatever still runs for this picture ends here: its callbacks' tickets lapse, its routines stop.
    m_PictureGeneration.Drop();
    StopRoutine(m_FinishRoutine);
    StopRoutine(m_InitFinishRoutine);
    StopRoutine(m_WarmUpRoutine);
    // The handles are emptied as well, so that CheckFinishPaint does not take the old finish
    // routine for one of the next picture.
    m_FinishRoutine = {};
    m_InitFinishRoutine = {};
    m_WarmUpRoutine = {};
    m_OnProcessTexFinish = nullptr;
    if (auto* anim = m_PaintRoomAnimation.Get()) {
        anim->StopAll();
        anim->ReleaseRenderBuffer();
    }
    if (auto* drag = m_PaintDragCtrl.Get()) drag->DoReset();
    if (auto* numbers = NumberController::InstanceNotAutoCreate()) numbers->HideAllNumbers();
    if (auto* animation = IAnimatedPictureScene::Find()) {
        animation->StopRendering();
        animation->ReleaseData(true, releaseImageDataAndAPSceneBundle);
    }
    ApplyAPScene(false);
    m_CanUseAPScene = false;
    if (auto* bucket = GetComponent<IPaintBucketEffect>()) bucket->DoReset();

    // The slots are cleared before the processor and the picture data release their textures
    // further down, because the material was given bare pointers to them.
    if (auto* mat = m_PicRenderMat.get()) {
        for (const char* name : {"_SpecialMaskTex", "_ColorTex", "_LineTex", "_OriginalColorTex", "_TweenMask"})
            mat->SetTexture(name, nullptr);
        mat->SetFloat("_UseLineCutout", 0);
        mat->SetFloat("_HighlightBlinkFactor", 1);
        mat->SetFloat("_GrayPicBgFactor", 0);
        mat->SetColor("_LineColor", {0, 0, 0, 1});
        mat->SetVector("_HighlightTexSample_ST", m_HighlightTex_OriginalTiling);
        mat->DisableKeyword("PAINT_MARK");
    }
    RemoveRenderPicMaterialProperties(m_PicSaveMat.get());

    _SrcImageData.reset();
    _PicNameID.clear();
    // A task on the worker still fills its own grid: it is told to stop and keeps what it writes until it ends.
    const bool taskRunning = m_TexProcessTask && !m_TexProcessTask->IsCompleted();
    // Whether the task was running is noted before it is stopped and released, since the last step
    // of the reset depends on it.
    if (m_TexProcessTask) m_TexProcessTask->ForceStop();
    m_TexProcessTask.reset();
    // The group limit holds for one picture. StartPaint hands it to the task, so it has to be set
    // again after a reset and before the next start.
    m_RoomGroupCountLimit = -1;

    m_PaintProcessor->Reset(true);
    if (m_PaintTextureData) m_PaintTextureData->Dispose();
    m_PaintTextureData.reset();

    m_PaintRuntimeData->Clear();
    m_PaintUIBrigde->Reset();
    if (auto* collection = m_PaintCollectionCtrl.Get()) collection->ResetData();

    m_PicSaveData.reset();
    m_IsPaintDirty = m_SaveDataDirty = false;
    if (auto* tween = __HighlightTween.Get()) tween->Kill();
    __HighlightTween = nullptr;
    if (auto* cache = GameDataCacheManager::InstanceNotAutoCreate(); cache && releaseImageDataAndAPSceneBundle)
        cache->ReleaseAllImageDatas();

    // Comes after the tiling was put back above: when the type is square already this returns
    // early and would not restore it.
    SetPaintSizeType(PaintSizeType::_1_1);
    m_PaintEnable = true;
    m_FinishTweenEnable = true;
    m_PaintMode = PaintMode::Normal;
    m_CurrentState = State::None;
    m_OnlyCanClickRoomID = -1;

    // The next picture's task waits for the grid to be released.
    if (taskRunning)
        GridCoreData::SetCurrent(nullptr);
    else
        GridCoreData::ClearCurrent();
}

// May be called after any paint. It starts the finish once: a running routine blocks a second
// start, and later the state is Finished, no longer Ready.
void PaintController::CheckFinishPaint(bool forceSaveIfFinish) {
    if (m_CurrentState != State::Ready || !m_PaintRuntimeData->IsFinishAll()) return;
    if (m_FinishRoutine.IsRunning()) return;
    m_FinishRoutine = StartRoutine(FinishSequence(forceSaveIfFinish));
}

// Carries a fully painted picture from its last fill to the finish event. It uses the members
// without testing a ticket, so ResetPaint has to stop the routine itself.
engine::Routine PaintController::FinishSequence(bool forceSave) {
    // Called twice, before the waits and after them, so that each event carries the values of its
    // own moment.
    const auto args = [this] {
        return GameEventArgs::Paint_PreFinishAllPaint{
            .picNameID = _PicNameID,
            .isUseOriginalPicColors = m_PaintTextureData && m_PaintTextureData->useOriginalPicColors,
            .isUseAPScene = m_IsUseAPScene,
            .runtimeData = m_PaintRuntimeData};
    };
    GameEventManager::DispatchEvent(GameEventType::Paint_PreFinishAllPaint_, args());
    co_await engine::NextFrame();

    // The saved images are rendered from the paint texture, so every fill has to land first.
    while (m_PaintRoomAnimation && !m_PaintRoomAnimation->IsAllFinish())
        co_await engine::NextFrame();
    // The extra frame gives LateUpdate the chance to take back the pixels of the fills that just
    // ended; the Tick then uploads what is still marked before the save reads the texture.
    co_await engine::NextFrame();
    m_PaintProcessor->Tick();
    // From here on CheckFinishPaint does nothing more, while the getters still hand out the
    // picture and its progress.
    m_CurrentState = State::Finished;
    co_await engine::Seconds(kFinishStepDelay);

    // A finished picture is always saved, even when a pause saved its last paint already.
    (void)forceSave;
    _DoSavePicData(true, m_IsUseAPScene ? kAPSceneExtraCacheTime : 0.0f);
    co_await engine::Seconds(kFinishStepDelay);

    co_await engine::NextFrame();
    // Holds the finish while a collected item is pending or being shown. The handle is tested each
    // frame, because the component may go away during the wait.
    while (m_PaintCollectionCtrl && !m_PaintCollectionCtrl->IsAllFinish())
        co_await engine::NextFrame();

    // An animated picture glides back to its whole view before it is shown finished.
    if (m_IsUseAPScene && m_FinishTweenEnable && m_PaintDragCtrl) {
        // A tween already under way is left to end before the closing one starts. The handle is
        // tested again after each wait.
        while (m_PaintDragCtrl && m_PaintDragCtrl->IsInTweening())
            co_await engine::NextFrame();
        if (m_PaintDragCtrl) m_PaintDragCtrl->TweenFinish(nullptr);
        while (m_PaintDragCtrl && m_PaintDragCtrl->IsInTweening())
            co_await engine::NextFrame();
        co_await engine::NextFrame();
    }

    const auto finish = args();
    GameEventManager::DispatchEvent(
        GameEventType::Paint_FinishAllPaint_,
        GameEventArgs::Paint_FinishAllPaint{.picNameID = finish.picNameID,
                                            .isUseOriginalPicColors = finish.isUseOriginalPicColors,
                                            .isUseAPScene = finish.isUseAPScene,
                                            .runtimeData = finish.runtimeData});
    // An ordinary picture is hidden once the finish has been announced; an animated one stays on
    // screen.
    if (!m_IsUseAPScene) Hide();
}

// True from the last painted room on, before the finish sequence has saved anything. The
// collection check relies on this to hold the finish back in time.
bool PaintController::GetIsFinishAllPaint() const {
    return (m_CurrentState == State::Ready || m_CurrentState == State::Finished) && m_PaintRuntimeData->IsFinishAll();
}

// Null while a picture is still opening, even when its data has arrived, so that callers do not
// work on one that is half set up.
std::shared_ptr<PaintTextureData> PaintController::GetCurrentPaintTextureData() const {
    return m_CurrentState == State::Ready || m_CurrentState == State::Finished ? m_PaintTextureData : nullptr;
}

std::shared_ptr<IPaintRuntimeData> PaintController::GetCurrentRuntimeData() const {
    if (m_CurrentState == State::Ready || m_CurrentState == State::Finished) return m_PaintRuntimeData;
    return nullptr;
}

void PaintController::LateUpdate() {
    // While the worker processes the picture, the numbers' glyphs are made a digit a frame, from the frame after the
    // start, which has work enough of its own.
    if (m_CurrentState == State::ProcessingTexture && engine::Time::frameCount() != m_StartPaintFrame)
        if (auto* numbers = Numbers()) numbers->PrepareGlyphs();
    if (!m_PaintProcessor) return;
    // Fills that ended give their pixels back before the upload; the running ones draw after it.
    auto* anim = m_PaintRoomAnimation.Get();
    if (anim) anim->PreTick(*m_PaintProcessor);
    // The result tells whether anything was uploaded, so onApplyPaint is called at most once a
    // frame here, and only after the running fills have advanced.
    const bool applied = m_PaintProcessor->Tick();
    if (anim) anim->Tick(engine::Time::deltaTime());
    if (applied && onApplyPaint) onApplyPaint();
}

// Answers -1 when there is no bridge; otherwise the bridge holds the selection, and no second copy
// is kept here.
int PaintController::GetCurrentSelectedGroupID() const {
    return m_PaintUIBrigde ? m_PaintUIBrigde->selectedGroupID : -1;
}

void PaintController::ClearSelectedGroupID() {
    if (m_PaintUIBrigde) m_PaintUIBrigde->ClearSelectedGroupID();
}

float PaintController::GetCurrentPicTotalPaintTime() const {
    const auto* listener = m_PaintListener.Get();
    return listener ? listener->GetCurrentPicTotalPaintTime() : 0.0f;
}

int PaintController::GetCurrentPicTotalUseHintCount() const {
    const auto* hint = m_PaintHint.Get();
    return hint ? hint->GetCurrentPicTotalUseHintCount() : 0;
}

// Needs both that a room can be focused now and that the hint component reports CanHint; without
// the component it is false.
bool PaintController::CanHint() const {
    const auto* hint = m_PaintHint.Get();
    return CanFocusRoom() && hint && hint->GetCanHintState() == PaintHintAvailableState::CanHint;
}

// The enum's value as a plain int. A missing hint component counts as CannotHint, so callers need
// no separate test.
int PaintController::GetCanHintState() const {
    const auto* hint = m_PaintHint.Get();
    return static_cast<int>(hint ? hint->GetCanHintState() : PaintHintAvailableState::CannotHint);
}

void PaintController::PlayHintEffectOnLastHintRoom() {
    if (auto* hint = m_PaintHint.Get()) hint->PlayHintEffectOnLastHintRoom();
}

float PaintController::GetDurationFromPaintStart() const {
    const auto* listener = m_PaintListener.Get();
    return listener ? listener->GetDurationFromPaintStart() : 0.0f;
}

// Null when the renderer is not set or no longer exists; SetPaintSizeType then skips the scaling.
engine::Transform* PaintController::Rect_picRenderer() const {
    auto* renderer = m_PicRenderer.Get();
    return renderer ? &renderer->transform() : nullptr;
}

} // namespace pv
