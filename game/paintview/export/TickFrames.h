#pragma once

#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace pv {

/// Gives the frame player on its object the frames of a tick being drawn: a disc of `colour` that swells into place,
/// then a white tick stroked across it. The frames are drawn when the object wakes and live as long as it does.
/// Main thread, with the GL context current.
class TickFrames : public engine::Component {
public:
    glm::vec4 colour{0.208f, 0.722f, 0.604f, 1.0f};
    /// Pixels of a side.
    int size = 192;
    int frameCount = 30;

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;

private:
    std::vector<std::unique_ptr<engine::Texture>> m_Frames;
};

} // namespace pv
