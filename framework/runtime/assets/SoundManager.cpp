/*
 * Plays music on one dedicated voice and sound effects on a pool of reusable voices. Clips are
 * looked up by name, first among those loaded from the resources and then in the default package.
 * An effect request is noted in a per-frame list that drops repeats, then borrows a voice, which
 * the per-frame update takes back once it is silent. Music volume is driven by a fade routine, and
 * starting a fade stops the one before it. The output device and the resources are static and are
 * read during initialisation, so they have to be set earlier.
 */
#include "framework/runtime/assets/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDevice.h"
#include "engine/motion/Tweens.h"
#include "framework/runtime/assets/ResourceManager.h"

namespace pv {

// Detaches the clip from the record and the source, and puts loop and position back for the next
// borrower. Volume and spatial blend keep their last values; PlayOn sets both on each play.
void AudioSourceInfo::Reset() {
    clip = nullptr;
    if (source) {
        source->SetClip(nullptr);
        source->SetLoop(false);
        source->SetPosition({0, 0, 0});
    }
}

// A caller's hold on one pooled voice. `m_Info` stands for the hold: once Release clears it,
// getters return false or 0 and the other calls do nothing. The pool is not owned and must outlive
// every player that is still unreleased.
class SoundPlayer : public ISoundPlayer {
public:
    SoundPlayer(SoundSource& pool, AudioSourceInfo* info, std::string name)
        : m_Pool(&pool), m_Info(info), m_Name(std::move(name)) {}

