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
    static void Mark() {
        s_Changed = true;
        ++s_Generation;
    }
    /// A draw or clear into a target; the window's own is none, as is one inside the frame's drawing.
    static void MarkDrawn(bool window) {
        if (!window && s_FrameDrawing == 0) Mark();
    }
    /// Counts the changes since the start, none forgotten by Take: what was drawn at one count still holds at the
    /// same count.
    static std::uint64_t Generation() { return s_Generation; }
    /// Around the frame's drawing of its cameras.
    static void BeginFrameDrawing() { ++s_FrameDrawing; }
    static void EndFrameDrawing() {
        if (s_FrameDrawing > 0) --s_FrameDrawing;
    }
    /// Whether anything changed since the last call.
    static bool Take() { return std::exchange(s_Changed, false); }

private:
    static inline bool s_Changed = true;
    static inline std::uint64_t s_Generation = 0;
    static inline int s_FrameDrawing = 0;
};

} // namespace engine
