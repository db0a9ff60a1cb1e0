/*
 * Has time-lapse videos encoded and hands pictures and videos to the SDK for sharing. CreateVideo
 * stores the callbacks, the paths and a new job number; the answers arrive as app events
 * registered in OnInit and are checked against that number before they touch this state. The
 * picture operations differ in where the picture comes from, but each reduces it to encoded bytes
 * and ends in DoSharePicToSocial, which adds the mark if wanted, writes a temporary file and
 * shares its path. Rendered cards take a detour through SavePicRenderController and come back some
 * frames later.
 */
#include "game/paintview/export/ShareManager.h"

#include <filesystem>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoad.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paintview/export/PaintWaterMarker.h"
#include "game/paintview/export/PicSaver.h"
#include "game/paintview/export/SavePicRenderController.h"
#include "game/paintview/playback/EndingFrameHelper.h"
#include "game/paintview/playback/PaintPlaybackController.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

// A missing SDK is logged here, so the callers only decide what it means for their own result.
SDKBase* Sdk() {
    SDKBase* sdk = SDKManager::Instance();
    if (!sdk) engine::Log::Error("ShareManager: the SDK facade is not there");
    return sdk;
}

// An empty file name gives an empty path, which CreateVideo answers with a failure and IsFile with
// false.
std::string VideoPath(const std::string& picNameID, bool watermark) {
    const std::string name = GamePathDefine::GetVideoFileNameWithExtension(picNameID, watermark);
    return name.empty() ? std::string() : GamePathDefine::GetVideoCachePath(name);
}

// An empty file counts as missing. The error_code overloads do not throw for file system errors;
// file_size then returns the largest possible number, which would pass the test for more than 0,
// so the error itself is tested last.
bool IsFile(const std::string& path) {
    std::error_code failure;
    return !path.empty() && fs::is_regular_file(path, failure) && fs::file_size(path, failure) > 0 && !failure;
}

// The frames just recorded for this picture stand taller than wide: a tall animated picture is no wallpaper in the
// catalogue, and square ending frames would be squashed onto it.
bool RecordedTall(const std::string& picNameID) {
    // The controller is looked up without creating one. When there is none, or it holds another
    // picture, its frames say nothing about this picture and the answer is false. A target of 1080
    // by 1920 is tall, one of 1080 by 1080 is not.
    auto* playback = PaintPlaybackController::InstanceNotAutoCreate();
    if (!playback || playback->CurrentPicNameID() != picNameID) return false;
    const engine::RenderTarget* target = playback->GetPlaybackTexture();
    return target && target->Height() > target->Width();
}

// Both sets of ending frames are complete on the device.
bool EndingFramesReady() {
    const EndingFrameHelper* helper = EndingFrameHelper::InstanceNotAutoCreate();
    return helper && !helper->NeedLoad;
}

std::string ShareFileName(std::string_view name) {
    return std::string(name) + ".png";
}

} // namespace

void ShareManager::OnInit() {
    // An answer that names its video, or a plain one taken to be about the video being made.
    AppEventManager::RegistEvent(AppEventType::SDK_Create_Video_Result_,
                                 EventHandler::Bind(m_Alive, [](const std::any& payload) {
                                     // The pointer form of any_cast gives null for another type
                                     // instead of throwing. The payload is tried as a numbered
                                     // answer first, then as a plain one, which is passed on as
                                     // job 0; other types are ignored.
                                     if (const auto* answer = std::any_cast<CreateVideoResult>(&payload))
                                         Instance().OnCreateVideoResultCallback(answer->jobId, answer->success);
                                     else if (const bool* success = std::any_cast<bool>(&payload))
                                         Instance().OnCreateVideoResultCallback(0, *success);
                                 }));
    AppEventManager::RegistEvent(AppEventType::SDK_Create_Video_Progress_,
                                 EventHandler::Bind(m_Alive, [](const std::any& payload) {
                                     if (const auto* answer = std::any_cast<CreateVideoProgress>(&payload))
                                         Instance().OnCreateVideoProgressCallback(answer->jobId, answer->progress);
                                     else if (const float* progress = std::any_cast<float>(&payload))
                                         Instance().OnCreateVideoProgressCallback(0, *progress);
                                 }));
}

