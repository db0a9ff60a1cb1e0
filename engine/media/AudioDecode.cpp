/*
 * Turns an encoded sound in memory into a clip of interleaved 16-bit samples. DecodeAudio opens
 * the bytes, checks the format, then pulls decoded frames one at a time and converts each sample
 * through SampleAt, whatever layout the decoder delivers. Each refusal goes through Fail, which
 * logs the reason, copies it to the caller and gives the null result.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/MediaInput.h"

namespace engine {
namespace {

constexpr int kMaxSampleRate = 384000;

std::shared_ptr<AudioClip> Fail(std::string_view name, std::string_view reason, std::string* error) {
    std::string text = fmt::format("sound {}: {}", name, reason);
    Log::Error("{}", text);
    if (error) *error = std::move(text);
    return nullptr;
}

std::int16_t ToShort(double value) {
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// One sample of channel `channel`, frame `index`, of any of FFmpeg's sample layouts.
std::int16_t SampleAt(const AVFrame& frame, AVSampleFormat format, int channels, int channel, int index) {
    const bool planar = av_sample_fmt_is_planar(format);
    const int plane = planar ? channel : 0;
    // Planar data has one array per channel, packed data a single interleaved one. For stereo,
    // frame 3 of channel 1 is element 3 of plane 1 when planar, and element 3 * 2 + 1 = 7 of plane
    // 0 when packed.
    const int at = planar ? index : index * channels + channel;
    const std::uint8_t* data = frame.extended_data[plane];
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit sound is silent at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        return static_cast<std::int16_t>((static_cast<int>(data[at]) - 128) << 8);
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const std::int16_t*>(data)[at];
    case AV_SAMPLE_FMT_S32:
        // Wider integers keep their top 16 bits.
        return static_cast<std::int16_t>(reinterpret_cast<const std::int32_t*>(data)[at] >> 16);
    case AV_SAMPLE_FMT_S64:
        return static_cast<std::int16_t>(reinterpret_cast<const std::int64_t*>(data)[at] >> 48);
    case AV_SAMPLE_FMT_FLT:
        return ToShort(reinterpret_cast<const float*>(data)[at]);
    case AV_SAMPLE_FMT_DBL:
        return ToShort(reinterpret_cast<const double*>(data)[at]);
    default:
        return 0;
    }
}

} // namespace

std::shared_ptr<AudioClip> DecodeAudio(ByteSpan bytes, std::string_view name, std::string* error) {
    media::MediaInput input;
    if (std::string reason = input.OpenMemory(bytes, AVMEDIA_TYPE_AUDIO); !reason.empty())
        return Fail(name, reason, error);
    AVCodecContext* decoder = input.Decoder();
    const int rate = decoder->sample_rate;
    const int sourceChannels = decoder->ch_layout.nb_channels;
    if (rate <= 0 || rate > kMaxSampleRate || sourceChannels <= 0)
        return Fail(name, fmt::format("unusable format ({} Hz, {} channels)", rate, sourceChannels), error);
    const int channels = std::min(sourceChannels, 2);
    // The limit counts frames, not samples: at 44100 Hz it is 900 * 44100 = 39690000 for mono and
    // stereo alike.
    const auto maxFrames = static_cast<std::size_t>(AudioClip::kMaxSeconds * rate);

    std::vector<std::int16_t> samples;
    AVFrame* frame = av_frame_alloc();
    bool tooLong = false;
    while (input.NextFrame(frame)) {
        const auto format = static_cast<AVSampleFormat>(frame->format);
        const int frameChannels = frame->ch_layout.nb_channels;
        // The channel count may change within a stream. A frame with fewer channels than the clip
        // is left out, as SampleAt would read past its data; one with more still gives its first
        // channels.
        if (frameChannels < channels) continue;
        // Tested before the frame is added, so the samples never grow past the limit.
        if (samples.size() / channels + static_cast<std::size_t>(frame->nb_samples) > maxFrames) {
            tooLong = true;
            break;
        }
        for (int index = 0; index < frame->nb_samples; ++index)
            for (int channel = 0; channel < channels; ++channel)
                samples.push_back(SampleAt(*frame, format, frameChannels, channel, index));
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    if (tooLong) return Fail(name, fmt::format("longer than {} seconds", AudioClip::kMaxSeconds), error);
    // A failure after some sound was decoded keeps that part as the clip.
    if (input.Failed() && samples.empty()) return Fail(name, "cannot be decoded", error);
    if (samples.empty()) return Fail(name, "holds no sound", error);
    return std::make_shared<AudioClip>(std::string(name), channels, rate, std::move(samples));
}

} // namespace engine
