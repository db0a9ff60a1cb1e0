#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Delegate.h"
#include "game/core/events/GameEventArgs.h"
#include "game/paint/canvas/IPaintRuntimeData.h"
#include "game/paint/canvas/PaintCheckResult.h"
#include "game/paint/model/PaintTextureData.h"

namespace pv {

/// Which rooms and colour groups of the picture being painted remain and which are finished. Refilled for every
/// picture; raises `Paint_PaintRoom_` and `Paitn_FinishRoomGroup_`. Main thread; owned by a shared_ptr, which the
/// events carry.
class PaintRuntimeData : public IPaintRuntimeData, public std::enable_shared_from_this<PaintRuntimeData> {
public:
    /// The colour group selected in the palette, and clearing it; set by the paint controller and skipped once it
    /// is gone (the data may outlive it in the events that carry it).
    engine::Delegate<int()> getSelectedGroupID;
    engine::Delegate<void()> clearSelectedGroupID;

    void Initialize(const PaintTextureData& data);
    void Clear();
    bool IsPainted(const Room& room) const;
    bool HasPaintedRoom() const { return !_finishedRooms.empty(); }
    bool IsFinishAll() const { return _remainRooms.empty() && _remainGroups.empty(); }
    /// Whether that group was highlighted before for this picture; remembers it from now on.
    bool OnHighlightRoomGroup(int groupID);
    /// Records a paint attempt. A `Success` for a room that does not remain changes nothing and raises nothing. A
    /// group that this paint completes raises its event even without `callEvent`, after the room's, and first clears
    /// the selection when it was the selected group.
    void OnPaintRoom(const Room& room, PaintResultType result, const PaintParamsInfo& info, bool callEvent);

    std::vector<std::shared_ptr<RuntimeRoom>> GetRemainRooms(bool cloneData) const override;
    std::vector<std::shared_ptr<RuntimeRoomGroup>> GetRemainGroups(bool cloneData) const override;
    std::vector<std::shared_ptr<RuntimeRoom>> GetFinishedRooms(bool cloneData) const override;
    std::vector<std::shared_ptr<RuntimeRoomGroup>> GetFinishedGroups(bool cloneData) const override;
    std::shared_ptr<RuntimeRoom> GetRoom(int roomID) const override;
    std::shared_ptr<RuntimeRoomGroup> GetRoomGroup(int groupID) const override;
    float CalculateTotalPaintProgress() const override;
    bool IsWallpaper() const override { return m_IsWallpaper; }

private:
    std::vector<std::shared_ptr<RuntimeRoom>> _remainRooms;
    std::vector<std::shared_ptr<RuntimeRoomGroup>> _remainGroups;
    std::vector<std::shared_ptr<RuntimeRoom>> _finishedRooms;
    std::vector<std::shared_ptr<RuntimeRoomGroup>> _finishedGroups;
    std::vector<int> _hasAlreadyHighlightRoomGroupIDs;
    // Lookups by id, so that painting and restoring cost the same per room whatever the picture's size.
    std::unordered_map<int, std::shared_ptr<RuntimeRoom>> m_RoomsById;
    std::unordered_map<int, std::shared_ptr<RuntimeRoomGroup>> m_GroupsById;
    std::unordered_set<int> m_FinishedRoomIds;
    std::string m_PicNameID;
    bool m_IsWallpaper = false;
};

} // namespace pv
