/*
 * Plays clips of the skeleton animation on the same object, keeping a current clip name, a loop
 * flag and one completion callback. Awake looks the animation up once, copies its clip and skin
 * names and subscribes to its state; a Play that comes earlier is noted and carried out then.
 * Names and indexes are checked against the copied lists before use. Pausing works through the
 * animation's timeScale, which Play does not touch, so starting a clip does not resume a paused
 * player. Finished clips and skeleton events come back through OnComplete and OnEvent.
 */
#include "framework/ui/widgets/CSkeletonPlayer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/motion/AnimationState.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, CSkeletonPlayer);

void CSkeletonPlayer::Describe(engine::Fields& fields) {
    fields("Loop", Loop);
}

void CSkeletonPlayer::Awake() {
    InitIfNeed();
    if (_haveInit && _doPlayWhenInited) Play(_doPlayWhenInited_record_reset);
}

void CSkeletonPlayer::InitIfNeed() {
    // There is one attempt only. If it fails, _haveInit stays false and later Play calls are
    // merely noted.
    if (m_Tried) return;
    m_Tried = true;
    _haveInit = Initialise();
}

bool CSkeletonPlayer::Initialise() {
    bool success = true;
    auto* animation = gameObject().GetComponent<engine::SkeletonAnimation>();
    m_sceneAnimPlayer = animation;
    // An object without a skeleton animation counts as initialised; the methods then find an empty
    // handle and do nothing.
    if (!animation) return success;
    // Its data may not be read yet when this wakes first.
    if (!animation->HasData() && !animation->dataName.empty() && engine::SkeletonAnimation::Loader)
        animation->SetData(engine::SkeletonAnimation::Loader(animation->dataName));
    if (const auto& data = animation->Data()) {
        for (const auto& clip : data->animations)
            _aniNameList.push_back(clip.name);
        for (const auto& skin : data->skins)
            _skinNameList.push_back(skin.name);
    }
    // Without a clip there is no name to make current, so initialisation fails before anything is
    // subscribed.
    if (_aniNameList.empty()) {
        engine::Log::Warning("The animation file holds no animation: {}", gameObject().name());
        return false;
    }
    _curAniName = _aniNameList.front();
    // InitIfNeed lets this run a single time, which keeps the handlers from being added, and
    // called, twice.
    if (engine::AnimationState* state = animation->state()) {
        state->onComplete.Add(engine::Delegate<void(engine::TrackEntry&)>(this, &CSkeletonPlayer::OnComplete));
        state->onEvent.Add(
            engine::Delegate<void(engine::TrackEntry&, const engine::SkeletonEvent&)>(this, &CSkeletonPlayer::OnEvent));
    }
    // The speed found at start is the one that Resume goes back to.
    DefaultTimeScale = animation->timeScale;
    return success;
}

void CSkeletonPlayer::Play(bool isReset) {
    // A later call replaces the noted reset flag, so Awake starts the clip once, however many
    // calls came before.
    if (!_haveInit) {
        _doPlayWhenInited = true;
        _doPlayWhenInited_record_reset = isReset;
        return;
    }
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get(); animation && animation->state()) {
        // A clip moves only what it has keys for, so without the reset, changes left by the
        // previous clip would remain.
        if (isReset) animation->skeleton()->SetToSetupPose();
        animation->state()->ClearTracks();
        animation->state()->SetAnimation(0, _curAniName, Loop);
        // A step of zero time updates the animation without moving the fresh clip forward.
        animation->UpdateBy(0);
    }
    _doPlayWhenInited = false;
}

void CSkeletonPlayer::Play(bool loop, bool isReset) {
    Loop = loop;
    Play(isReset);
}

void CSkeletonPlayer::Play(int index, bool loop, bool isReset) {
    Loop = loop;
    SetAnimationByIndex(index);
    Play(isReset);
}

