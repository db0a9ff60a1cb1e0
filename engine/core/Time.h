#pragma once

// The game's clocks, advanced once per frame by the frame loop with the step it is given, so that tests and the driver
// step time themselves. Scaled time stops at time scale 0 while frames (and unscaled and real time) go on.
// Main thread only.

namespace engine {

class Time {
public:
    /// Seconds of game time since the last frame: the real step times the time scale.
    static float deltaTime() { return s_DeltaTime; }
    /// Seconds since the last frame, whatever the time scale.
    static float unscaledDeltaTime() { return s_UnscaledDeltaTime; }
    /// Game time since start-up, in seconds: stands still at time scale 0.
    static float time() { return static_cast<float>(s_Time); }
    static float unscaledTime() { return static_cast<float>(s_UnscaledTime); }
    /// Real seconds since start-up: the sum of the steps the host was given, also while the game is paused.
    static float realtimeSinceStartup() { return static_cast<float>(s_Realtime); }
    static float timeScale() { return s_TimeScale; }
    /// Frames begun since start-up; the first frame is 1.
    static int frameCount() { return s_FrameCount; }

    /// Clamped at 0. Takes effect from the next frame.
    static void SetTimeScale(float scale) { s_TimeScale = scale > 0 ? scale : 0; }

    /// Begins a frame that follows the last by `step` real seconds (negative counts as 0). Called by the frame loop.
    static void BeginFrame(float step);
    /// Back to the start-up state (a fresh game in a test).
    static void Reset();

private:
    static inline float s_DeltaTime = 0;
    static inline float s_UnscaledDeltaTime = 0;
    static inline double s_Time = 0;
    static inline double s_UnscaledTime = 0;
    static inline double s_Realtime = 0;
    static inline float s_TimeScale = 1;
    static inline int s_FrameCount = 0;
};

} // namespace engine
