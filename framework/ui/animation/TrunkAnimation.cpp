/*
 * Provides the shared animation clock and the players built on it. Update computes one step per
 * frame, counts down the pending waits and passes the step to OnUpdate. Frame animations use it to
 * move a fractional frame position, and tweens reuse that position as seconds, mapped through a
 * curve. Play sets the position and the updates carry it to the end, where playing is switched off
 * before the finished callback runs. Groups and the pop-in only configure and start tweens.
 */
#include "framework/ui/animation/TrunkAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/animation/AnimationKinds.h"
#include "framework/ui/animation/AnimationTool.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, AnimGroup);
ENGINE_REGISTER_CLASS(engine::Component, PopupAnim);

// Clock ---------------------------------------------------------------------------------------------------------

void TrunkAnimation::Awake() {
    if (!isPlayAwake) return;
    // isAutoPlay is off during the call, so an OnEnable set off from inside Play does not start a
    // second play. Later ones see the restored flag.
    const bool autoPlay = isAutoPlay;
    isAutoPlay = false;
    Play();
    isAutoPlay = autoPlay;
}

void TrunkAnimation::OnEnable() {
    if (isAutoPlay) Play();
}

void TrunkAnimation::Init() {
    if (isInit) return;
    // Set before OnInit, so a nested Init returns at once.
    isInit = true;
    OnInit();
}

// unScaleTimeScale counts only with real frame times. The tool's time scale is applied last: with
// gap 0.02, a frame time of 0.016 and the fixed-step limit on, the step is 0.016, and a time scale
// of 2 makes it 0.032.
float TrunkAnimation::Step() const {
    float step;
    if (AnimationTool::isRealTime) {
        step = unScaleTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    } else {
        step = gap;
        if (AnimationTool::isFixedUnRealTime) step = std::min(gap, engine::Time::deltaTime());
    }
    if (isReceiveTimeScale) step *= AnimationTool::timeScale;
    return step;
}

void TrunkAnimation::Update() {
    // While paused, neither the waits nor the animation move on.
    if (isReceivePause && AnimationTool::isPaused) return;
    const float step = Step();
    for (long long id : keys)
        currentWaitTime[id] -= step;
    OnUpdate(step);
}

// Checks the handle before each look at the component, which may be destroyed between frames. An
// endless loop keeps the routine waiting until something stops it.
engine::Routine TrunkAnimation::YieldPlay() {
    engine::Handle<TrunkAnimation> self(this);
    self->Play();
    while (self && self->isPlaying())
        co_await engine::EndOfFrame();
}

engine::Routine TrunkAnimation::YiedWaitFinish() {
    engine::Handle<TrunkAnimation> self(this);
    while (self && self->isPlaying())
        co_await engine::EndOfFrame();
}

// Registers the time under the id and lets Update count it down. With steps of 0.02, a wait of
// 0.05 runs through 0.03 and 0.01 to -0.01 and ends after the third. Zero or less ends without
// waiting a frame. The id must be unique among this component's running waits.
engine::Routine TrunkAnimation::WaitTime(float second, long long id) {
    engine::Handle<TrunkAnimation> self(this);
    self->currentWaitTime[id] = second;
    self->keys.push_back(id);
    while (self) {
        const auto found = self->currentWaitTime.find(id);
        if (found == self->currentWaitTime.end() || found->second <= 0) break;
        co_await engine::EndOfFrame();
    }
    if (!self) co_return;
    // Both containers are cleared together: an id left in keys would make Update create its map
    // entry anew.
    std::erase(self->keys, id);
    self->currentWaitTime.erase(id);
}

void TrunkAnimation::Describe(engine::Fields& fields) {
    fields("gap", gap)("isReceivePause", isReceivePause)("isReceiveTimeScale", isReceiveTimeScale)(
        "unScaleTimeScale", unScaleTimeScale)("isAutoPlay", isAutoPlay)("isPlayAwake", isPlayAwake);
}

// Frames --------------------------------------------------------------------------------------------------------

float FrameAnimation::length() {
    EnsureLoaded();
    return _length;
}

void FrameAnimation::EnsureLoaded() {
    if (isLoadedFrames || isLoading) return;
    // Set before LoadFrame, so a call to length() from inside the loading returns instead of
    // loading again.
    isLoadedFrames = true;
    isLoading = true;
    LoadFrame();
    isLoading = false;
}

void FrameAnimation::ReloadFrame() {
    isLoadedFrames = false;
    isLoading = false;
}

// When running backwards, frame counts from the end: with length 10, frame 0 starts at 9. A length
// of 0 leaves the animation not playing, so a routine waiting for it ends at once.
void FrameAnimation::Play(float frame) {
    EnsureLoaded();
    const float l = length();
    if (l <= 0) return;
    if (!isClock) frame = l - frame - 1;
    _isPlaying = true;
    fframe = std::fmod(frame, l);
    // One frame behind, so a play from a whole frame reports its starting frame to
    // intervalCallBack on the first update.
    prevIntFrame = fframe - 1;
    PlayIntervarl();
}