// A completion callback set earlier stays in place; the overload below replaces it.
void CSkeletonPlayer::Play(const std::string& aniName, bool loop, bool isReset) {
    Loop = loop;
    SetAnimationByStr(aniName);
    Play(isReset);
}

void CSkeletonPlayer::Play(const std::string& aniName, Action complete, bool loop) {
    // An earlier callback that has not run yet is dropped without being called.
    act_complete = std::move(complete);
    Loop = loop;
    SetAnimationByStr(aniName);
    Play(true);
}

void CSkeletonPlayer::SetAnimationByStr(const std::string& aniName) {
    // An unknown name leaves the current clip, so a Play that follows starts that one again.
    if (ExistsAni(aniName)) _curAniName = aniName;
}

void CSkeletonPlayer::SetAnimationByIndex(int index) {
    if (index >= 0 && index < static_cast<int>(_aniNameList.size())) _curAniName = _aniNameList[index];
}

bool CSkeletonPlayer::ExistsAni(const std::string& aniName) const {
    return std::find(_aniNameList.begin(), _aniNameList.end(), aniName) != _aniNameList.end();
}

// Gives 0 for an unknown clip as well as for missing data, so callers that divide by it must
// check.
float CSkeletonPlayer::GetAnimationDurationByStr(const std::string& aniName) const {
    const engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get();
    if (!animation || !animation->Data()) return 0;
    const engine::Animation* clip = animation->Data()->FindAnimation(aniName);
    return clip ? clip->duration : 0;
}

float CSkeletonPlayer::GetAnimationDurationByIndex(int index) const {
    const engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get();
    if (!animation || !animation->Data()) return 0;
    const auto& clips = animation->Data()->animations;
    if (index < 0 || index >= static_cast<int>(clips.size())) return 0;
    return clips[index].duration;
}

// False means that the clip is unknown and that neither the pose nor the current name has changed.
bool CSkeletonPlayer::PoseWithAnimation(const std::string& aniStr, float t) {
    if (!ExistsAni(aniStr)) return false;
    _curAniName = aniStr;
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get()) animation->PoseAt(aniStr, t);
    return true;
}

void CSkeletonPlayer::PlayAnimationSegement(const std::string& aniStr, float startT, Action onFinished) {
    if (!ExistsAni(aniStr)) {
        // An unknown clip reports its end at once, so a caller waiting for it is not left hanging.
        // A callback already pending is kept.
        if (onFinished) onFinished();
        return;
    }
    _curAniName = aniStr;
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get(); animation && animation->state()) {
        animation->skeleton()->SetToSetupPose();
        // The clip runs once, from startT to its end: with startT 0.5, a clip of 2 seconds skips
        // its first half second.
        if (auto entry = animation->state()->SetAnimation(0, aniStr, false)) entry->animationStart = startT;
    }
    // Replaces the pending callback even when the new one is empty.
    act_complete = std::move(onFinished);
}

void CSkeletonPlayer::Pause() {
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get()) animation->timeScale = 0;
}

void CSkeletonPlayer::Resume() {
    // Goes back to the speed found at start, not to one given to SetTimeScale before the pause.
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get()) animation->timeScale = DefaultTimeScale;
}

void CSkeletonPlayer::SetTimeScale(float timeScale) {
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get()) animation->timeScale = timeScale;
}

void CSkeletonPlayer::Stop() {
    if (!_haveInit) return;
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get(); animation && animation->state()) {
        animation->skeleton()->SetToSetupPose();
        animation->state()->ClearTracks();
        // The current clip is put back on the track at its beginning and then held there by a
        // speed of 0. Playing on needs Resume or SetTimeScale.
        animation->state()->SetAnimation(0, _curAniName, Loop);
        animation->timeScale = 0;
    }
}

void CSkeletonPlayer::SetToSetupPose() {
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get(); animation && animation->skeleton())
        animation->skeleton()->SetToSetupPose();
}

