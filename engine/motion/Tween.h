#pragma once

// Tweens: a value carried from one state to another over time, and sequences that place tweens on a timeline.
//
//     Tweens::To(Getter, Setter, target, 0.3f).SetEase(Ease::OutQuart).OnComplete(done);
//
// A tween that names no ease uses OutQuad; a sequence is linear unless given an ease, which then reshapes its whole
// timeline. Time is in seconds. The tween manager advances running tweens once per frame; a tween advanced by hand
// (Advance, Goto) behaves the same. Callbacks run inside the advancing call, after the tween's state is updated,
// and may kill or change the tween; a callback bound to an owner that is gone is skipped. A tween reads as destroyed
// (its handles null) once killed. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/motion/Curve.h"
#include "engine/motion/Ease.h"

namespace engine {

/// How a tween with several loops starts each loop: from its start again, back and forth, or onward from where the
/// last loop ended (each loop adds the change once more).
enum class LoopType { Restart, Yoyo, Incremental };

using TweenCallback = Delegate<void()>;

/// What tweens have in common: timing, loops, ease, callbacks. Subclasses say what a point in time looks like.
class Tween : public Tracked {
public:
    /// A loop count that never ends.
    static constexpr int Infinite = -1;

    Tween() = default;

    // Settings. Each returns the tween, for chaining.
    Tween& SetEase(Ease ease, EaseShape shape = {});
    /// A curve over [0, 1] as ease: its value at the progress is the eased progress.
    Tween& SetEase(Curve curve);
    /// Seconds before the first loop; not repeated by loops.
    Tween& SetDelay(float seconds);
    /// `loops` passes in all (Infinite: forever; 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// True: advanced by unscaled time, so that it runs while the game's time scale is 0.
    Tween& SetUpdate(bool unscaledTime);
    /// The tween's own speed factor (1: as the clock).
    Tween& SetTimeScale(float scale);
    /// False: the tween stays after it completes, so that it can be replayed; killed only by Kill.
    Tween& SetAutoKill(bool autoKill);
    /// Any number: for KillById and friends.
    Tween& SetId(int id);
    /// The tween is killed (without completing) by the manager once this object is destroyed; the shortcuts that
    /// tween an object's values set it. Also what KillTarget and friends match.
    Tween& SetTarget(const Handle<Tracked>& target);

    Tween& OnStart(TweenCallback callback);
    Tween& OnUpdate(TweenCallback callback);
    /// At the end of every loop, the last one included.
    Tween& OnStepComplete(TweenCallback callback);
    Tween& OnComplete(TweenCallback callback);
    /// When the tween is removed, whatever the cause: killed, its target gone, or completed and auto-killed.
    Tween& OnKill(TweenCallback callback);

    // Control.
    void Pause() { m_Playing = false; }
    void Play() { m_Playing = true; }
    /// Back to its start (the delay included), playing.
    void Restart();
    /// Jumps to `seconds` after the start (the delay included) as if it had run there, and plays or pauses.
    void Goto(float seconds, bool andPlay = false);
    /// Jumps to the end of its last loop; a tween that loops forever goes to the end of its current loop.
    void Complete();
    /// Ends the tween. With `complete`, it first jumps to its end (OnComplete runs if it had not). OnKill runs once.
    void Kill(bool complete = false);
    /// Advances by `seconds` of its clock (scaled by its own time scale). Does nothing once killed or paused.
    void Advance(float seconds);

    // State.
    bool IsPlaying() const { return m_Playing && !m_Killed && !m_Complete; }
    bool IsComplete() const { return m_Complete; }
    bool IsKilled() const { return m_Killed; }
    bool IsUnscaled() const { return m_Unscaled; }
    const Handle<Tracked>& Target() const { return m_Target; }
    /// Set and destroyed since.
    bool TargetGone() const { return m_Target.RawBlock() && !m_Target; }
    int Id() const { return m_Id; }
    float Delay() const { return m_Delay; }
    int Loops() const { return m_Loops; }
    /// Seconds of one loop.
    virtual float Duration() const = 0;
    /// Delay plus every loop; infinite for a tween that loops forever.
    float FullDuration() const;
    /// Seconds since the start, the delay included.
    float Elapsed() const { return m_Elapsed; }