    const std::string& Name() const override { return m_Name; }
    bool IsPlaying() const override { return m_Info && m_Info->source->IsPlaying(); }
    // The blend is a float, so values within 1e-6 of zero count as 2D.
    bool Is2D() const override { return m_Info && std::abs(m_Info->source->SpatialBlend()) < 1e-6f; }
    void SetIs2D(bool is2D) override {
        if (m_Info) m_Info->source->SetSpatialBlend(is2D ? 0.0f : 1.0f);
    }
    float Volume() const override { return m_Info ? m_Info->source->Volume() : 0; }
    void SetVolume(float volume) override {
        if (m_Info) m_Info->source->SetVolume(volume);
    }
    bool Loop() const override { return m_Info && m_Info->source->Loop(); }
    void SetLoop(bool loop) override {
        if (m_Info) m_Info->source->SetLoop(loop);
    }
    void Play(const AudioClipPtr& clip) override {
        if (!clip || !m_Info) return;
        // Stopping first means a second Play cuts off the sound that this voice was playing.
        m_Info->source->Stop();
        m_Info->clip = clip;
        m_Info->source->SetClip(clip);
        m_Info->source->Play();
    }
    void Play(const std::string& soundName) override {
        // Without a manager the call does nothing; an unknown name gives a null clip, which the
        // other overload ignores.
        if (auto* manager = SoundManager::InstanceNotAutoCreate()) Play(manager->GetAudioClip(soundName));
    }
    void Stop() override {
        if (m_Info && m_Info->source->IsPlaying()) m_Info->source->Stop();
    }
    void Release() override {
        if (!m_Info) return;
        // Clearing the pointer first makes a second Release return at the check above.
        AudioSourceInfo* info = std::exchange(m_Info, nullptr);
        info->held = false;
        m_Pool->GiveBack(info);
        // Must stay last: the pool's list may hold the final reference to this player, so no
        // member may be used afterwards.
        m_Pool->RemoveSoundPlayer(this);
    }

private:
    SoundSource* m_Pool;
    AudioSourceInfo* m_Info;
    std::string m_Name;
};

void SoundSource::Init(engine::AudioDevice* device, int preInitSourceCount, int maxCount) {
    m_Device = device;
    m_MaxCount = maxCount;
    for (int i = 0; i < preInitSourceCount; ++i)
        CreateSource();
}

void SoundSource::CreateSource() {
    // A limit of zero or less means no limit. With a limit of 3, a call made while SourceCount()
    // is 3 adds nothing, which also caps the voices created by Init.
    if (!m_Device || (m_MaxCount > 0 && SourceCount() >= m_MaxCount)) return;
    auto info = std::make_unique<AudioSourceInfo>();
    info->name = fmt::format("sound_{}", SourceCount());
    info->source = std::make_unique<engine::AudioSource>(*m_Device);
    info->source->SetLoop(false);
    m_AudioSourceIdleList.push_back(std::move(info));
}

// Moves the longest-idle voice to the end of the list in use, creating one if none is idle. Null
// means no device or a full pool. Only the owning pointer moves between the lists, so the returned
// address stays the same for the voice's whole life.
AudioSourceInfo* SoundSource::TakeSource() {
    if (m_AudioSourceIdleList.empty()) CreateSource();
    if (m_AudioSourceIdleList.empty()) return nullptr;
    m_AudioSourceUsingList.push_back(std::move(m_AudioSourceIdleList.front()));
    m_AudioSourceIdleList.erase(m_AudioSourceIdleList.begin());
    return m_AudioSourceUsingList.back().get();
}

// Stops and resets a voice and makes it idle again. A voice that is not in use is ignored, so
// returning one twice has no effect. The erase shifts later entries, so callers must not be
// walking the list forwards.
void SoundSource::GiveBack(AudioSourceInfo* info) {
    auto at = std::find_if(m_AudioSourceUsingList.begin(), m_AudioSourceUsingList.end(),
                           [&](const auto& using_) { return using_.get() == info; });
    if (at == m_AudioSourceUsingList.end()) return;
    if (info->source->IsPlaying()) info->source->Stop();
    info->Reset();
    m_AudioSourceIdleList.push_back(std::move(*at));
    m_AudioSourceUsingList.erase(at);
}

// Sets volume, loop and blend on each play because a reused voice still carries earlier values. A
// blend of 0 is 2D and 1 is 3D. False means that no voice was available.
static bool PlayOn(AudioSourceInfo* info, const AudioClipPtr& clip, float volume, float blend) {
    if (!info) return false;
    info->clip = clip;
    info->source->SetClip(clip);
    info->source->SetVolume(volume);
    info->source->SetLoop(false);
    info->source->SetSpatialBlend(blend);
    info->source->Play();
    return true;
}

bool SoundSource::PlayClip2D(const AudioClipPtr& clip, float volume) {
    return PlayOn(TakeSource(), clip, volume, 0);
}

bool SoundSource::PlayClip3D(const AudioClipPtr& clip, glm::vec3 position, float volume) {
    AudioSourceInfo* info = TakeSource();
    // Placed before playback starts, so the sound does not begin at the reset position.
    if (info) info->source->SetPosition(position);
    return PlayOn(info, clip, volume, 1);
}

// Matches are collected first because GiveBack changes the list being searched. Held voices are
// skipped: their player still points at them, and an idle voice could be lent to someone else.
void SoundSource::StopClipAll(const AudioClipPtr& clip) {
    std::vector<AudioSourceInfo*> matching;
    for (const auto& info : m_AudioSourceUsingList)
        if (!info->held && info->clip == clip) matching.push_back(info.get());
    for (AudioSourceInfo* info : matching)
        GiveBack(info);
}

void SoundSource::StopClipAll(const std::string& clipName) {
    std::vector<AudioSourceInfo*> matching;
    for (const auto& info : m_AudioSourceUsingList)
        if (!info->held && info->clip && info->clip->Name() == clipName) matching.push_back(info.get());
    for (AudioSourceInfo* info : matching)
        GiveBack(info);
}

// Ends the effects only; voices held by sound players go on playing.
void SoundSource::StopAll() {
    std::vector<AudioSourceInfo*> all;
    for (const auto& info : m_AudioSourceUsingList)
        if (!info->held) all.push_back(info.get());
    for (AudioSourceInfo* info : all)
        GiveBack(info);
}

// Judges by the voices in use, not by whether the source is playing, so a held voice counts for as
// long as it carries the clip.
bool SoundSource::IsSoundPlaying(const std::string& name) const {
    return std::any_of(m_AudioSourceUsingList.begin(), m_AudioSourceUsingList.end(),
                       [&](const auto& info) { return info->clip && info->clip->Name() == name; });
}

std::shared_ptr<ISoundPlayer> SoundSource::CreateSoundPlayer(const std::string& name) {
    AudioSourceInfo* info = TakeSource();
    if (!info) return nullptr;
    // Without this mark the next OnUpdate would take the voice back, since it is still silent.
    info->held = true;
    auto player = std::make_shared<SoundPlayer>(*this, info, name);
    // The pool keeps its own reference, so the player and its voice stay taken until Release, even
    // if the caller drops the pointer.
    m_SoundPlayerList.push_back(player);
    return player;
}

// Releases the first player created under that name. Names may repeat, so others with the same
// name remain.
void SoundSource::StopAndReleaseSoundPlayer(const std::string& name) {
    if (name.empty()) return;
    auto at = std::find_if(m_SoundPlayerList.begin(), m_SoundPlayerList.end(),
                           [&](const auto& player) { return player->Name() == name; });
    if (at != m_SoundPlayerList.end()) (*at)->Release();
}

void SoundSource::RemoveSoundPlayer(ISoundPlayer* player) {
    std::erase_if(m_SoundPlayerList, [&](const auto& listed) { return listed.get() == player; });
}

// Walks backwards because GiveBack erases entries: removing index 2 shifts only those already
// visited.
void SoundSource::OnUpdate() {
    // A voice held by a sound player stays with it, silent or not, until the player gives it back.
    for (std::size_t i = m_AudioSourceUsingList.size(); i-- > 0;) {
        AudioSourceInfo* info = m_AudioSourceUsingList[i].get();
        if (!info->held && !info->source->IsPlaying()) GiveBack(info);
    }
}

void SoundManager::SetAudioDevice(std::shared_ptr<engine::AudioDevice> device) {
    s_Device = std::move(device);
}

void SoundManager::SetResources(std::shared_ptr<const engine::Resources> resources) {
    s_Resources = std::move(resources);
}

SoundManager::~SoundManager() {
    // Voices go before an output that this manager opened.
    m_SoundSource.reset();
    m_BGM.reset();
}

void SoundManager::OnInit() {
    // Copied once, so a device set later does not reach a manager that is already initialised.
    m_Device = s_Device;
    if (!m_Device) {
        m_Device = engine::AudioDevice::Open();
        // Update advances the device only when this is set, that is, when the device was opened
        // here.
        m_OwnsDevice = true;
    }
    if (!m_Device) {
        engine::Log::Error("SoundManager: no sound output");
        // The music voice and the pool stay null from here on, which is why the methods below test
        // them before use.
        return;
    }
    m_BGM = std::make_unique<engine::AudioSource>(*m_Device);
    m_BGM->SetSpatialBlend(0);
    if (!m_SoundSource) {
        m_SoundSource = std::make_unique<SoundSource>();
        // Three voices are ready from the start; with 0 as the limit the pool grows whenever all
        // are busy.
        m_SoundSource->Init(m_Device.get(), 3, 0);
    }
    LoadSounds();
}

void SoundManager::Update() {
    // The device goes first, so the pool judges its voices by their state after this frame's
    // advance.
    if (m_OwnsDevice && m_Device) m_Device->Update(engine::Time::deltaTime());
    if (m_SoundSource) m_SoundSource->OnUpdate();
}

void SoundManager::LateUpdate() {
    // Ends the frame's repeat check, so the same sound can be requested again in the next frame.
    m_SoundPlayList.clear();
}

void SoundManager::LoadSounds() {
    m_AudioClipsDic.clear();
    m_soundLockDic.clear();
    if (!s_Resources) return;
    for (const std::string& folder : SoundDefine::soundsPaths) {
        if (std::find(m_HaveLoadRes.begin(), m_HaveLoadRes.end(), folder) != m_HaveLoadRes.end()) continue;
        m_HaveLoadRes.push_back(folder);
        for (const std::string& path : s_Resources->List(folder)) {
            auto bytes = s_Resources->Load(path);
            if (!bytes) continue;
            // Clips are keyed by what follows the last slash: "ui/click" becomes "click". Without
            // a slash, npos + 1 wraps to 0 and the whole path is kept.
            const std::string name = path.substr(path.find_last_of('/') + 1);
            auto clip = engine::DecodeAudio(*bytes, name);
            if (!clip) continue;
            // The first clip of a name wins; a later one from another folder is only logged.
            if (!m_AudioClipsDic.try_emplace(name, clip).second)
                engine::Log::Warning("SoundManager.LoadSounds() : clip is Exist in m_AudioClipsDic, clip.name = {}",
                                     name);
            m_soundLockDic.try_emplace(name, false);
        }
    }
}

// Looks in the loaded clips, then in the default package under folder + name + extension. Nothing
// is put between the parts, so the folder entry must end with its own separator. A clip decoded
// from the package is stored and found directly next time; a failure is not remembered, so the
// next call tries again.
AudioClipPtr SoundManager::GetAudioClip(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto found = m_AudioClipsDic.find(name); found != m_AudioClipsDic.end()) {
        if (found->second) return found->second;
        m_AudioClipsDic.erase(found);
    }
    if (SoundDefine::soundsPaths.empty() || SoundDefine::package_soundsPaths.empty()) return nullptr;
    // Clips that ship only in the default package; the asset's bytes stay cached by the resource manager.
    auto asset = ResourceManager::Instance().LoadSync<PackageAsset>(SoundDefine::package_soundsPaths.front() + name +
                                                                        std::string(SoundDefine::kPackageClipExtension),
                                                                    GameAssetPackage::DefaultPackage);
    if (!asset) return nullptr;
    auto clip = engine::DecodeAudio(asset->bytes, name);
    if (clip) m_AudioClipsDic[name] = clip;
    return clip;
}

