#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace engine {
class Tween;
class AudioClip;
class AudioDevice;
class AudioSource;
class Resources;
} // namespace engine

namespace pv {

struct SoundDefine {
    /// Built-in resources folders whose clips are loaded at start-up.
    static inline std::vector<std::string> soundsPaths = {"Sound"};
    static inline std::vector<std::string> package_soundsPaths = {"Assets/BundleRes/Sound/"};
    /// Clips of the package are named with this ending, whatever codec they hold.
    static constexpr std::string_view kPackageClipExtension = ".ogg";
};

using AudioClipPtr = std::shared_ptr<engine::AudioClip>;

/// One pooled voice and the clip last given to it.
struct AudioSourceInfo {
    AudioClipPtr clip;
    std::unique_ptr<engine::AudioSource> source;
    std::string name;
    /// Handed out to a sound player: the pool leaves it alone until the player gives it back.
    bool held = false;
    void Reset();
};

class SoundSource;

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual const std::string& Name() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool Is2D() const = 0;
    virtual void SetIs2D(bool is2D) = 0;
    virtual float Volume() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual bool Loop() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual void Play(const AudioClipPtr& clip) = 0;
    virtual void Play(const std::string& soundName) = 0;
    virtual void Stop() = 0;
    virtual void Release() = 0;
};

/// The growing pool of effect voices. A voice returns to the free list within a frame of ending, unless a sound
/// player holds it. Main thread only.
class SoundSource {
public:
    void Init(engine::AudioDevice* device, int preInitSourceCount, int maxCount);
    bool PlayClip2D(const AudioClipPtr& clip, float volume);
    bool PlayClip3D(const AudioClipPtr& clip, glm::vec3 position, float volume);
    void StopClipAll(const AudioClipPtr& clip);
    void StopClipAll(const std::string& clipName);
    void StopAll();
    bool IsPlaying() const { return !m_AudioSourceUsingList.empty(); }
    bool IsSoundPlaying(const std::string& name) const;
    std::shared_ptr<ISoundPlayer> CreateSoundPlayer(const std::string& name);
    void StopAndReleaseSoundPlayer(const std::string& name);
    void RemoveSoundPlayer(ISoundPlayer* player);
    void OnUpdate();
    int UsingCount() const { return static_cast<int>(m_AudioSourceUsingList.size()); }
    int SourceCount() const { return static_cast<int>(m_AudioSourceIdleList.size() + m_AudioSourceUsingList.size()); }

private:
    friend class SoundPlayer;
    void CreateSource();
    AudioSourceInfo* TakeSource();
    void GiveBack(AudioSourceInfo* info);

    engine::AudioDevice* m_Device = nullptr;
    int m_MaxCount = 0;
    std::vector<std::unique_ptr<AudioSourceInfo>> m_AudioSourceIdleList;
    std::vector<std::unique_ptr<AudioSourceInfo>> m_AudioSourceUsingList;
    std::vector<std::shared_ptr<ISoundPlayer>> m_SoundPlayerList;
};

/// Music (one looping track with fades) and sound effects (pooled voices), each with its switch. Clips are found by
/// name among the built-in "Sound" folder. Fades and delays count game time. Main thread only.
class SoundManager : public ComponentSingleton<SoundManager> {
public:
    enum class PlayMode { Immediate = 0, Update = 1, PostUpdate = 2 };

    /// The output and the built-in resources, set at start-up. Without an output the manager opens its own and
    /// advances it each frame.
    static void SetAudioDevice(std::shared_ptr<engine::AudioDevice> device);
    static void SetResources(std::shared_ptr<const engine::Resources> resources);
    ~SoundManager() override;

    void EnableBGM();
    void DisableBGM();
    void EnableSound();
    void DisableSound();
    bool IsBGMOn() const { return m_IsBGMOn; }
    bool IsSoundOn() const { return m_IsSoundOn; }
    engine::DelegateList<void(bool)> onBGMEnableChanged;
    engine::DelegateList<void(bool)> onSoundEnableChanged;

