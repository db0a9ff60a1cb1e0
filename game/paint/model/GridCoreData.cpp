#include "game/paint/model/GridCoreData.h"

#include <mutex>

#include "engine/core/Singletons.h"

namespace pv {
namespace {

std::mutex g_CurrentLock;
std::shared_ptr<GridCoreData> g_Current;

} // namespace

void GridCoreData::Dispose() {
    std::vector<std::uint8_t>().swap(lineFactors);
    std::vector<std::uint16_t>().swap(roomIDs);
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
        previous = std::move(g_Current);
    }
    if (previous) previous->Dispose();
}

bool GridCoreData::ClearCurrentIf(const std::shared_ptr<GridCoreData>& held) {
    std::shared_ptr<GridCoreData> previous;
    {
        std::lock_guard lock(g_CurrentLock);
        if (!held || g_Current != held) return false;
        previous = std::move(g_Current);
    }
    previous->Dispose();
    return true;
}

} // namespace pv