// --- videos ---

std::string ShareManager::BuildVideoOptions(const std::string& picNameID) const {
    const auto picData = DataHelper::GetGenericPicData(picNameID);
    const bool animated = picData && picData->GetIsAPPic();
    // The catalogue and the recorded frames can each make the ending tall. A picture without data
    // counts as not animated, and its frames alone decide the shape.
    const bool wallpaper = (picData && picData->IsWallPaperPic()) || RecordedTall(picNameID);
    engine::Json options = engine::Json::object();
    // The folder key is left out altogether when the logo is off or its frames are incomplete; the
    // other keys are written in either case.
    if (kUseEndingLogo && EndingFramesReady())
        options[kVideoCreator_EndingImageFolderKey] = GamePathDefine::GetNetVideoFrameEndingFolderPath(wallpaper);
    // An animated picture's recording already ends on the held, moving picture.
    options[kVideoCreator_LastFrameStayTimeKey] = animated ? 0.0 : static_cast<double>(kLastFrameStayTime);
    options[kVideoCreator_EndingFPSKey] = kEndingFps;
    options[kVideoCreator_EndingImageNamePrefixKey] = kEndingImageNamePrefix;
    return options.dump();
}

void ShareManager::CreateVideo(const std::string& picNameID, bool watermark,
                               engine::Delegate<void(float)> progressCallback,
                               engine::Delegate<void(bool)> finishCallback) {
    // An empty id returns before anything is stored, so a video already being made keeps its
    // callbacks and its number.
    if (picNameID.empty()) return;
    const std::string output = VideoPath(picNameID, watermark);
    // The state is complete before the SDK is called, so an answer given from inside that call
    // already finds its callbacks, paths and number.
    m_CreateVideo_ProgressCallback = std::move(progressCallback);
    m_CreateVideo_FinishCallback = std::move(finishCallback);
    m_VideoPath = output;
    m_PartialVideoPath = output.empty() ? std::string() : output + kPartialVideoSuffix;
    // Numbers start at 1, which leaves 0 free to mean none. Taking a new number is what makes the
    // late answers of an earlier video recognisable.
    m_VideoJobId = ++m_LastVideoJobId;
    SDKBase* sdk = Sdk();
    if (output.empty() || !sdk) {
        // The failure goes through the usual result path, which clears the state and calls
        // finishCallback with false before CreateVideo returns.
        OnCreateVideoResultCallback(m_VideoJobId, false);
        return;
    }
    std::error_code failure;
    // A partial file left from an earlier attempt could pass for the new video if the encoder
    // reported success without writing one. That there is usually nothing to remove is no error.
    fs::remove(m_PartialVideoPath, failure);
    const std::string options = BuildVideoOptions(picNameID);
    engine::Log::Info("CreateVideo json={}", options);
    sdk->CreateVideo(GamePathDefine::GetVideoRecordFrameCacheFolderPath(), m_PartialVideoPath, kVideoFps, options,
                     m_VideoJobId);
}

// While video 2 is being made, answers for 2 and for 0 pass and one for 1 is dropped. Once 2 has
// its result, m_VideoJobId is 0, so a repeated answer for 2 is dropped as well.
bool ShareManager::IsCurrentVideoJob(int jobId, std::string_view answer) const {
    if (jobId == 0 || jobId == m_VideoJobId) return true;
    // An earlier video answers late, after the player gave up on it and asked for another.
    if (m_VideoJobId == 0)
        engine::Log::Info("ShareManager: dropped the {} of video {}: no video is being made", answer, jobId);
    else
        engine::Log::Info("ShareManager: dropped the {} of video {}: video {} is being made", answer, jobId,
                          m_VideoJobId);
    return false;
}

