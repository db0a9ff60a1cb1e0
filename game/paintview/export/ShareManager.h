#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Delegate.h"
#include "engine/core/RequestToken.h"
#include "framework/runtime/core/Singleton.h"

namespace engine {
class Object;
class Texture;
} // namespace engine

namespace pv {

/// Sharing of pictures and videos through the share sheet, and the making of a time-lapse video from the recorded
/// frames with the ending frames after them. Share operations that are given no picture or find no picture file
/// return without calling back. Main thread.
class ShareManager : public Singleton<ShareManager> {
public:
    static constexpr const char* kVideoCreator_EndingImageFolderKey = "EndingImageFolder";
    static constexpr const char* kVideoCreator_LastFrameStayTimeKey = "LastFrameStayTime";
    static constexpr const char* kVideoCreator_EndingFPSKey = "EndingFPS";
    static constexpr const char* kVideoCreator_EndingImageNamePrefixKey = "EndingImageNamePrefix";
    static constexpr int kVideoFps = 30;
    static constexpr int kEndingFps = 30;
    static constexpr float kLastFrameStayTime = 1.4f;
    static constexpr const char* kEndingImageNamePrefix = "VF1_";
    /// The name a video is made under until it is whole.
    static constexpr const char* kPartialVideoSuffix = ".part";

    bool kUseEndingLogo = true;

    /// Has the recorded frames encoded into the picture's video. Progress (0 to 1 as the encoder reports it) and the
    /// result come later; a new request replaces the callbacks of an earlier one, and the late answers of the earlier
    /// video are dropped. The video is made under a
    /// temporary name and takes its own name only when the encoder reported success and the file is there, so a
    /// failed, stopped or killed encoding never leaves a video that counts as made.
    void CreateVideo(const std::string& picNameID, bool watermark, engine::Delegate<void(float)> progressCallback,
                     engine::Delegate<void(bool)> finishCallback);
    /// The whole video is there; false for an empty id.
    bool IsVideoExist(const std::string& picNameID, bool watermark) const;
    /// The options the encoder is given, as JSON text.
    std::string BuildVideoOptions(const std::string& picNameID) const;

    void ShareVideoToSocial(const std::string& picNameID, bool watermark, std::function<void(bool)> onFinish);
    /// The painted picture, with the mark unless the player removed it.
    void SharePicToSocial(const std::string& picNameID, std::function<void(bool)> onFinish);
    void SharePicToSocial(const std::string& picNameID, bool useWaterMark, std::function<void(bool)> onFinish);
    /// False at once without a texture. The texture is destroyed.
    void ShareTextureToSocial(const std::string& picNameID, std::unique_ptr<engine::Texture> tex,
                              std::function<void(bool)> onFinish);
    void ComposeAndSharePicToSocial(const std::vector<std::string>& picNameIDs, bool useWaterMark,
                                    std::function<void(bool)> onFinish);
    /// A card rendered from the template and its data, shared without the mark as "album_pic_share" or
    /// "achievement_pic_share"; false when nothing was rendered.
    void RenderAndShareAlbumPicToSocial(const engine::Object* cardTemplate, std::any data,
                                        std::function<void(bool)> onFinish);
    void RenderAndShareAchievementPicToSocial(const engine::Object* cardTemplate, std::any data,
                                              std::function<void(bool)> onFinish);
    /// The image with the mark drawn on, as PNG; the bytes as they are when they do not decode.
    static engine::Bytes PaintWaterMark(const engine::Bytes& srcImageBytes);
    /// Writes the share file and opens the share sheet. A share file that cannot be written is a failed share.
    void DoSharePicToSocial(const std::string& fileName, const engine::Bytes& imageBytes, bool useWaterMark,
                            std::function<void(bool)> onFinish);

protected:
    void OnInit() override;

private:
    void ShareRenderedCard(const char* fileName, std::unique_ptr<engine::Texture> tex,
                           std::function<void(bool)> onFinish);
    /// Whether an answer about video `jobId` (0: it names none) is about the video being made.
    bool IsCurrentVideoJob(int jobId, std::string_view answer) const;
    void OnCreateVideoResultCallback(int jobId, bool success);
    void OnCreateVideoProgressCallback(int jobId, float progress);

    engine::Delegate<void(float)> m_CreateVideo_ProgressCallback;
    engine::Delegate<void(bool)> m_CreateVideo_FinishCallback;
    /// The video being made: its temporary and its own path.
    std::string m_PartialVideoPath;
    std::string m_VideoPath;
    /// The number of the video being made, 0 while none is; the last number given.
    int m_VideoJobId = 0;
    int m_LastVideoJobId = 0;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