    /// For routines: `co_await tween.WaitForEnd();` resumes in the first routine step after the tween was killed or
    /// completed (at once in the next step when it already is).
    Until WaitForEnd() const;

protected:
    /// Called once, when the delay is over: read start values here.
    virtual void Startup() {}
    /// Shows the tween `position` seconds into loop `loop` (0-based), with `eased` the eased progress of the loop
    /// (already mirrored on the way back of a yoyo).
    virtual void Render(float position, float eased, int loop, bool backward) = 0;
    /// Called when the tween is killed, before OnKill.
    virtual void OnKilled() {}

    float EasedProgress(float progress) const;
    LoopType Looping() const { return m_LoopType; }
    bool Started() const { return m_Started; }

private:
    friend class Sequence;
    /// Brings the tween to `seconds` after its start, firing what it passes on the way.
    void SetElapsed(float seconds);
    void Fire(const TweenCallback& callback) {
        if (callback && !m_Killed) callback();
    }

    Ease m_Ease = Ease::OutQuad;
    EaseShape m_Shape;
    std::optional<Curve> m_CurveEase;
    float m_Delay = 0;
    int m_Loops = 1;
    LoopType m_LoopType = LoopType::Restart;
    bool m_Unscaled = false;
    float m_TimeScale = 1;
    bool m_AutoKill = true;
    int m_Id = 0;
    Handle<Tracked> m_Target;

    TweenCallback m_OnStart, m_OnUpdate, m_OnStepComplete, m_OnComplete, m_OnKill;

    float m_Elapsed = 0;
    int m_Loop = 0;
    bool m_Playing = true;
    bool m_Started = false;
    bool m_Complete = false;
    bool m_Killed = false;

protected:
    // Sequences default to a linear timeline.
    void SetDefaultEase(Ease ease) { m_Ease = ease; }
};

/// How values of a type are blended, offset and measured for tweens.
template <class T>
struct TweenValue {
    static T Lerp(const T& from, const T& to, float t) { return from + (to - from) * t; }
    /// The value `by` beyond `from`, and the change from `from` to `to`.
    static T Offset(const T& from, const T& by) { return from + by; }
    static T Change(const T& from, const T& to) { return to - from; }
};

/// Rotations blend along the shorter arc; an offset turns further by `by`.
template <>
struct TweenValue<glm::quat> {
    static glm::quat Lerp(const glm::quat& from, const glm::quat& to, float t) { return glm::slerp(from, to, t); }
    static glm::quat Offset(const glm::quat& from, const glm::quat& by) { return by * from; }
    static glm::quat Change(const glm::quat& from, const glm::quat& to) { return to * glm::inverse(from); }
};

/// A tween of one value read and written through two functions.
template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    /// From the value the getter reads when the delay is over, to `to`.
    Tweener(Getter getter, Setter setter, T to, float duration)
        : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_To(to), m_Duration(duration) {}

    /// Starts from this value instead of the one read; the setter shows it at once.
    Tweener& From(T from) {
        m_From = from;
        m_HasFrom = true;
        if (m_Setter) m_Setter(from);
        return *this;
    }
    /// `to` is an offset from the start value.
    Tweener& SetRelative(bool relative = true) {
        m_Relative = relative;
        return *this;
    }

