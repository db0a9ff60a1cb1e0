#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class SkeletonAnimation;
struct TrackEntry;
} // namespace engine

namespace pv {

class APSprite;

/// One way of bringing a part of an animated picture to life. An area starts its players when its last room is
/// painted and stops them when a replay starts the areas again. Scenes are authored in the stopped look, so painting
/// begins without a Stop. Play and Stop may be called again at any time. Main thread only.
class APAnimPlayer : public engine::Component {
public:
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

/// Switches its own object on and off.
class APAnimPlayer_Active : public APAnimPlayer {
public:
    void Play() override;
    void Stop() override;
};

/// Plays one clip of the clip player on its object, stopping the others.
class APAnimPlayer_Animation : public APAnimPlayer {
public:
    std::string animName;

    void Play() override;
    void Stop() override;
    void Describe(engine::Fields& fields) override;
};

/// Jumps the animator on its object to a state at its start; an empty state name leaves it alone.
class APAnimPlayer_Animator : public APAnimPlayer {
public:
    std::string playStateName;
    std::string stopStateName;

    void Play() override;
    void Stop() override;
    void Describe(engine::Fields& fields) override;
};

/// Runs the time "_APTime" of the sprites' materials that read it, from 0 at each Play, by scaled time.
class APAnimPlayer_Material : public APAnimPlayer {
public:
    std::vector<engine::Handle<APSprite>> targetRenders;

    void Play() override;
    void Stop() override;
    bool IsPlaying() const { return m_StartPlay; }
    float PlayTime() const { return m_PlayTime; }
    void Describe(engine::Fields& fields) override;

protected:
    void Start() override;
    void Update() override;

private:
    void CollectMaterials();
    void WriteTime() const;

    std::vector<engine::Handle<engine::Material>> m_MaterialList;
    bool m_Collected = false;
    bool m_StartPlay = false;
    float m_PlayTime = 0;
};

/// Plays particle systems: with `playAllchildren` every active system under its object, one by one; otherwise its
/// own system together with its children. Stop also clears what was emitted.
class APAnimPlayer_Particle : public APAnimPlayer {
public:
    bool playAllchildren = false;

    void Play() override;
    void Stop() override;
    void Describe(engine::Fields& fields) override;
};

/// Runs the skeleton on its object: Play sets its time scale to 1, Stop stands the current animation at its first
/// frame. A one-shot player calls its completion action once, at the first completion after it was set.
class APAnimPlayer_Skeleton : public APAnimPlayer {
public:
    bool oneshot = false;
    engine::Delegate<void()> onOneShotComplete;

    void Play() override;
    void Stop() override;
    /// Seconds of the animation on track 0, 0 without one.
    float GetAnimDuration() const;
    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void OnComplete(engine::TrackEntry& entry);

    engine::Handle<engine::SkeletonAnimation> m_SkeletonAnimation;
    bool m_Subscribed = false;
};

} // namespace pv
