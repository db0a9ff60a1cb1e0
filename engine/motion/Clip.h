#pragma once

// Clips: keyframed values of objects under a root, by path and property, as templates and files write them:
//   {"name": "pulse", "length": 1, "wrap": "Loop",
//    "tracks": [{"path": "Icon", "property": "localScale.x", "curve": {"keys": [{"time": 0, "value": 1}, ...]}}],
//    "events": [{"time": 1, "name": "Finished"}]}
// A path is a chain of child names from the root ("" is the root itself). Properties are looked up by name in
// ClipProperties: the transform's local values ("localPosition.x", "localScale.y", "localEulerAngles.z"), "active",
// and whatever other layers register. Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/JsonFwd.h"
#include "engine/motion/Curve.h"

namespace engine {

class Object;

/// What a clip does past its length: stop (holding its last values), start again, go back and forth, or hold its
/// last values while still counting as playing.
ENGINE_ENUM(ClipWrap, std::uint8_t, Once, Loop, PingPong, ClampForever);

struct ClipTrack {
    std::string path;
    std::string property;
    Curve curve;
    void Describe(Fields& fields) { fields("path", path)("property", property)("curve", curve); }
};

struct ClipEvent {
    float time = 0;
    std::string name;
    void Describe(Fields& fields) { fields("time", time)("name", name); }
};

struct AnimationClip {
    std::string name;
    /// Seconds; 0 takes the last key of any track.
    float length = 0;
    ClipWrap wrap = ClipWrap::Once;
    /// How many times a second its values change, held in between, so that a slow ambient loop redraws the screen
    /// no more often than it shows; 0: in every frame. Its end shows exactly.
    float frameRate = 0;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;

    void Describe(Fields& fields) {
        fields("name", name)("length", length)("wrap", wrap)("frameRate", frameRate)("tracks", tracks)("events",
                                                                                                       events);
    }
    /// The clip time whose values show after `elapsed` seconds of playing: the last frame's start at `frameRate`,
    /// after the wrap. The frames start `phase` seconds (less than one frame) before time 0, so that a clip started
    /// between a clock's steps still steps with it; they are counted from the start and not from each loop, so that a
    /// loop whose length is no whole number of frames keeps stepping with the clock.
    float SampleTime(float elapsed, float phase = 0) const;
    /// `length`, or the last key time of its tracks.
    float Length() const;
    /// The clip's own time for `elapsed` seconds of playing, after its wrap.
    float WrapTime(float elapsed) const;
    /// Reads a clip file; none (and the reason in the log, with `name`) when it does not fit.
    static std::optional<AnimationClip> Parse(std::string_view json, std::string_view name = {});
};

/// The named float properties that clips can drive.
class ClipProperties {
public:
    using Setter = std::function<void(Object& object, float value)>;
    using Getter = std::function<float(const Object& object)>;
    struct Property {
        Setter set;
        Getter get;
    };
    /// Adds or replaces a property; layers above the scene register theirs at start-up.
    static void Register(std::string name, Setter set, Getter get = {});
    /// None for an unknown name.
    static const Property* Find(std::string_view name);
};

/// Part of a step by which a time counts as having reached the next step of a frame rate, so that clips and particle
/// systems that step at one rate take each step in the same frame although their clocks round differently.
inline constexpr double kStepNudge = 1e-3;

/// A clip's tracks resolved against one root: found once, skipped where the object or property is missing or gone.
class ClipBinding {
public:
    ClipBinding() = default;
    /// Logs, once per binding, each track whose path or property does not resolve.
    ClipBinding(const AnimationClip& clip, Object& root);

    /// Writes every track's value at clip time `time`; with `weight` below 1, blends from the present value (for
    /// properties that can be read) and writes the rest only from a weight of one half.
    void Apply(float time, float weight = 1) const;
    const AnimationClip* Clip() const { return m_Clip; }
    /// The bound targets, in track order (null where unresolved).
    std::size_t Count() const { return m_Targets.size(); }

private:
    struct Target {
        Handle<Object> object;
        const ClipProperties::Property* property = nullptr;
    };
    const AnimationClip* m_Clip = nullptr;
    std::vector<Target> m_Targets;
};

/// One clip playing on one root: elapsed time, speed, its binding, and the events it passes. Ping-pong clips report
/// no events.
class ClipPlayback {
public:
    /// `clock` is the real clock's time at the start (unscaled): a clip with a frame rate that plays at speed 1 and
    /// time scale 1 changes its values at the clock's multiples of 1 / frameRate, in the same frames as every other
    /// such clip and particle system.
    void Start(const AnimationClip& clip, Object& root, float elapsed = 0, double clock = 0);
    /// Stops counting; the values stay as last applied.
    void Stop() { m_Playing = false; }
    void Reset() { *this = {}; }

    /// Advances by `seconds` times the speed, appending the events passed. True when a clip that plays once ended
    /// in this step (it then stops).
    bool Advance(float seconds, std::vector<const ClipEvent*>& events);
    void Apply(float weight = 1) const {
        if (m_Binding.Clip()) m_Binding.Apply(m_Binding.Clip()->SampleTime(m_Elapsed, m_Phase), weight);
    }

    bool Playing() const { return m_Playing; }
    bool Active() const { return m_Binding.Clip() != nullptr; }
    const AnimationClip* Clip() const { return m_Binding.Clip(); }
    float Elapsed() const { return m_Elapsed; }
    void SetElapsed(float elapsed) { m_Elapsed = std::max(0.0f, elapsed); }
    float ClipTime() const { return m_Binding.Clip() ? m_Binding.Clip()->WrapTime(m_Elapsed) : 0.0f; }
    /// Elapsed over length: passes 1 as a looping clip goes round.
    float NormalizedTime() const;

    float speed = 1;

private:
    ClipBinding m_Binding;
    float m_Elapsed = 0;
    float m_Phase = 0;
    bool m_Playing = false;
};

/// The clip that plays and, during a cross-fade, the one it took over from: what the players of clips share.
class ClipCrossFade {
public:
    /// Starts `clip` `elapsed` seconds in, at `speed`. With `fade` > 0 while a clip is bound, that clip blends out
    /// over `fade` seconds; otherwise the new clip's values show at once.
    void Start(const AnimationClip& clip, Object& root, float elapsed, float speed, float fade, double clock = 0);
    /// Stops counting and ends a fade; the values stay as last applied.
    void Stop();
    /// Advances both clips by `seconds` and applies them, appending the events that the playing clip passed. True
    /// when a clip that plays once ended in this step.
    bool Advance(float seconds, std::vector<const ClipEvent*>& events);
    bool Fading() const { return m_Fading.Active(); }

    ClipPlayback current;

private:
    ClipPlayback m_Fading;
    float m_FadeTime = 0;
    float m_FadeDuration = 0;
};

} // namespace engine
