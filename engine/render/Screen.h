#pragma once

#include <algorithm>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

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
    /// The part of the screen that no notch covers, in pixels from the bottom-left corner: x, y, width, height.
    static glm::vec4 SafeArea() { return {0, 0, s_Size.x, std::max(0, s_Size.y - s_TopInset)}; }
    /// Pixels at the top that the phone's notch covers; set by the host.
    static void SetTopInset(int pixels) { s_TopInset = std::max(0, pixels); }

private:
    static inline int s_TopInset = 0;
    static inline RenderTarget* s_Target = nullptr;
    static inline glm::ivec2 s_Size{0, 0};
};

} // namespace engine
