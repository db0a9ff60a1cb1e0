#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/core/Dates.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

/// A clock that starts from a reference time (the device's, or the server's once one is handed in) and adds the time
/// measured on a monotonic clock since then, so that it neither drifts nor follows changes of the device's clock.
/// Any thread may read it.
class TimeCenter : public ComponentSingleton<TimeCenter> {
public:
    /// The clock's local time; the device's local time until the clock has been initialised.
    engine::DateTime TimeValue() const;
    /// The reference becomes this server time (milliseconds since 1970-01-01 00:00 UTC); 0 is ignored.
    void UpdateTime(std::uint64_t utcTime);

    /// Milliseconds of a monotonic clock; replaced by tests, which step their own. Empty restores the system's.
    static void SetElapsedClock(std::function<std::int64_t()> milliseconds);

protected:
    void OnInit() override;

private:
    static std::int64_t ElapsedMilliseconds();

    mutable std::mutex m_Lock;
    engine::DateTime m_OriginalDateTime;
    bool m_HasReference = false;
    std::int64_t m_ReferenceMilliseconds = 0;
};

} // namespace pv
