/*
 * Decides, on each successfully painted room, whether the step file is due for writing. The init
 * event arms the saver and sets the first progress mark, paint events test the mark and the clock,
 * and the exit event disarms it. Both rules share the last save time, so a save by progress also
 * restarts the interval.
 */
#include "game/paint/canvas/PaintAutoSaver.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/IPaintRuntimeData.h"
#include "game/paint/control/PaintController.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintAutoSaver);

namespace {

/// Seconds after the last save at which a paint saves again.
constexpr float kSaveInterval = 10;
/// Progress saves happen at every tenth up to this percent.
constexpr int kLastProgressSave = 90;

// The one list of events for registering and removing, so the two can't drift apart. Removal
// builds its handlers afresh from the same object and methods to match the registered ones.
template <class Visit>
void ForEachHandler(PaintAutoSaver* saver, Visit&& visit) {
    visit(GameEventType::Paint_InitFinish_, EventHandler(saver, &PaintAutoSaver::OnInitFinish));
    visit(GameEventType::Paint_PaintRoom_, EventHandler(saver, &PaintAutoSaver::OnPaintRoom));
    visit(GameEventType::Paint_Exit_, EventHandler(saver, &PaintAutoSaver::OnExit));
}

} // namespace

float PaintAutoSaver::CalcNextSaveProgress(float p) {
    // In float, as the progress is: 0.7f * 100 is 70 there and 69.99... in double.
    const int n = static_cast<int>(std::floor(p * 100.0f));
    // 0.34 gives 40, so 0.4; 0.9 gives 100, which is past the limit, so -1.
    const int next = (n / 10 + 1) * 10;
    return next <= kLastProgressSave ? static_cast<float>(next) / 100.0f : -1.0f;
}

void PaintAutoSaver::Awake() {
    ForEachHandler(this, [](GameEventType type, EventHandler handler) {
        GameEventManager::RegistEvent(type, std::move(handler));
    });
}

void PaintAutoSaver::OnDestroy() {
    ForEachHandler(
        this, [](GameEventType type, const EventHandler& handler) { GameEventManager::RemoveEvent(type, handler); });
}

void PaintAutoSaver::OnInitFinish(const std::any& args) {
    const auto* init = std::any_cast<GameEventArgs::Paint_InitFinish>(&args);
    m_Start = true;
    // A picture resumed at 0.34 first saves at 0.4, not at once. Arguments of another type count
    // as progress 0.
    m_NextSaveProgress =
        CalcNextSaveProgress(init && init->runtimeData ? init->runtimeData->CalculateTotalPaintProgress() : 0.0f);
    m_LastSaveTime = engine::Time::time();
}

void PaintAutoSaver::OnExit(const std::any&) {
    m_Start = false;
    m_NextSaveProgress = -1;
}

void PaintAutoSaver::OnPaintRoom(const std::any& args) {
    const auto* paint = std::any_cast<GameEventArgs::Paint_PaintRoom>(&args);
    if (!Enable || !m_Start || !paint || paint->result != PaintResultType::Success) return;
    const float p = paint->runtimeData ? paint->runtimeData->CalculateTotalPaintProgress() : 0.0f;
    // Past 90 % this stays at -1 and only the interval saves.
    if (m_NextSaveProgress <= 0) {
        m_NextSaveProgress = CalcNextSaveProgress(p);
    } else if (p >= m_NextSaveProgress) {
        // Set before Save, which logs it. A jump from 0.38 to 0.61 saves once and moves the mark
        // to 0.7.
        m_NextSaveProgress = CalcNextSaveProgress(p);
        Save();
    }
    // Save has just reset the time if the mark was reached, so one paint doesn't save twice.
    if (engine::Time::time() - m_LastSaveTime >= kSaveInterval) Save();
}

void PaintAutoSaver::Save() {
    // Restarts the interval even when the controller's state below rules out writing.
    m_LastSaveTime = engine::Time::time();
    auto* controller = PaintController::InstanceNotAutoCreate();
    const auto state = controller ? controller->CurrentState() : PaintController::State::None;
    if (state == PaintController::State::Ready || state == PaintController::State::Finished)
        controller->_DoSaveRecordData();
    engine::Log::Info("Paint Auto Save! Next Progress is {0}", m_NextSaveProgress);
}

} // namespace pv
