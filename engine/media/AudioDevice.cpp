/*
 * Plays clips through OpenAL, on a real output or, without one, by mixing into memory as game time
 * passes. A source given a clip has the device upload the samples once, and sources that share the
 * clip share that buffer. The open device is also held in a global, because clips have no pointer
 * to it yet must free their buffers. Sources and clips may outlive the device: its destructor
 * frees their OpenAL objects and detaches the sources, whose methods then only keep settings.
 * Update must be called each frame for memory output to advance.
 */
#include "engine/media/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kLoopbackRate = 44100;
constexpr int kRenderChunkFrames = 4096;
constexpr std::string_view kSilentOutputName = "No Output";

AudioDevice* g_Current = nullptr;
// Starts at 1, so the 0 in a clip that was never uploaded matches no device.
unsigned g_NextId = 1;

} // namespace

// ---- AudioClip

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : m_Name(std::move(name)), m_Channels(std::clamp(channels, 1, 2)), m_SampleRate(std::max(sampleRate, 1)),
      m_Samples(std::move(samples)) {}

AudioClip::~AudioClip() {
    // Buffer names mean something only to the device that made them; under a later device the same
    // number could be another clip's buffer.
    if (m_Buffer && g_Current && g_Current->m_Id == m_BufferDevice) alDeleteBuffers(1, &m_Buffer);
}

// ---- AudioDevice

std::unique_ptr<AudioDevice> AudioDevice::Open(Output output) {
    // One device at a time, since OpenAL calls act on whichever context is current.
    if (g_Current) {
        Log::Error("AudioDevice: a device is already open");
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice);
    ALCdevice* handle = nullptr;
    if (output == Output::Automatic) handle = alcOpenDevice(nullptr);
    // The library's silent output plays in wall-clock time; memory output keeps sounds on game time instead.
    const char* outputName = handle ? alcGetString(handle, ALC_ALL_DEVICES_SPECIFIER) : nullptr;
    if (outputName && std::string_view(outputName) == kSilentOutputName) {
        alcCloseDevice(handle);
        handle = nullptr;
    }
    ALCcontext* context = nullptr;
    if (handle) {
        context = alcCreateContext(handle, nullptr);
        ALCint rate = 0;
        alcGetIntegerv(handle, ALC_FREQUENCY, 1, &rate);
        // The output chooses its own mixing rate; the default stays when it reports none.
        if (rate > 0) device->m_SampleRate = rate;
    } else {
        if (output == Output::Automatic) Log::Warning("AudioDevice: no sound output, mixing into memory");
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Error("AudioDevice: the memory output is not available");
            return nullptr;
        }
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        handle = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!handle) {
            Log::Error("AudioDevice: cannot open the memory output");
            return nullptr;
        }
        // Pairs of name and value, ended by 0. Stereo 16-bit must agree with m_Scratch, which
        // holds two shorts per frame.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     kLoopbackRate,
                                     0};
        context = alcCreateContext(handle, attributes);
        device->m_Loopback = true;
        device->m_SampleRate = kLoopbackRate;
        device->m_Render = reinterpret_cast<void*>(alcGetProcAddress(handle, "alcRenderSamplesSOFT"));
        device->m_Scratch.resize(static_cast<std::size_t>(kRenderChunkFrames) * 2);
    }
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Error("AudioDevice: cannot create a mixing context");
        // The context can exist and still fail to become current, so it is destroyed before its
        // device is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(handle);
        return nullptr;
    }
    device->m_Device = handle;
    device->m_Context = context;
    device->m_Id = g_NextId++;
    g_Current = device.get();
    return device;
}

// The order matters: sources go first because OpenAL refuses to delete a buffer that a source
// still uses, then the buffers while the context is current, then the context and the device.
AudioDevice::~AudioDevice() {
    for (AudioSource* source : m_Sources) {
        alDeleteSources(1, &source->m_Source);
        source->m_Source = 0;
        source->m_Device = nullptr;
    }
    for (auto& weak : m_Clips)
        if (auto clip = weak.lock(); clip && clip->m_BufferDevice == m_Id) {
            alDeleteBuffers(1, &clip->m_Buffer);
            clip->m_Buffer = 0;
        }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_Context));
    alcCloseDevice(static_cast<ALCdevice*>(m_Device));
    g_Current = nullptr;
}

