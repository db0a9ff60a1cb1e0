/*
 * Does calendar arithmetic, zone conversion, formatting and parsing on date-times held as
 * 100-nanosecond ticks since 0001-01-01. Civil dates are worked out from the day count on demand,
 * by a pair of inverse functions. Conversions between UTC and local time go through a replaceable
 * zone rule and the current time through a replaceable clock, both behind one mutex. Formatting
 * and exact parsing follow the same pattern language; parsing first fills a set of fields from the
 * text and then builds a value from them. The free-form parser tries a fixed list of such patterns
 * in turn.
 */
#include "engine/core/Dates.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <span>

#include <fmt/format.h>

#include "engine/core/Text.h"

namespace engine {
namespace {

constexpr std::int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr std::int64_t TicksPerSecond = TimeSpan::TicksPerSecond;

// Indexed by month minus one, both for writing and for reading.
constexpr std::array<std::string_view, 12> MonthNames = {"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 12> MonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday is 0, matching the numbers that DateTime::DayOfWeek returns, since these are used as
// indexes.
constexpr std::array<std::string_view, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 7> DayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Days since 0001-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. 2024-02-29 is handled as part of 2023.
    year -= month <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The adjustment makes
    // the division round down for negative years.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // Days since 1 March. (153 * m + 2) / 5 is the number of days before the m-th month after
    // March: 31 for April (m = 1) and 275 for December (m = 9), so 25 December is day 299.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719162 days lie between 0001-01-01 and 1970-01-01; the formula counts from 0000-03-01 via 1970.
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468 + 719162;
}

struct Civil {
    int year, month, day;
};

// Undoes DaysFromCivil step by step; the two must keep the same March-based year and the same
// offsets.
Civil CivilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468 - 719162;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = static_cast<int>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last correction that leap day would spill
    // into year 400.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The month counted from March. Day 306 gives 1532 / 153 = 10, which is January, and the next
    // line makes it the 1st.
    const int mp = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year that DaysFromCivil took them from.
    return {static_cast<int>(yearOfEra + era * 400) + (month <= 2), month, day};
}

// Rounds to the nearest tick, so 1.5 seconds becomes 15000000.
std::optional<TimeSpan> Scaled(double value, std::int64_t ticksPerUnit) {
    const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // Beyond this a tick count cannot be a span between two date-times anyway.
    constexpr double Limit = 9.2e18;
    // Written as a negated comparison so that NaN is refused along with infinities and large
    // values; converting any of these to an integer would be undefined.
    if (!(std::abs(ticks) < Limit)) return std::nullopt;
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

// The lock guards both functions. An empty `zone` means the system's time zone and an empty
// `clock` the system's clock.
struct ZoneState {
    std::mutex lock;
    TimeZoneRule zone;
    WallClock clock;
};

ZoneState& Zone() {
    // Created on first use, so it also works when called during the static initialisation of
    // another source file.
    static ZoneState state;
    return state;
}

std::int64_t SystemOffset(std::int64_t unixSeconds) {
    const auto time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // A time that the C library cannot convert is treated as UTC.
    if (!localtime_r(&time, &local)) return 0;
    return local.tm_gmtoff;
}

DateTime UtcToLocal(std::int64_t utcTicks) {
    const std::int64_t unixSeconds = (utcTicks - DateTime::UnixEpochTicks) / TicksPerSecond;
    const std::int64_t ticks = utcTicks + LocalOffsetSeconds(unixSeconds) * TicksPerSecond;
    // The clamp keeps the ticks in range, so the fallback is never taken.
    return DateTime::FromTicks(std::clamp<std::int64_t>(ticks, 0, DateTime::MaxTicks), DateTimeKind::Local)
        .value_or(DateTime());
}

std::int64_t LocalToUtcTicks(std::int64_t localTicks) {
    // The offset at the instant the local reading names: guess with the offset at the reading taken as UTC, then
    // correct once, which settles every zone whose offset changes by less than the gap between two changes.
    const auto offsetAt = [](std::int64_t utcTicks) {
        return LocalOffsetSeconds((utcTicks - DateTime::UnixEpochTicks) / TicksPerSecond) * TicksPerSecond;
    };
    // Suppose the offset goes from one hour to two at 01:00 UTC. For the local reading 01:30 the
    // first guess uses two hours and gives 23:30 the day before; the offset there is one hour, so
    // the second step gives 00:30, which is right.
    std::int64_t utc = localTicks - offsetAt(localTicks);
    utc = localTicks - offsetAt(utc);
    return std::clamp<std::int64_t>(utc, 0, DateTime::MaxTicks);
}

// The width is a minimum: 7 at width 2 is "07", but 2024 at width 2 stays "2024". Callers that
// want fewer digits reduce the value first.
std::string Padded(std::int64_t value, int width) {
    return fmt::format("{:0{}}", value, width);
}

// For 19800 seconds, one letter gives "+5", two give "+05" and three give "+05:30". The sign is
// taken off first, so the divisions work on a positive number and -19800 gives "-05:30".
std::string Offset(std::int64_t seconds, int letters) {
    const char sign = seconds < 0 ? '-' : '+';
    const std::int64_t minutes = std::abs(seconds) / 60;
    if (letters == 1) return fmt::format("{}{}", sign, minutes / 60);
    if (letters == 2) return fmt::format("{}{:02}", sign, minutes / 60);
    return fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60);
}

// The offset is found by converting and subtracting, so a value that is not marked as UTC is
// treated as local time.
std::int64_t OffsetOf(const DateTime& value) {
    if (value.Kind() == DateTimeKind::Utc) return 0;
    return (value.Ticks() - value.ToUniversalTime().Ticks()) / TicksPerSecond;
}

// An empty result marks an unknown letter. The quotes round GMT keep its M from being taken for a
// month. GMT and Z in "r" and "u" are fixed text: formatting does not convert the value to UTC,
// and parsing does not take a zone from them.
std::string_view StandardPattern(char letter) {
    switch (letter) {
    case 'd':
        return "MM/dd/yyyy";
    case 'D':
        return "dddd, dd MMMM yyyy";
    case 'f':
        return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
        return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
        return "MM/dd/yyyy HH:mm";
    case 'G':
        return "MM/dd/yyyy HH:mm:ss";
    case 'M':
    case 'm':
        return "MMMM dd";
    case 'o':
    case 'O':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
        return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
        return "HH:mm";
    case 'T':
        return "HH:mm:ss";
    case 'u':
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'Y':
    case 'y':
        return "yyyy MMMM";
    default:
        return {};
    }
}

// `at` must lie inside the pattern; the result is then at least 1, which keeps the pattern loops
// moving.
std::size_t RunLength(std::string_view pattern, std::size_t at) {
    std::size_t end = at;
    while (end < pattern.size() && pattern[end] == pattern[at])
        ++end;
    return end - at;
}

/// Reads a quoted literal starting at the quote; none when it is not closed.
std::optional<std::string> QuotedLiteral(std::string_view pattern, std::size_t& at) {
    // On success `at` ends just past the closing quote. A backslash takes the next character as it
    // is, so a quote can stand inside the literal.
    const char quote = pattern[at++];
    std::string literal;
    while (at < pattern.size() && pattern[at] != quote) {
        if (pattern[at] == '\\') {
            if (++at == pattern.size()) return std::nullopt;
        }
        literal += pattern[at++];
    }
    if (at == pattern.size()) return std::nullopt;
    ++at;
    return literal;
}

/// A custom pattern, or the expansion of a standard one-letter form.
std::optional<std::string_view> Resolve(std::string_view pattern) {
    if (pattern.empty()) return StandardPattern('G');
    // A single character is looked up as a standard form, so "d" is the short date. To get the day
    // alone the pattern must be "%d"; a lone "H" is refused, while "%H" works.
    if (pattern.size() == 1) {
        const std::string_view standard = StandardPattern(pattern[0]);
        if (standard.empty()) return std::nullopt;
        return standard;
    }
    return pattern;
}

// ---- parsing

class Reader {
public:
    // Holds a view, so the text must outlive the reader. A failed Literal, Digits or Name leaves
    // the position where it was; a failed Zone may already have moved past the sign or the hours.
    explicit Reader(std::string_view text) : m_Text(text) {}

