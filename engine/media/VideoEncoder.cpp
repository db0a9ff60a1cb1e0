/*
 * Encodes queued pictures into an H.264 MP4 on a worker thread. `AddFrame` and `AddFrameFile` fill
 * the queue, `Run` takes items out in order and passes them to an `Mp4Writer`, and `Finish` or
 * `Stop` ends the work. The queue and the flags are guarded by `m_Mutex`, and `m_Changed` wakes
 * both the worker and `Wait`. Results reach the owner through `Poll`, which updates the state and
 * calls the callbacks on the thread that calls it.
 */
#include "engine/media/VideoEncoder.h"

#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "engine/media/MediaInput.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// The video grows under this name and is renamed when complete, so a half-written file never
// stands at the output path.
constexpr std::string_view kTemporarySuffix = ".part";
// Key frames every four seconds: a player can still seek, and a short video does not pay for a key frame in the
// middle of its held last frame.
constexpr int kKeyFrameSeconds = 4;

// Tries the named encoders in order of preference, then whatever H.264 encoder FFmpeg offers; null
// when there is none.
const AVCodec* FindH264() {
    for (const char* name : {"libx264", "libopenh264", "h264_vaapi"})
        if (const AVCodec* codec = avcodec_find_encoder_by_name(name)) return codec;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

// One open output file and its encoder; everything here runs on the worker.
class Mp4Writer {
public:
    // Handles any stage of a failed `Open`. `Complete` leaves `pb` null, so the file is closed
    // here only when the video was abandoned. `m_Stream` belongs to `m_Format` and goes with it.
    ~Mp4Writer() {
        sws_freeContext(m_Scaler);
        av_frame_free(&m_Frame);
        av_packet_free(&m_Packet);
        avcodec_free_context(&m_Codec);
        if (m_Format) {
            if (m_Format->pb) avio_closep(&m_Format->pb);
            avformat_free_context(m_Format);
        }
    }

    std::string Open(const VideoEncodeSettings& settings, const std::string& path) {
        const AVCodec* codec = FindH264();
        if (!codec) return "no H.264 encoder is available";
        // The 4:2:0 pixel format halves the colour planes, so both sides are rounded down to even:
        // 1921 becomes 1920, and 1 becomes 0, which is refused below.
        m_Width = settings.width & ~1;
        m_Height = settings.height & ~1;
        if (m_Width <= 0 || m_Height <= 0 || m_Width > kMaxImageSide || m_Height > kMaxImageSide)
            return fmt::format("unusable size {} x {}", settings.width, settings.height);
        const int fps = settings.fps > 0 ? settings.fps : 30;

        if (int status = avformat_alloc_output_context2(&m_Format, nullptr, "mp4", path.c_str()); status < 0)
            return media::ErrorText(status);
        m_Codec = avcodec_alloc_context3(codec);
        m_Codec->width = m_Width;
        m_Codec->height = m_Height;
        m_Codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, so timestamps are plain frame numbers.
        m_Codec->time_base = AVRational{1, fps};
        m_Codec->framerate = AVRational{fps, 1};
        m_Codec->gop_size = fps * kKeyFrameSeconds;
        if (settings.bitRate > 0) m_Codec->bit_rate = settings.bitRate;
        // MP4 keeps the codec's parameter sets in the file header, not in the stream. The encoder
        // must know this before it is opened.
        if (m_Format->oformat->flags & AVFMT_GLOBALHEADER) m_Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The result is ignored: an encoder without this option keeps its defaults.
        av_opt_set(m_Codec->priv_data, "preset", "veryfast", 0);
        if (int status = avcodec_open2(m_Codec, codec, nullptr); status < 0) return media::ErrorText(status);

        m_Stream = avformat_new_stream(m_Format, nullptr);
        m_Stream->time_base = m_Codec->time_base;
        // Only after the encoder is open are its parameters complete, including the header data
        // that the file needs.
        avcodec_parameters_from_context(m_Stream->codecpar, m_Codec);
        if (int status = avio_open(&m_Format->pb, path.c_str(), AVIO_FLAG_WRITE); status < 0)
            return media::ErrorText(status);
        if (int status = avformat_write_header(m_Format, nullptr); status < 0) return media::ErrorText(status);

        m_Frame = av_frame_alloc();
        m_Frame->format = m_Codec->pix_fmt;
        m_Frame->width = m_Width;
        m_Frame->height = m_Height;
        if (int status = av_frame_get_buffer(m_Frame, 0); status < 0) return media::ErrorText(status);
        m_Packet = av_packet_alloc();
        return {};
    }

    std::string Write(const Image& image) {
        // Reuses the scaler while the picture size stays the same and replaces it when it changes.
        // Pictures of another size are stretched to the video's size.
        m_Scaler = sws_getCachedContext(m_Scaler, image.width, image.height, AV_PIX_FMT_RGBA, m_Width, m_Height,
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_Scaler) return "cannot convert the frame";
        // The encoder may still hold a reference to the previous picture's buffer; writing into it
        // would change a frame already sent.
        if (int status = av_frame_make_writable(m_Frame); status < 0) return media::ErrorText(status);
        // Read bottom row last: start at the image's top row and step down with a negative stride.
        const std::uint8_t* source[4] = {image.Pixel(0, image.height - 1), nullptr, nullptr, nullptr};
        const int stride[4] = {-image.width * 4, 0, 0, 0};
        sws_scale(m_Scaler, source, stride, 0, image.height, m_Frame->data, m_Frame->linesize);
        m_Frame->pts = m_NextPts++;
        return Send(m_Frame);
    }

    std::string Complete() {
        // Order matters: a null frame makes the encoder give out what it held back, the trailer
        // then writes the index of all packets, and closing reports write errors that surface
        // late.
        if (std::string error = Send(nullptr); !error.empty()) return error;
        if (int status = av_write_trailer(m_Format); status < 0) return media::ErrorText(status);
        if (int status = avio_closep(&m_Format->pb); status < 0) return media::ErrorText(status);
        return {};
    }

private:
    // Sends one frame, or null to flush, and writes all packets that are ready. There may be none
    // yet: `EAGAIN` means the encoder wants more input, `AVERROR_EOF` that the flush is over.
    std::string Send(AVFrame* frame) {
        if (int status = avcodec_send_frame(m_Codec, frame); status < 0) return media::ErrorText(status);
        while (true) {
            int status = avcodec_receive_packet(m_Codec, m_Packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return {};
            if (status < 0) return media::ErrorText(status);
            // Every frame lasts one tick; without it the file's edit list would cut the last frame.
            if (m_Packet->duration <= 0) m_Packet->duration = 1;
            // Writing the header may have changed the stream's time base. If it ticks 15360 times
            // a second, one frame at 30 fps becomes 512 ticks.
            av_packet_rescale_ts(m_Packet, m_Codec->time_base, m_Stream->time_base);
            m_Packet->stream_index = m_Stream->index;
            // Takes over the packet's data and leaves the packet blank for the next round.
            status = av_interleaved_write_frame(m_Format, m_Packet);
            if (status < 0) return media::ErrorText(status);
        }
    }

    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVStream* m_Stream = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    std::int64_t m_NextPts = 0;
};

std::optional<Image> ReadFrameFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the frame " + path;
        return std::nullopt;
    }
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes, path, &error);
}

} // namespace

