/*
 * Indexes a picture's top-level rooms by id and releases what the picture holds. GetRoom reads
 * only that index, so ProcessData must run first.
 */
#include "game/paint/model/PaintTextureData.h"

#include "engine/core/Log.h"

namespace pv {

bool PaintTextureData::ProcessData() {
    roomsDic.clear();
    roomsDic.reserve(rooms.size());
    bool unique = true;
    for (const auto& room : rooms) {
        // emplace keeps an existing entry: of two rooms with id 3, both stay in `rooms` but
        // GetRoom(3) gives the first.
        if (!roomsDic.emplace(room->roomID, room).second) {
            engine::Log::Error("PaintTextureData: room id {} of {} is used twice", room->roomID, picNameID);
            unique = false;
        }
    }
    return unique;
}

std::shared_ptr<Room> PaintTextureData::GetRoom(int roomID) const {
    const auto found = roomsDic.find(roomID);
    return found == roomsDic.end() ? nullptr : found->second;
}

void PaintTextureData::Dispose() {
    // Drops this reference only; the grid lives on while GridCoreData::Current holds it.
    gridData.reset();
    lineLayer.reset();
    roomGroups.clear();
    roomGroups.shrink_to_fit();
    rooms.clear();
    rooms.shrink_to_fit();
    roomsDic.clear();
    lineTextureColors.reset();
    originalColorTex_loadImageReturnValue.reset();
    lineTexture.reset();
    originalColorTexture.reset();
}

} // namespace pv
