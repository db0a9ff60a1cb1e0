#pragma once

// Whether anything that a frame may show changed in the drawing layer since the last look: a texture's pixels went
// up, a material's value or keyword (its own or a global one) changed, or something drew into a target outside the
// frame's own drawing (a routine rendering a camera into a texture, a blit). The frame's own drawing is no change of
// its own. Read and reset by the redraw test that the UI installs (engine/scene/Redraw.h). Main thread only.

#include <cstdint>
#include <utility>

namespace engine {

class RenderChanges {
public:
    static void Mark() { s_Changed = true; }
    /// A draw or clear into a target; the window's own is none, as is one inside the frame's drawing.
    static void MarkDrawn(bool window) {
        if (!window && s_FrameDrawing == 0) Mark();
    }
    /// Around the frame's drawing of its cameras.
    static void BeginFrameDrawing() { ++s_FrameDrawing; }
    static void EndFrameDrawing() {
        if (s_FrameDrawing > 0) --s_FrameDrawing;
    }
    /// Whether anything changed since the last call.
    static bool Take() { return std::exchange(s_Changed, false); }

private:
    static inline bool s_Changed = true;
    static inline int s_FrameDrawing = 0;
};

} // namespace engine
