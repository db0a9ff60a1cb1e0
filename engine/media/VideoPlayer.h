#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/media/Image.h"

namespace engine {

namespace media {
class MediaInput;
}

/// Plays a video file into CPU frames (RGBA, row 0 at the bottom), paced by the game time handed to `Update`, without
/// sound. Uploading the frames to a texture is the caller's. Main thread only.
class VideoPlayer {
public:
    VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;
    ~VideoPlayer();

    /// Opens a file (a path, or a "file://" URL) and decodes its first frame, paused. False for a missing, broken or
    /// oversized video; `Error` names the file.
    bool Open(const std::string& pathOrUrl);
    void Close();
    const std::string& Error() const { return m_Error; }

    int Width() const { return m_Frame.width; }
    int Height() const { return m_Frame.height; }
    /// Width over height of one pixel; 1 for square pixels.
    float PixelAspect() const { return m_PixelAspect; }
    /// Seconds.
    double Length() const { return m_Length; }

    void Play();
    void Pause();
    /// Pauses and goes back to the first frame.
    void Stop();
    /// Goes to the first frame and pauses there.
    void ShowFirstFrame() { Stop(); }
    bool IsPlaying() const { return m_Playing; }
    /// Seconds from the start of the video.
    double Time() const { return m_Time; }

    /// Advances playback by game time; shows every frame whose time has come. At the end playback stops and the
    /// end-reached callback runs, once; the video does not loop.
    void Update(float deltaSeconds);

    /// The frame on show.
    const Image& Frame() const { return m_Frame; }
    /// Grows by one whenever another frame is shown, so a texture knows when to upload.
    std::uint64_t FrameSerial() const { return m_FrameSerial; }

    Delegate<void()> onEndReached;

private:
    bool DecodeNext();
    void ShowPending();
    bool Restart();

    std::unique_ptr<media::MediaInput> m_Input;
    void* m_Scaler = nullptr;
    void* m_Decoded = nullptr;
    std::string m_Path;
    std::string m_Error;
    Image m_Frame;
    Image m_Pending;
    /// The scaler's output rows, each padded to a multiple of the alignment, with spare bytes after the last.
    std::vector<std::uint8_t> m_Scaled;
    static constexpr std::size_t kScaledRowAlign = 64;
    double m_PendingTime = 0;
    bool m_HasPending = false;
    std::uint64_t m_FrameSerial = 0;
    float m_PixelAspect = 1;
    double m_Length = 0;
    double m_Time = 0;
    bool m_Playing = false;
    bool m_Ended = false;
};

} // namespace engine
