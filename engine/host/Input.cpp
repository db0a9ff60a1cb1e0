#include "engine/host/Input.h"

#include <algorithm>
#include <set>

namespace engine {

const Touch* Input::FindTouch(int fingerId) {
    const auto found = std::find_if(s_Touches.begin(), s_Touches.end(),
                                    [&](const Touch& touch) { return touch.fingerId == fingerId; });
    return found == s_Touches.end() ? nullptr : &*found;
}

void Input::Queue(int fingerId, TouchChange change, glm::vec2 position) {
    s_Queue.push_back({fingerId, change, position});
}

void Input::QueueScroll(glm::vec2 notches, glm::vec2 pointer) {
    s_PendingScroll += notches;
    s_Pointer = pointer;
}

void Input::BeginFrame() {
    // Fingers that ended last frame are gone; the others start the frame standing still.
    std::erase_if(s_Touches, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : s_Touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = glm::vec2(0.0f);
    }

    // Each finger takes its queued changes in order until it has begun or ended in this frame; what follows waits for
    // the next frame, and so does everything queued behind it for that finger.
    std::set<int> held;
    std::deque<Change> later;
    for (const Change& change : s_Queue) {
        if (held.contains(change.fingerId)) {
            later.push_back(change);
            continue;
        }
        auto touch = std::find_if(s_Touches.begin(), s_Touches.end(),
                                  [&](const Touch& t) { return t.fingerId == change.fingerId; });
        switch (change.change) {
        case TouchChange::Down:
            if (touch != s_Touches.end()) break; // already down: a repeated press changes nothing
            s_Touches.push_back({change.fingerId, change.position, glm::vec2(0.0f), TouchPhase::Began});
            held.insert(change.fingerId);
            break;
        case TouchChange::Move:
            if (touch == s_Touches.end()) break;
            touch->deltaPosition += change.position - touch->position;
            touch->position = change.position;
            if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
            break;
        case TouchChange::Up:
        case TouchChange::Cancel:
            if (touch == s_Touches.end()) break;
            touch->deltaPosition += change.position - touch->position;
            touch->position = change.position;
            touch->phase = change.change == TouchChange::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            held.insert(change.fingerId);
            break;
        }
    }
    s_Queue = std::move(later);
    std::sort(s_Touches.begin(), s_Touches.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });

    s_Scroll = s_PendingScroll;
    s_PendingScroll = glm::vec2(0.0f);
    s_Back = s_PendingBack;
    s_PendingBack = false;
}

void Input::Reset() {
    s_Touches.clear();
    s_Queue.clear();
    s_Scroll = s_PendingScroll = glm::vec2(0.0f);
    s_Back = s_PendingBack = false;
}

} // namespace engine
