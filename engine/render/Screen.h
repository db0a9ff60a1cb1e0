#pragma once

#include <glm/vec2.hpp>

namespace engine {

class RenderTarget;

/// The target that cameras draw the frame into and its size in pixels; set by the host (or a test) and read by
/// cameras and the UI. Main thread.
class Screen {
public:
    static RenderTarget* Target() { return s_Target; }
    static int Width() { return s_Size.x; }
    static int Height() { return s_Size.y; }
    static glm::ivec2 Size() { return s_Size; }
    static void Set(RenderTarget* target, glm::ivec2 size) {
        s_Target = target;
        s_Size = size;
    }

private:
    static inline RenderTarget* s_Target = nullptr;
    static inline glm::ivec2 s_Size{0, 0};
};

} // namespace engine
