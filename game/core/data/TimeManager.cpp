/*
 * Keeps a sampled copy of the clock and announces a new calendar day. Each sample goes through
 * DetermineTime, which copies TimeCenter's time into m_curTime; a routine does so about once a
 * second and compares the new date with that of its previous sample. UpdateTime feeds server time
 * into TimeCenter, not into m_curTime, so readers see it after the next sample.
 */
#include "game/core/data/TimeManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "framework/runtime/core/TimeCenter.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"

namespace pv {

void TimeManager::OnInit() {
    TimeCenter::Instance();
    StartTimeChecker();
}

void TimeManager::OnDestroy() {
    ComponentSingleton<TimeManager>::OnDestroy();
    StopTimeChecker();
}

void TimeManager::StartTimeChecker() {
    StopTimeChecker();
    // Must come before the routine, which takes m_curTime as its first reference: with a fresh
    // sample, start-up does not count as a day change.
    DetermineTime();
    m_Checker = StartRoutine(CheckTime(engine::Handle<TimeManager>(this)));
}

void TimeManager::StopTimeChecker() {
    m_Checker.Stop();
    m_Checker = {};
}

void TimeManager::DetermineTime() {
    m_curTime = TimeCenter::Instance().TimeValue();
}

void TimeManager::UpdateTime(std::uint64_t utcTime) {
    // A value that names no instant on the calendar would wrap or overflow: keep the clock as it is.
    if (utcTime <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
        engine::DateTime::FromUnixMilliseconds(static_cast<std::int64_t>(utcTime)))
        TimeCenter::Instance().UpdateTime(utcTime);
    if (IsNetTime) return;
    // Set before the dispatch, so a handler that calls UpdateTime again does not raise the event a
    // second time.
    IsNetTime = true;
    GameEventManager::DispatchEvent(GameEventType::NetTime_Update);
}

engine::DateTime TimeManager::AddDateCount(int count) {
    GlobalData::SetActiveDateCount(GlobalData::activeDateCount() + count);
    DetermineTime();
    return m_curTime;
}

bool TimeManager::IsExistDate(const engine::DateTime& date) const {
    return std::ranges::any_of(m_dateList, [&](const engine::DateTime& d) { return d.Date() == date.Date(); });
}

void TimeManager::CheckDay(const engine::DateTime& last) {
    DetermineTime();
    // The date list covers a clock that is set back: after 2 May was announced, a return to 1 May
    // and a second midnight find 2 May in the list and stay silent.
    if (m_curTime.Date() <= last.Date() || IsExistDate(m_curTime)) return;
    m_dateList.push_back(m_curTime);
    engine::Log::Info("触发了跨天 {}", engine::FormatDateTime(m_curTime, "yyyy-MM-dd HH:mm:ss").value_or(""));
    GameEventManager::DispatchEvent(GameEventType::RefreshGlobalDataWhileChangeDay);
    GameEventManager::DispatchEvent(GameEventType::AfterRefreshGlobalDataWhileChangeDay);
}

engine::Routine TimeManager::CheckTime(engine::Handle<TimeManager> self) {
    engine::DateTime last = self->m_curTime;
    for (;;) {
        co_await engine::Seconds(1);
        // The object may have been destroyed during the wait, so the handle is tested before each
        // use.
        if (!self) co_return;
        self->CheckDay(last);
        last = self->m_curTime;
    }
}

} // namespace pv
