#pragma once

#include <cstddef>

namespace engine {

/// Counters of the drawing work, summed until someone resets them (the driver's statistics, benchmarks). Main thread.
struct RenderStats {
    /// Draw calls issued since the last reset.
    static inline int drawCalls = 0;
    /// Bytes of pixels sent to the GPU by texture uploads since the last reset.
    static inline std::size_t uploadedBytes = 0;
    /// Pixels covered by the triangles drawn since the last reset, each counted once per triangle over it: the
    /// rasteriser's work. Only what lies on the target and inside the draw's clip counts. Over the target's own
    /// pixels it tells how many layers deep a frame is drawn.
    static inline double coveredPixels = 0;
    /// Draws left out because a later opaque rectangle hid them.
    static inline int hiddenDraws = 0;

    static void Reset() {
        drawCalls = 0;
        uploadedBytes = 0;
        coveredPixels = 0;
        hiddenDraws = 0;
    }
};

} // namespace engine
