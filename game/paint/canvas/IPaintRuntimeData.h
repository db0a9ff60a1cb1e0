#pragma once

#include <memory>
#include <vector>

#include "game/paint/canvas/RuntimeRoom.h"

namespace pv {

/// The progress of the picture being painted, read-only; travels in the paint events. A holder that keeps it after
/// the picture was left sees the next picture's progress.
class IPaintRuntimeData {
public:
    virtual ~IPaintRuntimeData() = default;

    /// The live lists, not to be changed by the caller, or with `cloneData` lists of copies.
    virtual std::vector<std::shared_ptr<RuntimeRoom>> GetRemainRooms(bool cloneData) const = 0;
    virtual std::vector<std::shared_ptr<RuntimeRoomGroup>> GetRemainGroups(bool cloneData) const = 0;
    virtual std::vector<std::shared_ptr<RuntimeRoom>> GetFinishedRooms(bool cloneData) const = 0;
    virtual std::vector<std::shared_ptr<RuntimeRoomGroup>> GetFinishedGroups(bool cloneData) const = 0;
    /// None for an id that matches nothing.
    virtual std::shared_ptr<RuntimeRoom> GetRoom(int roomID) const = 0;
    virtual std::shared_ptr<RuntimeRoomGroup> GetRoomGroup(int groupID) const = 0;
    /// Finished rooms over all rooms, held at 0.998 until the last room is painted; 0 without rooms.
    virtual float CalculateTotalPaintProgress() const = 0;
    virtual bool IsWallpaper() const = 0;
};

} // namespace pv
