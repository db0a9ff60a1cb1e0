#pragma once

// Whether a frame has anything new to show. A frame whose picture would come out as the last one drew its cameras
// does not draw them again: the screen target keeps the last picture and the host presents nothing. What is drawn
// says when it changes: setters of transforms, objects and components mark it here, and each layer that owns drawn
// state (graphics, materials, textures, particles) adds a test that compares what it has with what it had when last
// asked. The game's update runs in every frame either way. Main thread only.

#include <cstdint>

#include "engine/core/Delegate.h"

namespace engine {

class Redraw {
public:
    using Test = Delegate<bool()>;
    using Hook = Delegate<void()>;

    /// Something that is drawn has changed: the next frame draws.
    static void Mark() { s_Marked = true; }

    /// A test asked once before each frame's cameras, true when what it watches changed since it was last asked.
    /// Every test is asked in every such frame, so that each keeps up with what it has seen.
    static void AddTest(Test test);
    /// Hooks run just before a frame's cameras and just after them, only in frames that draw.
    static void AddDrawHooks(Hook before, Hook after);

    /// Asked by the frame loop before its cameras: true when a mark or a test says the frame draws. Forgets the marks.
    static bool Due();
    /// Told by the frame loop after each frame.
    static void Ran(bool drew);

    /// Whether the last frame drew its cameras.
    static bool LastFrameDrew() { return s_LastDrew; }
    /// Frames that drew, and frames that ran without drawing, since the start.
    static std::int64_t FramesDrawn() { return s_Drawn; }
    static std::int64_t FramesSkipped() { return s_Skipped; }

    /// Runs the draw hooks; the frame loop's part.
    static void BeforeDraw();
    static void AfterDraw();

private:
    static inline bool s_Marked = true;
    static inline bool s_LastDrew = false;
    static inline std::int64_t s_Drawn = 0, s_Skipped = 0;
};

} // namespace engine