    bool AtEnd() const { return m_At == m_Text.size(); }
    bool Literal(std::string_view literal) {
        if (m_Text.substr(m_At).starts_with(literal)) {
            m_At += literal.size();
            return true;
        }
        return false;
    }
    // Takes as many digits as it can up to `maximum`: Digits(1, 2) on "123" reads 12 and leaves
    // the 3. Callers keep `maximum` at 9 or less, so the value fits an int.
    std::optional<int> Digits(std::size_t minimum, std::size_t maximum, std::size_t* read = nullptr) {
        std::size_t count = 0;
        int value = 0;
        while (count < maximum && m_At + count < m_Text.size() && m_Text[m_At + count] >= '0' &&
               m_Text[m_At + count] <= '9')
            value = value * 10 + (m_Text[m_At + count++] - '0');
        if (count < minimum) return std::nullopt;
        m_At += count;
        if (read) *read = count;
        return value;
    }
    /// The index of the name that the text continues with, case-blind, longest first.
    std::optional<int> Name(std::span<const std::string_view> names) {
        int best = -1;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (StartsWithIgnoreCase(m_Text.substr(m_At), names[i]) &&
                (best < 0 || names[i].size() > names[static_cast<std::size_t>(best)].size()))
                best = static_cast<int>(i);
        if (best < 0) return std::nullopt;
        m_At += names[static_cast<std::size_t>(best)].size();
        return best;
    }
    /// "Z", or "+h", "+hh", "+hh:mm", "+hhmm"; seconds east of UTC.
    std::optional<std::int64_t> Zone(bool allowZ) {
        if (allowZ && (Literal("Z") || Literal("z"))) return 0;
        if (AtEnd() || (m_Text[m_At] != '+' && m_Text[m_At] != '-')) return std::nullopt;
        const int sign = m_Text[m_At++] == '-' ? -1 : 1;
        // Two digits are taken when present, so "+530" is read as 53 hours and refused; without a
        // colon, minutes need a two-digit hour before them.
        const auto hours = Digits(1, 2);
        if (!hours || *hours > 14) return std::nullopt;
        int minutes = 0;
        if (Literal(":")) {
            const auto read = Digits(2, 2);
            if (!read) return std::nullopt;
            minutes = *read;
        } else if (const auto read = Digits(2, 2)) {
            // "+0530" comes here with 5 hours read and gives 19800 seconds. For "+5" no digits
            // follow and the minutes stay 0.
            minutes = *read;
        }
        if (minutes > 59) return std::nullopt;
        return sign * (*hours * 3600 + minutes * 60);
    }

private:
    std::string_view m_Text;
    std::size_t m_At = 0;
};

// The defaults stand for whatever the pattern does not mention, so reading "14:30" with "HH:mm"
// gives 14:30 on 0001-01-01.
struct Fields {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0; // ticks
    // Empty while the hour is on the 24-hour clock.
    std::optional<bool> pm;
    std::optional<int> dayOfWeek;
    // Seconds east of UTC; empty when the text names no zone, in which case the caller's kind
    // applies.
    std::optional<std::int64_t> offset;
};

// The readers of the pattern's fields, each given its run of letters; false when the text does not hold the field
// (or the run is one no pattern may have).

bool ReadYear(Reader& reader, std::size_t run, Fields& fields) {
    if (run <= 2) {
        const auto value = reader.Digits(run, 2);
        // Two-digit years split at 50: 49 is 2049 and 50 is 1950.
        if (value) fields.year = *value < 50 ? 2000 + *value : 1900 + *value;
        return value.has_value();
    }
    // Ten or more digits could overflow the int in Digits.
    if (run > 9) return false;
    // "yyy" takes three or four digits; from "yyyy" on the count is exact. Years above 9999 are
    // read here and refused when the value is built.
    const auto value = reader.Digits(run, std::max<std::size_t>(run, 4));
    if (value) fields.year = *value;
    return value.has_value();
}

bool ReadMonth(Reader& reader, std::size_t run, Fields& fields) {
    const auto value =
        run >= 3 ? (run == 3 ? reader.Name(MonthAbbreviations) : reader.Name(MonthNames)) : reader.Digits(run, 2);
    // Names are found by index from 0, numbers are used as written. The range of a number is left
    // to Build.
    if (value) fields.month = run >= 3 ? *value + 1 : *value;
    return value.has_value();
}

// "d" and "dd" are the day of the month; longer runs name the day of the week.
bool ReadDay(Reader& reader, std::size_t run, Fields& fields) {
    if (run >= 3) {
        // Does not set a date; Build only compares it with the day of the week of the finished
        // value.
        fields.dayOfWeek = run == 3 ? reader.Name(DayAbbreviations) : reader.Name(DayNames);
        return fields.dayOfWeek.has_value();
    }
    const auto value = reader.Digits(run, 2);
    if (value) fields.day = *value;
    return value.has_value();
}

// Hours (H of 24, h of 12), minutes and seconds.
bool ReadClock(Reader& reader, char letter, std::size_t run, Fields& fields) {
    if (run > 2) return false;
    const auto value = reader.Digits(run, 2);
    if (!value) return false;
    int& target = letter == 'm' ? fields.minute : letter == 's' ? fields.second : fields.hour;
    target = *value;
    if (letter != 'h') return true;
    if (*value < 1 || *value > 12) return false;
    // Without a designator "h" means the morning, so 12 becomes midnight. A designator read
    // earlier is kept, and one read later overwrites this, so "t" may stand on either side of the
    // hour.
    fields.pm = fields.pm.value_or(false);
    return true;
}

// "f" wants all its digits, "F" as many as stand there.
bool ReadFraction(Reader& reader, char letter, std::size_t run, Fields& fields) {
    if (run > 7) return false;
    std::size_t digits = 0;
    // With a minimum of 0, "F" succeeds with no digits at all and the fraction is 0.
    const auto value = reader.Digits(letter == 'f' ? run : 0, run, &digits);
    if (!value) return false;
    std::int64_t ticks = *value;
    // Fills up to seven digits, where the last one is a single tick: "25" becomes 2500000 ticks, a
    // quarter of a second.
    for (std::size_t i = digits; i < 7; ++i)
        ticks *= 10;
    fields.fraction = ticks;
    return true;
}

bool ReadDesignator(Reader& reader, std::size_t run, Fields& fields) {
    if (run > 2) return false;
    static constexpr std::array<std::string_view, 2> Long = {"AM", "PM"};
    static constexpr std::array<std::string_view, 2> Short = {"A", "P"};
    // The index is 0 for morning and 1 for afternoon, so the order in both arrays matters.
    const auto value =
        reader.Name(run == 2 ? std::span<const std::string_view>(Long) : std::span<const std::string_view>(Short));
    if (value) fields.pm = *value == 1;
    return value.has_value();
}

// "K" may be empty: a time of no zone.
bool ReadZone(Reader& reader, char letter, std::size_t run, Fields& fields) {
    if (run > (letter == 'K' ? 1u : 3u)) return false;
    // An empty zone is accepted only at the end of the text; if anything follows, it has to be a
    // zone.
    if (letter == 'K' && reader.AtEnd()) return true;
    // "z" does not accept the letter Z, and the number of z's does not limit which offset forms
    // are read.
    const auto offset = reader.Zone(letter == 'K');
    if (offset) fields.offset = offset;
    return offset.has_value();
}

// Reads the field that a letter of the pattern stands for; none when the letter is no field's.
std::optional<bool> ReadField(Reader& reader, char letter, std::size_t run, Fields& fields) {
    switch (letter) {
    case 'y':
        return ReadYear(reader, run, fields);
    case 'M':
        return ReadMonth(reader, run, fields);
    case 'd':
        return ReadDay(reader, run, fields);
    case 'H':
    case 'h':
    case 'm':
    case 's':
        return ReadClock(reader, letter, run, fields);
    case 'f':
    case 'F':
        return ReadFraction(reader, letter, run, fields);
    case 't':
        return ReadDesignator(reader, run, fields);
    case 'K':
    case 'z':
        return ReadZone(reader, letter, run, fields);
    default:
        return std::nullopt;
    }
}

bool ParseInto(Reader& reader, std::string_view pattern, Fields& fields) {
    for (std::size_t at = 0; at < pattern.size();) {
        const char c = pattern[at];
        const std::size_t run = RunLength(pattern, at);
        // Field letters are tried first; what is left is quoting, escapes and plain characters
        // that must match the text exactly.
        if (const std::optional<bool> read = ReadField(reader, c, run, fields)) {
            if (!*read) return false;
            at += run;
            continue;
        }
        switch (c) {
        case '\'':
        case '"': {
            // Moves `at` past the closing quote itself, so this branch does not advance it.
            const auto literal = QuotedLiteral(pattern, at);
            if (!literal || !reader.Literal(*literal)) return false;
            break;
        }
        case '\\':
            if (at + 1 == pattern.size() || !reader.Literal(pattern.substr(at + 1, 1))) return false;
            at += 2;
            break;
        case '%':
            ++at;
            break;
        default:
            if (!reader.Literal(pattern.substr(at, 1))) return false;
            ++at;
            break;
        }
    }
    // Text left over after the pattern is a failure, so a short pattern cannot match the start of
    // a longer date.
    return reader.AtEnd();
}

std::optional<DateTime> Build(const Fields& fields, DateTimeKind kind) {
    int hour = fields.hour;
    if (fields.pm) {
        if (hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. A designator next to an hour above
        // 12 is refused just before.
        hour = hour % 12 + (*fields.pm ? 12 : 0);
    }
    // A zone in the text fixes the instant, so the value is marked UTC and `kind` is ignored.
    auto value = DateTime::FromParts(fields.year, fields.month, fields.day, hour, fields.minute, fields.second, 0,
                                     fields.offset ? DateTimeKind::Utc : kind);
    if (!value) return std::nullopt;
    value = value->AddTicks(fields.fraction);
    // 10:00 at +05:30 becomes 04:30 UTC. Moving past either end of the range gives none.
    if (value && fields.offset) value = value->AddTicks(-*fields.offset * TicksPerSecond);
    if (!value || (fields.dayOfWeek && static_cast<int>(value->DayOfWeek()) != *fields.dayOfWeek)) return std::nullopt;
    return value;
}

} // namespace

// ---- TimeSpan

std::optional<TimeSpan> TimeSpan::FromDays(double days) {
    return Scaled(days, TicksPerDay);
}
std::optional<TimeSpan> TimeSpan::FromHours(double hours) {
    return Scaled(hours, TicksPerHour);
}
std::optional<TimeSpan> TimeSpan::FromMinutes(double minutes) {
    return Scaled(minutes, TicksPerMinute);
}
std::optional<TimeSpan> TimeSpan::FromSeconds(double seconds) {
    return Scaled(seconds, TicksPerSecond);
}
std::optional<TimeSpan> TimeSpan::FromMilliseconds(double milliseconds) {
    return Scaled(milliseconds, TicksPerMillisecond);
}

// ---- DateTime

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
    // DaysInMonth returns 0 for a year or month out of range, so the test of the day rejects those
    // as well.
    if (day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    const std::int64_t ticks = DaysFromCivil(year, month, day) * TicksPerDay + hour * TimeSpan::TicksPerHour +
                               minute * TimeSpan::TicksPerMinute + second * TicksPerSecond +
                               millisecond * TimeSpan::TicksPerMillisecond;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::FromUnixSeconds(std::int64_t seconds) {
    constexpr std::int64_t Limit = MaxTicks / TicksPerSecond;
    // Checked before multiplying, so the product cannot overflow. The upper limit is loose;
    // FromTicks refuses what still lies past the last date.
    if (seconds < -UnixEpochTicks / TicksPerSecond || seconds > Limit) return std::nullopt;
    return FromTicks(UnixEpochTicks + seconds * TicksPerSecond, DateTimeKind::Utc);
}

std::optional<DateTime> DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    constexpr std::int64_t Limit = MaxTicks / TimeSpan::TicksPerMillisecond;
    if (milliseconds < -UnixEpochTicks / TimeSpan::TicksPerMillisecond || milliseconds > Limit) return std::nullopt;
    return FromTicks(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc);
}

DateTime DateTime::UtcNow() {
    std::int64_t milliseconds;
    {
        ZoneState& state = Zone();
        std::lock_guard guard(state.lock);
        if (state.clock) {
            // Called with the lock held, so the clock must not itself ask for the time or the
            // local offset, nor set the zone or clock: the mutex is not recursive.
            milliseconds = state.clock();
        } else {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            // The ratio is one tick, 100 nanoseconds.
            const auto ticks =
                std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now);
            return DateTime(std::clamp<std::int64_t>(UnixEpochTicks + ticks.count(), 0, MaxTicks), DateTimeKind::Utc);
        }
    }
    // A clock reading outside the supported range falls back to the start of 1970.
    return FromUnixMilliseconds(milliseconds).value_or(DateTime(UnixEpochTicks, DateTimeKind::Utc));
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::Today() {
    return Now().Date();
}

int DateTime::Year() const {
    return CivilFromDays(m_Ticks / TicksPerDay).year;
}

int DateTime::Month() const {
    return CivilFromDays(m_Ticks / TicksPerDay).month;
}

int DateTime::Day() const {
    return CivilFromDays(m_Ticks / TicksPerDay).day;
}

engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<engine::DayOfWeek>((m_Ticks / TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const std::int64_t days = m_Ticks / TicksPerDay;
    // 1 January is day 1.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::Date() const {
    return DateTime(m_Ticks - m_Ticks % TicksPerDay, m_Kind);
}

DateTime DateTime::WithKind(DateTimeKind kind) const {
    // Only relabels the value; the ticks stay. ToUniversalTime and ToLocalTime are the ones that
    // shift the time.
    return DateTime(m_Ticks, kind);
}

// The additions in days down to milliseconds pass through here to AddTicks, which does the range
// check and keeps the kind. Months and years take their own path, because their length varies.
std::optional<DateTime> DateTime::Add(TimeSpan span) const {
    return AddTicks(span.Ticks());
}

std::optional<DateTime> DateTime::AddTicks(std::int64_t ticks) const {
    // Both sides lie within [0, MaxTicks] when the result does, so compare before adding.
    if (ticks > MaxTicks - m_Ticks || ticks < -m_Ticks) return std::nullopt;
    return DateTime(m_Ticks + ticks, m_Kind);
}

std::optional<DateTime> DateTime::AddDays(double days) const {
    const auto span = TimeSpan::FromDays(days);
    return span ? Add(*span) : std::nullopt;
}

std::optional<DateTime> DateTime::AddHours(double hours) const {
    const auto span = TimeSpan::FromHours(hours);
    return span ? Add(*span) : std::nullopt;
}

std::optional<DateTime> DateTime::AddMinutes(double minutes) const {
    const auto span = TimeSpan::FromMinutes(minutes);
    return span ? Add(*span) : std::nullopt;
}

std::optional<DateTime> DateTime::AddSeconds(double seconds) const {
    const auto span = TimeSpan::FromSeconds(seconds);
    return span ? Add(*span) : std::nullopt;
}

std::optional<DateTime> DateTime::AddMilliseconds(double milliseconds) const {
    const auto span = TimeSpan::FromMilliseconds(milliseconds);
    return span ? Add(*span) : std::nullopt;
}

std::optional<DateTime> DateTime::AddMonths(int months) const {
    const Civil civil = CivilFromDays(m_Ticks / TicksPerDay);
    // Months counted from year 0. 2024-01-31 plus one month gives 24289, which is year 2024,
    // remainder 1, so February; the day is then cut from 31 to 29.
    const std::int64_t index = static_cast<std::int64_t>(civil.year) * 12 + (civil.month - 1) + months;
    // 12 is January of year 1, and the upper bound is December 9999.
    if (index < 12 || index > 9999 * 12 + 11) return std::nullopt;
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    const int day = std::min(civil.day, DaysInMonth(year, month));
    return DateTime(DaysFromCivil(year, month, day) * TicksPerDay + m_Ticks % TicksPerDay, m_Kind);
}

std::optional<DateTime> DateTime::AddYears(int years) const {
    // Keeps years * 12 within an int; a larger step would leave the supported years in any case.
    // From 29 February to a common year, AddMonths gives the 28th.
    if (years < -10000 || years > 10000) return std::nullopt;
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
    // Values of any other kind are read as local time.
    if (m_Kind == DateTimeKind::Utc) return *this;
    return DateTime(LocalToUtcTicks(m_Ticks), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    // Values of any other kind are read as UTC here, the opposite of ToUniversalTime, so a value
    // with no stated kind shifts in both.
    if (m_Kind == DateTimeKind::Local) return *this;
    return UtcToLocal(m_Ticks);
}

std::int64_t DateTime::ToUnixSeconds() const {
    const std::int64_t ticks = ToUniversalTime().Ticks() - UnixEpochTicks;
    // Rounds down on both sides of 1970. One tick before it gives -(10000000 / 10000000) = -1,
    // where plain division would give 0.
    return ticks >= 0 ? ticks / TicksPerSecond : -((-ticks + TicksPerSecond - 1) / TicksPerSecond);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    constexpr std::int64_t Step = TimeSpan::TicksPerMillisecond;
    const std::int64_t ticks = ToUniversalTime().Ticks() - UnixEpochTicks;
    // Rounds down as ToUnixSeconds does: 1.5 milliseconds before 1970 gives -2.
    return ticks >= 0 ? ticks / Step : -((-ticks + Step - 1) / Step);
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // FromParts relies on this 0 to refuse a bad year or month.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    return Days[static_cast<std::size_t>(month - 1)] + (month == 2 && IsLeapYear(year));
}

int DaysBetween(const DateTime& from, const DateTime& to) {
    // Counts the midnights between the two, not full 24-hour spans: 23:59 to 00:01 the next day is
    // 1. The result is negative when `to` lies on an earlier day, and kinds are not converted.
    return static_cast<int>(to.Ticks() / TicksPerDay - from.Ticks() / TicksPerDay);
}

// ---- zone and clock

void SetLocalTimeZone(TimeZoneRule rule) {
    // An empty rule goes back to the system's time zone.
    ZoneState& state = Zone();
    std::lock_guard guard(state.lock);
    state.zone = std::move(rule);
}

TimeZoneRule FixedTimeZone(int minutesEastOfUtc) {
    // The instant is ignored, so there is no daylight saving; 330 minutes give 19800 seconds at
    // any time.
    return [seconds = static_cast<std::int64_t>(minutesEastOfUtc) * 60](std::int64_t) { return seconds; };
}

std::int64_t LocalOffsetSeconds(std::int64_t unixSeconds) {
    TimeZoneRule zone;
    {
        ZoneState& state = Zone();
        std::lock_guard guard(state.lock);
        // Copied so that the rule runs outside the lock, and may therefore use the functions here
        // that take it.
        zone = state.zone;
    }
    return zone ? zone(unixSeconds) : SystemOffset(unixSeconds);
}

void SetWallClock(WallClock clock) {
    ZoneState& state = Zone();
    std::lock_guard guard(state.lock);
    // The clock returns Unix milliseconds; an empty one goes back to the system's clock.
    state.clock = std::move(clock);
}

// ---- formatting

namespace {

// The letters that stand for a field of the date; any other letter is copied as it stands.
bool IsFieldLetter(char c) {
    // Must hold the same letters as the cases of AppendField and ReadField, or a pattern would
    // format and parse differently.
    return std::string_view("yMdHhmsfFtKz").find(c) != std::string_view::npos;
}

// Appends the field that a run of one field letter stands for; false for a run that no field takes.
bool AppendField(std::string& out, const DateTime& value, const Civil& civil, char letter, std::size_t run) {
    const int width = static_cast<int>(run);
    switch (letter) {
    case 'y':
        // For 2005, "yy" gives "05" and "y" gives "5", while "yyyy" writes the full year.
        out += run <= 2 ? Padded(civil.year % 100, width) : Padded(civil.year, width);
        break;
    case 'M':
        if (run >= 3)
            out += (run == 3 ? MonthAbbreviations : MonthNames)[static_cast<std::size_t>(civil.month - 1)];
        else
            out += Padded(civil.month, width);
        break;
    case 'd':
        if (run >= 3)
            out += (run == 3 ? DayAbbreviations : DayNames)[static_cast<std::size_t>(value.DayOfWeek())];
        else
            out += Padded(civil.day, width);
        break;
    case 'H':
        // Longer runs are written like "HH", though ReadClock refuses them when parsing.
        out += Padded(value.Hour(), std::min(width, 2));
        break;
    case 'h':
        // Hours 0 and 12 are both written as 12, and 13 as 1.
        out += Padded(value.Hour() % 12 == 0 ? 12 : value.Hour() % 12, std::min(width, 2));
        break;
    case 'm':
        out += Padded(value.Minute(), std::min(width, 2));
        break;
    case 's':
        out += Padded(value.Second(), std::min(width, 2));
        break;
    case 'f':
    case 'F': {
        if (run > 7) return false;
        // Cuts the digits off without rounding: for a quarter of a second "fff" gives "250" and
        // "FFF" gives "25".
        std::string digits = Padded(value.Ticks() % TicksPerSecond, 7).substr(0, run);
        if (letter == 'F') {
            digits.erase(digits.find_last_not_of('0') + 1);
            // On a whole second "F" leaves nothing, so the point before it goes too: "ss.FFF"
            // gives "07", not "07.".
            if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
    }
    case 't':
        out += value.Hour() < 12 ? (run == 1 ? "A" : "AM") : (run == 1 ? "P" : "PM");
        break;
    case 'K':
        // A value that is neither UTC nor local writes nothing, which ReadZone accepts at the end
        // of a text.
        if (value.Kind() == DateTimeKind::Utc)
            out += 'Z';
        else if (value.Kind() == DateTimeKind::Local)
            out += Offset(OffsetOf(value), 3);
        break;
    case 'z':
        // A UTC value is written as a zero offset such as "+00:00", not as "Z".
        out += Offset(OffsetOf(value), std::min(width, 3));
        break;
    default:
        break;
    }
    return true;
}

} // namespace

std::optional<std::string> FormatDateTime(const DateTime& value, std::string_view pattern) {
    const auto resolved = Resolve(pattern);
    if (!resolved) return std::nullopt;
    pattern = *resolved;
    const Civil civil = CivilFromDays(value.Ticks() / TicksPerDay);
    std::string out;
    for (std::size_t at = 0; at < pattern.size();) {
        const char c = pattern[at];
        if (c == '\'' || c == '"') {
            // Advances `at` past the literal; an unclosed quote, like a backslash at the end of
            // the pattern, makes the whole result none.
            const auto literal = QuotedLiteral(pattern, at);
            if (!literal) return std::nullopt;
            out += *literal;
        } else if (c == '\\') {
            if (at + 1 == pattern.size()) return std::nullopt;
            out += pattern[at + 1];
            at += 2;
        } else if (IsFieldLetter(c)) {
            const std::size_t run = RunLength(pattern, at);
            if (!AppendField(out, value, civil, c, run)) return std::nullopt;
            at += run;
        } else {
            // '%' only marks a one-letter pattern as custom.
            if (c != '%') out += c;
            ++at;
        }
    }
    return out;
}

std::string ToGeneralString(const DateTime& value) {
    return FormatDateTime(value, "G").value_or(""); // a fixed, valid pattern
}

// ---- parsing

std::optional<DateTime> ParseDateTimeExact(std::string_view text, std::string_view pattern, DateTimeKind kind) {
    const auto resolved = Resolve(pattern);
    if (!resolved) return std::nullopt;
    Reader reader(text);
    Fields fields;
    if (!ParseInto(reader, *resolved, fields)) return std::nullopt;
    return Build(fields, kind);
}

std::optional<DateTime> ParseDateTime(std::string_view text, DateTimeKind kind) {
    // With slashes and the year last, the month comes first: "3/4/2024" is 4 March. One-letter
    // fields take one or two digits, so "03/04/2024" fits as well.
    static constexpr std::string_view Dates[] = {"M/d/yyyy", "yyyy-M-d", "yyyy/M/d"};
    static constexpr std::string_view Times[] = {
        "",        " H:mm",      " H:mm:ss",          " H:mm:ss.FFFFFFF", " h:mm tt", " h:mm:ss tt",
        "'T'H:mm", "'T'H:mm:ss", "'T'H:mm:ss.FFFFFFF"};
    static constexpr std::string_view Zones[] = {"", "K"};
    text = Trim(text);
    // The first pattern that fits the whole trimmed text wins.
    for (std::string_view date : Dates)
        for (std::string_view time : Times)
            for (std::string_view zone : Zones) {
                // The "T" separator is accepted only after dates that begin with the year.
                if (date[0] == 'M' && time.starts_with("'T'")) continue;
                const std::string pattern = fmt::format("{}{}{}", date, time, zone);
                if (auto value = ParseDateTimeExact(text, pattern, kind)) return value;
            }
    return std::nullopt;
}

} // namespace engine
