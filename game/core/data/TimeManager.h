#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Dates.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

/// The game's clock: the device's local time until an API reply brings the server's, advanced by measured time in
/// between. It samples the time once a second of game time (so not while paused) and announces a new calendar day
/// with RefreshGlobalDataWhileChangeDay, then AfterRefreshGlobalDataWhileChangeDay; each date at most once a run, and
/// none at start-up. Main thread.
class TimeManager : public ComponentSingleton<TimeManager> {
public:
    /// The time as last sampled.
    engine::DateTime GetTime() const { return m_curTime; }
    /// Its calendar date, at midnight.
    engine::DateTime GetDate() const { return m_curTime.Date(); }

    /// Milliseconds since 1970-01-01 00:00 UTC. The first call of the run raises NetTime_Update, whatever the value;
    /// 0 and values outside the calendar leave the clock as it is. The new time shows from the next sample on.
    void UpdateTime(std::uint64_t utcTime);
    /// Adds to the stored date count, samples the time and returns it.
    engine::DateTime AddDateCount(int count);
    bool IsExistDate(const engine::DateTime& date) const;

    void StartTimeChecker();
    void StopTimeChecker();

    bool IsNetTime = false;

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    void DetermineTime();
    /// One second's sample: announces a new date.
    void CheckDay(const engine::DateTime& last);
    static engine::Routine CheckTime(engine::Handle<TimeManager> self);

    engine::DateTime m_curTime;
    std::vector<engine::DateTime> m_dateList;
    engine::RoutineHandle m_Checker;
};

} // namespace pv
