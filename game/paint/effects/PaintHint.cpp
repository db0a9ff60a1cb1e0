/*
 * Finds a room to hint, sends the view there and tracks whether the player has acted since.
 * Requests arrive through UIBridge::onClickHelpGame and reach OnClickHelpGame, which asks
 * FindHintRoom for the room and gives FocusRoom a callback that plays the label effect.
 * m_IsAlreadyHint is set there and cleared by events: a new picture, a manual choice of a new
 * group, a painted room or a drag.
 */
#include "game/paint/effects/PaintHint.h"

#include "engine/core/TypeName.h"
#include "engine/scene/Camera.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/PaintRuntimeData.h"
#include "game/paint/control/UIBridge.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paint/view/NumberController.h"
#include "game/paint/view/PaintControllerViewHost.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintHint);

namespace {

// Entry i is registered with m_Handlers[i], so a change of order or length here needs the same
// change in OnEnable, OnDisable and the handler array.
constexpr GameEventType kEvents[] = {GameEventType::Paint_InitProcess_, GameEventType::Paint_InitFinish_,
                                     GameEventType::Paint_SelectedRoomGroup_, GameEventType::Paint_PaintRoom_,
                                     GameEventType::Paint_DragCtrlChanged_};

} // namespace

void PaintHint::OnEnable() {
    m_Handlers[0] = EventHandler(this, &PaintHint::OnInitProcess);
    m_Handlers[1] = EventHandler(this, &PaintHint::OnInitFinish);
    m_Handlers[2] = EventHandler(this, &PaintHint::OnSelectedRoomGroup);
    m_Handlers[3] = EventHandler(this, &PaintHint::OnPaintRoom);
    m_Handlers[4] = EventHandler(this, &PaintHint::OnDragCtrlChanged);
    for (int i = 0; i < 5; ++i)
        GameEventManager::RegistEvent(kEvents[i], m_Handlers[i]);
    m_OnClickHelpGame = engine::Delegate<void(const ClickHelpGameArgs&)>(this, &PaintHint::OnClickHelpGameArgs);
    UIBridge::onClickHelpGame.Add(m_OnClickHelpGame);
}

void PaintHint::OnClickHelpGameArgs(const ClickHelpGameArgs& args) {
    // Copied because the callback can run after the view has moved, when args may no longer exist.
    auto onFinish = args.onHintFinish;
    OnClickHelpGame(args.groupId, [onFinish](bool success) {
        if (onFinish) onFinish({.success = success});
    });
}

void PaintHint::OnDisable() {
    for (int i = 0; i < 5; ++i)
        GameEventManager::RemoveEvent(kEvents[i], m_Handlers[i]);
    UIBridge::onClickHelpGame.Remove(m_OnClickHelpGame);
}

IPaintViewHost& PaintHint::Host() const {
    return PaintControllerViewHost::Or(host);
}

PaintHintAvailableState PaintHint::GetCanHintState() const {
    // Checked first, so a view that cannot focus reports CannotHint even when a hint was already
    // given.
    if (!Host().CanFocusRoom()) return PaintHintAvailableState::CannotHint;
    return m_IsAlreadyHint ? PaintHintAvailableState::AlreadyHint : PaintHintAvailableState::CanHint;
}

void PaintHint::PlayHintEffectOnLastHintRoom() {
    if (m_LastHintRoomID == -1) return;
    if (auto* numbers = NumberController::InstanceNotAutoCreate()) numbers->PlayHintEffect(m_LastHintRoomID);
}

