#pragma once

// RectMask2D: clips the graphics below it (and the particles and skeletons below it) to its rectangle, shrunk by
// `padding` on each side (left, bottom, right, top; negative padding lets them spill out). Clipping cuts the triangles
// on the CPU, so clipped lists still batch with everything else; pointer hits outside the clip are ignored.
// Nested masks intersect. Main thread only.

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WatchList.h"

namespace engine::ui {

class RectMask2D : public Component {
public:
    glm::vec4 padding{0.0f};

    /// The clip in world space (x, y, width, height): the padded rectangle's bounding box.
    Rect worldClip() const;

    void Describe(Fields& fields) override;

private:
    friend struct UiRedraw;
    WatchList<RectMask2D> m_Watch{this};
};

} // namespace engine::ui
