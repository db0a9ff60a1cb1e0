#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"

namespace engine {

/// Decoded sound: 16-bit samples, interleaved, one or two channels. Shared by the sources that play it.
class AudioClip {
public:
    /// Longest sound decoded; a longer file is refused before its samples are kept.
    static constexpr double kMaxSeconds = 15.0 * 60.0;

    AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }
    const std::vector<std::int16_t>& Samples() const { return m_Samples; }
    std::size_t FrameCount() const { return m_Samples.size() / static_cast<std::size_t>(m_Channels); }
    /// Seconds.
    double Length() const { return static_cast<double>(FrameCount()) / m_SampleRate; }

private:
    friend class AudioDevice;
    friend class AudioSource;

    std::string m_Name;
    int m_Channels;
    int m_SampleRate;
    std::vector<std::int16_t> m_Samples;
    // The device's copy of the samples, made on first play; 0 before.
    unsigned m_Buffer = 0;
    unsigned m_BufferDevice = 0;
};

/// Decodes a sound file (OGG, WAV, MP3 and what else the media libraries read) from memory. More than two channels
/// keep the first two. `name` becomes the clip's name (the sound service finds clips by it). None for a broken, empty
/// or overlong file; the error names `name`, is logged and is also stored in `error` when given.
std::shared_ptr<AudioClip> DecodeAudio(ByteSpan bytes, std::string_view name, std::string* error = nullptr);

} // namespace engine
