/*
 * Counts each loop timer down by the frame's milliseconds and dispatches its event once the count
 * falls below zero. DelayProc bypasses that list: each call starts its own routine, so one event
 * type can be pending several times and RemoveLoopTimer does not cancel it.
 */
#include "framework/runtime/core/TimeEventManager.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace pv {
namespace {

engine::Routine RaiseAfter(float seconds, AppEventType eventType) {
    co_await engine::Seconds(seconds);
    AppEventManager::DispatchEvent(eventType);
}

} // namespace

void TimeEventManager::OnInit() {
    RegistLoopTimer(AppEventType::Tick_Second, 1000);
}

void TimeEventManager::RegistLoopTimer(AppEventType eventType, float timeMinSec) {
    LoopTimerArgs timer{eventType, timeMinSec, timeMinSec};
    auto found = std::ranges::find(m_TimerList, eventType, &LoopTimerArgs::eventType);
    if (found != m_TimerList.end())
        *found = timer;
    else
        m_TimerList.push_back(timer);
}

void TimeEventManager::RemoveLoopTimer(AppEventType eventType) {
    std::erase_if(m_TimerList, [eventType](const LoopTimerArgs& timer) { return timer.eventType == eventType; });
}

void TimeEventManager::DelayProc(AppEventType eventType, int delayMinSec) {
    StartRoutine(RaiseAfter(static_cast<float>(delayMinSec) * 0.001f, eventType));
}

void TimeEventManager::Update() {
    const float elapsed = engine::Time::deltaTime() * 1000;
    // Handlers may add or remove timers: walk the types as they were, and find each one again.
    std::vector<AppEventType> types;
    types.reserve(m_TimerList.size());
    for (const LoopTimerArgs& timer : m_TimerList)
        types.push_back(timer.eventType);
    for (AppEventType type : types) {
        auto found = std::ranges::find(m_TimerList, type, &LoopTimerArgs::eventType);
        // A handler called earlier in this loop has removed the timer.
        if (found == m_TimerList.end()) continue;
        found->lessTimeMinSec -= elapsed;
        if (found->lessTimeMinSec >= 0) continue;
        // Adding the period keeps the overshoot: with a period of 1000, 10 left and a 16 ms frame,
        // the count goes to -6 and then 994. It must happen before the dispatch, because a handler
        // that changes the list can invalidate the iterator.
        found->lessTimeMinSec += found->timeMinSec;
        AppEventManager::DispatchEvent(type);
    }
}

} // namespace pv