// Keeps two minima in one pass over the group's remaining rooms: the smallest on screen and the
// smallest overall. A visible room of 40 cells beats an off-screen one of 5. Without a camera no
// room counts as visible, and the overall minimum is returned.
std::shared_ptr<Room> PaintHint::FindHintRoom(int groupID) const {
    if (!Host().IsPaintReadyOrFinished()) return nullptr;
    const auto runtime = Host().RuntimeData();
    if (!runtime) return nullptr;
    std::shared_ptr<RuntimeRoomGroup> group;
    for (const auto& candidate : runtime->GetRemainGroups(false))
        if (candidate && candidate->groupID == groupID) {
            group = candidate;
            break;
        }
    if (!group || group->remainRooms.empty()) return nullptr;
    const auto data = Host().TextureData();
    if (!data || data->width <= 0) return nullptr;
    const engine::Camera* camera = engine::Camera::main();

    std::shared_ptr<Room> bestVisible, bestAny;
    for (const auto& remain : group->remainRooms) {
        auto room = remain ? data->GetRoom(remain->roomID) : nullptr;
        if (!room) continue;
        // Strictly smaller wins, so that among equal counts the lowest id (the first) stays.
        if (!bestAny || room->GridCount() < bestAny->GridCount()) bestAny = room;
        if (!camera) continue;
        // centerGrid counts cells row by row: with a width of 100, cell 250 is column 50, row 2.
        // The width check above keeps this from dividing by zero.
        const glm::vec3 world =
            Host().GridPosToWorldPos(room->centerGrid % data->width, room->centerGrid / data->width);
        const glm::vec3 viewport = camera->WorldToViewportPoint(world);
        const bool visible = viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1;
        if (visible && (!bestVisible || room->GridCount() < bestVisible->GridCount())) bestVisible = room;
    }
    return bestVisible ? bestVisible : bestAny;
}

void PaintHint::OnClickHelpGame(int groupId, std::function<void(bool)> onHintFinish) {
    const auto room = FindHintRoom(groupId);
    if (!room || !Host().CanFocusRoom()) return;
    m_IsAlreadyHint = true;
    m_LastHintRoomID = room->roomID;
    const int roomID = room->roomID;
    // The callback holds a handle and its own copy of the id because it may outlive this call and
    // the component. If the component is gone by then, neither the effect nor onHintFinish runs.
    const bool started = Host().FocusRoom(
        *room, [handle = engine::Handle<PaintHint>(this), roomID, onHintFinish = std::move(onHintFinish)](bool) {
            if (!handle) return;
            if (auto* numbers = NumberController::InstanceNotAutoCreate()) numbers->PlayHintEffect(roomID);
            if (onHintFinish) onHintFinish(true);
        });
    // A focus that did not start is neither counted nor announced. The count rises before the
    // event, so a listener that reads it gets the new total.
    if (!started) return;
    ++m_CurrentPicTotalUseHintCount;
    GameEventManager::DispatchEvent(GameEventType::Paint_Hint_,
                                    GameEventArgs::Paint_Hint{room->roomID, room->groupID,
                                                              GameEventArgs::Paint_Hint::HintResult::HintSuccess_Free});
}

void PaintHint::OnInitProcess(const std::any&) {
    m_IsAlreadyHint = false;
    // With -1, PlayHintEffectOnLastHintRoom does nothing until the next hint, so an id from the
    // previous picture is not used on this one.
    m_LastHintRoomID = -1;
}

void PaintHint::OnInitFinish(const std::any& payload) {
    const auto* args = std::any_cast<GameEventArgs::Paint_InitFinish>(&payload);
    // The count goes on from what the player's record of the picture holds.
    m_CurrentPicTotalUseHintCount = 0;
    // The count is already 0 here, so a missing payload, data manager, proxy or record does not
    // leave the last picture's total.
    if (!args) return;
    if (const auto* data = DataManager::InstanceNotAutoCreate())
        if (const auto* player = data->GetData<PlayerDataProxy>())
            if (const auto record = player->GetMyPic(args->picNameID))
                m_CurrentPicTotalUseHintCount = record->totalUsedHintCount;
}

void PaintHint::OnSelectedRoomGroup(const std::any& payload) {
    const auto* args = std::any_cast<GameEventArgs::Paint_SelectedRoomGroup>(&payload);
    // Automatic selections and choosing the same group again leave the flag as it is.
    if (args && args->isNewGroup && args->type == GameEventArgs::Paint_SelectedRoomGroup::TriggerType::Manual)
        m_IsAlreadyHint = false;
}

void PaintHint::OnPaintRoom(const std::any& payload) {
    const auto* args = std::any_cast<GameEventArgs::Paint_PaintRoom>(&payload);
    if (args && args->result == PaintResultType::Success) m_IsAlreadyHint = false;
}

void PaintHint::OnDragCtrlChanged(const std::any& payload) {
    const auto* args = std::any_cast<GameEventArgs::Paint_DragCtrlChanged>(&payload);
    // Focusing on a hinted room moves the view too; skipping changes made by the focus tween keeps
    // a hint from clearing its own flag.
    if (args && !args->isChangedByFocusTween) m_IsAlreadyHint = false;
}

} // namespace pv