void SoundManager::UnloadSounds(const std::string& clipName) {
    m_AudioClipsDic.erase(clipName);
    m_soundLockDic.erase(clipName);
    std::erase(m_HaveLoadRes, clipName);
}

// Starts the clip that was chosen before or while music was off. Subscribers hear of real changes
// only, after the flag has its new value.
void SoundManager::EnableBGM() {
    if (m_IsBGMOn) return;
    m_IsBGMOn = true;
    if (m_BGM && m_BGMClip) m_BGM->Play();
    onBGMEnableChanged(true);
}

void SoundManager::DisableBGM() {
    if (!m_IsBGMOn) return;
    if (m_BGM) m_BGM->Stop();
    m_IsBGMOn = false;
    onBGMEnableChanged(false);
}

void SoundManager::EnableSound() {
    if (m_IsSoundOn) return;
    m_IsSoundOn = true;
    onSoundEnableChanged(true);
}

// Stops the running effects but not the voices held by sound players, which do not depend on this
// switch.
void SoundManager::DisableSound() {
    if (!m_IsSoundOn) return;
    if (m_SoundSource) m_SoundSource->StopAll();
    m_IsSoundOn = false;
    onSoundEnableChanged(false);
}

// Needs the music voice, which callers check. With music off the clip is still set up, so
// EnableBGM can start it later.
void SoundManager::StartBGMClip(const AudioClipPtr& clip, float volume) {
    m_BGM->Stop();
    m_BGMClip = clip;
    m_BGM->SetClip(clip);
    SetBGMVolume(volume);
    m_BGM->SetLoop(true);
    m_BGM->SetSpatialBlend(0);
    if (m_IsBGMOn) m_BGM->Play();
}

