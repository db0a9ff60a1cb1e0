/*
 * Tracks which rooms of each collectible item are still unpainted and announces an item once none
 * is left. A paint event only strikes the room off and marks the lists dirty; LateUpdate then runs
 * the check once, however many rooms the frame brought. When an item completes a picture that is
 * fully painted, the state goes to WaitForFinish for a frame, which the controller's finish
 * sequence polls through IsAllFinish.
 */
#include "game/paint/control/PaintCollectionCtrl.h"

#include <algorithm>

#include "engine/core/TypeName.h"
#include "engine/scene/Camera.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/control/PaintController.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintCollectionCtrl);

// Takes out one entry for the id. With 4 and 9 remaining, the first offer of 9 returns true and
// leaves 4; a second returns false and changes nothing.
bool PaintCollectionCtrl::CollectionItemInfo::AddRoom(int roomId) {
    const auto at = std::ranges::find(remainRoomIds, roomId);
    if (at == remainRoomIds.end()) return false;
    remainRoomIds.erase(at);
    return true;
}

void PaintCollectionCtrl::Init() {
    m_PaintController = GetComponent<PaintController>();
}

void PaintCollectionCtrl::InitData() {
    m_ShouldCheckCollection = false;
    m_State = State::None;
    if (auto* controller = m_PaintController.Get()) m_PicNameID = controller->currentPicNameID();
    if (const auto picture = DataHelper::GetGenericPicData(m_PicNameID)) m_PicType = picture->GetPicDataType();
}

void PaintCollectionCtrl::ResetData() {
    m_ItemCollectionList.clear();
    m_ItemKeyList.clear();
    m_Finished_ItemCollectionList.clear();
    m_ShouldCheckCollection = false;
    m_IsCollectionDirty = false;
    m_State = State::None;
}

void PaintCollectionCtrl::OnEnable() {
    GameEventManager::RegistEvent(GameEventType::Paint_PaintRoom_,
                                  EventHandler(this, &PaintCollectionCtrl::OnPaintRoom));
}

void PaintCollectionCtrl::OnDisable() {
    GameEventManager::RemoveEvent(GameEventType::Paint_PaintRoom_,
                                  EventHandler(this, &PaintCollectionCtrl::OnPaintRoom));
}

void PaintCollectionCtrl::OnPaintRoom(const std::any& args) {
    const auto* paint = std::any_cast<GameEventArgs::Paint_PaintRoom>(&args);
    if (paint && paint->result == PaintResultType::Success) _DoPaintRoomCheck(paint->roomID, true);
}

// A restored room comes with canMarkDirty false: its id is still taken out, but no check is
// scheduled for it.
void PaintCollectionCtrl::_DoPaintRoomCheck(int roomID, bool canMarkDirty) {
    if (!m_ShouldCheckCollection || m_ItemCollectionList.empty()) return;
    // Every item is offered the room, also after one has taken it.
    for (auto& item : m_ItemCollectionList)
        if (item.AddRoom(roomID) && canMarkDirty) m_IsCollectionDirty = true;
}

void PaintCollectionCtrl::LateUpdate() {
    if (!m_IsCollectionDirty) return;
    // Cleared before the check, so that a room painted by a handler during it marks the next
    // check.
    m_IsCollectionDirty = false;
    CheckCollection();
}

void PaintCollectionCtrl::CheckCollection() {
    if (!m_ShouldCheckCollection) return;
    auto* controller = m_PaintController.Get();
    bool collected = false;
    // Walks from the back because erasing shifts the later items down, and those have been visited
    // already.
    for (auto item = m_ItemCollectionList.size(); item-- > 0;) {
        if (!m_ItemCollectionList[item].IsFinish()) continue;
        CollectionItemInfo finished = std::move(m_ItemCollectionList[item]);
        m_ItemCollectionList.erase(m_ItemCollectionList.begin() + static_cast<std::ptrdiff_t>(item));
        GameEventArgs::Paint_CollectionNewItem args;
        args.picNameID = m_PicNameID;
        args.picType = m_PicType;
        args.collectedItemName = finished.itemName;
        if (controller) {
            args.itemWorldPos = controller->GridPosToWorldPos(finished.centerX, finished.centerY);
            if (const auto* camera = engine::Camera::main())
                args.itemScreenPos = glm::vec2(camera->WorldToScreenPoint(args.itemWorldPos));
        }
        // Moved only after the event's arguments have taken the name and centre from it.
        m_Finished_ItemCollectionList.push_back(std::move(finished));
        collected = true;
        GameEventManager::DispatchEvent(GameEventType::Paint_CollectionNewItem_, args);
    }
    if (!collected || !controller || !controller->GetIsFinishAllPaint()) return;
    // The finish waits one frame for the collection to show.
    m_UIFinishFlag = false;
    m_State = State::WaitForFinish;
    // The handle is a parameter, not a capture: parameters live in the routine's own frame, while
    // the lambda object is gone when this statement ends.
    StartRoutine([](engine::Handle<PaintCollectionCtrl> self) -> engine::Routine {
        co_await engine::NextFrame();
        if (!self) co_return;
        self->m_UIFinishFlag = false;
        self->m_State = State::None;
    }(this));
}

} // namespace pv
