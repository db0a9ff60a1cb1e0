#pragma once

#include <any>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "framework/runtime/core/CEventManager.h"

namespace pv {

/// A burst of particles where a room was painted, in the room's colour, larger at deeper zoom. Bursts are pooled:
/// one that has ended plays again. Without a template it makes a soft burst of its own. Main thread.
class PaintEffect : public engine::Component {
public:
    /// The burst's scale at the canvas scale `zoom`.
    float EffectSize(float zoom) const;
    /// Plays one burst at a world point.
    engine::ParticleSystem* PlayAt(glm::vec3 worldPos, glm::vec4 roomColor, float zoom);
    /// The canvas whose scale sizes the bursts; none: scale 1.
    engine::Handle<engine::Transform> paintTransform;

    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::Object> effectTemplate;
    float effSize_Min = 1;
    float effSize_Max = 1;
    float paintScaleSize_Min = 1;
    float paintScaleSize_Max = 15;
    /// Bursts made so far (they stay for reuse).
    std::size_t PooledCount() const { return m_Pool.size(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnPaintRoom(const std::any& payload);
    engine::ParticleSystem* TakeOut();
    engine::Object* MakeDefaultBurst() const;

    std::vector<engine::Handle<engine::ParticleSystem>> m_Pool;
    std::unique_ptr<engine::Texture> m_DotTexture;
    EventHandler m_OnPaintRoom;
};

} // namespace pv
