#pragma once

// The root of a visual effect: the particle systems and clip players of its subtree start and stop together. It
// stops itself after its lifetime (at least 1 s, or the longest start lifetime), or, with no lifetime, once nothing
// in it is alive; stopping deactivates it and calls the stop callback once. It can turn to face the main camera.
// Main thread only.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class ClipPlayer;
class ParticleSystem;
} // namespace engine

namespace pv {

class BaseEffect : public engine::Component {
public:
    using Action = engine::Delegate<void()>;

    /// Template settings.
    bool checkDisable = true;
    bool m_IsBillboard = false;

    virtual void Init();
    /// Activates and plays everything; `OnStop` replaces an earlier stop callback without calling it.
    void Play(Action OnStop = {});
    void Stop();
    void Pause();
    void SetEmission(bool canEmission);
    /// 0 or less: stop once nothing is alive.
    void SetLifeTimeMax(float time) { m_LifeTimeMax = time; }
    void SetColor(glm::vec4 color);
    void SetRandomColor(glm::vec4 color1, glm::vec4 color2);
    bool IsPlaying() const { return m_IsPlaying; }
    float LifeTimeMax() const { return m_LifeTimeMax; }

    virtual void CheckDisable(float deltaTime);

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override { Init(); }
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    virtual void OnPlay() {}
    /// Calls the stop callback once; one set from inside it is kept for the next stop.
    virtual void OnStop();

    float m_LifeTimeMax = -1;
    float m_LifeTimer = 0;
    std::vector<engine::Handle<engine::ParticleSystem>> m_ParticleSystems;
    std::vector<engine::Handle<engine::ClipPlayer>> m_Animations;
    bool m_IsInit = false;
    bool m_IsPlaying = false;
    Action OnStopCallBack;
};

} // namespace pv
