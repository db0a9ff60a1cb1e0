/*
 * Keeps a map from picture id to load state, in which a missing entry stands for Idle.
 */
#include "game/paintview/start/GameStartLoadStateManager.h"

namespace pv {

void GameStartLoadStateManager::SetState(const std::string& picNameID, LoadState state) {
    if (picNameID.empty()) return;
    // Once Painting is set, GetState returns Idle, so polling for Painting would never succeed.
    if (state == LoadState::Idle || state == LoadState::Painting)
        m_StateDic.erase(picNameID);
    else
        m_StateDic[picNameID] = state;
}

GameStartLoadStateManager::LoadState GameStartLoadStateManager::GetState(const std::string& picNameID) const {
    const auto found = m_StateDic.find(picNameID);
    return found == m_StateDic.end() ? LoadState::Idle : found->second;
}

} // namespace pv
