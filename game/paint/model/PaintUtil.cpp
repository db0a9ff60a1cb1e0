#include "game/paint/model/PaintUtil.h"

#include <cmath>

#include "game/paint/model/GridCoreData.h"

namespace pv {

std::shared_ptr<Room> PaintUtil::GetMaxSizeRoom(std::span<const std::shared_ptr<Room>> rooms) {
    std::shared_ptr<Room> largest;
    for (const auto& room : rooms)
        if (room && (!largest || room->centerGridRadius > largest->centerGridRadius)) largest = room;
    return largest;
}

float PaintUtil::CalcRoomGridDistance(const Room* room1, const Room* room2, bool sqr) {
    const auto grid = GridCoreData::Current();
    if (!room1 || !room2 || !grid || grid->width <= 0) return 0;
    const int dx = grid->GetGX(room1->centerGrid) - grid->GetGX(room2->centerGrid);
    const int dy = grid->GetGY(room1->centerGrid) - grid->GetGY(room2->centerGrid);
    const auto squared = static_cast<float>(dx * dx + dy * dy);
    return sqr ? squared : std::sqrt(squared);
}

} // namespace pv
