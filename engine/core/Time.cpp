/*
 * Advances the scaled, unscaled and real clocks together and sets them back.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float step) {
    // Negated so that a NaN step also becomes 0 instead of spoiling the sums for good.
    if (!(step > 0)) step = 0;
    s_UnscaledDeltaTime = step;
    s_DeltaTime = step * s_TimeScale;
    s_UnscaledTime += step;
    s_Time += s_DeltaTime;
    s_Realtime += step;
    ++s_FrameCount;
}

void Time::Reset() {
    s_DeltaTime = s_UnscaledDeltaTime = 0;
    s_Time = s_UnscaledTime = s_Realtime = 0;
    s_TimeScale = 1;
    s_FrameCount = 0;
}

} // namespace engine