void ShareManager::OnCreateVideoProgressCallback(int jobId, float progress) {
    if (!IsCurrentVideoJob(jobId, "progress")) return;
    m_CreateVideo_ProgressCallback(progress);
}

void ShareManager::OnCreateVideoResultCallback(int jobId, bool success) {
    if (!IsCurrentVideoJob(jobId, "result")) return;
    // The number, callbacks and paths are all taken out of the members before the finish callback
    // runs. It can therefore ask for the next video straight away without that request's state
    // being wiped here.
    m_VideoJobId = 0;
    auto finish = std::exchange(m_CreateVideo_FinishCallback, nullptr);
    m_CreateVideo_ProgressCallback = nullptr;
    const std::string partial = std::exchange(m_PartialVideoPath, {}), path = std::exchange(m_VideoPath, {});
    std::error_code failure;
    if (success) {
        // Only a whole file takes the video's own name.
        success = IsFile(partial);
        // The partial name is the final path plus a suffix, so both lie in one folder. The rename
        // replaces an older video of the same name.
        if (success) fs::rename(partial, path, failure);
        if (failure) {
            engine::Log::Error("ShareManager: the video {} could not take its name: {}", path, failure.message());
            success = false;
        }
    }
    // Only the partial file is removed on failure; a whole video from an earlier run keeps its
    // place.
    if (!success && !partial.empty()) fs::remove(partial, failure);
    if (finish) finish(success);
}

bool ShareManager::IsVideoExist(const std::string& picNameID, bool watermark) const {
    return !picNameID.empty() && IsFile(VideoPath(picNameID, watermark));
}

void ShareManager::ShareVideoToSocial(const std::string& picNameID, bool watermark,
                                      std::function<void(bool)> onFinish) {
    if (picNameID.empty()) return;
    SDKBase* sdk = Sdk();
    if (!sdk) return;
    sdk->ShareVideo(VideoPath(picNameID, watermark), [onFinish = std::move(onFinish)](ShareResult result) {
        // Any result other than Success reaches the caller as false.
        if (onFinish) onFinish(result == ShareResult::Success);
    });
}

// --- pictures ---

void ShareManager::SharePicToSocial(const std::string& picNameID, std::function<void(bool)> onFinish) {
    SharePicToSocial(picNameID, !DataHelper::IsPicRemoveWatermark(picNameID), std::move(onFinish));
}

void ShareManager::SharePicToSocial(const std::string& picNameID, bool useWaterMark,
                                    std::function<void(bool)> onFinish) {
    if (picNameID.empty()) return;
    const PicAspectType aspect =
        DataHelper::IsWallpaperPic(picNameID) ? PicAspectType::Wallpaper : PicAspectType::Normal;
    const auto bytes = DataManager::Instance().LoadPictureBytesImmediate(picNameID, PicTextureType::Paint_High, aspect);
    if (!bytes) return;
    DoSharePicToSocial(picNameID, *bytes, useWaterMark, std::move(onFinish));
}

void ShareManager::ShareTextureToSocial(const std::string& picNameID, std::unique_ptr<engine::Texture> tex,
                                        std::function<void(bool)> onFinish) {
    if (!tex) {
        if (onFinish) onFinish(false);
        return;
    }
    const engine::Bytes bytes = engine::EncodePng(TextureToImage(*tex));
    // The texture is released as soon as its pixels are encoded, before the file is written and
    // shared.
    tex.reset();
    DoSharePicToSocial(picNameID, bytes, !DataHelper::IsPicRemoveWatermark(picNameID), std::move(onFinish));
}

void ShareManager::ComposeAndSharePicToSocial(const std::vector<std::string>& picNameIDs, bool useWaterMark,
                                              std::function<void(bool)> onFinish) {
    auto tex = PicComposer::CreateComposedTex(true, picNameIDs);
    if (!tex) return;
    const engine::Bytes bytes = engine::EncodePng(TextureToImage(*tex));
    tex.reset();
    // The name is built from the first id and the count: three pictures starting with "cat" give
    // "cat_(composed3)", and ".png" is added when the file is written.
    DoSharePicToSocial(fmt::format("{}_(composed{})", picNameIDs.front(), picNameIDs.size()), bytes, useWaterMark,
                       std::move(onFinish));
}

