#pragma once

#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/motion/MeshSource.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace pv {

/// The mark on the label of a hinted room: rings that pulse out from the number twice and fade. Placed as a child
/// of the paint controller's object, so that it moves with the canvas. Main thread.
class NumberHintEffect : public engine::Component, public engine::MeshSource {
public:
    /// While the room-colouring tutorial shows, it takes the hinted label's world position instead of the effect
    /// (and answers true). Set by the paint view.
    static inline engine::Delegate<bool(glm::vec3)> guideTarget;
    static constexpr float kDuration = 1.2f;

    /// Restarts the animation at a label: its centre and glyph height in the controller's local coordinates.
    void PlayAt(glm::vec3 localPosition, float labelHeight);
    void Play();
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    float NormalizedTime() const { return m_Time / kDuration; }

    void BuildMesh(engine::Mesh& mesh) const override;
    void Describe(engine::Fields& fields) override;

    /// The effect never shows smaller than this world scale; 0 or less: no limit.
    float minGlobalScale = -1;
    /// The ring's largest radius, in label heights.
    float ringRadius = 1.5f;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    bool m_Playing = false;
    float m_Time = 0;
    float m_AnimatedScale = 1;
    std::unique_ptr<engine::Texture> m_RingTexture;
};

} // namespace pv