    float Duration() const override { return m_Duration; }

protected:
    void Startup() override {
        if (!m_HasFrom && m_Getter) m_From = m_Getter();
        m_End = m_Relative ? TweenValue<T>::Offset(m_From, m_To) : m_To;
    }
    void Render(float, float eased, int loop, bool) override {
        if (!m_Setter) return;
        T from = m_From;
        T to = m_End;
        if (Looping() == LoopType::Incremental && loop > 0) {
            T change = TweenValue<T>::Change(m_From, m_End);
            for (int i = 0; i < loop; ++i) {
                from = TweenValue<T>::Offset(from, change);
                to = TweenValue<T>::Offset(to, change);
            }
        }
        m_Setter(TweenValue<T>::Lerp(from, to, eased));
    }

private:
    Getter m_Getter;
    Setter m_Setter;
    T m_From{};
    T m_To{};
    T m_End{};
    float m_Duration;
    bool m_HasFrom = false;
    bool m_Relative = false;
};

/// Settings of a shake or a punch: `vibrato` swings per second (shake) or in all (punch); `randomness` in degrees
/// is how far each shake swing may turn from the opposite of the last; `elasticity` in [0, 1] is how far a punch
/// swings back past its start.
struct ShakeSettings {
    float vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    float elasticity = 1;
    /// Seeds this shake's swings; none draws from the shared shake generator (see SetShakeSeed).
    std::optional<std::uint32_t> seed;
};

/// Reseeds the generator that shakes without a seed of their own draw from.
void SetShakeSeed(std::uint32_t seed);

/// Moves a value about its start and back to it: random swings (shake) or a swing along one direction (punch).
/// The value returns exactly to its start at the end. Vectors shake in the x-y plane.
template <class T>
class Shaker : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    enum class Kind { Shake, Punch };

    /// `strength` is the largest offset of a shake per axis, or the direction and size of a punch.
    Shaker(Kind kind, Getter getter, Setter setter, T strength, float duration, ShakeSettings settings = {});

    float Duration() const override { return m_Duration; }

protected:
    void Startup() override;
    void Render(float position, float eased, int loop, bool backward) override;

private:
    Kind m_Kind;
    Getter m_Getter;
    Setter m_Setter;
    T m_Strength;
    float m_Duration;
    ShakeSettings m_Settings;
    T m_Base{};
    // Unit-less swing offsets at evenly spaced times, first and last zero (shake only).
    std::vector<glm::vec2> m_Points;
};

/// Tweens placed on a timeline: appended one after another, joined to run alongside the last, or inserted at a time,
/// with intervals and callbacks between them. The sequence owns its tweens; they are advanced only by it and are
/// never auto-killed on their own. Killing the sequence kills them (their OnKill runs). Children with infinite
/// loops count as one loop. A child's incremental loops work; the sequence's own incremental loops restart.
class Sequence : public Tween {
public:
    Sequence();
    ~Sequence() override;

    /// After everything placed so far. A tween made through Tweens moves from the manager into the sequence.
    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(float time, Tween& tween);
    Sequence& Append(std::unique_ptr<Tween> tween);
    /// At the same time as the tween placed last (at 0 when none).
    Sequence& Join(std::unique_ptr<Tween> tween);
    /// At `time` seconds from the start of the sequence's loop.
    Sequence& Insert(float time, std::unique_ptr<Tween> tween);
    Sequence& AppendInterval(float seconds);
    /// Moves everything placed so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    /// Runs when the timeline passes `time` going forward (and at `time` 0 when it starts).
    Sequence& InsertCallback(float time, TweenCallback callback);

    float Duration() const override { return m_Duration; }
    std::size_t Count() const { return m_Items.size(); }

protected:
    void Render(float position, float eased, int loop, bool backward) override;
    void OnKilled() override;

private:
    struct Item {
        float start = 0;
        std::unique_ptr<Tween> tween;
        TweenCallback callback;
    };
    Sequence& Place(float time, std::unique_ptr<Tween> tween, TweenCallback callback);

    std::vector<Item> m_Items;
    float m_Duration = 0;
    float m_LastStart = 0;
    // Where the timeline was last shown, for callbacks placed on it; negative before the first render.
    float m_Shown = -1;
    int m_ShownLoop = 0;
};

} // namespace engine
