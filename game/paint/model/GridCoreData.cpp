/*
 * Holds room ids at one or two bytes a pixel, and the process-wide current picture behind a mutex.
 * Assigning picks the width from the largest id and fills one vector; reads then go by whether the
 * wide one is empty.
 */
#include "game/paint/model/GridCoreData.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Singletons.h"

namespace pv {
namespace {

std::mutex g_CurrentLock;
std::shared_ptr<GridCoreData> g_Current;

} // namespace

void RoomIdGrid::Assign(std::size_t length, int maxRoomID) {
    Free();
    // 255 marks an unowned pixel in the narrow form, so a largest id of 254 fits one byte and 255
    // needs two.
    if (maxRoomID < kNarrowNoRoom)
        m_Narrow.assign(length, kNarrowNoRoom);
    else
        m_Wide.assign(length, kNoRoom);
}

void RoomIdGrid::Assign(std::span<const std::uint16_t> ids) {
    int largest = -1;
    for (const std::uint16_t id : ids)
        if (id != kNoRoom) largest = std::max<int>(largest, id);
    Assign(ids.size(), largest);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != kNoRoom) Set(i, ids[i]);
}

void RoomIdGrid::Free() {
    // Swapping with an empty temporary gives the capacity back, which clear() would keep.
    std::vector<std::uint8_t>().swap(m_Narrow);
    std::vector<std::uint16_t>().swap(m_Wide);
}

void GridCoreData::Dispose() {
    std::vector<std::uint8_t>().swap(lineFactors);
    roomIDs.Free();
}

std::shared_ptr<GridCoreData> GridCoreData::Current() {
    std::lock_guard lock(g_CurrentLock);
    return g_Current;
}

void GridCoreData::SetCurrent(std::shared_ptr<GridCoreData> data) {
    // A game booted afresh in the same process starts without a current picture.
    static std::once_flag registered;
    std::call_once(registered, [] { engine::Singletons::AddReset(&GridCoreData::ClearCurrent); });
    std::lock_guard lock(g_CurrentLock);
    g_Current = std::move(data);
}

void GridCoreData::ClearCurrent() {
    std::shared_ptr<GridCoreData> previous;
    {
        std::lock_guard lock(g_CurrentLock);
        // Moved out under the lock, so the arrays are freed after it is released.
        previous = std::move(g_Current);
    }
    if (previous) previous->Dispose();
}

bool GridCoreData::ClearCurrentIf(const std::shared_ptr<GridCoreData>& held) {
    std::shared_ptr<GridCoreData> previous;
    {
        std::lock_guard lock(g_CurrentLock);
        // Compared and taken under one lock, so no SetCurrent can slip between. A null `held` must
        // fail here: it would equal an empty current, and Dispose would be called on null.
        if (!held || g_Current != held) return false;
        previous = std::move(g_Current);
    }
    previous->Dispose();
    return true;
}

} // namespace pv
