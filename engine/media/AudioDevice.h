#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/media/AudioClip.h"

namespace engine {

class AudioSource;

/// The one sound output of the process. Main thread only. Without a sound card (or when asked) it renders into memory
/// instead, driven by `Update`, so that play state, timing, looping and volume behave exactly as with a card.
class AudioDevice {
public:
    enum class Output {
        /// The system's default output, or memory when there is none (or only a silent one).
        Automatic,
        /// Always memory: playback advances only with `Update`, at the pace of game time.
        Loopback,
    };

    /// None only when not even the memory output can be made.
    static std::unique_ptr<AudioDevice> Open(Output output = Output::Automatic);
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    /// Sources still alive go silent and stay harmless.
    ~AudioDevice();

    bool IsLoopback() const { return m_Loopback; }
    int SampleRate() const { return m_SampleRate; }

    /// Once a frame with the frame's game time in seconds. With memory output this is what moves playback forward.
    void Update(float deltaSeconds);
    /// Loudest sample of the mixed output during the last `Update`, 0 to 1 (memory output only; 0 otherwise).
    float LastPeak() const { return m_LastPeak; }

private:
    friend class AudioSource;
    friend class AudioClip;
    AudioDevice() = default;

    unsigned Upload(const std::shared_ptr<AudioClip>& clip);
    void Forget(AudioSource& source);

    void* m_Device = nullptr;
    void* m_Context = nullptr;
    void* m_Render = nullptr;
    bool m_Loopback = false;
    int m_SampleRate = 44100;
    unsigned m_Id = 0;
    double m_PendingFrames = 0;
    float m_LastPeak = 0;
    std::vector<std::int16_t> m_Scratch;
    std::vector<AudioSource*> m_Sources;
    std::vector<std::weak_ptr<AudioClip>> m_Clips;
};

/// One voice playing a clip. Main thread only. Must not outlive its device's process-wide use; when the device closes
/// first, every call does nothing and `IsPlaying` is false.
class AudioSource {
public:
    explicit AudioSource(AudioDevice& device);
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource();

    /// Stops the source and sets the clip played next; null clears it.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }

    /// From the start (or from where `Pause` left it). Nothing without a clip.
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const;
    /// Seconds into the clip.
    float Time() const;

    /// 0 to 1 and beyond; the mix is clipped.
    void SetVolume(float volume);
    float Volume() const { return m_Volume; }
    void SetLoop(bool loop);
    bool Loop() const { return m_Loop; }
    /// 0: plain (heard the same wherever the listener is); 1: placed at `SetPosition`. Other values round.
    void SetSpatialBlend(float blend);
    float SpatialBlend() const { return m_SpatialBlend; }
    void SetPosition(glm::vec3 position);

private:
    friend class AudioDevice;

    AudioDevice* m_Device;
    unsigned m_Source = 0;
    std::shared_ptr<AudioClip> m_Clip;
    float m_Volume = 1;
    bool m_Loop = false;
    float m_SpatialBlend = 0;
    glm::vec3 m_Position{0};
};

} // namespace engine
