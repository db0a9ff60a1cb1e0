/*
 * Turns playing time into property values on objects and into a list of the events passed. A
 * binding resolves each track once, to an object handle and a setter with an optional getter from
 * one shared table. A playback counts elapsed time without wrapping it and leaves it to the clip
 * to map that to clip time. A cross-fade runs two playbacks and writes the outgoing one first, so
 * that the incoming one blends over it. Bindings and reported events point into the clip, which
 * must stay in place, its tracks unchanged, while it is bound.
 */
#include "engine/motion/Clip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

using Table = std::map<std::string, ClipProperties::Property, std::less<>>;

// One axis of a vector a transform holds.
template <class Get, class Set>
ClipProperties::Property Axis(int axis, Get get, Set set) {
    // The setter reads the whole vector, replaces one component and writes it back, so tracks for
    // x and y of one vector keep each other's values.
    return {[axis, get, set](Object& object, float value) {
                glm::vec3 v = get(object.transform());
                v[axis] = value;
                set(object.transform(), v);
            },
            [axis, get](const Object& object) { return get(object.transform())[axis]; }};
}

// Makes "localPosition.x" to "localEulerAngles.z" and "active". The last has no getter, so a fade
// cannot blend it and Apply switches it at half weight.
Table MakeBuiltIns() {
    Table table;
    const char* names = "xyz";
    for (int axis = 0; axis < 3; ++axis) {
        std::string suffix = std::string(".") + names[axis];
        table["localPosition" + suffix] = Axis(
            axis, [](const Transform& t) { return t.localPosition(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
        table["localScale" + suffix] = Axis(
            axis, [](const Transform& t) { return t.localScale(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
        table["localEulerAngles" + suffix] = Axis(
            axis, [](const Transform& t) { return t.localEulerAngles(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalEulerAngles(v); });
    }
    // A switch: on from one half.
    table["active"] = {[](Object& object, float value) { object.SetActive(value >= 0.5f); }, {}};
    return table;
}

// Built on first use, so Register works however early it is called. Map entries do not move when
// others are added, so the pointers that bindings keep stay valid.
Table& Properties() {
    static Table table = MakeBuiltIns();
    return table;
}

} // namespace

float AnimationClip::Length() const {
    if (length > 0) return length;
    // Takes the largest key time, as the keys may not be sorted yet. Starting from 0 ignores
    // negative times, and events do not lengthen a clip.
    float end = 0;
    for (const ClipTrack& track : tracks) {
        for (const Keyframe& key : track.curve.Keys())
            end = std::max(end, key.time);
    }
    return end;
}

float AnimationClip::WrapTime(float elapsed) const {
    float span = Length();
    // Also keeps the divisions below from dividing by zero.
    if (span <= 0) return 0;
    switch (wrap) {
    case ClipWrap::Loop:
        // With a span of 2, 5 seconds give 5 - 2 * 2 = 1, and exactly 4 give 0: a loop's end is
        // already the next one's start.
        return elapsed - span * std::floor(elapsed / span);
    case ClipWrap::PingPong: {
        // With a span of 2 the period is 4: 5 seconds lie 1 into it and give 1 going forth, 3
        // seconds give 4 - 3 = 1 coming back.
        float inPeriod = elapsed - 2 * span * std::floor(elapsed / (2 * span));
        return inPeriod <= span ? inPeriod : 2 * span - inPeriod;
    }
    default:
        return std::clamp(elapsed, 0.0f, span);
    }
}

std::optional<AnimationClip> AnimationClip::Parse(std::string_view json, std::string_view name) {
    auto parsed = ParseJson(json);
    AnimationClip clip;
    // Stands for text that does not parse or is no object, as RecordFromJson is then not called.
    std::string error = "not a JSON object";
    if (parsed && parsed->is_object() && RecordFromJson(clip, *parsed, &error, true)) return clip;
    Log::Error("clip {}: {}", name, error);
    return std::nullopt;
}

void ClipProperties::Register(std::string name, Setter set, Getter get) {
    // Replacing a name assigns into the same entry, so clips already bound to it use the new
    // functions from then on.
    Properties()[std::move(name)] = {std::move(set), std::move(get)};
}

const ClipProperties::Property* ClipProperties::Find(std::string_view name) {
    const Table& table = Properties();
    auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

ClipBinding::ClipBinding(const AnimationClip& clip, Object& root) : m_Clip(&clip) {
    m_Targets.reserve(clip.tracks.size());
    for (const ClipTrack& track : clip.tracks) {
        Transform* at = track.path.empty() ? &root.transform() : root.transform().Find(track.path);
        const ClipProperties::Property* property = ClipProperties::Find(track.property);
        if (!at) Log::Error("clip {} on {}: no object at '{}'", clip.name, root.name(), track.path);
        if (!property) Log::Error("clip {} on {}: no property '{}'", clip.name, root.name(), track.property);
        // One entry per track, resolved or not, because Apply pairs targets and tracks by index.
        // If either half is missing the handle stays null, which is what lets Apply use the
        // property without testing it.
        m_Targets.push_back({at && property ? Handle<Object>(&at->gameObject()) : Handle<Object>(), property});
    }
}

float AnimationClip::SampleTime(float elapsed, float phase) const {
    // A clip that stops at its end shows its end at once.
    const bool repeats = wrap == ClipWrap::Loop || wrap == ClipWrap::PingPong;
    // At 10 frames a second a clip of 0.25 seconds would otherwise stop on its step at 0.2 and
    // never show its last values.
    if (frameRate <= 0 || (!repeats && elapsed >= Length())) return WrapTime(elapsed);
    // A time that lands on a step, as a steady frame rate's do, takes that step whatever its rounding.
    const float stepped = static_cast<float>(std::floor((elapsed + phase) * frameRate + kStepNudge)) / frameRate;
    // At rate 10 with phase 0.04, 0.17 seconds give step 2, which is 0.2 on the clock and 0.16 in
    // the clip. Before the first step the result would be negative, hence the 0.
    return WrapTime(std::max(0.0f, stepped - phase));
}

void ClipBinding::Apply(float time, float weight) const {
    if (!m_Clip) return;
    for (std::size_t i = 0; i < m_Targets.size(); ++i) {
        Object* object = m_Targets[i].object.Get();
        if (!object) continue;
        const ClipProperties::Property& property = *m_Targets[i].property;
        float value = m_Clip->tracks[i].curve.Evaluate(time);
        if (weight < 1) {
            // The present value is what the outgoing clip has just written: from 2 towards 6 at
            // weight 0.25 gives 3.
            if (property.get)
                value = property.get(*object) + (value - property.get(*object)) * weight;
            else if (weight < 0.5f)
                continue;
        }
        property.set(*object, value);
    }
}

namespace {

// Events in [from, to) of clip time, and at `to` too when it is the end; in time order.
void CollectEvents(const AnimationClip& clip, float from, float to, bool withEnd, std::vector<const ClipEvent*>& out) {
    // `out` may hold events of earlier loops; only those added here are sorted, so the loops stay
    // in order.
    std::size_t first = out.size();
    for (const ClipEvent& event : clip.events) {
        if (event.time >= from && (event.time < to || (withEnd && event.time == to))) out.push_back(&event);
    }
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const ClipEvent* a, const ClipEvent* b) { return a->time < b->time; });
}

// A step longer than this many loops reports the events of the last ones only.
constexpr int MaxLoopsPerStep = 100;

} // namespace

void ClipPlayback::Start(const AnimationClip& clip, Object& root, float elapsed, double clock) {
    if (m_Binding.Clip() != &clip) m_Binding = ClipBinding(clip, root);
    m_Elapsed = std::max(0.0f, elapsed);
    m_Phase = 0;
    if (clip.frameRate > 0) {
        // The clip's time 0 lies this far past a step of the clock: its frames start that much earlier.
        const double frame = 1.0 / clip.frameRate;
        // At rate 10 a start at clock 5.03 gives 0.03, so the first change comes 0.07 seconds
        // later, at 5.1. fmod keeps the sign of a negative difference, which one frame added
        // brings back into range.
        const double past = std::fmod(clock - m_Elapsed, frame);
        m_Phase = static_cast<float>(past < 0 ? past + frame : past);
    }
    m_Playing = true;
}

void ClipCrossFade::Start(const AnimationClip& clip, Object& root, float elapsed, float speed, float fade,
                          double clock) {
    // The copy keeps its own time and speed and plays on. Only two clips are held, so a fade begun
    // during another drops the older one.
    if (fade > 0 && current.Active()) {
        m_Fading = current;
        m_FadeTime = 0;
        m_FadeDuration = fade;
    } else {
        m_Fading.Reset();
    }
    // Clears the binding, so that paths are looked up again even for the same clip. It also puts
    // the speed back to 1, so the speed is set afterwards.
    current.Reset();
    current.Start(clip, root, elapsed, clock);
    current.speed = speed;
    // With a fade, nothing of the new clip is written before the next Advance.
    if (!m_Fading.Active()) current.Apply();
}

void ClipCrossFade::Stop() {
    // The clip stays bound, so a later cross-fade can still start from its held values.
    current.Stop();
    m_Fading.Reset();
}

bool ClipCrossFade::Advance(float seconds, std::vector<const ClipEvent*>& events) {
    const bool ended = current.Advance(seconds, events);
    if (m_Fading.Active()) {
        // Events of the outgoing clip are dropped.
        std::vector<const ClipEvent*> ignored;
        m_Fading.Advance(seconds, ignored);
        m_FadeTime += seconds;
        const float weight = m_FadeDuration > 0 ? std::min(1.0f, m_FadeTime / m_FadeDuration) : 1.0f;
        // The order matters: the outgoing clip writes its full values afresh, then the current one
        // blends from them. With 0 outgoing, 10 incoming and weight 0.3 the result is 3, and
        // blends do not pile up over frames.
        m_Fading.Apply();
        current.Apply(weight);
        if (weight >= 1) m_Fading.Reset();
    } else {
        current.Apply();
    }
    return ended;
}

float ClipPlayback::NormalizedTime() const {
    float span = m_Binding.Clip() ? m_Binding.Clip()->Length() : 0.0f;
    // No clip, or one without length, counts as complete.
    return span > 0 ? m_Elapsed / span : 1.0f;
}

bool ClipPlayback::Advance(float seconds, std::vector<const ClipEvent*>& events) {
    const AnimationClip* clip = m_Binding.Clip();
    if (!m_Playing || !clip) return false;
    float from = m_Elapsed;
    // Time never runs back: a negative step or speed leaves the clip where it is.
    m_Elapsed += std::max(0.0f, seconds * speed);
    float span = clip->Length();
    switch (clip->wrap) {
    case ClipWrap::Loop: {
        if (span <= 0) break;
        auto first = static_cast<long long>(std::floor(from / span));
        auto last = static_cast<long long>(std::floor(m_Elapsed / span));
        // Bounds the work after a very long step or with a very short clip.
        first = std::max(first, last - MaxLoopsPerStep);
        for (long long pass = first; pass <= last; ++pass) {
            float offset = static_cast<float>(pass) * span;
            // With a span of 1, a step from 0.75 to 2.25 covers [0.75, 1), [0, 1) and [0, 0.25).
            // The windows leave out their upper end, so an event at 0 comes once per loop.
            CollectEvents(*clip, std::max(from - offset, 0.0f), std::min(m_Elapsed - offset, span), false, events);
        }
        break;
    }
    case ClipWrap::PingPong:
        break;
    default:
        // Once past its end, a ClampForever clip reports nothing more. The second test lets a clip
        // without length report its events at 0.
        if (from < span || (from == 0 && span == 0)) {
            CollectEvents(*clip, from, std::min(m_Elapsed, span), m_Elapsed >= span, events);
        }
        if (clip->wrap == ClipWrap::Once && m_Elapsed >= span) {
            // Held exactly at the end, so that the Apply that follows in the cross-fade shows the
            // last values.
            m_Elapsed = span;
            m_Playing = false;
            return true;
        }
    }
    return false;
}

} // namespace engine
