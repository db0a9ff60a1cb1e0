#pragma once

#include <memory>
#include <span>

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
};

} // namespace pv
