#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Bytes.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

/// Which ending pack and frame sizes the videos use.
ENGINE_ENUM(VideoFrameSizeType, std::int32_t, type1 = 0, type2 = 1);

/// The frames every time-lapse video ends with, one set for square and one for wallpaper videos. They come from the
/// CDN as one pack, which is unpacked into two folders; until both sets are complete on the device, videos are made
/// without them. Also the frame sizes of the recordings. Main thread, but for the unpacking on a pool thread.
///
/// The pack, all integers 32-bit little-endian: N, then N records of the square set and N of the wallpaper set,
/// each a length L and L bytes of one JPEG image. Record k of a set becomes "VF1_" + k as five digits + ".jpg".
class EndingFrameHelper : public ComponentSingleton<EndingFrameHelper> {
public:
    static constexpr int kVideoEnding_FrameCount = 40;
    /// A pack that claims more frames a set is refused whole.
    static constexpr int kMaxPackFrameCount = 256;
    static constexpr std::string_view kVideoEnding_FrameFilePrefix = "VF1_";

    /// Some ending frame file is missing. Main thread.
    bool NeedLoad = true;

    /// Empties both folders and downloads the pack, retrying every 10 s until it comes, when frames are missing.
    void CheckLoadEndingFrame();
    bool IsNeedLoadEndingFrame() const { return NeedLoad; }
    /// Whether a frame file of either set is missing.
    static bool CheckCurrentIsNeedLoadEndingFrame();
    static bool CheckCurrentIsNeedLoadEndingFrame(const std::string& normalPath, const std::string& wallpaperPath);
    static void ClearNetEndingFrameFloderContent();
    /// Any thread. Writes each frame whole; a pack that is short, or names a length beyond its end, stops with an
    /// error line and leaves what was written before.
    static void SaveEndingFrameBytes(engine::ByteSpan bytes, const std::string& normalPath,
                                     const std::string& wallpaperPath);
    /// Unpacks on a pool thread and takes the completeness test's answer back to the main thread.
    void OnEndinfFrameLoadFinish(std::optional<engine::Bytes> bytes);

    static std::string GetEndFrameFileName(VideoFrameSizeType sizeType);
    static std::string FrameFileName(int index);
    static glm::ivec2 GetVideoFrameSize(bool wallpaper) {
        return GetVideoFrameSize(wallpaper, GetVideoFrameSizeType());
    }
    static glm::ivec2 GetVideoFrameSize(bool wallpaper, VideoFrameSizeType sizeType);
    static VideoFrameSizeType GetVideoFrameSizeType() { return VideoFrameSizeType::type2; }

protected:
    void OnInit() override;

private:
    void OnLoadDataStart(const std::any& args);
};

/// Downloads an ending pack from the CDN. Main thread.
class EndingFrameLoader : public Singleton<EndingFrameLoader> {
public:
    using Finish = std::function<void(std::optional<engine::Bytes>)>;

    /// Until a download succeeds, one every 10 s of game time; then `onfinish(bytes)`.
    void LoadNetEndingFramesData(VideoFrameSizeType sizeType, Finish onfinish);
    /// One download: `onFinish(true, bytes)` or `onFinish(false, none)`.
    void DoLoadNetEndingFrame(VideoFrameSizeType sizeType,
                              std::function<void(bool, std::optional<engine::Bytes>)> onFinish);

    static constexpr float kRetryDelay = 10.0f;

private:
    static engine::Routine _LoadNetEndingFramesData(VideoFrameSizeType sizeType, Finish onfinish);
};

} // namespace pv
