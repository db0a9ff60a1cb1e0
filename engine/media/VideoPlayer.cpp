/*
 * Decodes a video one frame ahead: one image is on show while the next waits with its time. Open
 * fills both through Restart; Update then adds game time to the clock and swaps the waiting image
 * in once it is due, decoding its successor straight away. DecodeNext reports an end of stream and
 * a failure alike, by leaving nothing waiting, and Update takes that as the end once the clock has
 * also reached the length. Stop, and Play after the end, rewind the input before restarting.
 */
#include "engine/media/VideoPlayer.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/media/MediaInput.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

constexpr std::string_view kFilePrefix = "file://";

// The header holds the scaler and the decoded frame as void pointers, so code that includes it
// needs no FFmpeg types.
SwsContext* AsScaler(void* scaler) {
    return static_cast<SwsContext*>(scaler);
}
AVFrame* AsFrame(void* frame) {
    return static_cast<AVFrame*>(frame);
}

// Timestamps count in units of the base: 45000 at 1/90000 is 0.5 s. A missing timestamp gives 0.
double Seconds(std::int64_t timestamp, AVRational base) {
    return timestamp == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(timestamp) * av_q2d(base);
}

} // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() {
    Close();
}

// Works on a player that was never opened, as both FFmpeg calls accept null. The error text stays,
// because Open sets it before closing after a failed first decode. The frame serial also stays, so
// it keeps growing from one video to the next.
void VideoPlayer::Close() {
    sws_freeContext(AsScaler(m_Scaler));
    m_Scaler = nullptr;
    AVFrame* decoded = AsFrame(m_Decoded);
    av_frame_free(&decoded);
    m_Decoded = nullptr;
    m_Input.reset();
    m_Frame = Image();
    m_Pending = Image();
    m_HasPending = false;
    m_Playing = false;
    m_Ended = false;
    m_Time = 0;
    m_Length = 0;
    m_PixelAspect = 1;
}

bool VideoPlayer::Open(const std::string& pathOrUrl) {
    Close();
    m_Path = pathOrUrl.starts_with(kFilePrefix) ? pathOrUrl.substr(kFilePrefix.size()) : pathOrUrl;
    m_Error.clear();
    auto input = std::make_unique<media::MediaInput>();
    std::string reason = input->OpenFile(m_Path, AVMEDIA_TYPE_VIDEO);
    if (reason.empty()) {
        AVCodecContext* decoder = input->Decoder();
        // Widened so that the product below is computed in 64 bits.
        const long long width = decoder->width, height = decoder->height;
        if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
            width * height > kMaxImagePixels)
            reason = fmt::format("size {} x {} is beyond the limit", width, height);
    }
    if (!reason.empty()) {
        m_Error = fmt::format("video {}: {}", m_Path, reason);
        Log::Error("{}", m_Error);
        return false;
    }
    m_Input = std::move(input);
    AVStream* stream = m_Input->Stream();
    AVCodecContext* decoder = m_Input->Decoder();
    m_Decoded = av_frame_alloc();
    // The container's pixel shape goes before the codec's; a numerator of 0 means unknown. Unknown
    // or square shapes keep the 1 set by Close.
    const AVRational aspect =
        stream->sample_aspect_ratio.num ? stream->sample_aspect_ratio : decoder->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0 && aspect.num != aspect.den)
        m_PixelAspect = static_cast<float>(av_q2d(aspect));
    // The stream's own duration comes first, then the container's, counted in microseconds. With
    // neither, the length is 0 and playback ends as soon as the frames run out.
    m_Length = stream->duration != AV_NOPTS_VALUE ? Seconds(stream->duration, stream->time_base)
               : m_Input->Format()->duration > 0  ? static_cast<double>(m_Input->Format()->duration) / AV_TIME_BASE
                                                  : 0.0;
    // Must precede Restart: DecodeNext takes the expected size from this image.
    m_Frame = Image(decoder->width, decoder->height);
    if (!Restart()) {
        m_Error = fmt::format("video {}: no frame can be decoded", m_Path);
        Log::Error("{}", m_Error);
        Close();
        return false;
    }
    return true;
}

// Expects the input at its beginning, freshly opened or rewound. The first frame is shown whatever
// its timestamp. Failing to decode a second is no error, so a video of one frame opens.
bool VideoPlayer::Restart() {
    m_Time = 0;
    m_Ended = false;
    m_HasPending = false;
    if (!DecodeNext()) return false;
    ShowPending();
    DecodeNext();
    return true;
}