void CSkeletonPlayer::SetSkin(int index) {
    if (index >= 0 && index < static_cast<int>(_skinNameList.size())) SetSkin(_skinNameList[index]);
}

void CSkeletonPlayer::SetSkin(const std::string& skinName) {
    // An unknown skin is ignored and the current one stays.
    if (std::find(_skinNameList.begin(), _skinNameList.end(), skinName) == _skinNameList.end()) return;
    engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get();
    if (!animation || !animation->skeleton()) return;
    animation->skeleton()->SetSkin(skinName);
    // Slots still hold attachments of the old skin; going back to the setup pose lets them take
    // those of the new one.
    animation->skeleton()->SetSlotsToSetupPose();
    // The clip goes on from where it was; near its end it rests on its last pose.
    const auto entry = animation->state() ? animation->state()->Current(0) : nullptr;
    const float time = entry ? entry->AnimationTime() : 0;
    const float duration = GetAnimationDurationByStr(_curAniName);
    // Protects the division below and also covers a clip that is not found.
    if (duration <= 0) return;
    // In a clip of 2 seconds, a time of 1.95 gives 0.975 and poses the last frame, while a time of
    // 1 gives 0.5 and plays on from there.
    if (time / duration > 0.95f)
        PoseWithAnimation(_curAniName, duration);
    else
        PlayAnimationSegement(_curAniName, time, {});
}

void CSkeletonPlayer::SetColor(glm::vec4 c) {
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get()) animation->SetColor(c);
}

void CSkeletonPlayer::SetOrderInLayer(int index) {
    if (engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get()) animation->sort.order = index;
}

void CSkeletonPlayer::AddEventListener(const std::string& eventName, Action callBack) {
    // Callbacks run in the order they were added, and one added twice runs twice.
    _dic_events[eventName].push_back(std::move(callBack));
}

void CSkeletonPlayer::RemoveEventListener(const std::string& eventName) {
    _dic_events.erase(eventName);
}

void CSkeletonPlayer::RemoveEventListener(const std::string& eventName, const Action& callBack) {
    auto found = _dic_events.find(eventName);
    if (found == _dic_events.end()) return;
    auto& callbacks = found->second;
    // Takes out the first match only, so a callback added twice is still called once.
    if (auto at = std::find(callbacks.begin(), callbacks.end(), callBack); at != callbacks.end()) callbacks.erase(at);
}

void CSkeletonPlayer::RemoveAllEventListener() {
    _dic_events.clear();
}

void CSkeletonPlayer::SetToTime(const std::string& aniName, float startTime, float endTime) {
    engine::SkeletonAnimation* animation = m_sceneAnimPlayer.Get();
    if (animation) animation->timeScale = DefaultTimeScale;
    Loop = false;
    SetAnimationByStr(aniName);
    // Play has to come before Current(0) is read, because it creates the track entry whose range
    // is set below.
    Play(true);
    Pause();
    if (!animation || !animation->state()) return;
    if (auto entry = animation->state()->Current(0)) {
        entry->animationStart = startTime;
        // An end of 0 or less keeps the clip's own end.
        if (endTime > 0) entry->animationEnd = endTime;
    }
    animation->state()->timeScale = DefaultTimeScale;
}

void CSkeletonPlayer::OnComplete(engine::TrackEntry&) {
    if (!act_complete) return;
    // The callback is taken out before it runs, so it can start another clip with a callback of
    // its own. A looping clip therefore reports only its first round.
    Action complete = std::exchange(act_complete, Action());
    complete();
}

void CSkeletonPlayer::OnEvent(engine::TrackEntry&, const engine::SkeletonEvent& event) {
    auto found = _dic_events.find(event.Name());
    if (found == _dic_events.end()) return;
    // The list is copied because a callback may add or remove listeners, which would invalidate
    // the loop. Such changes count from the next event on.
    const auto callbacks = found->second;
    for (const Action& callback : callbacks)
        if (callback) callback();
}

} // namespace pv
