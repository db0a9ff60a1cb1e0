/*
 * Fills a room's run lists, tests pixels for membership, links sub-colour rooms, sums up colour
 * groups and packs colours for the mask texture. The pixel tests look up the id array of the
 * current grid data instead of searching the room's own lists, so they take one lookup whatever
 * the room's size.
 */
#include "game/paint/model/Room.h"

#include "engine/core/Log.h"
#include "game/paint/model/GridCoreData.h"

namespace pv {

// Replaces existing lists with empty ones. A negative count is raised to 0, since the cast would
// turn it into a huge size.
void Room::InitIndexAndSizeList(int count) {
    _gridIndexList.emplace().reserve(static_cast<std::size_t>(std::max(count, 0)));
    _gridSizeList.emplace().reserve(static_cast<std::size_t>(std::max(count, 0)));
}

void Room::AddIndexAndSize(int index, int size) {
    if (_gridStructureType != RoomGridStructureType::CompressedList) return;
    if (!_gridIndexList || !_gridSizeList) {
        _gridIndexList.emplace();
        _gridSizeList.emplace();
    }
    // Entry i of both lists describes one run, so they must grow together.
    _gridIndexList->push_back(index);
    _gridSizeList->push_back(size);
}

bool Room::Contains(int gridIndex) const {
    if (gridIndex < 0) return false;
    const auto grid = GridCoreData::Current();
    if (!grid || gridIndex >= grid->length || gridIndex >= static_cast<int>(grid->roomIDs.size())) return false;
    return grid->roomIDs[gridIndex] == roomID;
}

bool Room::Contains(int gx, int gy) const {
    if (gx < 0 || gy < 0) return false;
    const auto grid = GridCoreData::Current();
    // Without the width check, column 12 in a 10-wide grid would land on the next row.
    if (!grid || gx >= grid->width || gy >= grid->height) return false;
    const int index = gx + gy * grid->width;
    if (static_cast<int>(grid->roomIDs.size()) < index + 1) {
        engine::Log::Error("Room.Contains({},{}) fail,gridIndex={}, roomIDs.Length={}", gx, gy, index,
                           grid->roomIDs.empty() ? -1 : static_cast<int>(grid->roomIDs.size()));
        return false;
    }
    return grid->roomIDs[index] == roomID;
}

void Room::AddSubColorRoom(std::shared_ptr<Room> room) {
    // Copies the id as it is now, so this room's `roomID` must be set beforehand.
    room->parentRoomID = roomID;
    subRooms.push_back(std::move(room));
}

void RoomGroup::UpdateRoomsData() {
    for (const auto& room : rooms)
        room->groupID = groupID;
}

long long RoomGroup::CalcTotalGridCount() const {
    long long total = 0;
    for (const auto& room : rooms)
        total += room->GridCount();
    return total;
}

long long RoomGroup::CalcAverageGridCount() const {
    return rooms.empty() ? 0 : CalcTotalGridCount() / static_cast<long long>(rooms.size());
}

Color16_BARG4444 Color16_BARG4444::FromColor32(Color32 color) {
    const auto four = [](std::uint8_t channel) {
        // Scales 0-255 to 0-15, rounding down: 128 gives 7, and only 255 gives 15.
        return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(channel) / 255.0f * 15.0f));
    };
    return {static_cast<std::uint8_t>(four(color.b) << 4 | four(color.a)),
            static_cast<std::uint8_t>(four(color.r) << 4 | four(color.g))};
}

} // namespace pv