bool VideoPlayer::DecodeNext() {
    m_HasPending = false;
    AVFrame* decoded = AsFrame(m_Decoded);
    if (!m_Input->NextFrame(decoded)) return false;
    const int width = m_Frame.width, height = m_Frame.height;
    // A change of size in mid-stream counts as having no further frame.
    if (decoded->width != width || decoded->height != height) {
        av_frame_unref(decoded);
        return false;
    }
    // Returns the same scaler while size and pixel format stay as they were, otherwise frees it
    // and makes another, so the stored pointer has to be replaced.
    m_Scaler = sws_getCachedContext(AsScaler(m_Scaler), width, height, static_cast<AVPixelFormat>(decoded->format),
                                    width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_Scaler) {
        av_frame_unref(decoded);
        return false;
    }
    if (m_Pending.width != width || m_Pending.height != height) m_Pending = Image(width, height);
    // The scaler's vector code writes whole blocks of pixels, so a row whose width is no multiple of a block gets
    // bytes past its end: it scales into rows with room to spare, which are then copied bottom row first.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Rounds up to the alignment: a width of 100 needs 400 bytes, which become 448.
    const std::size_t scaledStride = (rowBytes + kScaledRowAlign - 1) / kScaledRowAlign * kScaledRowAlign;
    m_Scaled.resize(scaledStride * static_cast<std::size_t>(height) + kScaledRowAlign);
    std::uint8_t* target[4] = {m_Scaled.data(), nullptr, nullptr, nullptr};
    int stride[4] = {static_cast<int>(scaledStride), 0, 0, 0};
    sws_scale(AsScaler(m_Scaler), decoded->data, decoded->linesize, 0, height, target, stride);
    // The scaler's row 0 is the top of the picture and goes to the last row: with 720 rows, 0
    // lands in 719.
    for (int y = 0; y < height; ++y)
        std::memcpy(m_Pending.Pixel(0, height - 1 - y), m_Scaled.data() + scaledStride * static_cast<std::size_t>(y),
                    rowBytes);
    // Times count from the stream's start: a frame stamped 1.9 s in a stream starting at 1.4 s is
    // due at 0.5 s.
    m_PendingTime = Seconds(decoded->best_effort_timestamp, m_Input->Stream()->time_base) -
                    Seconds(m_Input->Stream()->start_time == AV_NOPTS_VALUE ? 0 : m_Input->Stream()->start_time,
                            m_Input->Stream()->time_base);
    m_HasPending = true;
    av_frame_unref(decoded);
    return true;
}

// Swapping reuses the two pixel buffers in turn instead of allocating for each frame.
void VideoPlayer::ShowPending() {
    std::swap(m_Frame, m_Pending);
    ++m_FrameSerial;
    m_HasPending = false;
}

void VideoPlayer::Play() {
    if (!m_Input) return;
    // After the end, Stop rewinds and thereby clears the flag. If it is still set, rewinding
    // failed and playback does not start.
    if (m_Ended) {
        Stop();
        if (m_Ended) return;
    }
    m_Playing = true;
}

void VideoPlayer::Pause() {
    m_Playing = false;
}

void VideoPlayer::Stop() {
    m_Playing = false;
    if (!m_Input) return;
    if (m_Time > 0 || m_Ended) {
        // Restart clears the ended flag before it decodes, so a failure has to set it again.
        if (!m_Input->Rewind() || !Restart()) m_Ended = true;
    }
}

void VideoPlayer::Update(float deltaSeconds) {
    if (!m_Playing || !m_Input || deltaSeconds < 0) return;
    m_Time += deltaSeconds;
    // A long step can pass several frames: with frames due at 0.033, 0.067 and 0.1, a clock at
    // 0.08 shows two and leaves the third waiting.
    while (m_HasPending && m_PendingTime <= m_Time) {
        ShowPending();
        DecodeNext();
    }
    // Waiting for the length as well gives the last frame its full time on show.
    if (!m_HasPending && m_Time >= m_Length) {
        m_Time = std::max(m_Length, 0.0);
        m_Playing = false;
        m_Ended = true;
        // Called last, with the state settled, so the callback may call Play to start over.
        onEndReached();
    }
}

} // namespace engine