// Shows the given frame without calling finishedCallBack; that is left to a play that runs out by
// itself.
void FrameAnimation::Stop(int frame) {
    _isPlaying = false;
    ShowFrame(static_cast<float>(frame));
}

void FrameAnimation::ShowFrame(float frame) {
    EnsureLoaded();
    fframe = frame;
    PlayIntervarl();
}

engine::Routine FrameAnimation::YieldPlay(float frame) {
    engine::Handle<FrameAnimation> self(this);
    self->Play(frame);
    while (self && self->isPlaying())
        co_await engine::EndOfFrame();
}

void FrameAnimation::OnUpdate(float deltaTime) {
    if (!_isPlaying) return;
    const float l = length();
    if (l <= 0) {
        // Nothing to wrap around: a list emptied while playing ends the play.
        _isPlaying = false;
        return;
    }
    if (fframe >= l && isClock) {
        // repeatCout is the number of extra passes: with 2, the animation runs three times before
        // it stops.
        if (!isLoop && repeatCout < 1) {
            Stop(static_cast<int>(l) - 1);
            finishedCallBack(*this);
            return;
        }
        // Both positions shift by the same amount, so the distance tested for the interval
        // callback survives the wrap. With length 10, position 10.4 becomes 0.4 and a previous
        // frame 9 becomes -1. A step across several lengths still uses up one repeat.
        const float wraps = std::floor(fframe / l);
        fframe -= wraps * l;
        prevIntFrame -= wraps * l;
        if (!isLoop) --repeatCout;
    } else if (fframe < 0 && !isClock) {
        if (!isLoop && repeatCout < 1) {
            Stop(0);
            finishedCallBack(*this);
            return;
        }
        // Backwards, -0.5 with length 10 needs one wrap and becomes 9.5.
        const float wraps = std::ceil(-fframe / l);
        fframe += wraps * l;
        prevIntFrame += wraps * l;
        if (!isLoop) --repeatCout;
    }
    if (intervalCallBack && std::abs(fframe - prevIntFrame) >= 1) {
        intervalCallBack(*this);
        prevIntFrame = std::trunc(fframe);
    }
    PlayIntervarl();
    // Advances after drawing, so the starting frame gets its turn and the end is noticed on the
    // following update.
    fframe += (isClock ? fps : -fps) * deltaTime;
}

int FrameAnimation::GetNextIntFrame() {
    const int current = static_cast<int>(fframe);
    if (isClock) return std::min(current + 1, static_cast<int>(length() - 1));
    return std::max(current, 0);
}

// Backwards, the position can dip below 0 before it wraps; floor makes -0.5 frame -1, where a cast
// would give 0.
int FrameAnimation::GetFixedIntCurrentFrame() const {
    return isClock ? static_cast<int>(fframe) : static_cast<int>(std::floor(fframe));
}

void FrameAnimation::OnDestroy() {
    intervalCallBack = {};
    finishedCallBack = {};
}

void FrameAnimation::Describe(engine::Fields& fields) {
    TrunkAnimation::Describe(fields);
    fields("fps", fps)("isClock", isClock)("length", _length)("isLoop", isLoop);
}

// Tweens --------------------------------------------------------------------------------------------------------

engine::Curve TTweenAnimation::DefaultCurve() {
    return engine::Curve({{.time = 0, .value = 0, .inTangent = 0, .outTangent = 1.7f},
                          {.time = 1, .value = 1, .inTangent = 0.3f, .outTangent = 0}});
}

// With fps 1 the frame position counts seconds, and the length is delay plus duration. Running
// this on each Play lets changed settings take effect. mClock is the current direction, which a
// ping-pong flips, while isClock keeps the requested one.
void TTweenAnimation::TweenLoadFrame() {
    isPingPong = false;
    fps = 1;
    SetLength(duration + delay);
    mClock = isClock;
}

void TTweenAnimation::Play(float frame) {
    TweenLoadFrame();
    if (isClock) {
        fframe = frame;
    } else {
        EnsureLoaded();
        fframe = length();
    }
    PlayIntervarl();
    _isPlaying = true;
    // PlayIntervarl draws nothing during the delay, so the starting look is set here; otherwise
    // the object would show its old state until the delay is over.
    if (delay > 0) TweenPlayIntervarl(Evaluate(mClock ? 0.0f : 1.0f));
}

void TTweenAnimation::Stop(int frame) {
    _isPlaying = false;
    fframe = static_cast<float>(frame);
    EnsureLoaded();
    PlayIntervarl();
}

