#pragma once

// The framework's animation components, set up on templates and playing by themselves:
//   TrunkAnimation   the clock: every frame a step of unscaled (or scaled, or fixed) time, times the global time
//                    scale, stopped by the global pause; wait timers; routines that wait for the end
//   FrameAnimation   a frame position advanced at `fps`, forwards or backwards, looping or repeating, with callbacks
//   TTweenAnimation  a value along a curve over a delay and a duration, normal or ping-pong; its frame position is
//                    the elapsed time in seconds
// The global settings are AnimationTool's statics. A component plays when asked, when it wakes (isPlayAwake) or
// whenever it is enabled (isAutoPlay); a disabled one takes no steps and resumes where it was. Main thread only.

#include <map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Routine.h"
#include "engine/motion/Curve.h"
#include "engine/scene/Component.h"

namespace pv {

class TrunkAnimation : public engine::Component {
public:
    /// The fixed step in seconds when AnimationTool::isRealTime is off.
    float gap = 0.017f;
    bool isReceivePause = true;
    bool isReceiveTimeScale = true;
    /// In real-time mode: the unscaled frame time (true) or the scaled one.
    bool unScaleTimeScale = true;
    bool isAutoPlay = false;
    bool isPlayAwake = false;

    bool isPlaying() const { return _isPlaying; }
    virtual void Play() {}
    virtual void Stop() {}
    /// Plays and waits until playing ends.
    engine::Routine YieldPlay();
    /// Waits, without playing, until playing ends (at once when it is not playing).
    engine::Routine YiedWaitFinish();
    /// Further passes for the next play.
    void SetRepeat(int count) { repeatCout = count; }
    /// The first call runs OnInit.
    void Init();

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override { OnStart(); }
    void Update() override;

    virtual void OnStart() {}
    virtual void OnInit() {}
    virtual void OnUpdate(float deltaTime) {}
    /// The step this frame: the clock rules above.
    float Step() const;

    /// Waits `second` seconds of this component's clock; `id` must be unique among its running waits.
    engine::Routine WaitTime(float second, long long id);

    bool _isPlaying = false;
    glm::vec3 tv3{0.0f};
    bool isInit = false;
    std::map<long long, float> currentWaitTime;
    std::vector<long long> keys;
    int repeatCout = 0;
};

class FrameAnimation : public TrunkAnimation {
public:
    engine::Delegate<void(FrameAnimation&)> intervalCallBack;
    engine::Delegate<void(FrameAnimation&)> finishedCallBack;
    float fps = 30;
    /// Forwards (true) or backwards.
    bool isClock = true;
    bool isLoop = false;

    /// The number of frames; reading it loads the frames first.
    float length();
    void SetLength(float value) { _length = value; }
    int currentFrame() const { return static_cast<int>(fframe); }
    float framePosition() const { return fframe; }

    using TrunkAnimation::YieldPlay;
    void Play() override { Play(0); }
    void Stop() override { Stop(0); }
    /// `frame` in [0, length): larger values wrap; a backward play counts from the end.
    virtual void Play(float frame);
    virtual void Stop(int frame);
    /// Shows a frame without changing the playing state.
    void ShowFrame(float frame);
    /// The frame list changed: the next access loads it again.
    void ReloadFrame();
    engine::Routine YieldPlay(float frame);

    void Describe(engine::Fields& fields) override;

protected:
    void OnDestroy() override;
    void OnUpdate(float deltaTime) override;
    /// Sets the length to the number of frames.
    virtual void LoadFrame() {}
    /// Shows the frame at the current position.
    virtual void PlayIntervarl() {}
    void EnsureLoaded();
    int GetNextIntFrame();
    int GetFixedIntCurrentFrame() const;

    float _length = 0;
    float fframe = 0;
    bool isLoadedFrames = false;
    bool isLoading = false;
    float prevIntFrame = 0;
};

/// Normal plays to the end; PingPong turns at the end and comes back.
ENGINE_ENUM(TweenPlayType, int, Normal = 0, PingPong = 1)

class TTweenAnimation : public FrameAnimation {
public:
    using TweenPlayType = pv::TweenPlayType;

    /// An ease out from 0 to 1 (1.7 t - 0.7 t^2) unless the template gives another.
    engine::Curve animationCurve = DefaultCurve();
    float delay = 0;
    float duration = 1;
    TweenPlayType tweenType = TweenPlayType::Normal;
    /// When 0 or more: the curve time shown whenever the component is enabled.
    float startValue = -1;

    using FrameAnimation::Play;
    using FrameAnimation::Stop;
    void Play(float frame) override;
    void Stop(int frame) override;
    /// Seconds since the play began (its frame position).
    float elapsed() const { return fframe; }
    bool playingForward() const { return mClock; }

    static engine::Curve DefaultCurve();
    void Describe(engine::Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;
    void OnUpdate(float deltaTime) override;
    void PlayIntervarl() override;
    /// Prepares a play: rate 1, length delay + duration, direction.
    virtual void TweenLoadFrame();
    /// Applies a curve value to the object.
    virtual void TweenPlayIntervarl(float value) {}
    float Evaluate(float time) const { return animationCurve.Evaluate(time); }

    bool mClock = true;
    bool isPingPong = false;
};

/// Plays several tweens together, forwards or backwards.
class AnimGroup : public engine::Component {
public:
    std::vector<engine::Handle<TTweenAnimation>> anims;

    void Play();
    /// Each plays backwards from its end.
    void Revert();
    void Stop(float fframe);
    void SetDelay(float delay);
    void SetDuration(float duar);

    void Describe(engine::Fields& fields) override;
};

/// Grows its object from half size and fades it in over 0.3 s before its first frame.
class PopupAnim : public engine::Component {
protected:
    void Start() override;
};

} // namespace pv