bool SoundManager::PlayBGM(const std::string& name, float volume) {
    return PlayBGM(GetAudioClip(name), volume);
}

// True means that the clip was accepted, not that it can be heard: with music off it only waits.
bool SoundManager::PlayBGM(const AudioClipPtr& clip, float volume) {
    if (!clip || !m_BGM) return false;
    StartBGMClip(clip, volume);
    return true;
}

bool SoundManager::PlayBGMFadeIn(const std::string& name, float fadeInTime, float volume,
                                 engine::Delegate<void()> onFinish) {
    return PlayBGMFadeIn(GetAudioClip(name), fadeInTime, volume, std::move(onFinish));
}

bool SoundManager::PlayBGMFadeIn(const AudioClipPtr& clip, float fadeInTime, float volume,
                                 engine::Delegate<void()> onFinish) {
    if (!clip || !m_BGM) return false;
    CheckFadeCoroutineAndStop();
    // There is no fade-out here, so music already playing is cut off when the new clip starts at
    // volume 0.
    m_CurrentBGMFadeCoroutine = StartRoutine(
        Fade(engine::Handle<SoundManager>(this), clip, 0, fadeInTime, volume, false, true, std::move(onFinish)));
    return true;
}

void SoundManager::StopBGMFadeOut(float fadeOutTime, engine::Delegate<void()> onFinish) {
    if (!m_BGM) return;
    if (!m_BGM->IsPlaying()) {
        // With nothing to fade, the callback runs at once, so a caller waiting for it is not left
        // hanging.
        onFinish();
        return;
    }
    CheckFadeCoroutineAndStop();
    m_CurrentBGMFadeCoroutine = StartRoutine(
        Fade(engine::Handle<SoundManager>(this), nullptr, fadeOutTime, 0, 0, true, false, std::move(onFinish)));
}

void SoundManager::CrossFadeBGM(const std::string& name, float fadeOutTime, float fadeInTime, float volume) {
    CrossFadeBGM(GetAudioClip(name), fadeOutTime, fadeInTime, volume);
}

