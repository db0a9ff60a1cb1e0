/*
 * Rebuilds the saved files of a finished picture by replaying it. The replay is prepared first,
 * which yields the room data from which the step record is written; it is then run to its end, and
 * its render target is scaled into two PNG thumbnails by a coroutine spread over several frames.
 * The results of the record and of the thumbnails are carried separately and joined just before
 * the caller hears of them, so a failed record does not stop the thumbnails.
 */
#include "game/paintview/playback/PaintRecoverTools.h"

#include "engine/core/Log.h"
#include "engine/media/Image.h"
#include "engine/render/RenderTarget.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/runtime/util/TextureHelper.h"
#include "game/core/data/DataHelper.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/GameUtil.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paintview/playback/PaintPlaybackController.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"

namespace pv {
namespace {

std::unique_ptr<engine::Texture> NewThumbnail(glm::ivec2 size) {
    return engine::Texture::Create(size.x, size.y, engine::TextureFormat::RGBA8,
                                   engine::TextureOptions{.mipmaps = false}, "recoverThumbnail");
}

// Works from the pixels the texture holds on the CPU side, so the texture must have been filled by
// LoadFromRT before.
engine::Bytes EncodeThumbnail(const engine::Texture& texture) {
    engine::Image image;
    image.width = texture.Width();
    image.height = texture.Height();
    image.pixels.assign(texture.Pixels().begin(), texture.Pixels().end());
    return engine::EncodePng(image);
}

} // namespace

// A rebuilt small thumbnail of a square picture is 400 pixels wide; its shape and the large one are painting's own.
glm::ivec2 PaintRecoverTools::GetPicSaveSize(PicTextureType picTextureType, bool isWallpaper) {
    switch (picTextureType) {
    case PicTextureType::Paint_Low:
        return isWallpaper ? glm::ivec2(350, 700) : glm::ivec2(400, 400);
    case PicTextureType::Paint_High:
        return isWallpaper ? glm::ivec2(700, 1400) : glm::ivec2(1024, 1024);
    default:
        return {256, 256};
    }
}

RecordInfo PaintRecoverTools::CreateRecordInfo(const PaintTextureData& paintTextureData) {
    RecordInfo record;
    const auto& grid = paintTextureData.gridData;
    for (const auto& group : paintTextureData.roomGroups)
        for (const auto& room : group->rooms) {
            // The order of the steps is the order of painting in the replay: groups holding rooms
            // {3, 7} and {5} give steps for 3, 7 and 5.
            StepInfo step{.roomID = room->roomID};
            // Without a grid of positive width the centre cannot be turned into coordinates; the
            // step still names its room and keeps the x and y that StepInfo starts with.
            if (grid && grid->width > 0) {
                step.x = grid->GetGX(room->centerGrid);
                step.y = grid->GetGY(room->centerGrid);
            }
            record.steps.push_back(step);
        }
    return record;
}

bool PaintRecoverTools::RecoverPaintRecordFile(const std::string& picNameID, const PaintTextureData* data) {
    if (!data) return false;
    PictureSaveData save;
    save.picNameID = picNameID;
    const auto mine = DataHelper::GetMyPic(picNameID);
    // A picture that already has saved data keeps its timestamp, so rebuilding does not make it
    // look newly painted; otherwise the current time is written as decimal text.
    save.timestamp = mine ? mine->timestamp : std::to_string(GameUtil::GetCurrentTimestamp());
    save.record = CreateRecordInfo(*data);
    return FileHelper::SavePicData(&save).has_value();
}

void PaintRecoverTools::RecoverPic(const std::string& picNameID, PicAspectType aType,
                                   std::function<void(bool)> onFinish) {
    if (picNameID.empty()) {
        if (onFinish) onFinish(false);
        return;
    }
    // There is one replay for the whole game, so whatever it is doing has to end before this
    // picture is prepared.
    PaintPlaybackHelper::BreakAndResetPlayback();
    PaintPlaybackHelper::_DoPreprocess(
        picNameID, PaintPlaybackType::Normal, false, [picNameID, aType, onFinish = std::move(onFinish)](bool prepared) {
            // Looked up again here because preparation may answer later, when the controller could
            // be gone.
            auto* controller = PaintPlaybackController::InstanceNotAutoCreate();
            if (!prepared || !controller) {
                if (onFinish) onFinish(false);
                return;
            }
            // The record needs just the prepared room data, so it is written before the replay
            // runs. Its result travels through the nested callbacks to the final onFinish.
            const bool recordWritten =
                Instance().RecoverPaintRecordFile(picNameID, controller->GetCurrentPaintTextureData().get());
            PaintPlaybackHelper::Play(picNameID, [picNameID, aType, onFinish, recordWritten] {
                // Kept as a handle, not a pointer, because the target may be destroyed during the
                // frames that follow; the coroutine asks the handle again before each read.
                engine::Handle<engine::RenderTarget> rt = PaintPlaybackHelper::GetPlaybackTexture();
                // The end of the replay is drawn into the target at the end of this frame.
                CoroutineController::DelayDoActionNextFrame(
                    CoroutineController::Action([picNameID, aType, onFinish, recordWritten, rt] {
                        PaintPlaybackHelper::BreakAndResetPlayback();
                        CoroutineController::DoCoroutine(
                            _DoRecoverTexFile(picNameID, aType, rt, [picNameID, onFinish, recordWritten](bool written) {
                                const std::vector<PicTextureType> types{PicTextureType::Paint_Low,
                                                                        PicTextureType::Paint_High};
                                // The cached thumbnails are dropped before onFinish runs, so that
                                // a listener asking for them again is not answered with the old
                                // pair.
                                DataCacheHelper::ClearPicCache(picNameID, &types);
                                if (onFinish) onFinish(recordWritten && written);
                            }));
                    }));
            });
            // Has to follow Play, which hands over the completion callback that the jump to the
            // end relies on.
            PaintPlaybackHelper::PlayToEnd();
        });
}

void PaintRecoverTools::RecoverTexFile(const std::string& picNameID, PicAspectType aType, engine::RenderTarget* rt,
                                       std::function<void(bool)> onFinish) {
    CoroutineController::DoCoroutine(_DoRecoverTexFile(picNameID, aType, rt, std::move(onFinish)));
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the first wait. A successful run passes eleven NextFrame waits
// before onFinish.
engine::Routine PaintRecoverTools::_DoRecoverTexFile(std::string picNameID, PicAspectType aType,
                                                     engine::Handle<engine::RenderTarget> rt,
                                                     std::function<void(bool)> onFinish) {
    // One read-back, encoding or write a frame, so that no frame carries all of it.
    const auto target = [&rt] { return rt.Get(); };
    if (!target()) {
        // Waits a frame even for a missing target, so the failure is reported later and not from
        // inside the starting call.
        co_await engine::NextFrame();
        if (onFinish) onFinish(false);
        co_return;
    }
    // The kind of picture is read from the target's shape: 512 x 1024 is not square, so the
    // thumbnails are 350 x 700 and 700 x 1400, while 512 x 512 gives 400 x 400 and 1024 x 1024.
    const bool wallpaper = target()->Width() != target()->Height();
    auto low = NewThumbnail(GetPicSaveSize(PicTextureType::Paint_Low, wallpaper));
    auto high = NewThumbnail(GetPicSaveSize(PicTextureType::Paint_High, wallpaper));
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // Two frames have passed since the last test and the target may have gone meanwhile. The same
    // test stands before the second read.
    if (!target()) {
        if (onFinish) onFinish(false);
        co_return;
    }
    TextureHelper::LoadFromRT(low.get(), target(), false);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (!target()) {
        if (onFinish) onFinish(false);
        co_return;
    }
    TextureHelper::LoadFromRT(high.get(), target(), false);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    const std::string lowPath = GamePathDefine::GetPicTexturePath(picNameID, PicTextureType::Paint_Low, aType, false);
    const std::string highPath = GamePathDefine::GetPicTexturePath(picNameID, PicTextureType::Paint_High, aType, false);
    const engine::Bytes lowBytes = low ? EncodeThumbnail(*low) : engine::Bytes{};
    co_await engine::NextFrame();
    const engine::Bytes highBytes = high ? EncodeThumbnail(*high) : engine::Bytes{};
    co_await engine::NextFrame();
    // An empty path counts as a failed write. The second file is attempted even when the first
    // fails, so after a reported failure one of the two may still have been replaced.
    const bool lowWritten = !lowPath.empty() && FileUtil::WriteAllBytes(lowPath, lowBytes);
    co_await engine::NextFrame();
    const bool highWritten = !highPath.empty() && FileUtil::WriteAllBytes(highPath, highBytes);
    co_await engine::NextFrame();
    low.reset();
    high.reset();
    co_await engine::NextFrame();
    if (!lowWritten || !highWritten)
        engine::Log::Error("PaintRecoverTools: the thumbnails of {} could not be written", picNameID);
    if (onFinish) onFinish(lowWritten && highWritten);
}

} // namespace pv
