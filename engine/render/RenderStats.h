#pragma once

#include <cstddef>

namespace engine {

/// Counters of the drawing work, summed until someone resets them (the driver's statistics, benchmarks). Main thread.
struct RenderStats {
    /// Draw calls issued since the last reset.
    static inline int drawCalls = 0;
    /// Bytes of pixels sent to the GPU by texture uploads since the last reset.
    static inline std::size_t uploadedBytes = 0;

    static void Reset() {
        drawCalls = 0;
        uploadedBytes = 0;
    }
};

} // namespace engine
