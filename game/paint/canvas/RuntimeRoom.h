#pragma once

#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "framework/runtime/util/Color32.h"
#include "framework/runtime/util/ListExtensions.h"

namespace pv {

/// A room as the progress sees it: its id and colour (channels 0..1).
class RuntimeRoom : public IClone<RuntimeRoom> {
public:
    RuntimeRoom() = default;
    RuntimeRoom(int roomID, Color32 color);

    int roomID = 0;
    glm::vec4 color{0};

    std::shared_ptr<RuntimeRoom> Clone() const override;
};

/// A colour group as the progress sees it. One `RuntimeRoom` object stands in every list that holds that room.
class RuntimeRoomGroup : public IClone<RuntimeRoomGroup> {
public:
    int groupID = 0;
    glm::vec4 color{0};
    /// All channels 0 for a group without a second colour.
    glm::vec4 subColor{0};
    /// Ascending id.
    std::vector<std::shared_ptr<RuntimeRoom>> remainRooms;
    /// In painting order.
    std::vector<std::shared_ptr<RuntimeRoom>> paintedRooms;
    /// Ascending id.
    std::vector<std::shared_ptr<RuntimeRoom>> allRooms;

    bool HasSubColor() const { return subColor.a > 0; }
    /// Copies whose lists hold copies of the rooms, in the same order.
    std::shared_ptr<RuntimeRoomGroup> Clone() const override;
};

/// Eight-bit channels to 0..1.
glm::vec4 ToColor(Color32 color);

} // namespace pv
