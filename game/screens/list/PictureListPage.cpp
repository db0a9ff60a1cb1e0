/*
 * Holds one event subscription for a picture page and turns a tap on a picture into an event. A
 * page names its event and handler first; activation then registers them once, and recycling or
 * destruction takes them out again.
 */
#include "game/screens/list/PictureListPage.h"

#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"

namespace pv {

void PictureListPage::ListenWhileActive(GameEventType type, EventHandler handler) {
    // The old subscription has to go before the fields change, because RemoveEvent unregisters
    // with the stored type and handler; the new pair is registered at the next activation.
    RemoveEvent();
    m_EventType = type;
    m_Event = std::move(handler);
}

void PictureListPage::OnActivate() {
    if (m_EventRegistered || !m_Event) return;
    m_EventRegistered = true;
    GameEventManager::RegistEvent(m_EventType, m_Event);
}

void PictureListPage::RemoveEvent() {
    if (!m_EventRegistered) return;
    m_EventRegistered = false;
    GameEventManager::RemoveEvent(m_EventType, m_Event);
}

void PictureListPage::DispatchPictureClick(const std::shared_ptr<IPicData>& picData, IPictureWindowAgent* agent,
                                           std::shared_ptr<PictureClass> category, int dataIndex) {
    // A tap without picture data raises nothing.
    if (!picData) return;
    GameEventArgs::PictureItemClickArgs click;
    click.picData = picData;
    click.customData = std::make_shared<HVAEnterGameCustomData>(
        agent, std::move(category), DataHelper::GetPicUnlokData(picData).unlockType, dataIndex);
    GameEventManager::DispatchEvent(GameEventType::UI_PictureItemClick_, click);
}

} // namespace pv
