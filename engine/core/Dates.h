#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Whether a date-time is the local wall clock, UTC, or not said. Stored in save files as 0, 1, 2.
enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek : std::uint8_t {
    Sunday = 0,
    Monday = 1,
    Tuesday = 2,
    Wednesday = 3,
    Thursday = 4,
    Friday = 5,
    Saturday = 6
};

/// A length of time in ticks of 100 ns, possibly negative.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : m_Ticks(ticks) {}
    /// Rounded to the nearest tick; none when it would not fit (or is not a number).
    static std::optional<TimeSpan> FromDays(double days);
    static std::optional<TimeSpan> FromHours(double hours);
    static std::optional<TimeSpan> FromMinutes(double minutes);
    static std::optional<TimeSpan> FromSeconds(double seconds);
    static std::optional<TimeSpan> FromMilliseconds(double milliseconds);

    constexpr std::int64_t Ticks() const { return m_Ticks; }
    /// The whole parts, truncated toward zero like the total they come from.
    constexpr int Days() const { return static_cast<int>(m_Ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(m_Ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(m_Ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(m_Ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(m_Ticks / TicksPerMillisecond % 1000); }
    constexpr double TotalDays() const { return static_cast<double>(m_Ticks) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(m_Ticks) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(m_Ticks) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(m_Ticks) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(m_Ticks) / TicksPerMillisecond; }

    constexpr TimeSpan operator-() const { return TimeSpan(-m_Ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t m_Ticks = 0;
};

/// A civil date and time from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.9999999, counted in ticks of 100 ns since the
/// first, in the proleptic Gregorian calendar. Values are immutable; every operation that could leave the range
/// returns none instead. Comparison looks at the ticks only, not at the kind.
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    /// Ticks of 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    /// 0001-01-01 00:00, unspecified.
    constexpr DateTime() = default;
    static std::optional<DateTime> FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    /// None unless each field is in its range (month 1-12, day within the month, hour 0-23, ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                             int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    /// UTC date-times.
    static std::optional<DateTime> FromUnixSeconds(std::int64_t seconds);
    static std::optional<DateTime> FromUnixMilliseconds(std::int64_t milliseconds);

    /// The wall clock (see `SetWallClock`), in UTC and in the local zone; `Today` is local midnight.
    static DateTime UtcNow();
    static DateTime Now();
    static DateTime Today();

    constexpr std::int64_t Ticks() const { return m_Ticks; }
    constexpr DateTimeKind Kind() const { return m_Kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(m_Ticks / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(m_Ticks / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(m_Ticks / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(m_Ticks / TimeSpan::TicksPerMillisecond % 1000); }
    engine::DayOfWeek DayOfWeek() const;
    /// 1 to 366.
    int DayOfYear() const;
    /// Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(m_Ticks % TimeSpan::TicksPerDay); }
    /// The same ticks with another kind; no conversion.
    DateTime WithKind(DateTimeKind kind) const;

    std::optional<DateTime> Add(TimeSpan span) const;
    std::optional<DateTime> AddTicks(std::int64_t ticks) const;
    std::optional<DateTime> AddDays(double days) const;
    std::optional<DateTime> AddHours(double hours) const;
    std::optional<DateTime> AddMinutes(double minutes) const;
    std::optional<DateTime> AddSeconds(double seconds) const;
    std::optional<DateTime> AddMilliseconds(double milliseconds) const;
    /// The day is cut to the end of a shorter month (01-31 plus one month is 02-28 or 02-29).
    std::optional<DateTime> AddMonths(int months) const;
    std::optional<DateTime> AddYears(int years) const;

    /// A local time goes through the local zone; an unspecified one counts as local, like a wall clock reading.
    DateTime ToUniversalTime() const;
    /// A UTC time goes through the local zone; an unspecified one counts as UTC.
    DateTime ToLocalTime() const;
    /// Since 1970-01-01 00:00 UTC, rounded down (so one millisecond before the epoch is -1 s).
    std::int64_t ToUnixSeconds() const;
    std::int64_t ToUnixMilliseconds() const;

    static bool IsLeapYear(int year);
    /// 0 for a month or year out of range.
    static int DaysInMonth(int year, int month);

    friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.m_Ticks - b.m_Ticks); }
    friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.m_Ticks == b.m_Ticks; }
    friend constexpr auto operator<=>(const DateTime& a, const DateTime& b) { return a.m_Ticks <=> b.m_Ticks; }

private:
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : m_Ticks(ticks), m_Kind(kind) {}
    std::int64_t m_Ticks = 0;
    DateTimeKind m_Kind = DateTimeKind::Unspecified;
};

/// Calendar days from the date of `from` to the date of `to` (times of day ignored); negative when `to` is earlier.
int DaysBetween(const DateTime& from, const DateTime& to);

/// Seconds east of UTC of the local wall clock at a UTC instant given in Unix seconds.
using TimeZoneRule = std::function<std::int64_t(std::int64_t unixSeconds)>;
/// Replaces the system's zone for the whole process (tests, a "--time-zone" style setting); empty restores it.
/// Any thread.
void SetLocalTimeZone(TimeZoneRule rule);
/// A zone with one offset all year.
TimeZoneRule FixedTimeZone(int minutesEastOfUtc);
std::int64_t LocalOffsetSeconds(std::int64_t unixSeconds);

/// Milliseconds since the Unix epoch, UTC. Replaces the system clock for `UtcNow`, `Now` and `Today`; empty restores
/// it. For tests and the scripted driver, which step their own clock. Any thread.
using WallClock = std::function<std::int64_t()>;
void SetWallClock(WallClock clock);

/// Culture-invariant formatting with a pattern of the usual letters: yyyy yy y, MMMM MMM MM M, dddd ddd dd d, HH H,
/// hh h, mm m, ss s, f to fffffff, F to FFFFFFF, tt t, K, zzz zz z; quotes and "\" for literals, "%" before a lone
/// letter. One letter alone is a standard form: "d" MM/dd/yyyy, "G" MM/dd/yyyy HH:mm:ss (the general form, also the
/// meaning of an empty pattern), "g", "D", "f", "F", "T", "t", "s", "u", "o", "r", "M", "Y". None for a pattern that
/// is not valid (an unknown single letter, an unclosed quote, a trailing "\").
std::optional<std::string> FormatDateTime(const DateTime& value, std::string_view pattern);
/// The general form, "MM/dd/yyyy HH:mm:ss".
std::string ToGeneralString(const DateTime& value);

/// Reads exactly the pattern (same letters as `FormatDateTime`) over the whole text. A doubled number letter ("MM",
/// "dd", "HH") takes exactly two digits, a single one one or two; "yyyy" takes four. A zone ("K", "zzz", or a "Z"
/// for UTC) gives a UTC result; otherwise the result has `kind`. None when the text does not match or names a date
/// that does not exist.
std::optional<DateTime> ParseDateTimeExact(std::string_view text, std::string_view pattern,
                                           DateTimeKind kind = DateTimeKind::Unspecified);
/// Reads the common culture-invariant forms, after trimming white space: "M/d/yyyy[ H:mm[:ss[.f...]] [AM|PM]]",
/// "yyyy-M-d[( |T)H:mm[:ss[.f...]]][Z|±hh:mm]", "yyyy/M/d[ H:mm[:ss]]". None for anything else.
std::optional<DateTime> ParseDateTime(std::string_view text, DateTimeKind kind = DateTimeKind::Unspecified);

} // namespace engine