void SoundManager::CrossFadeBGM(const AudioClipPtr& clip, float fadeOutTime, float fadeInTime, float volume) {
    // The clip that is already playing is left alone instead of being restarted.
    if (!clip || !m_BGM || IsBGMPlayingWith(clip)) return;
    CheckFadeCoroutineAndStop();
    // With no music playing, the fade-out is skipped and the new clip fades in directly.
    const bool playing = m_BGM->IsPlaying();
    m_CurrentBGMFadeCoroutine = StartRoutine(
        Fade(engine::Handle<SoundManager>(this), clip, fadeOutTime, fadeInTime, volume, playing, true, {}));
}

// Fades the current music out, then the new clip in; progress grows by the frame's game time over the fade time.
engine::Routine SoundManager::Fade(engine::Handle<SoundManager> self, AudioClipPtr clip, float fadeOutTime,
                                   float fadeInTime, float volume, bool fadeOut, bool fadeIn,
                                   engine::Delegate<void()> onFinish) {
    if (fadeOut) {
        // The start volume is read once because the loop overwrites `m_BGMVolume`. From 0.8, with
        // a fade time of 1 and frames of 0.25, the volumes are 0.6, 0.4, 0.2 and 0.
        const float start = self->m_BGMVolume;
        for (float progress = 0; progress < 1;) {
            // The lower bound avoids a division by zero: with a fade time of 0, a frame of 0.016
            // gives a progress of 160, clamped to 1, and the fade is over in one step.
            progress += engine::Time::deltaTime() / std::max(fadeOutTime, 0.0001f);
            if (!self) co_return;
            self->SetBGMVolume(start * (1 - std::clamp(progress, 0.0f, 1.0f)));
            co_await engine::NextFrame();
        }
        if (!self) co_return;
        self->m_BGM->Stop();
    }
    if (fadeIn) {
        // Starts silent; the first step of the loop sets a volume before the routine yields.
        self->StartBGMClip(clip, 0);
        for (float progress = 0;;) {
            progress += engine::Time::deltaTime() / std::max(fadeInTime, 0.0001f);
            self->SetBGMVolume(std::clamp(progress, 0.0f, 1.0f) * volume);
            // Checked after the volume is set, so the fade ends at exactly the requested volume.
            if (progress >= 1) break;
            co_await engine::NextFrame();
            // The manager can be destroyed during any wait, so the handle is tested again before
            // each further use.
            if (!self) co_return;
        }
        co_await engine::NextFrame();
    }
    if (!self) co_return;
    // Cleared before the callback, so a new fade started from `onFinish` keeps its own routine
    // handle.
    self->m_CurrentBGMFadeCoroutine = {};
    onFinish();
}

// Keeping the clip lets GoAheadBGM or EnableBGM play it again; clearing it leaves them nothing to
// start.
void SoundManager::StopBGM(bool clearCurrentClip) {
    if (!m_BGM) return;
    if (m_BGM->IsPlaying()) m_BGM->Stop();
    if (clearCurrentClip) {
        m_BGMClip = nullptr;
        m_BGM->SetClip(nullptr);
    }
}

void SoundManager::GoAheadBGM() {
    if (m_IsBGMOn && m_BGM && m_BGMClip) m_BGM->Play();
}

void SoundManager::SetBGMVolume(float volume) {
    // Remembered even without a music voice; a fade-out also takes its starting volume from here.
    m_BGMVolume = volume;
    if (m_BGM) m_BGM->SetVolume(volume);
}

// Changes the volume in one step after `time` has passed, not gradually: the tween only carries a
// delayed callback. It has the manager as its target. Null without a music voice.
engine::Tween* SoundManager::SetFadeBGMVolume(float volume, float time) {
    if (!m_BGM) return nullptr;
    engine::Tween& tween =
        engine::Tweens::DelayedCall(time, engine::TweenCallback::Bind(this, [this, volume] { SetBGMVolume(volume); }));
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    return &tween;
}

float SoundManager::BGMVolume() const {
    return m_BGMVolume;
}

// Called before each new fade, so that two routines never write the volume in turn. A fade stopped
// here does not reach its `onFinish`.
void SoundManager::CheckFadeCoroutineAndStop() {
    m_CurrentBGMFadeCoroutine.Stop();
    m_CurrentBGMFadeCoroutine = {};
}

bool SoundManager::IsBGMPlaying() const {
    return m_BGM && m_BGM->IsPlaying();
}