void ShareManager::RenderAndShareAlbumPicToSocial(const engine::Object* cardTemplate, std::any data,
                                                  std::function<void(bool)> onFinish) {
    // The lambda is mutable so that onFinish can be moved on out of it. A refused or failed render
    // also arrives here, with a null texture, and ShareRenderedCard turns that into false.
    SavePicRenderController::Instance().RenderPic_Album(
        cardTemplate, std::move(data), [onFinish = std::move(onFinish)](std::unique_ptr<engine::Texture> tex) mutable {
            Instance().ShareRenderedCard("album_pic_share", std::move(tex), std::move(onFinish));
        });
}

void ShareManager::RenderAndShareAchievementPicToSocial(const engine::Object* cardTemplate, std::any data,
                                                        std::function<void(bool)> onFinish) {
    SavePicRenderController::Instance().RenderPic_Achievement(
        cardTemplate, std::move(data), [onFinish = std::move(onFinish)](std::unique_ptr<engine::Texture> tex) mutable {
            Instance().ShareRenderedCard("achievement_pic_share", std::move(tex), std::move(onFinish));
        });
}

void ShareManager::ShareRenderedCard(const char* fileName, std::unique_ptr<engine::Texture> tex,
                                     std::function<void(bool)> onFinish) {
    if (!tex) {
        if (onFinish) onFinish(false);
        return;
    }
    const engine::Bytes bytes = engine::EncodePng(TextureToImage(*tex));
    tex.reset();
    // DoSharePicToSocial returns without calling back when it gets no bytes, so a failed encoding
    // has to be answered here.
    if (bytes.empty()) {
        if (onFinish) onFinish(false);
        return;
    }
    DoSharePicToSocial(fileName, bytes, false, std::move(onFinish));
}

// The bytes are decoded, put into a texture, marked, read back and encoded again. A step that
// fails before the marking returns the input, so the share goes on with the unmarked picture.
engine::Bytes ShareManager::PaintWaterMark(const engine::Bytes& srcImageBytes) {
    if (srcImageBytes.empty()) return srcImageBytes;
    const auto image = engine::DecodeImage(srcImageBytes, "share picture");
    if (!image) return srcImageBytes;
    auto tex = engine::TextureFromImage(*image, {}, "share");
    if (!tex) return srcImageBytes;
    PaintWaterMarker::Instance().PaintOnTexture2D(tex.get());
    return engine::EncodePng(TextureToImage(*tex));
}

void ShareManager::DoSharePicToSocial(const std::string& fileName, const engine::Bytes& imageBytes, bool useWaterMark,
                                      std::function<void(bool)> onFinish) {
    if (imageBytes.empty() || fileName.empty()) return;
    const std::string path = GamePathDefine::GetTempCacheFilePath(ShareFileName(fileName));
    if (path.empty()) return;
    // The mark needs both the caller's wish and the marker's own consent; otherwise the bytes are
    // written exactly as they came.
    const engine::Bytes bytes =
        useWaterMark && PaintWaterMarker::Instance().ShouldUseWaterMark() ? PaintWaterMark(imageBytes) : imageBytes;
    // The SDK is given a path and not the bytes, so the file has to be written in full before the
    // share starts.
    if (!FileUtil::WriteAllBytes(path, bytes, false)) {
        if (onFinish) onFinish(false);
        return;
    }
    SDKBase* sdk = Sdk();
    if (!sdk) {
        if (onFinish) onFinish(false);
        return;
    }
    sdk->SharePicture(path, [onFinish = std::move(onFinish)](ShareResult result) {
        if (onFinish) onFinish(result == ShareResult::Success);
    });
}

} // namespace pv
