/*
 * Plays or poses named clips on one icon, with a single playback and a single pending callback
 * shared by Play, SetState and Update. Play and SetState look the clip up by name and pose the
 * icon at once; Update then advances a started clip and fires the callback at its end.
 */
#include "game/screens/home/MainMenuSkeletonComp.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, MainMenuSkeletonComp);

void MainMenuSkeletonComp::Describe(engine::Fields& fields) {
    fields("clips", clips);
}

void MainMenuSkeletonComp::Init() {
    m_Playback.Reset();
    m_OnFinished = {};
}

const engine::AnimationClip* MainMenuSkeletonComp::Find(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto found = std::ranges::find(clips, name, &engine::AnimationClip::name);
    return found == clips.end() ? nullptr : &*found;
}

float MainMenuSkeletonComp::GetAnimationDuration(const std::string& aniName) const {
    const engine::AnimationClip* clip = Find(aniName);
    return clip ? clip->Length() : 0.0f;
}

void MainMenuSkeletonComp::Play(const std::string& aniName, float normalizedTime, engine::Delegate<void()> onFinished) {
    const engine::AnimationClip* clip = Find(aniName);
    m_OnFinished = {};
    if (!clip) {
        m_Playback.Stop();
        onFinished();
        return;
    }
    // The start is clamped to the clip: 0.5 of a 2-second clip begins at 1 second, and 1.7 begins
    // at its end.
    m_Playback.Start(*clip, gameObject(), clip->Length() * std::clamp(normalizedTime, 0.0f, 1.0f));
    m_Playback.Apply();
    m_OnFinished = std::move(onFinished);
}

void MainMenuSkeletonComp::SetState(const std::string& aniName, float normalizedTime) {
    const engine::AnimationClip* clip = Find(aniName);
    if (!clip) return;
    m_OnFinished = {};
    m_Playback.Start(*clip, gameObject(), clip->Length() * std::clamp(normalizedTime, 0.0f, 1.0f));
    m_Playback.Apply();
    // Stopping after Apply leaves the pose written while Update finds nothing to advance.
    m_Playback.Stop();
}

void MainMenuSkeletonComp::Update() {
    if (!m_Playback.Playing()) return;
    std::vector<const engine::ClipEvent*> events;
    const bool ended = m_Playback.Advance(engine::Time::unscaledDeltaTime(), events);
    // The last pose is applied before the callback runs, since that may pose or start another
    // clip.
    m_Playback.Apply();
    if (!ended) return;
    // The callback may start the next clip, so it is taken out first.
    if (auto finished = std::exchange(m_OnFinished, {})) finished();
}

} // namespace pv