    bool PlayBGM(const std::string& name, float volume = 1);
    bool PlayBGM(const AudioClipPtr& clip, float volume = 1);
    bool PlayBGMFadeIn(const std::string& name, float fadeInTime, float volume = 1,
                       engine::Delegate<void()> onFinish = {});
    bool PlayBGMFadeIn(const AudioClipPtr& clip, float fadeInTime, float volume = 1,
                       engine::Delegate<void()> onFinish = {});
    void StopBGM(bool clearCurrentClip = false);
    void StopBGMFadeOut(float fadeOutTime, engine::Delegate<void()> onFinish = {});
    void CrossFadeBGM(const std::string& name, float fadeOutTime, float fadeInTime, float volume = 1);
    void CrossFadeBGM(const AudioClipPtr& clip, float fadeOutTime, float fadeInTime, float volume = 1);
    void GoAheadBGM();
    void SetBGMVolume(float volume);
    /// Sets the music volume once `time` seconds of game time have passed; the tween can be killed before. None
    /// without a music source.
    engine::Tween* SetFadeBGMVolume(float volume, float time);
    void CheckFadeCoroutineAndStop();
    bool IsBGMPlaying() const;
    bool IsBGMPlayingWith(const AudioClipPtr& clip) const;
    bool IsBGMPlayingWith(const std::string& name) const;
    float BGMVolume() const;

    /// True when requested (also while effects are off, and when the same sound was requested this frame already).
    bool PlaySound2D(const std::string& name, float volume = 1);
    bool PlaySound2D(const AudioClipPtr& clip, float volume = 1);
    bool PlaySound3D(const std::string& name, glm::vec3 position, float volume = 1);
    void PlaySound2DDelay(const std::string& name, float delayTime, float volume = 1);
    void PlaySound2DByLock(const std::string& name, float intervalTime, float volume = 1);
    bool IsSoundPlaying(const std::string& name) const;
    void StopSound(const std::string& name);
    void StopSound(const AudioClipPtr& clip);
    void StopAllSound();

    std::shared_ptr<ISoundPlayer> CreateSoundPlayer(const std::string& name = {});
    void StopAndReleaseSoundPlayer(const std::string& name);

    AudioClipPtr GetAudioClip(const std::string& name);
    void LoadSounds();
    void UnloadSounds(const std::string& clipName);
    const std::vector<std::string>& HaveLoadRes() const { return m_HaveLoadRes; }
    SoundSource* Pool() { return m_SoundSource.get(); }

protected:
    void OnInit() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct SoundPlayInfo {
        std::string soundName;
        AudioClipPtr clip;
        bool is3D = false;
        glm::vec3 position{};
        float volume = 1;
    };
    bool Request(SoundPlayInfo info);
    void StartEffect(const SoundPlayInfo& info);
    static engine::Routine Fade(engine::Handle<SoundManager> self, AudioClipPtr clip, float fadeOutTime,
                                float fadeInTime, float volume, bool fadeOut, bool fadeIn,
                                engine::Delegate<void()> onFinish);
    static engine::Routine Delayed(engine::Handle<SoundManager> self, std::string name, float delay, float volume,
                                   bool unlockAfter);
    void StartBGMClip(const AudioClipPtr& clip, float volume);

    static inline std::shared_ptr<engine::AudioDevice> s_Device;
    static inline std::shared_ptr<const engine::Resources> s_Resources;

    std::shared_ptr<engine::AudioDevice> m_Device;
    bool m_OwnsDevice = false;
    std::map<std::string, AudioClipPtr> m_AudioClipsDic;
    std::map<std::string, bool> m_soundLockDic;
    std::unique_ptr<engine::AudioSource> m_BGM;
    AudioClipPtr m_BGMClip;
    float m_BGMVolume = 1;
    std::unique_ptr<SoundSource> m_SoundSource;
    std::vector<SoundPlayInfo> m_SoundPlayList;
    PlayMode m_PlayMode = PlayMode::Immediate;
    bool m_IsBGMOn = true;
    bool m_IsSoundOn = true;
    engine::RoutineHandle m_CurrentBGMFadeCoroutine;
    std::vector<std::string> m_HaveLoadRes;
};

} // namespace pv
