#pragma once

// Plays one clip at a time from its list on the object and its children, by name, with an optional cross-fade.
// Advances in Update by unscaled time unless told otherwise. Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/motion/Clip.h"
#include "engine/scene/Component.h"

namespace engine {

class ClipPlayer : public Component {
public:
    std::vector<AnimationClip> clips;
    /// What Play() without a name and playAutomatically play; empty: the first clip.
    std::string clip;
    /// Plays the default clip whenever enabled while nothing plays.
    bool playAutomatically = true;
    bool unscaledTime = true;

    /// Plays the named clip (the default one when empty) from its start, stopping any other; false (nothing
    /// changes) when there is no such clip. The clip's first values show at once.
    bool Play(std::string_view name = {});
    /// As Play, fading from what plays now over `seconds`.
    bool CrossFade(std::string_view name, float seconds);
    /// Stops every clip; the values stay where they are.
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying() const { return m_Play.current.Playing(); }
    bool IsPlaying(std::string_view name) const;
    /// The speed of a clip's playing (1 unless set); kept across plays.
    void SetSpeed(std::string_view name, float speed);
    float Speed(std::string_view name) const;
    const AnimationClip* Find(std::string_view name) const;
    /// The clip playing or last played, or null.
    const AnimationClip* Current() const { return m_Play.current.Clip(); }
    float NormalizedTime() const { return m_Play.current.NormalizedTime(); }

    /// Advances by `seconds` as a frame would.
    void Advance(float seconds);

    /// A clip's events as it passes them, with the event name.
    DelegateList<void(const std::string&)> onEvent;
    /// A clip that plays once reached its end; with the clip's name.
    DelegateList<void(const std::string&)> onFinished;

    void Describe(Fields& fields) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool Begin(std::string_view name, float fade);

    ClipCrossFade m_Play;
    std::map<std::string, float, std::less<>> m_Speeds;
};

} // namespace engine
