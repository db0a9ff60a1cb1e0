/*
 * Opens a media container from memory or from a file and hands out the decoded frames of one
 * stream. Both ways of opening end in `OpenStream`, which picks the stream and starts its decoder;
 * only after that succeeds may `NextFrame` and `Rewind` be called. For memory input FFmpeg reads
 * through two callbacks that share `m_Bytes` and `m_Position`. `m_Draining` records that the input
 * has run out while the decoder may still hold frames.
 */
#include "engine/media/MediaInput.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::media {
namespace {

constexpr int kIoBufferSize = 32 * 1024;

} // namespace

void RouteLibraryLog() {
    static std::once_flag once;
    // The callback is global to the process, so one installation serves all inputs.
    std::call_once(once, [] {
        av_log_set_callback([](void* context, int level, const char* format, va_list arguments) {
            // FFmpeg's levels grow with verbosity: larger numbers are less serious.
            if (level > AV_LOG_ERROR) return;
            char line[1024];
            int prefix = 1;
            va_list copy;
            va_copy(copy, arguments);
            av_log_format_line2(context, level, format, copy, line, sizeof(line), &prefix);
            va_end(copy);
            std::string_view text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.remove_suffix(1);
            Log::Warning("media: {}", text);
        });
    });
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Also runs after a failed open, when some pointers are still null; FFmpeg's free functions accept
// that.
MediaInput::~MediaInput() {
    av_packet_free(&m_Packet);
    avcodec_free_context(&m_Decoder);
    avformat_close_input(&m_Format);
    // Custom input is not freed with the container. The buffer is taken from `m_Io`, not
    // remembered from `OpenMemory`, because FFmpeg may have replaced it by a larger one.
    if (m_Io) {
        av_freep(static_cast<void*>(&m_Io->buffer));
        avio_context_free(&m_Io);
    }
}

std::string MediaInput::OpenMemory(ByteSpan bytes, AVMediaType type) {
    RouteLibraryLog();
    if (bytes.empty()) return "no bytes";
    m_Bytes = bytes;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    m_Io = avio_alloc_context(
        buffer, kIoBufferSize, 0, this,
        [](void* opaque, std::uint8_t* to, int size) -> int {
            auto* self = static_cast<MediaInput*>(opaque);
            const auto left = static_cast<std::int64_t>(self->m_Bytes.size()) - self->m_Position;
            // The end must be reported as `AVERROR_EOF`, not as a count of 0. With 40000 bytes and
            // requests of 32768, the calls return 32768, then 7232, then the end.
            if (left <= 0) return AVERROR_EOF;
            const int count = static_cast<int>(std::min<std::int64_t>(left, size));
            std::memcpy(to, self->m_Bytes.data() + self->m_Position, static_cast<std::size_t>(count));
            self->m_Position += count;
            return count;
        },
        nullptr,
        [](void* opaque, std::int64_t offset, int whence) -> std::int64_t {
            auto* self = static_cast<MediaInput*>(opaque);
            const auto size = static_cast<std::int64_t>(self->m_Bytes.size());
            // A question about the length, not a move: the position stays.
            if (whence & AVSEEK_SIZE) return size;
            std::int64_t target = offset;
            switch (whence & ~AVSEEK_FORCE) {
            case SEEK_CUR:
                target += self->m_Position;
                break;
            case SEEK_END:
                target += size;
                break;
            default:
                break;
            }
            // A target equal to the size is valid; the next read then reports the end.
            if (target < 0 || target > size) return -1;
            self->m_Position = target;
            return target;
        });
    m_Format = avformat_alloc_context();
    m_Format->pb = m_Io;
    // Tells FFmpeg that `pb` belongs to the caller, which is why the destructor frees it.
    m_Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int status = avformat_open_input(&m_Format, nullptr, nullptr, nullptr); status < 0) return ErrorText(status);
    return OpenStream(type);
}

std::string MediaInput::OpenFile(const std::string& path, AVMediaType type) {
    RouteLibraryLog();
    // Only plain files: the media library would otherwise also open network and device URLs.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int status = avformat_open_input(&m_Format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0) return ErrorText(status);
    return OpenStream(type);
}

std::string MediaInput::OpenStream(AVMediaType type) {
    if (int status = avformat_find_stream_info(m_Format, nullptr); status < 0) return ErrorText(status);
    const AVCodec* codec = nullptr;
    m_StreamIndex = av_find_best_stream(m_Format, type, -1, -1, &codec, 0);
    if (m_StreamIndex < 0 || !codec) return type == AVMEDIA_TYPE_AUDIO ? "no sound stream" : "no video stream";
    m_Decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(m_Decoder, Stream()->codecpar);
    // One thread keeps the decoder from starting workers of its own.
    m_Decoder->thread_count = 1;
    if (int status = avcodec_open2(m_Decoder, codec, nullptr); status < 0) return ErrorText(status);
    m_Packet = av_packet_alloc();
    return {};
}

// Asks the decoder first and feeds it a packet only when it wants more, since one packet may yield
// no frame or several.
bool MediaInput::NextFrame(AVFrame* frame) {
    while (true) {
        int status = avcodec_receive_frame(m_Decoder, frame);
        if (status == 0) return true;
        if (status == AVERROR_EOF) return false;
        if (status != AVERROR(EAGAIN)) {
            m_Failed = true;
            return false;
        }
        if (m_Draining) return false;
        status = av_read_frame(m_Format, m_Packet);
        if (status < 0) {
            m_Draining = true;
            // A null packet starts draining: the decoder gives out the frames it held back, then
            // answers `AVERROR_EOF`.
            avcodec_send_packet(m_Decoder, nullptr);
            continue;
        }
        if (m_Packet->stream_index == m_StreamIndex) {
            status = avcodec_send_packet(m_Decoder, m_Packet);
            // A damaged packet is skipped and decoding goes on with the next one; other errors end
            // it.
            if (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_INVALIDDATA) m_Failed = true;
        }
        av_packet_unref(m_Packet);
        if (m_Failed) return false;
    }
}

bool MediaInput::Rewind() {
    if (av_seek_frame(m_Format, m_StreamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops frames from the old position. A drained decoder also accepts no packets until it is
    // flushed.
    avcodec_flush_buffers(m_Decoder);
    m_Draining = false;
    m_Failed = false;
    return true;
}

} // namespace engine::media
