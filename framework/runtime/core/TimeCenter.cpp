/*
 * Computes the time as a stored local date plus the monotonic milliseconds passed since it was
 * stored. OnInit and UpdateTime replace date and reading together under m_Lock, so TimeValue never
 * pairs an old date with a new reading.
 */
#include "framework/runtime/core/TimeCenter.h"

#include <chrono>

namespace pv {
namespace {

std::mutex g_ClockLock;
std::function<std::int64_t()> g_Clock;

} // namespace

void TimeCenter::SetElapsedClock(std::function<std::int64_t()> milliseconds) {
    std::lock_guard lock(g_ClockLock);
    g_Clock = std::move(milliseconds);
}

std::int64_t TimeCenter::ElapsedMilliseconds() {
    {
        // The replacement clock runs with this lock held and must not call SetElapsedClock: the
        // mutex is not recursive.
        std::lock_guard lock(g_ClockLock);
        if (g_Clock) return g_Clock();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TimeCenter::OnInit() {
    std::lock_guard lock(m_Lock);
    m_OriginalDateTime = engine::DateTime::Now();
    m_ReferenceMilliseconds = ElapsedMilliseconds();
    m_HasReference = true;
}

engine::DateTime TimeCenter::TimeValue() const {
    std::lock_guard lock(m_Lock);
    if (!m_HasReference) return engine::DateTime::Now();
    const std::int64_t passed = ElapsedMilliseconds() - m_ReferenceMilliseconds;
    // A date stored at reading 5000 and asked for at 7500 comes back 2.5 seconds later. A sum that
    // cannot be formed gives the stored date.
    return m_OriginalDateTime.AddMilliseconds(static_cast<double>(passed)).value_or(m_OriginalDateTime);
}

void TimeCenter::UpdateTime(std::uint64_t utcTime) {
    if (utcTime == 0) return;
    auto server = engine::DateTime::FromUnixMilliseconds(static_cast<std::int64_t>(utcTime));
    if (!server) return;
    std::lock_guard lock(m_Lock);
    m_OriginalDateTime = server->ToLocalTime();
    m_ReferenceMilliseconds = ElapsedMilliseconds();
    m_HasReference = true;
}

} // namespace pv