void AudioDevice::Update(float deltaSeconds) {
    // A real output advances by itself, so only memory output has work here.
    if (!m_Loopback || !m_Render || deltaSeconds <= 0) return;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(m_Render);
    // The fraction of a frame is carried over. A step of 1/64 second at 44100 Hz is 689.0625
    // frames: 689 are mixed and 0.0625 stays, so after 16 steps one extra frame is mixed and sound
    // keeps pace with game time.
    m_PendingFrames += static_cast<double>(deltaSeconds) * m_SampleRate;
    int peak = 0;
    while (m_PendingFrames >= 1) {
        // A long step is mixed in pieces that fit m_Scratch: 10000 frames go as 4096, 4096 and
        // 1808.
        const int frames = static_cast<int>(std::min<double>(m_PendingFrames, kRenderChunkFrames));
        render(static_cast<ALCdevice*>(m_Device), m_Scratch.data(), frames);
        for (int i = 0; i < frames * 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(m_Scratch[i])));
        m_PendingFrames -= frames;
    }
    // The loudest sample of this step on either channel, near 1 at full scale; 0 when the step was
    // too short for a whole frame.
    m_LastPeak = static_cast<float>(peak) / 32767.0f;
}

unsigned AudioDevice::Upload(const std::shared_ptr<AudioClip>& shared) {
    AudioClip& clip = *shared;
    // A buffer from an earlier device fails the id test and the samples are uploaded again.
    if (clip.m_Buffer && clip.m_BufferDevice == m_Id) return clip.m_Buffer;
    unsigned buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.m_Samples.data(),
                 static_cast<ALsizei>(clip.m_Samples.size() * sizeof(std::int16_t)), clip.SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("AudioDevice: cannot upload the sound {}", clip.Name());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    clip.m_Buffer = buffer;
    clip.m_BufferDevice = m_Id;
    // The list holds weak pointers, so the device keeps no clip alive; dropping the dead ones here
    // stops it from growing with every clip ever played.
    std::erase_if(m_Clips, [](const auto& weak) { return weak.expired(); });
    m_Clips.push_back(shared);
    return buffer;
}

void AudioDevice::Forget(AudioSource& source) {
    std::erase(m_Sources, &source);
}

// ---- AudioSource

AudioSource::AudioSource(AudioDevice& device) : m_Device(&device) {
    alGenSources(1, &m_Source);
    device.m_Sources.push_back(this);
    SetSpatialBlend(0);
}

AudioSource::~AudioSource() {
    // Without a device the OpenAL source was already deleted by the device's destructor.
    if (!m_Device) return;
    // Deleted before the m_Clip member lets go of its clip, because a buffer still attached to a
    // source cannot be deleted.
    alDeleteSources(1, &m_Source);
    m_Device->Forget(*this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // OpenAL rejects a new buffer on a source that is playing or paused.
    Stop();
    m_Clip = std::move(clip);
    if (!m_Device) return;
    unsigned buffer = 0;
    if (m_Clip) buffer = m_Device->Upload(m_Clip);
    // Buffer 0, for no clip or a failed upload, leaves the source empty, and Play then does
    // nothing.
    alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(buffer));
}

void AudioSource::Play() {
    if (m_Device && m_Clip && m_Clip->m_Buffer) alSourcePlay(m_Source);
}

void AudioSource::Pause() {
    if (m_Device) alSourcePause(m_Source);
}

void AudioSource::Stop() {
    if (m_Device) alSourceStop(m_Source);
}

bool AudioSource::IsPlaying() const {
    if (!m_Device) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioSource::Time() const {
    if (!m_Device) return 0;
    float seconds = 0;
    alGetSourcef(m_Source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::SetVolume(float volume) {
    // OpenAL rejects a negative gain, so it becomes silence.
    m_Volume = std::max(volume, 0.0f);
    if (m_Device) alSourcef(m_Source, AL_GAIN, m_Volume);
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (m_Device) alSourcei(m_Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetSpatialBlend(float blend) {
    // The blend is a switch, not a mix: 0.4 is stored as 0 and 0.5 as 1.
    m_SpatialBlend = blend >= 0.5f ? 1.0f : 0.0f;
    if (!m_Device) return;
    // A plain source sits on the listener, so it is heard the same wherever the listener is.
    const bool placed = m_SpatialBlend > 0;
    alSourcei(m_Source, AL_SOURCE_RELATIVE, placed ? AL_FALSE : AL_TRUE);
    const glm::vec3 at = placed ? m_Position : glm::vec3(0);
    alSource3f(m_Source, AL_POSITION, at.x, at.y, at.z);
}

void AudioSource::SetPosition(glm::vec3 position) {
    m_Position = position;
    // Applies the position again through the blend, so a plain source only remembers it until it
    // becomes spatial.
    SetSpatialBlend(m_SpatialBlend);
}

} // namespace engine
