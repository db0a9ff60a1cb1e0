#pragma once

#include <functional>
#include <memory>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/paint/model/Room.h"

namespace pv {

/// Helpers over the rooms of the picture being painted. A room's position is its number position `centerGrid`, split
/// by the width of the current grid data. Main thread.
struct PaintUtil {
    /// The room with the largest number radius, the earliest on ties; none for no rooms.
    static std::shared_ptr<Room> GetMaxSizeRoom(std::span<const std::shared_ptr<Room>> rooms);
    /// The distance in pixels between two rooms' number positions, squared when `sqr`; 0 for a missing room or
    /// without a current picture.
    static float CalcRoomGridDistance(const Room* room1, const Room* room2, bool sqr);

    /// Where the room's number sits in the world (zero without the room or a current picture), and where the main
    /// camera shows it.
    static glm::vec3 GetRoomWorldPos(const Room* room);
    static glm::vec3 GetRoomWorldPos(int roomID);
    static glm::vec2 GetRoomScreenPos(int roomID);
    /// The room of the colour group to point the player to: the largest of its unpainted rooms on the screen, else
    /// the largest of all of them, the earliest on ties; -1 for a finished or unknown group or outside painting.
    static int FindPaintGuideRoom(int groupID);
    /// Waits, frame by frame, until the view may move, then moves it to the room. `onFinish` gets whether it did and
    /// the number's screen position (zero when it did not); false at once for an unknown room.
    static void FocusRoom(int roomID, std::function<void(bool success, glm::vec2 screenPos)> onFinish);
};

} // namespace pv