std::string VideoEncoder::EncoderName() {
    const AVCodec* codec = FindH264();
    return codec ? codec->name : "";
}

VideoEncoder::VideoEncoder(VideoEncodeSettings settings) : m_Settings(std::move(settings)) {
    media::RouteLibraryLog();
    // A stepped run waits for what is queued before each frame, so that it sees the same progress at any speed.
    m_SettlingQuery = BackgroundWork::AddSettling([this] {
        std::lock_guard lock(m_Mutex);
        // True while the worker has something to do. An empty queue without `Finish` or `Stop`
        // counts as settled, since the worker then only waits for more frames.
        return !m_WorkerDone && (m_InHand || !m_Queue.empty() || m_Finishing || m_Stopping);
    });
    m_Worker = std::thread([this] { Run(); });
}

VideoEncoder::~VideoEncoder() {
    // The query captures `this`, so it goes first. `Stop` then discards what is still queued, so a
    // video must be waited for before destruction if it is to be kept.
    BackgroundWork::RemoveSettling(m_SettlingQuery);
    Stop();
    if (m_Worker.joinable()) m_Worker.join();
}

// Frames that come after `Finish` or `Stop` are dropped silently.
void VideoEncoder::AddFrame(Image frame) {
    std::lock_guard lock(m_Mutex);
    if (m_Finishing || m_Stopping) return;
    m_Queue.emplace_back(std::move(frame));
    m_Changed.notify_all();
}

// Queues only the path. The worker reads the file when its turn comes, so it must stay in place
// until then.
void VideoEncoder::AddFrameFile(std::string path) {
    std::lock_guard lock(m_Mutex);
    if (m_Finishing || m_Stopping) return;
    m_Queue.emplace_back(std::move(path));
    m_Changed.notify_all();
}

// Frames already queued are still written before the file is completed.
void VideoEncoder::Finish() {
    std::lock_guard lock(m_Mutex);
    m_Finishing = true;
    m_Changed.notify_all();
}

// Only asks the worker to stop and does not wait. A frame in hand is still encoded, and a file
// already being completed can still succeed.
void VideoEncoder::Stop() {
    std::lock_guard lock(m_Mutex);
    if (m_WorkerDone) return;
    m_Stopping = true;
    m_Queue.clear();
    m_Changed.notify_all();
}

