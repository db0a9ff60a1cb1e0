/*
 * Repaints a finished picture's recorded steps from a coroutine that StartPlayback makes and
 * m_PlaybackCoroutine holds. The replay ends after its last step, when Replay finds the controller
 * gone or no longer Finished, or when Paint_Exit_ or Destroy stops it. Init has to come first,
 * since StartPlayback does nothing without a controller.
 */
#include "game/paint/control/PaintPlaybackOnFinish.h"

#include "framework/runtime/core/CoroutineController.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/control/PaintController.h"

namespace pv {

void PaintPlaybackOnFinish::Init(PaintController* pc) {
    m_PaintController = pc;
    GameEventManager::RegistEvent(GameEventType::Paint_Exit_, EventHandler(this, &PaintPlaybackOnFinish::OnExit));
}

void PaintPlaybackOnFinish::Destroy() {
    // Built from the same object and method as the handler in Init; the two must stay alike for
    // the removal to match.
    GameEventManager::RemoveEvent(GameEventType::Paint_Exit_, EventHandler(this, &PaintPlaybackOnFinish::OnExit));
    if (m_PlaybackCoroutine) m_PlaybackCoroutine->Stop(false);
    m_PlaybackCoroutine.reset();
}

void PaintPlaybackOnFinish::StartPlayback(std::function<void()> onFinish) {
    auto* controller = m_PaintController.Get();
    if (!controller || controller->recorder().Steps().empty()) return;
    m_PlaybackCoroutine = CoroutineController::CreateCoroutine(Replay(controller, std::move(onFinish)));
    if (m_PlaybackCoroutine) m_PlaybackCoroutine->Start();
}

bool PaintPlaybackOnFinish::IsPlaying() const {
    return m_PlaybackCoroutine && m_PlaybackCoroutine->isRunning();
}

// Static, so it runs on its own parameters alone, which the coroutine keeps from frame to frame.
engine::Routine PaintPlaybackOnFinish::Replay(engine::Handle<PaintController> controller,
                                              std::function<void()> onFinish) {
    if (!controller) co_return;
    // The picture and the steps as they stand now; the replay repaints what is painted already.
    const auto data = controller->GetCurrentPaintTextureData();
    // A copy, so the loop stays valid if the recorder's list changes between frames.
    const auto steps = controller->recorder().Steps();
    for (const StepInfo& step : steps) {
        if (!controller || controller->CurrentState() != PaintController::State::Finished) co_return;
        auto room = data ? data->GetRoom(step.roomID) : nullptr;
        // A step without a room takes no frame: five steps with one such wait four frames.
        if (!room) continue;
        controller->PaintRoom({room, step.x, step.y, PaintCheckResult::Result::Success}, PaintRoomFlags::ColourOnly());
        co_await engine::NextFrame();
    }
    if (onFinish) onFinish();
}

void PaintPlaybackOnFinish::OnExit(const std::any&) {
    if (m_PlaybackCoroutine && m_PlaybackCoroutine->isRunning()) m_PlaybackCoroutine->Stop(false);
    m_PlaybackCoroutine.reset();
}

} // namespace pv
