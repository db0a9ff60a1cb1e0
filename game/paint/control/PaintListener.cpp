/*
 * Keeps two clocks for a picture, driven by game events. The init event resets both and loads the
 * saved total, a successful paint starts the total running, Update adds frame time to it, and the
 * exit event measures the visit and sends it to the statistics. The init event has to come first,
 * as the later steps use the picture name and start time it sets.
 */
#include "game/paint/control/PaintListener.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/control/PaintController.h"
#include "game/services/analytics/StatisticsHelper.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintListener);

namespace {

// The one list of events and handlers, used for both registering and removing, so an event added
// here is also removed on disable.
template <class Visit>
void ForEachHandler(PaintListener* listener, Visit&& visit) {
    visit(GameEventType::Paint_InitFinish_, EventHandler(listener, &PaintListener::OnInitFinish));
    visit(GameEventType::Paint_PaintRoom_, EventHandler(listener, &PaintListener::OnPaintRoom));
    visit(GameEventType::Paint_Exit_, EventHandler(listener, &PaintListener::OnExit));
}

} // namespace

float PaintListener::GetDurationFromPaintStart() const {
    return engine::Time::realtimeSinceStartup() - m_StartTime;
}

void PaintListener::OnEnable() {
    ForEachHandler(this, [](GameEventType type, EventHandler handler) {
        GameEventManager::RegistEvent(type, std::move(handler));
    });
}

void PaintListener::OnDisable() {
    ForEachHandler(
        this, [](GameEventType type, const EventHandler& handler) { GameEventManager::RemoveEvent(type, handler); });
}

void PaintListener::OnInitFinish(const std::any& args) {
    const auto* init = std::any_cast<GameEventArgs::Paint_InitFinish>(&args);
    if (!init) return;
    m_PicNameID = init->picNameID;
    m_StartTime = engine::Time::realtimeSinceStartup();
    // The total goes on from what the player's record of the picture holds.
    m_CurrentPicTotalPaintTime = 0;
    // A missing data manager, player or record leaves the total at 0.
    if (const auto* data = DataManager::InstanceNotAutoCreate())
        if (const auto* player = data->GetData<PlayerDataProxy>())
            if (const auto record = player->GetMyPic(m_PicNameID)) m_CurrentPicTotalPaintTime = record->totalPaintTime;
    m_IsStartTotalPaintTime = false;
}

void PaintListener::OnPaintRoom(const std::any& args) {
    const auto* paint = std::any_cast<GameEventArgs::Paint_PaintRoom>(&args);
    if (paint && paint->result == PaintResultType::Success) m_IsStartTotalPaintTime = true;
}

void PaintListener::Update() {
    if (!m_IsStartTotalPaintTime) return;
    // Only frames in the Ready state count: with 120 seconds saved, 30 spent looking before the
    // first paint and 45 painting after it, the total is 165.
    const auto* controller = PaintController::InstanceNotAutoCreate();
    if (controller && controller->CurrentState() == PaintController::State::Ready)
        m_CurrentPicTotalPaintTime += engine::Time::deltaTime();
}

void PaintListener::OnExit(const std::any& args) {
    const auto* exit = std::any_cast<GameEventArgs::Paint_Exit>(&args);
    if (!exit || !exit->runtimeData) return;
    m_EndTime = engine::Time::realtimeSinceStartup();
    // Rounded down: a visit from 100.0 to 162.7 is reported as 62 seconds.
    m_LastVisitSeconds = static_cast<int>(std::floor(m_EndTime - m_StartTime));
    StatisticsHelper::Send_Pic_End(m_LastVisitSeconds, m_PicNameID, exit->isFinishPaint);
}

} // namespace pv
