/*
 * Turns eight-bit colours into 0..1 vectors, so 255 becomes 1.0 and 51 becomes 0.2, and makes
 * copies of rooms and groups.
 */
#include "game/paint/canvas/RuntimeRoom.h"

namespace pv {

glm::vec4 ToColor(Color32 color) {
    return glm::vec4(color.r, color.g, color.b, color.a) / 255.0f;
}

RuntimeRoom::RuntimeRoom(int roomID, Color32 color) : roomID(roomID), color(ToColor(color)) {}

std::shared_ptr<RuntimeRoom> RuntimeRoom::Clone() const {
    return std::make_shared<RuntimeRoom>(*this);
}

std::shared_ptr<RuntimeRoomGroup> RuntimeRoomGroup::Clone() const {
    auto copy = std::make_shared<RuntimeRoomGroup>();
    copy->groupID = groupID;
    copy->color = color;
    copy->subColor = subColor;
    // The lists are cloned one by one, so in the copy rooms match across lists by roomID, not by
    // pointer.
    copy->remainRooms = CloneListExtension::CloneAll(remainRooms);
    copy->paintedRooms = CloneListExtension::CloneAll(paintedRooms);
    copy->allRooms = CloneListExtension::CloneAll(allRooms);
    return copy;
}

} // namespace pv
