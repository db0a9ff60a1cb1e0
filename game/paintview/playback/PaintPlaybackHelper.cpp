/*
 * Forwards the replay calls to the playback controller and, before that, brings in what a replay
 * needs. Preparation runs from Preprocess through the asset loader, whose callback passes the
 * picture and an optional scene bundle to the controller's StartPreprocess. Play and PlayAndRecord
 * then act only if the controller still holds the picture they name. Apart from preparation, the
 * calls look the controller up without creating it, so with no replay around they do nothing or
 * return null.
 */
#include "game/paintview/playback/PaintPlaybackHelper.h"

#include <stdexcept>

#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/ui/effects/UICamera.h"
#include "game/core/data/DataHelper.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/paint/control/PaintController.h"
#include "game/paintview/playback/EndingFrameHelper.h"
#include "game/paintview/playback/PaintPlaybackAssetLoader.h"
#include "game/paintview/playback/PaintPlaybackController.h"
#include "game/paintview/playback/PlaybackAnimatedScene.h"

namespace pv {

// Fills in what can be derived and leaves other fields as the caller set them. Without a
// controller or a sized playback target, width and height stay unchanged, so call it once the
// replay has its target.
void PaintPlaybackRecordContextData::InitDefaultParams(const std::string& picNameID) {
    const auto picData = DataHelper::GetGenericPicData(picNameID);
    auto* controller = PaintPlaybackController::InstanceNotAutoCreate();
    const engine::RenderTarget* target = controller ? controller->GetPlaybackTexture() : nullptr;
    if (target && target->Width() != 0 && target->Height() != 0) {
        // By the picture's own shape: a tall animated picture is no wallpaper in the catalogue, and a square frame
        // would squash it.
        const bool tall = target->Height() > target->Width();
        const auto size = EndingFrameHelper::GetVideoFrameSize(tall || (picData && picData->IsWallPaperPic()));
        width = size.x;
        height = size.y;
    }
    // A catalogue count of 0 or less is taken as not given, and the ending hold already in the
    // context stays.
    if (picData && picData->GetIsAPPic() && picData->GetAPPicVideoEndingFrameCount() > 0)
        apPicVideoEndingFrameCount = picData->GetAPPicVideoEndingFrameCount();
}

void PaintPlaybackHelper::Preprocess(const std::string& picNameID, std::function<void(bool)> onFinish) {
    _DoPreprocess(picNameID, PaintPlaybackType::Normal, true, std::move(onFinish));
}

void PaintPlaybackHelper::Preprocess(const std::string& picNameID, PaintPlaybackType playbackType,
                                     std::function<void(bool)> onFinish) {
    _DoPreprocess(picNameID, playbackType, true, std::move(onFinish));
}

void PaintPlaybackHelper::PreprocessWithoutAPScene(const std::string& picNameID, std::function<void(bool)> onFinish) {
    _DoPreprocess(picNameID, PaintPlaybackType::Normal, false, std::move(onFinish));
}

void PaintPlaybackHelper::_DoPreprocess(const std::string& picNameID, PaintPlaybackType playbackType,
                                        bool allowUseAPScene, std::function<void(bool)> onFinish) {
    // The callback runs before this function returns here, whereas in the normal case it is passed
    // on through the loader. Callers must cope with both.
    if (picNameID.empty()) {
        if (onFinish) onFinish(false);
        return;
    }
    bool shouldLoadAPScene = false;
    // Without an animated scene to give it to, a bundle would only be loaded to be released.
    if (auto* scene = PlaybackAnimatedScene::Get(); scene && allowUseAPScene) {
        const auto picData = DataHelper::GetGenericPicData(picNameID);
        // An animated picture loads its bundle in a Normal replay. In an OnPaintFinish replay it
        // does so only when the scene cannot already be used for this picture; otherwise the
        // bundle would duplicate what is there.
        shouldLoadAPScene = picData && picData->GetIsAPPic() &&
                            (playbackType != PaintPlaybackType::OnPaintFinish || !scene->CanUseAPScene(picNameID));
    }
    // Id, type and callback are captured by value, since the loader may run the lambda after this
    // function's arguments are gone.
    PaintPlaybackAssetLoader::Instance().Load(
        picNameID, shouldLoadAPScene,
        [picNameID, playbackType, onFinish = std::move(onFinish)](std::shared_ptr<IImageDataCache> imageData,
                                                                  std::shared_ptr<AssetbundleCache> bundle) {
            if (!imageData) {
                // The bundle can arrive even though the picture did not. It has not been handed to
                // the controller at this point, so it is released here.
                if (bundle) bundle->Release();
                if (onFinish) onFinish(false);
                return;
            }
            // Fetched in a statement of its own because imageData is moved in the call below, and
            // C++ does not fix the order in which arguments are evaluated. The cache object is
            // handed over along with the package taken from it.
            auto package = imageData->GetImageData();
            PaintPlaybackController::Instance().StartPreprocess(picNameID, std::move(package), std::move(bundle),
                                                                playbackType, onFinish, std::move(imageData));
        });
}

void PaintPlaybackHelper::Play(const std::string& picNameID, std::function<void()> onFinish) {
    auto* controller = PaintPlaybackController::InstanceNotAutoCreate();
    // A mismatch drops the request, and onFinish with it, without a call. This covers a window
    // that asks for its picture after another one has been prepared.
    if (!controller || controller->CurrentPicNameID() != picNameID || picNameID.empty()) return;
    // Recording may still be enabled from an earlier PlayAndRecord; a plain replay must not write
    // frames.
    controller->DisableFrameRenderer();
    controller->Play(std::move(onFinish));
}

void PaintPlaybackHelper::PlayAndRecord(const std::string& picNameID,
                                        std::shared_ptr<PaintPlaybackRecordContextData> context) {
    auto* controller = PaintPlaybackController::InstanceNotAutoCreate();
    if (!controller || controller->CurrentPicNameID() != picNameID || picNameID.empty()) return;
    // The frame renderer gets its context before the replay starts, so it is set up when the first
    // picture is drawn.
    if (context) controller->EnableFrameRenderer(std::move(context));
    // No finish callback is given: the end of a recording is reported through the context's
    // onAllFinish.
    controller->Play(nullptr);
}

void PaintPlaybackHelper::StopRecord() {
    if (auto* controller = PaintPlaybackController::InstanceNotAutoCreate()) controller->StopFrameRender();
}

void PaintPlaybackHelper::PlayToEnd() {
    if (auto* controller = PaintPlaybackController::InstanceNotAutoCreate()) controller->PlayToEnd();
}

// The pointer is borrowed and must not be deleted by the caller; it is null while there is no
// controller.
engine::RenderTarget* PaintPlaybackHelper::GetPlaybackTexture() {
    auto* controller = PaintPlaybackController::InstanceNotAutoCreate();
    return controller ? controller->GetPlaybackTexture() : nullptr;
}

std::shared_ptr<PaintTextureData> PaintPlaybackHelper::GetPlaybackTxtureData() {
    auto* controller = PaintPlaybackController::InstanceNotAutoCreate();
    return controller ? controller->GetCurrentPaintTextureData() : nullptr;
}

void PaintPlaybackHelper::BreakAndResetPlayback() {
    // The loader is stopped first because its callback is what calls StartPreprocess: a load left
    // running would prepare the old picture again after the reset.
    if (auto* loader = PaintPlaybackAssetLoader::InstanceNotAutoCreate()) loader->StopLoading();
    if (auto* controller = PaintPlaybackController::InstanceNotAutoCreate()) controller->BreakAndResetPlayback();
}

CornerInfo PaintPlaybackHelper::ConvertScenePaintTexCornerToUIPos() {
    auto* paint = PaintController::InstanceNotAutoCreate();
    // A missing controller is treated as a caller's mistake and throws, while a controller without
    // a picture gives four zero corners. Callers that may run outside painting need to handle
    // both.
    if (!paint)
        throw std::logic_error("PaintPlaybackHelper: ConvertScenePaintTexCornerToUIPos(): PaintController is null!");
    const engine::Transform* picture = paint->Rect_picRenderer();
    if (!picture) return {};
    const engine::Camera* world = engine::Camera::main();
    const UICamera* ui = UICamera::Main();
    const engine::Camera* uiCamera = ui ? ui->currentCamera() : nullptr;
    // The picture quad is a unit square about its object, so its corners are the half units.
    const auto toUI = [&](float x, float y) {
        // Each corner goes from the picture's local space to world, then to the screen through the
        // main camera, then to the UI plane through the UI camera. Only x and y make that trip; z
        // is the corner's world depth.
        const glm::vec3 corner = picture->TransformPoint({x, y, 0});
        const glm::vec2 screen = engine::ui::RectTransformUtility::WorldToScreenPoint(world, corner);
        return glm::vec3(engine::ui::RectTransformUtility::ScreenToWorld2D(uiCamera, screen), corner.z);
    };
    // The order has to match the fields of CornerInfo: bottom left, top left, top right, bottom
    // right.
    return {toUI(-0.5f, -0.5f), toUI(-0.5f, 0.5f), toUI(0.5f, 0.5f), toUI(0.5f, -0.5f)};
}

} // namespace pv
