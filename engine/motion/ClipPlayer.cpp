/*
 * Plays clips by name from the component's own list through one ClipCrossFade. Play and CrossFade
 * both go through Begin; Update turns frame time into Advance, which moves the clip, writes its
 * values and then calls the listeners. The playback points into `clips`, so that list must not be
 * changed while a clip is bound.
 */
#include "engine/motion/ClipPlayer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"

namespace engine {

ENGINE_REGISTER_CLASS(Component, ClipPlayer);

void ClipPlayer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields("clips", clips)("clip", clip)("playAutomatically", playAutomatically)("unscaledTime", unscaledTime);
}

const AnimationClip* ClipPlayer::Find(std::string_view name) const {
    // An empty name becomes the default clip's, and only if that is empty too, the first clip. A
    // default that names no clip gives null.
    if (name.empty()) name = clip;
    if (name.empty()) return clips.empty() ? nullptr : &clips.front();
    auto found = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
    return found == clips.end() ? nullptr : &*found;
}

bool ClipPlayer::Begin(std::string_view name, float fade) {
    const AnimationClip* next = Find(name);
    if (!next) return false;
    // A clip that already plays starts again from 0.
    m_Play.Start(*next, gameObject(), 0, Speed(next->name), fade, Time::unscaledTime());
    return true;
}

bool ClipPlayer::Play(std::string_view name) {
    return Begin(name, 0);
}

bool ClipPlayer::CrossFade(std::string_view name, float seconds) {
    return Begin(name, seconds);
}

void ClipPlayer::Stop() {
    m_Play.Stop();
}

void ClipPlayer::Stop(std::string_view name) {
    if (m_Play.current.Clip() && m_Play.current.Clip()->name == name) Stop();
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    // A playing playback has a clip bound, so the name can be read without a test.
    return m_Play.current.Playing() && m_Play.current.Clip()->name == name;
}

void ClipPlayer::SetSpeed(std::string_view name, float speed) {
    m_Speeds[std::string(name)] = std::max(0.0f, speed);
    // Reaches the current clip at once; one that is fading out keeps its speed.
    if (m_Play.current.Clip() && m_Play.current.Clip()->name == name) m_Play.current.speed = std::max(0.0f, speed);
}

float ClipPlayer::Speed(std::string_view name) const {
    auto found = m_Speeds.find(name);
    return found == m_Speeds.end() ? 1.0f : found->second;
}

void ClipPlayer::OnEnable() {
    // A clip still playing when the component was disabled goes on from where it was.
    if (playAutomatically && !IsPlaying()) Play();
}

void ClipPlayer::Update() {
    Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    // A clip with a frame rate changes next at the clock's next step.
    const AnimationClip* clip = m_Play.current.Clip();
    if (IsPlaying() && clip && clip->frameRate > 0) {
        const double rate = clip->frameRate;
        // At rate 10 and time 5.03 this asks for 5.1. The nudge matches SampleTime: at 5.09995
        // that step already counts as taken, so 5.2 is asked for.
        Redraw::ChangeAt((std::floor(Time::unscaledTime() * rate + kStepNudge) + 1) / rate);
    }
}

void ClipPlayer::Advance(float seconds) {
    // A clip that has ended is not advanced again, so onFinished comes once per play.
    if (!m_Play.current.Playing()) return;
    std::vector<const ClipEvent*> events;
    const bool finished = m_Play.Advance(seconds, events);
    // Names are copied: a handler may play another clip, which rebinds.
    std::string name = m_Play.current.Clip()->name;
    std::vector<std::string> names;
    names.reserve(events.size());
    for (const ClipEvent* event : events)
        names.push_back(event->name);
    for (const std::string& event : names)
        onEvent.Invoke(event);
    // Comes after the events, and with the ended clip's name even if an event handler has started
    // another.
    if (finished) onFinished.Invoke(name);
}

} // namespace engine
