#pragma once

#include <vector>

#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

struct LoopTimerArgs {
    AppEventType eventType = AppEventType::Tick_Second;
    /// The period in milliseconds.
    float timeMinSec = 0;
    /// Milliseconds until the next firing.
    float lessTimeMinSec = 0;
};

/// Loop timers that raise app events at fixed periods of game time, so they stand still while the game is paused. A
/// timer fires at most once per frame; a frame longer than the period leaves the rest for the next frames, so no
/// period is lost. Registers Tick_Second every 1000 ms. Main thread only.
class TimeEventManager : public ComponentSingleton<TimeEventManager> {
public:
    /// One timer per event type: registering a type again restarts its countdown in its place in the list.
    void RegistLoopTimer(AppEventType eventType, float timeMinSec);
    void RemoveLoopTimer(AppEventType eventType);
    /// Raises the event once after that many milliseconds of game time.
    void DelayProc(AppEventType eventType, int delayMinSec);

    const std::vector<LoopTimerArgs>& Timers() const { return m_TimerList; }

protected:
    void OnInit() override;
    void Update() override;

private:
    std::vector<LoopTimerArgs> m_TimerList;
};

} // namespace pv
