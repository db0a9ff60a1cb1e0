#pragma once

// The primary pointer for code that asks about taps directly rather than through the UI's events (the tutorial
// guide's mask): a press, its release and where the pointer is, from the touch list (the mouse is finger 0 there).
// Main thread only.

#include <glm/vec3.hpp>

#include "engine/host/Input.h"

namespace pv {

class InputSystemHelper {
public:
    /// A single finger went down this frame (two at once are no click); remembers that finger.
    static bool GetClickDown();
    /// The remembered finger was lifted or cancelled this frame.
    static bool GetClickUp();
    /// The first finger's position, else the mouse pointer's; z is 0.
    static glm::vec3 GetInputMousePosition();
    static bool IsTouchBegan_IS(const engine::Touch& touch, bool ignoreIfOnUI);
    static bool IsTouchAvailable_IS(const engine::Touch& touch);
    /// The UI reports the finger over one of its objects.
    static bool IsTouchOnUI_IS(const engine::Touch& touch);

    static inline bool m_UseInputSystem = true;
    static inline int m_ClickTouchFingerId = -1;
};

} // namespace pv
