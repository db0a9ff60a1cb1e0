#pragma once

// Whether anything that a frame may show changed in the drawing layer since the last look: a texture's pixels went
// up, a material's value or keyword (its own or a global one) changed, or something drew into a target outside the
// frame's own drawing (a routine rendering a camera into a texture, a blit). The frame's own drawing is no change of
// its own. Read and reset by the redraw test that the UI installs (engine/scene/Redraw.h). Main thread only.
//
// What was drawn once and kept (a cached subtree) holds while the generation holds and while no texture it reads
// went up since: a texture's pixels going up leaves the generation alone and gives that texture a new stamp, so that
// a thumbnail arriving in a list does not redraw every cache on the screen.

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
    /// A texture's pixels went up: a change for the redraw test, and the texture's new stamp, greater than any given
    /// before; the generation is left alone.
    static std::uint64_t Uploaded() {
        s_Changed = true;
        return ++s_Stamp;
    }
    /// A stamp for a texture just made, greater than any given before, so that a texture made where another was
    /// destroyed is never taken for it.
    static std::uint64_t NewStamp() { return ++s_Stamp; }
    /// Whether anything changed since the last call.
    static bool Take() { return std::exchange(s_Changed, false); }

private:
    static inline bool s_Changed = true;
    static inline std::uint64_t s_Generation = 0;
    static inline std::uint64_t s_Stamp = 0;
    static inline int s_FrameDrawing = 0;
};

} // namespace engine