// Returns once the worker is done, which without an error takes a `Finish` or `Stop`; otherwise it
// blocks for good. The state changes only with the next `Poll`.
void VideoEncoder::Wait() {
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [&] { return m_WorkerDone; });
}

// 45 of 180 expected frames give 0.25. More frames than expected stay at 1, and without an
// expected count it stays 0 until success.
float VideoEncoder::Progress() const {
    if (m_State == State::Succeeded) return 1;
    if (m_Expected <= 0) return 0;
    return std::min(static_cast<float>(m_Encoded) / static_cast<float>(m_Expected), 1.0f);
}

void VideoEncoder::Poll() {
    if (m_State != State::Running) return;
    m_Encoded = m_EncodedByWorker;
    bool done = false;
    State end = State::Running;
    {
        std::lock_guard lock(m_Mutex);
        if (m_WorkerDone) {
            done = true;
            // Success is tested first: when `Stop` came too late and the file was completed, the
            // result is still `Succeeded`.
            end = m_WorkerSucceeded ? State::Succeeded : m_Stopping ? State::Stopped : State::Failed;
            m_Error = m_WorkerError;
        }
    }
    // Set before the callbacks, so that they see the final state and `Progress` returns 1 after
    // success. They run outside the lock, so they may call methods that take it.
    if (done) m_State = end;
    if (const float progress = Progress(); progress != m_ReportedProgress && (m_State != State::Stopped)) {
        m_ReportedProgress = progress;
        onProgress(progress);
    }
    if (done) onFinish(end);
}

void VideoEncoder::Run() {
    const std::string temporary = m_Settings.outputPath + std::string(kTemporarySuffix);
    std::string error;
    bool succeeded = false;
    {
        // This scope ends the writer, and so closes the file, before the rename or removal below;
        // some platforms refuse both on an open file.
        Mp4Writer writer;
        std::optional<Image> loaded;
        std::string loadedPath;
        error = writer.Open(m_Settings, temporary);
        while (error.empty()) {
            std::unique_lock lock(m_Mutex);
            m_Changed.wait(lock, [&] { return m_Stopping || m_Finishing || !m_Queue.empty(); });
            // Tested before the empty queue, because `Stop` empties it too and must not lead to a
            // completed file.
            if (m_Stopping) break;
            if (m_Queue.empty()) {
                lock.unlock();
                error = writer.Complete();
                succeeded = error.empty();
                break;
            }
            Item item = std::move(m_Queue.front());
            m_Queue.pop_front();
            // Set under the same lock as the removal, so the settling query never sees an empty
            // queue while a frame is still being worked on. The lock is then released, so adding
            // frames does not wait for the encoder.
            m_InHand = true;
            lock.unlock();

            // A file queued again right after itself (a held frame) is decoded once.
            const Image* queued = std::get_if<Image>(&item);
            if (const auto* path = std::get_if<std::string>(&item)) {
                // Only the latest file is kept: the queue a, a, b, a decodes three times.
                if (!loaded || *path != loadedPath) {
                    loaded = ReadFrameFile(*path, error);
                    loadedPath = loaded ? *path : std::string();
                }
                if (!loaded) break;
                queued = &*loaded;
            }
            const Image& frame = *queued;
            // The scaler reads by width and height, so a mismatched buffer would be read past its
            // end.
            if (frame.Empty() || frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height * 4) {
                error = "a frame has no pixels";
                break;
            }
            error = writer.Write(frame);
            if (error.empty()) ++m_EncodedByWorker;
            lock.lock();
            m_InHand = false;
            lock.unlock();
            BackgroundWork::Notify();
        }
    }
    std::error_code ignored;
    if (succeeded) {
        // Replaces an older file at the output path, which stays untouched until here.
        std::filesystem::rename(temporary, m_Settings.outputPath, ignored);
        if (ignored) {
            error = fmt::format("cannot rename to {}: {}", m_Settings.outputPath, ignored.message());
            succeeded = false;
        }
    }
    // Reached after an error, a stop or a failed rename. A stop leaves `error` empty and so logs
    // nothing.
    if (!succeeded) std::filesystem::remove(temporary, ignored);
    if (!error.empty()) Log::Error("video {}: {}", m_Settings.outputPath, error);

    // The outcome is published last and under one lock: whoever sees `m_WorkerDone` also sees the
    // matching error and result, and the file is already in its final place or gone.
    std::lock_guard lock(m_Mutex);
    m_WorkerError = error;
    m_WorkerSucceeded = succeeded;
    m_WorkerDone = true;
    m_InHand = false;
    m_Changed.notify_all();
    BackgroundWork::Notify();
}

} // namespace engine