// Forwards the delay lies at the low end of the position, backwards at the high end. With delay
// 0.5 and duration 1, position 1.0 gives 0.5 forwards; backwards it runs down from 1.5, starts
// drawing at 1.0 with time 1, and gives 0.25 at position 0.25.
void TTweenAnimation::PlayIntervarl() {
    float time;
    // A tween without a duration is at its end as soon as it starts.
    if (mClock) {
        if (fframe < delay) return;
        time = duration > 0 ? (fframe - delay) / duration : 1.0f;
    } else {
        if (_length - fframe < delay) return;
        time = duration > 0 ? fframe / duration : 0.0f;
    }
    TweenPlayIntervarl(Evaluate(time));
}

void TTweenAnimation::OnUpdate(float deltaTime) {
    if (!_isPlaying) return;
    const float l = _length;
    const float e = fframe;
    // Without loop, isPingPong allows a single turn, after which the other end finishes the play.
    // With loop it stays false, so the tween turns at both ends.
    const bool pingPongDue = tweenType == TweenPlayType::PingPong && !isPingPong;
    if (e >= l && mClock) {
        if (pingPongDue) {
            fframe = l;
            mClock = false;
            if (!isLoop) isPingPong = true;
        } else if (!isLoop && repeatCout < 1) {
            // Pulls an overshoot back to the exact end before the last draw, so the final value
            // does not depend on the frame rate. Playing is off before the callback and nothing
            // follows it, so the callback may start a new play.
            fframe = l;
            PlayIntervarl();
            _isPlaying = false;
            finishedCallBack(*this);
            return;
        } else {
            // Carries the overshoot into the next pass: with length 1, position 1.05 goes on at
            // 0.05.
            fframe = e - l;
            if (!isLoop) --repeatCout;
        }
    } else if (e <= 0 && !mClock) {
        if (pingPongDue) {
            fframe = 0;
            mClock = true;
            if (!isLoop) isPingPong = true;
        } else if (!isLoop && repeatCout < 1) {
            fframe = 0;
            PlayIntervarl();
            _isPlaying = false;
            finishedCallBack(*this);
            return;
        } else {
            fframe = e + l;
            if (!isLoop) --repeatCout;
        }
    }
    // Unlike in frame animations, this fires on each playing update that does not finish the
    // tween, not once per whole frame.
    intervalCallBack(*this);
    PlayIntervarl();
    fframe += (mClock ? fps : -fps) * deltaTime;
}

void TTweenAnimation::OnEnable() {
    TrunkAnimation::OnEnable();
    // Comes after a possible auto play, so startValue overrides the position that play set. A
    // negative startValue leaves it alone.
    if (startValue >= 0) {
        fframe = startValue;
        TweenPlayIntervarl(Evaluate(startValue));
    }
}

void TTweenAnimation::OnDestroy() {
    FrameAnimation::OnDestroy();
    animationCurve = engine::Curve();
}

void TTweenAnimation::Describe(engine::Fields& fields) {
    FrameAnimation::Describe(fields);
    fields("animationCurve", animationCurve)("delay", delay)("duration", duration)("tweenType", tweenType)("startValue",
                                                                                                           startValue);
}

// Groups and the pop-in -----------------------------------------------------------------------------------------

void AnimGroup::Play() {
    for (const auto& anim : anims)
        if (TTweenAnimation* tween = anim.Get()) {
            // The direction must be set before Play, which copies it for the run.
            tween->isClock = true;
            tween->Play(0);
        }
}

void AnimGroup::Revert() {
    for (const auto& anim : anims)
        if (TTweenAnimation* tween = anim.Get()) {
            // Running backwards, Play ignores its argument and starts from the tween's end.
            tween->isClock = false;
            tween->Play(0);
        }
}

void AnimGroup::Stop(float fframe) {
    for (const auto& anim : anims)
        if (TTweenAnimation* tween = anim.Get()) tween->Stop(static_cast<int>(fframe));
}

// Meant for use before Play or Revert, which work out the tween's length from delay and duration.
void AnimGroup::SetDelay(float delay) {
    for (const auto& anim : anims)
        if (TTweenAnimation* tween = anim.Get()) tween->delay = delay;
}

void AnimGroup::SetDuration(float duar) {
    for (const auto& anim : anims)
        if (TTweenAnimation* tween = anim.Get()) tween->duration = duar;
}

void AnimGroup::Describe(engine::Fields& fields) {
    fields("anims", anims);
}

void PopupAnim::Start() {
    gameObject().AddComponent<engine::ui::CanvasGroup>();
    auto* scale = gameObject().AddComponent<ScaleAnimation>();
    // With isAutoPlay the pop-in repeats whenever the object is enabled again. The explicit Play
    // below starts the first run once the values are in place.
    scale->isAutoPlay = true;
    scale->duration = 0.3f;
    scale->from = {0.5f, 0.5f, 0.5f};
    scale->to = {1, 1, 1};
    scale->Play(0);
    auto* alpha = gameObject().AddComponent<AlphaAnimation>();
    alpha->isAutoPlay = true;
    alpha->duration = 0.3f;
    alpha->from = 0;
    alpha->to = 1;
    alpha->Play(0);
}

} // namespace pv
