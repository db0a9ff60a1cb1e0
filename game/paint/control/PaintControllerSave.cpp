// Saving and restoring a picture: the painted images, the step file, and the replay of saved steps on opening.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "framework/runtime/io/DataCacheManager.h"
#include "framework/runtime/util/TextureHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/GameUtil.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/control/PaintCollectionCtrl.h"
#include "game/paint/control/PaintController.h"

namespace pv {
namespace {

/// Seconds the freshly saved images stay cached for the screens that show them next.
constexpr float kLowImageProtectedTime = 3;
constexpr float kHighImageProtectedTime = 2;

} // namespace

// Low is half of high on each side, for example 350 x 700 against 700 x 1400, so both keep one
// shape. Other types get 256 x 256 whatever the picture's format.
glm::ivec2 PaintController::GetPicSaveSize(PicTextureType type) const {
    const bool wallpaper = m_PaintSizeType == PaintSizeType::_1_2;
    switch (type) {
    case PicTextureType::Paint_High:
        return wallpaper ? glm::ivec2(700, 1400) : glm::ivec2(1024, 1024);
    case PicTextureType::Paint_Low:
        return wallpaper ? glm::ivec2(350, 700) : glm::ivec2(512, 512);
    default:
        return {256, 256};
    }
}

// Not forced: even in these two states nothing is written unless a room is painted and both dirty
// flags are set.
void PaintController::CheckSave() {
    if (m_CurrentState == State::Ready || m_CurrentState == State::Finished) _DoSavePicData(false, 0);
}

// Writes the step record alone, whatever the dirty flags say. m_SaveDataDirty stays as it was, so
// a later full save still stores the images.
void PaintController::SaveRecordData() {
    if (m_CurrentState == State::Ready || m_CurrentState == State::Finished) _DoSaveRecordData();
}

// Renders the picture once at high size, scales the low image from that, then stores both and the
// step record. forceSave skips the painted and dirty checks, but not the need for
// m_PaintTextureData.
void PaintController::_DoSavePicData(bool forceSave, float extraTexCacheProtectedTime) {
    if (!forceSave && !(m_PaintRuntimeData->HasPaintedRoom() && m_IsPaintDirty && m_SaveDataDirty)) return;
    if (!m_PaintTextureData) return;
    FillRenderPicMaterialProperties(m_PicSaveMat.get());
    const auto aspect = m_PaintSizeType == PaintSizeType::_1_2 ? PicAspectType::Wallpaper : PicAspectType::Normal;
    const glm::ivec2 highSize = GetPicSaveSize(PicTextureType::Paint_High);
    const glm::ivec2 lowSize = GetPicSaveSize(PicTextureType::Paint_Low);
    std::shared_ptr<engine::Texture> high;
    std::shared_ptr<engine::Texture> low;
    // Without a renderer or save material both images stay null: store marks the save incomplete,
    // and the step record is still written.
    if (engine::Renderer::Exists() && m_PicSaveMat) {
        high = TextureHelper::RenderToTexture2D(m_PicSaveMat.get(), highSize.x, highSize.y);
        low = TextureHelper::RenderTextureToTexture2D_UseSizeMip(high.get(), lowSize.x, lowSize.y);
    }

    bool written = true;
    const auto store = [&](const std::shared_ptr<engine::Texture>& image, PicTextureType type, float protectedTime) {
        // An image that was not made is not on the disk either: the picture stays unsaved for the next try.
        if (!image) {
            written = false;
            return;
        }
        // The &= keeps an earlier failure yet still runs this write, so one failed image does not
        // hold back the other.
        written &= FileHelper::SavePaintedTexture(_PicNameID, type, aspect, image.get()).has_value();
        if (auto cache = DataCacheManager::Instance().CacheTexture(_PicNameID, type, aspect, image, true)) {
            // With the extra time of 0 that CheckSave passes, low is protected for 3 seconds and
            // high for 2.
            cache->SetProtectedTime(extraTexCacheProtectedTime + protectedTime);
            cache->Release();
        }
    };
    store(low, PicTextureType::Paint_Low, kLowImageProtectedTime);
    store(high, PicTextureType::Paint_High, kHighImageProtectedTime);
    written &= _DoSaveRecordData();
    // A save that did not reach the disk is tried again by the next one.
    if (written) m_SaveDataDirty = false;

    // Sent after failed writes too; the outcome is not among the arguments.
    GameEventManager::DispatchEvent(GameEventType::Paint_SavePaintedData_,
                                    GameEventArgs::Paint_SavePaintedData{
                                        .picNameID = _PicNameID,
                                        .isFinishPaint = m_CurrentState == State::Finished,
                                        .totalPaintTime = GetCurrentPicTotalPaintTime(),
                                        .totalUseHintCount = GetCurrentPicTotalUseHintCount(),
                                        .runtimeData = m_PaintRuntimeData,
                                    });
}

bool PaintController::_DoSaveRecordData() {
    PictureSaveData save;
    save.picNameID = _PicNameID;
    save.timestamp = std::to_string(GameUtil::GetCurrentTimestamp());
    save.record = m_PaintRecorder->GetResult();
    return FileHelper::SavePicData(&save).has_value();
}

// Accepts a null material, which _DoSavePicData passes on when it has no save material.
void PaintController::FillRenderPicMaterialProperties(engine::Material* mat) const {
    if (!mat || !m_PaintTextureData) return;
    const auto& picture = *m_PaintTextureData;
    mat->SetTexture("_ColorTex", CurrentPaintTexture());
    mat->SetTexture("_LineTex", picture.lineTexture.get());
    mat->SetTexture("_OriginalColorTex", picture.originalColorTexture.get());
    mat->SetFloat("_GrayPicBgFactor", std::clamp(PaintSetting::bgGrayFactor, 0.0f, 1.0f));
    ApplyLineColorMode(*mat);
}

// Unbinds the three textures that FillRenderPicMaterialProperties binds, so the material stops
// referring to the picture. It does not need m_PaintTextureData.
void PaintController::RemoveRenderPicMaterialProperties(engine::Material* mat) const {
    if (!mat) return;
    mat->SetTexture("_ColorTex", nullptr);
    mat->SetTexture("_LineTex", nullptr);
    mat->SetTexture("_OriginalColorTex", nullptr);
    mat->SetColor("_LineColor", {0, 0, 0, 1});
    mat->SetFloat("_GrayPicBgFactor", 0);
}

// Replays the saved steps in their recorded order. m_PicSaveData is replaced first and stays set
// even when there is no texture data to replay onto.
void PaintController::RestorePicSaveData() {
    m_PicSaveData = FileHelper::LoadPicSaveData(_PicNameID);
    if (!m_PicSaveData || !m_PaintTextureData) return;
    for (const StepInfo& step : m_PicSaveData->record.steps) {
        auto room = m_PaintTextureData->GetRoom(step.roomID);
        // A step whose room this picture does not have is skipped, and the replay goes on.
        if (!room) continue;
        // The step is handed over as a Success, not checked again from its position.
        PaintRoom({room, step.x, step.y, PaintCheckResult::Result::Success}, PaintRoomFlags::Restore());
        if (auto* collection = m_PaintCollectionCtrl.Get()) collection->_DoPaintRoomCheck(step.roomID, false);
    }
}

} // namespace pv
