/*
 * Tracks progress by moving shared room and group entries from the remaining lists to the finished
 * ones. Initialize builds the entries and sorts the remaining lists by id, because OnPaintRoom
 * finds them by binary search; the finished lists keep the order of completion. The same room
 * object sits in the picture-wide list, its group and the id map, so a change to it shows in all
 * of them. Events go out only after the lists are up to date.
 */
#include "game/paint/canvas/PaintRuntimeData.h"

#include <algorithm>

#include "game/core/events/GameEventManager.h"

namespace pv {
namespace {

/// The progress shown while a room remains never reaches 100 %.
constexpr float kMaxUnfinishedProgress = 0.998f;

// Without cloneData the caller gets a new vector, but its entries are still the tracked objects.
template <class T>
std::vector<std::shared_ptr<T>> Copy(const std::vector<std::shared_ptr<T>>& list, bool cloneData) {
    return cloneData ? CloneListExtension::CloneAll(list) : list;
}

/// The entry with that id in a list sorted by id, or the list's end.
template <class List, class Id>
auto FindSorted(List& list, Id id, int value) {
    // The search stops at the first id not below the value, which may be a larger one: looking for
    // 6 in 2, 5, 9 stops at 9, so the next line compares the id and returns the end.
    const auto at = std::ranges::lower_bound(list, value, {}, [&](const auto& item) { return (*item).*id; });
    return at != list.end() && (**at).*id == value ? at : list.end();
}

} // namespace

void PaintRuntimeData::Initialize(const PaintTextureData& data) {
    // The loops below only append, so leftovers of the previous picture would mix with the new
    // one.
    Clear();
    m_PicNameID = data.picNameID;
    m_IsWallpaper = data.isWallpaper;
    const auto byId = [](const auto& a, const auto& b) { return a->roomID < b->roomID; };
    for (const auto& roomGroup : data.roomGroups) {
        auto group = std::make_shared<RuntimeRoomGroup>();
        group->groupID = roomGroup->groupID;
        group->color = ToColor(roomGroup->color);
        group->subColor = ToColor(roomGroup->subColor);
        for (const auto& room : roomGroup->rooms) {
            auto runtimeRoom = std::make_shared<RuntimeRoom>(room->roomID, room->color);
            m_RoomsById.emplace(room->roomID, runtimeRoom);
            _remainRooms.push_back(runtimeRoom);
            group->remainRooms.push_back(runtimeRoom);
            // The move comes last, as it leaves the local pointer empty.
            group->allRooms.push_back(std::move(runtimeRoom));
        }
        // Erasing an entry keeps the order, so this one sort serves FindSorted for the whole
        // picture.
        std::ranges::sort(group->remainRooms, byId);
        std::ranges::sort(group->allRooms, byId);
        m_GroupsById.emplace(group->groupID, group);
        _remainGroups.push_back(std::move(group));
    }
    std::ranges::sort(_remainGroups, [](const auto& a, const auto& b) { return a->groupID < b->groupID; });
    std::ranges::sort(_remainRooms, byId);
}

// The two selection delegates are left in place, so they carry over from picture to picture.
void PaintRuntimeData::Clear() {
    _remainRooms.clear();
    _remainGroups.clear();
    _finishedRooms.clear();
    _finishedGroups.clear();
    _hasAlreadyHighlightRoomGroupIDs.clear();
    m_RoomsById.clear();
    m_GroupsById.clear();
    m_FinishedRoomIds.clear();
    m_PicNameID.clear();
    m_IsWallpaper = false;
}

bool PaintRuntimeData::IsPainted(const Room& room) const {
    return m_FinishedRoomIds.contains(room.roomID);
}

bool PaintRuntimeData::OnHighlightRoomGroup(int groupID) {
    if (std::ranges::find(_hasAlreadyHighlightRoomGroupIDs, groupID) != _hasAlreadyHighlightRoomGroupIDs.end())
        return true;
    _hasAlreadyHighlightRoomGroupIDs.push_back(groupID);
    return false;
}

void PaintRuntimeData::OnPaintRoom(const Room& room, PaintResultType result, const PaintParamsInfo& info,
                                   bool callEvent) {
    const auto raisePaintRoom = [&] {
        if (!callEvent) return;
        GameEventManager::DispatchEvent(GameEventType::Paint_PaintRoom_,
                                        GameEventArgs::Paint_PaintRoom{.result = result,
                                                                       .picNameID = m_PicNameID,
                                                                       .roomID = room.roomID,
                                                                       .groupID = room.groupID,
                                                                       .triggerdWorldPos = info.triggeredWorldPos,
                                                                       .triggeredScreenPos = info.triggeredScreenPos,
                                                                       .isPaintAllGroup = info.isPaintAllGroup,
                                                                       .runtimeData = shared_from_this()});
    };
    // A failed attempt is only reported; the lists and the progress stay as they are.
    if (result != PaintResultType::Success) {
        raisePaintRoom();
        return;
    }
    const auto remain = FindSorted(_remainRooms, &RuntimeRoom::roomID, room.roomID);
    // The room is unknown or already painted. Leaving here keeps a repeated paint from counting
    // twice.
    if (remain == _remainRooms.end()) return;
    // Leaves a null entry in the sorted list, so the erase must follow before anything searches it
    // again.
    std::shared_ptr<RuntimeRoom> runtimeRoom = std::move(*remain);
    _remainRooms.erase(remain);
    _finishedRooms.push_back(runtimeRoom);
    m_FinishedRoomIds.insert(room.roomID);

    std::shared_ptr<RuntimeRoomGroup> completed;
    const auto group = FindSorted(_remainGroups, &RuntimeRoomGroup::groupID, room.groupID);
    // A room whose group does not remain still counts as finished, but completes no group.
    if (group != _remainGroups.end()) {
        auto& rooms = (*group)->remainRooms;
        if (const auto at = FindSorted(rooms, &RuntimeRoom::roomID, room.roomID); at != rooms.end()) rooms.erase(at);
        (*group)->paintedRooms.push_back(runtimeRoom);
        if (rooms.empty()) {
            // Copied before the erase, which invalidates the iterator. The local pointer also
            // keeps the group readable below, even if a handler of the room event empties the
            // lists.
            completed = *group;
            _finishedGroups.push_back(completed);
            _remainGroups.erase(group);
        }
    }
    // Raised after the move, so a listener that reads the runtime data finds this room finished.
    raisePaintRoom();
    if (!completed) return;
    // Runs only with both delegates set, and before the group's event, so its listeners no longer
    // find the completed group selected.
    if (getSelectedGroupID && clearSelectedGroupID && getSelectedGroupID() == completed->groupID)
        clearSelectedGroupID();
    GameEventManager::DispatchEvent(GameEventType::Paitn_FinishRoomGroup_,
                                    GameEventArgs::Paint_FinishRoomGroup{.picNameID = m_PicNameID,
                                                                         .groupID = completed->groupID,
                                                                         .runtimeData = shared_from_this()});
}

std::vector<std::shared_ptr<RuntimeRoom>> PaintRuntimeData::GetRemainRooms(bool cloneData) const {
    return Copy(_remainRooms, cloneData);
}

std::vector<std::shared_ptr<RuntimeRoomGroup>> PaintRuntimeData::GetRemainGroups(bool cloneData) const {
    return Copy(_remainGroups, cloneData);
}

std::vector<std::shared_ptr<RuntimeRoom>> PaintRuntimeData::GetFinishedRooms(bool cloneData) const {
    return Copy(_finishedRooms, cloneData);
}

std::vector<std::shared_ptr<RuntimeRoomGroup>> PaintRuntimeData::GetFinishedGroups(bool cloneData) const {
    return Copy(_finishedGroups, cloneData);
}

// Painting does not touch the id map, so finished rooms are found as well; an unknown id gives
// null.
std::shared_ptr<RuntimeRoom> PaintRuntimeData::GetRoom(int roomID) const {
    const auto found = m_RoomsById.find(roomID);
    return found != m_RoomsById.end() ? found->second : nullptr;
}

std::shared_ptr<RuntimeRoomGroup> PaintRuntimeData::GetRoomGroup(int groupID) const {
    const auto found = m_GroupsById.find(groupID);
    return found != m_GroupsById.end() ? found->second : nullptr;
}

float PaintRuntimeData::CalculateTotalPaintProgress() const {
    const auto finished = static_cast<float>(_finishedRooms.size());
    const float total = finished + static_cast<float>(_remainRooms.size());
    // Without this, a picture with no rooms would fall through to the last line and count as
    // complete.
    if (total == 0) return 0;
    if (finished < total) return std::min(finished / total, kMaxUnfinishedProgress);
    return 1;
}

} // namespace pv
