#pragma once

#include <deque>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger in this frame. Positions are window pixels from the bottom-left corner.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    /// Moved since the last frame.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

/// What a finger did, as it arrives from the window or the driver.
enum class TouchChange { Down, Move, Up, Cancel };

/// The touch list and keys of the current frame. The host feeds it changes as they arrive and calls BeginFrame at the
/// start of each frame; a finger changes its phase at most once a frame, so a press and a release that arrive within
/// one frame show as Began in that frame and Ended in the next. The left mouse button is finger 0. Main thread only.
class Input {
public:
    static const std::vector<Touch>& Touches() { return s_Touches; }
    static int TouchCount() { return static_cast<int>(s_Touches.size()); }
    /// The finger of that id in this frame, or null.
    static const Touch* FindTouch(int fingerId);

    /// The wheel this frame, in notches: y > 0 away from the user. The canvas pinches by it about PointerPosition,
    /// lists scroll by it.
    static glm::vec2 ScrollDelta() { return s_Scroll; }
    /// Where the mouse pointer is (window pixels from the bottom-left), whether or not a button is down.
    static glm::vec2 PointerPosition() { return s_Pointer; }
    /// The back key (Escape) went down this frame.
    static bool BackPressed() { return s_Back; }

    /// Queues a change for the coming frames (the window's events, the driver's `down`, `move`, `up`).
    static void Queue(int fingerId, TouchChange change, glm::vec2 position);
    static void QueueScroll(glm::vec2 notches, glm::vec2 pointer);
    static void QueueBack() { s_PendingBack = true; }
    static void SetPointer(glm::vec2 position) { s_Pointer = position; }

    /// Turns the queued changes into this frame's touch list.
    static void BeginFrame();
    /// Drops every finger and everything queued (a fresh game in a test).
    static void Reset();
    /// True while changes wait for a later frame.
    static bool HasPending() { return !s_Queue.empty(); }

private:
    struct Change {
        int fingerId;
        TouchChange change;
        glm::vec2 position;
    };

    static inline std::vector<Touch> s_Touches;
    static inline std::deque<Change> s_Queue;
    static inline glm::vec2 s_Scroll{0.0f}, s_PendingScroll{0.0f}, s_Pointer{0.0f};
    static inline bool s_Back = false, s_PendingBack = false;
};

} // namespace engine
