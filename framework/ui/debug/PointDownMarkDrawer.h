#pragma once

// PointDownMarkDrawer: marks a point of the screen with a square frame (20 by 20 canvas units, with a 5-unit border
// outside it) on the camera it sits on, for seeing where taps land. Main thread only.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/runtime/util/MarkDrawer.h"

namespace pv {

class PointDownMarkDrawer : public cBaseMarkDrawer<PointDownMarkDrawer> {
public:
    /// Queues a frame centred at `p` (world) and turns drawing on.
    void Draw(glm::vec3 p);
    void Draw(glm::vec3 p, glm::vec2 world_size);
    /// Forgets the marks and turns drawing off.
    void Clear();

    /// World units of one canvas unit on the UI camera; 0 without one.
    static float CanvasUnit();
};

} // namespace pv
