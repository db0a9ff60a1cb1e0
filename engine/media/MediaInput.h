#pragma once

// FFmpeg input over bytes in memory or a file, shared by the sound decoder and the video player. Source files only.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Bytes.h"

namespace engine::media {

/// An open container with one chosen stream and its decoder.
class MediaInput {
public:
    MediaInput() = default;
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;
    ~MediaInput();

    /// Opens bytes that the caller keeps alive as long as this input. Empty text on success, else the reason.
    std::string OpenMemory(ByteSpan bytes, AVMediaType type);
    std::string OpenFile(const std::string& path, AVMediaType type);

    AVFormatContext* Format() const { return m_Format; }
    AVStream* Stream() const { return m_Format->streams[m_StreamIndex]; }
    AVCodecContext* Decoder() const { return m_Decoder; }

    /// Receives the next decoded frame into `frame`: true, or false at the end or on an error (`Failed` tells).
    bool NextFrame(AVFrame* frame);
    bool Failed() const { return m_Failed; }
    /// Back to the first frame.
    bool Rewind();

private:
    std::string OpenStream(AVMediaType type);

    AVFormatContext* m_Format = nullptr;
    AVIOContext* m_Io = nullptr;
    AVCodecContext* m_Decoder = nullptr;
    AVPacket* m_Packet = nullptr;
    int m_StreamIndex = -1;
    bool m_Draining = false;
    bool m_Failed = false;
    ByteSpan m_Bytes;
    std::int64_t m_Position = 0;
};

/// Sends the media libraries' own errors to the engine log as warnings (our callers log the failure itself) and
/// drops their chatter. Safe to call often.
void RouteLibraryLog();

/// FFmpeg's text for an error code.
std::string ErrorText(int code);

} // namespace engine::media