// Compares clip objects, so the same sound decoded twice counts as two clips; the overload below
// compares names.
bool SoundManager::IsBGMPlayingWith(const AudioClipPtr& clip) const {
    return clip && IsBGMPlaying() && m_BGMClip == clip;
}

bool SoundManager::IsBGMPlayingWith(const std::string& name) const {
    return IsBGMPlaying() && m_BGMClip && m_BGMClip->Name() == name;
}

// Accepts one request per clip or non-empty name until LateUpdate clears the list. If "click" is
// asked for twice in a frame, the second call returns true but takes no second voice. False means
// there is no clip.
bool SoundManager::Request(SoundPlayInfo info) {
    if (!info.clip) return false;
    const bool already = std::any_of(m_SoundPlayList.begin(), m_SoundPlayList.end(), [&](const SoundPlayInfo& queued) {
        return queued.clip == info.clip || (!info.soundName.empty() && queued.soundName == info.soundName);
    });
    if (already) return true;
    m_SoundPlayList.push_back(info);
    if (m_PlayMode == PlayMode::Immediate) StartEffect(info);
    return true;
}

void SoundManager::StartEffect(const SoundPlayInfo& info) {
    // The switch is tested only here, so a request made while sound is off still returns true.
    if (!m_IsSoundOn || !m_SoundSource) return;
    if (info.is3D)
        m_SoundSource->PlayClip3D(info.clip, info.position, info.volume);
    else
        m_SoundSource->PlayClip2D(info.clip, info.volume);
}

bool SoundManager::PlaySound2D(const std::string& name, float volume) {
    return Request({name, GetAudioClip(name), false, {}, volume});
}

bool SoundManager::PlaySound2D(const AudioClipPtr& clip, float volume) {
    // Takes the name from the clip, so a request by that name in the same frame counts as a
    // repeat.
    return Request({clip ? clip->Name() : std::string(), clip, false, {}, volume});
}

bool SoundManager::PlaySound3D(const std::string& name, glm::vec3 position, float volume) {
    return Request({name, GetAudioClip(name), true, position, volume});
}

// The clip is looked up when the delay ends, so a missing name goes unnoticed until then.
void SoundManager::PlaySound2DDelay(const std::string& name, float delayTime, float volume) {
    StartRoutine(Delayed(engine::Handle<SoundManager>(this), name, delayTime, volume, false));
}

// Drops repeats of a name until the interval has passed, counted from the accepted call and not
// from the sound's end. With an interval of 0.5, calls at 0, 0.2 and 0.6 seconds play the first
// and the third.
void SoundManager::PlaySound2DByLock(const std::string& name, float intervalTime, float volume) {
    if (auto lock = m_soundLockDic.find(name); lock != m_soundLockDic.end() && lock->second) return;
    m_soundLockDic[name] = true;
    PlaySound2D(name, volume);
    StartRoutine(Delayed(engine::Handle<SoundManager>(this), name, intervalTime, volume, true));
}

// Serves both delayed calls: after the wait it either lifts the lock or plays the sound. The name
// is taken by value because the caller's string may be gone by then.
engine::Routine SoundManager::Delayed(engine::Handle<SoundManager> self, std::string name, float delay, float volume,
                                      bool unlockAfter) {
    co_await engine::Seconds(delay);
    if (!self) co_return;
    if (unlockAfter)
        self->m_soundLockDic[name] = false;
    else
        self->PlaySound2D(name, volume);
}

bool SoundManager::IsSoundPlaying(const std::string& name) const {
    return m_SoundSource && m_SoundSource->IsSoundPlaying(name);
}

// Stops every effect playing this clip, but no voice held by a sound player.
void SoundManager::StopSound(const std::string& name) {
    if (m_SoundSource) m_SoundSource->StopClipAll(name);
}

void SoundManager::StopSound(const AudioClipPtr& clip) {
    if (m_SoundSource) m_SoundSource->StopClipAll(clip);
}

void SoundManager::StopAllSound() {
    if (m_SoundSource) m_SoundSource->StopAll();
}

// Null without a sound output. The voice stays reserved until the player is released, directly or
// by name through the method below.
std::shared_ptr<ISoundPlayer> SoundManager::CreateSoundPlayer(const std::string& name) {
    return m_SoundSource ? m_SoundSource->CreateSoundPlayer(name) : nullptr;
}

void SoundManager::StopAndReleaseSoundPlayer(const std::string& name) {
    if (m_SoundSource) m_SoundSource->StopAndReleaseSoundPlayer(name);
}

} // namespace pv
