/*
 * Pins down DateTime and TimeSpan: fields, arithmetic, zones, formatting and parsing. Values count
 * ticks of 100 ns from the start of year 1, and operations that could leave the range return an
 * empty result. Local time and the present moment come from a zone function and a clock function
 * that are shared by the whole process. The fixture therefore sets the zone before each test and
 * resets both afterwards, so no test depends on the machine or on its neighbours.
 */
#include "engine/core/Dates.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Builds a date the test knows to exist; value() has nothing to unwrap for an impossible one, so
// the tests of bad dates call FromParts themselves. The kind is Unspecified unless given.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
            DateTimeKind kind = DateTimeKind::Unspecified) {
    return DateTime::FromParts(year, month, day, hour, minute, second, millisecond, kind).value();
}

class DatesTest : public ::testing::Test {
protected:
    // FixedTimeZone takes minutes, so this is UTC+8.
    void SetUp() override { SetLocalTimeZone(FixedTimeZone(8 * 60)); }
    void TearDown() override {
        // An empty function drops the replacement set by a test.
        SetLocalTimeZone({});
        SetWallClock({});
    }
};

TEST_F(DatesTest, CivilFieldsFromTicks) {
    const DateTime leap = At(2024, 2, 29, 13, 45, 30, 250);
    EXPECT_EQ(leap.Ticks(), 638448111302500000);
    EXPECT_EQ(At(2024, 1, 1).Ticks(), 638396640000000000);
    EXPECT_EQ(At(1, 1, 1).Ticks(), 0);
    // One millisecond is 10,000 ticks, so .999 begins 9,999 ticks before the last tick of the
    // range.
    EXPECT_EQ(At(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::MaxTicks - 9999);
    EXPECT_EQ(leap.Year(), 2024);
    EXPECT_EQ(leap.Month(), 2);
    EXPECT_EQ(leap.Day(), 29);
    EXPECT_EQ(leap.Hour(), 13);
    EXPECT_EQ(leap.Minute(), 45);
    EXPECT_EQ(leap.Second(), 30);
    EXPECT_EQ(leap.Millisecond(), 250);
    EXPECT_EQ(leap.DayOfWeek(), DayOfWeek::Thursday);
    EXPECT_EQ(At(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
    // 31 days of January and 29 of February make 60.
    EXPECT_EQ(leap.DayOfYear(), 60);
    EXPECT_EQ(At(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(At(2023, 12, 31).DayOfYear(), 365);
    EXPECT_EQ(leap.Date(), At(2024, 2, 29));
    EXPECT_EQ(leap.TimeOfDay().TotalSeconds(), 13 * 3600 + 45 * 60 + 30.25);
    // Round trip through every day of a range that crosses leap rules (1900, 2000, 2100).
    for (DateTime day = At(1899, 12, 1); day < At(2101, 3, 1); day = day.AddDays(1).value())
        ASSERT_EQ(At(day.Year(), day.Month(), day.Day()), day);
}

TEST_F(DatesTest, RejectsWhatDoesNotExist) {
    // 2100 is divisible by 100 but not by 400, so it has no 29 February; 2000, checked below, has
    // one.
    const int bad[][3] = {{2023, 2, 29}, {2024, 2, 30}, {2024, 0, 1},  {2024, 13, 1}, {2024, 4, 31},
                          {0, 1, 1},     {10000, 1, 1}, {2100, 2, 29}, {2024, 1, 0}};
    for (const auto& date : bad)
        EXPECT_FALSE(DateTime::FromParts(date[0], date[1], date[2])) << date[0] << "-" << date[1] << "-" << date[2];
    EXPECT_TRUE(DateTime::FromParts(2000, 2, 29));
    // Hour 24 is not taken as midnight of the next day.
    EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24));
    EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 0, 60));
    EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 0, 0, 0, 1000));
    EXPECT_FALSE(DateTime::FromTicks(-1));
    EXPECT_FALSE(DateTime::FromTicks(DateTime::MaxTicks + 1));
    const DateTime last = DateTime::FromTicks(DateTime::MaxTicks).value();
    EXPECT_FALSE(last.AddTicks(1));
    EXPECT_FALSE(last.AddDays(1));
    EXPECT_FALSE(last.AddMonths(1));
    // A default DateTime lies at the very start of the range, so any step back leaves it.
    EXPECT_FALSE(DateTime().AddSeconds(-1));
    // Converting a huge or NaN double to an integer is undefined in C++, so the amount has to be
    // refused before it is converted.
    EXPECT_FALSE(DateTime().AddDays(1e300));
    EXPECT_FALSE(DateTime().AddDays(std::nan("")));
    EXPECT_FALSE(DateTime().AddTicks(std::numeric_limits<std::int64_t>::min()));
    EXPECT_FALSE(DateTime().AddYears(std::numeric_limits<int>::max()));
    // The count fits in 64 bits as seconds, but would overflow once multiplied into ticks.
    EXPECT_FALSE(DateTime::FromUnixSeconds(std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(DateTime::FromUnixMilliseconds(std::numeric_limits<std::int64_t>::min()));
}

TEST_F(DatesTest, ArithmeticAndDayCounts) {
    // A day the new month lacks is cut to its last day, 31 to 29 here and to 28 a year earlier; it
    // does not spill into March.
    EXPECT_EQ(At(2024, 1, 31).AddMonths(1), At(2024, 2, 29));
    EXPECT_EQ(At(2023, 1, 31).AddMonths(1), At(2023, 2, 28));
    EXPECT_EQ(At(2024, 3, 15).AddMonths(-14), At(2023, 1, 15));
    EXPECT_EQ(At(2024, 2, 29).AddYears(1), At(2025, 2, 28));
    EXPECT_EQ(At(2024, 12, 31, 23, 59, 59).AddSeconds(1), At(2025, 1, 1));
    // Fractions count: one day back is 29 February 00:00, and half a day more is noon on the 28th.
    EXPECT_EQ(At(2024, 3, 1).AddDays(-1.5), At(2024, 2, 28, 12));
    EXPECT_EQ(At(2024, 3, 1).AddMilliseconds(1.5), At(2024, 3, 1).AddTicks(15000).value());
    EXPECT_EQ((At(2024, 3, 1) - At(2024, 2, 1)).TotalDays(), 29);
    // Counts changes of calendar date, not elapsed time: little more than 24 hours pass here, but
    // two midnights are crossed.
    EXPECT_EQ(DaysBetween(At(2024, 2, 28, 23, 59), At(2024, 3, 1, 0, 1)), 2);
    // The sign follows the order of the arguments, and the span holds 29 February 2024, hence 366.
    EXPECT_EQ(DaysBetween(At(2024, 3, 1), At(2023, 3, 1)), -366);
    // A negative span gives each of its parts the negative sign; the parts are not borrowed from a
    // larger one, as in -2 days and +22 hours.
    const TimeSpan span(-(TimeSpan::TicksPerDay + TimeSpan::TicksPerHour * 2 + TimeSpan::TicksPerSecond * 3));
    EXPECT_EQ(span.Days(), -1);
    EXPECT_EQ(span.Hours(), -2);
    EXPECT_EQ(span.Seconds(), -3);
    // 1e20 days do not fit in a 64-bit tick count.
    EXPECT_FALSE(TimeSpan::FromDays(1e20));
}

TEST_F(DatesTest, UnixTimeAndZones) {
    const DateTime utc = DateTime::FromUnixSeconds(1'700'000'000).value();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    // A Utc value equals an Unspecified one with the same reading. Equality thus says nothing
    // about the kind, which needs its own check.
    EXPECT_EQ(utc, At(2023, 11, 14, 22, 13, 20));
    EXPECT_EQ(utc.ToUnixSeconds(), 1'700'000'000);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).value().ToUnixSeconds(), -1); // rounded down, not toward zero
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).value().ToUnixMilliseconds(), -1);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(1'700'000'000'123).value().Millisecond(), 123);

    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    // 22:13:20 plus eight hours passes midnight, so the date moves on too.
    EXPECT_EQ(local, At(2023, 11, 15, 6, 13, 20));
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToUnixSeconds(), 1'700'000'000);
    // An unspecified reading counts as local when made universal, and as UTC when made local.
    EXPECT_EQ(At(2023, 11, 15, 6, 13, 20).ToUniversalTime(), utc);
    EXPECT_EQ(At(2023, 11, 14, 22, 13, 20).ToLocalTime(), local);

    // A zone whose offset changes: +1 h before an instant, +2 h from it on.
    constexpr std::int64_t Change = 1'711'846'800; // 2024-03-31 01:00 UTC
    // A zone function receives UTC seconds and returns its offset in seconds, while FixedTimeZone
    // is given minutes.
    SetLocalTimeZone([](std::int64_t seconds) { return seconds < Change ? 3600 : 7200; });
    EXPECT_EQ(DateTime::FromUnixSeconds(Change - 1).value().ToLocalTime(), At(2024, 3, 31, 1, 59, 59));
    // Local clocks jump from 01:59:59 to 03:00:00, so readings between 02:00 and 03:00 never occur
    // that day.
    EXPECT_EQ(DateTime::FromUnixSeconds(Change).value().ToLocalTime(), At(2024, 3, 31, 3, 0, 0));
    // Going back, the offset must be the one in force at that local reading: 04:00 less two hours
    // is 02:00 UTC, an hour after the change. The next line takes off one hour: 00:30 becomes
    // 23:30 UTC the day before, 5,400 seconds ahead of it.
    EXPECT_EQ(At(2024, 3, 31, 4, 0, 0, 0, DateTimeKind::Local).ToUnixSeconds(), Change + 3600);
    EXPECT_EQ(At(2024, 3, 31, 0, 30, 0, 0, DateTimeKind::Local).ToUnixSeconds(), Change - 5400);

    // The clock function returns Unix milliseconds, so the present stands still at the instant
    // used above.
    SetWallClock([] { return std::int64_t{1'700'000'000'000}; });
    SetLocalTimeZone(FixedTimeZone(-5 * 60));
    EXPECT_EQ(DateTime::UtcNow(), utc);
    EXPECT_EQ(DateTime::Now(), At(2023, 11, 14, 17, 13, 20));
    // Today drops the time of day but stays Local.
    EXPECT_EQ(DateTime::Today(), At(2023, 11, 14));
    EXPECT_EQ(DateTime::Today().Kind(), DateTimeKind::Local);
}

TEST_F(DatesTest, FormatsWithPatterns) {
    const DateTime value = At(2024, 3, 5, 7, 8, 9, 120);
    // A single letter such as G, d, s or o names a whole standard format, and an empty pattern
    // acts as G. With % before it a lone letter is an ordinary field: d gives the full date, %d
    // just the day. The letter f writes a fixed number of digits, while F drops trailing zeros, so
    // 120 ms is 120 or 12. Quotes and backslashes make text literal.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"yyyyMMdd", "20240305"},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 07:08:09"},
        {"yyyy-M-d", "2024-3-5"},
        {"MM/dd/yyyy HH:mm:ss", "03/05/2024 07:08:09"},
        {"G", "03/05/2024 07:08:09"},
        {"", "03/05/2024 07:08:09"},
        {"d", "03/05/2024"},
        {"s", "2024-03-05T07:08:09"},
        {"o", "2024-03-05T07:08:09.1200000"},
        {"yy y yyyyy", "24 24 02024"},
        {"h:mm tt t", "7:08 AM A"},
        {"ddd dddd MMM MMMM", "Tue Tuesday Mar March"},
        {"HH:mm:ss.fff FFFF", "07:08:09.120 12"},
        {"ss.FFF", "09.12"},
        {"'quoted: yyyy' \"MM\" \\d %d", "quoted: yyyy MM d 5"},
        {"%M", "3"},
    };
    for (const auto& [pattern, text] : cases)
        EXPECT_EQ(FormatDateTime(value, pattern), text) << pattern;
    // With no fraction left to write, F takes the decimal point away as well.
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 0, 0, 0), "HH:mm:ss.FFF"), "00:00:00");
    // On the 12-hour clock both noon and midnight are written as 12.
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 12, 30), "hh tt"), "12 PM");
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 0, 30), "hh tt"), "12 AM");
    // K depends on the kind: Z for Utc, the zone's offset for Local, and nothing for Unspecified.
    EXPECT_EQ(FormatDateTime(value.WithKind(DateTimeKind::Utc), "%K"), "Z");
    EXPECT_EQ(FormatDateTime(value.WithKind(DateTimeKind::Local), "K zz z"), "+08:00 +08 +8");
    EXPECT_EQ(FormatDateTime(value, "%K"), "");
    // An unknown single letter, an open quote, a backslash with nothing after it, and eight
    // fraction digits where ticks hold seven.
    for (std::string_view bad : {"q", "'open", "yyyy\\", "ffffffff"})
        EXPECT_FALSE(FormatDateTime(value, bad)) << bad;
    EXPECT_EQ(ToGeneralString(At(1, 1, 1)), "01/01/0001 00:00:00");
}

TEST_F(DatesTest, ParsesWholeTextsExactly) {
    struct Case {
        std::string_view text, pattern;
        std::optional<DateTime> expected;
    };
    // A single M or d reads one or two digits, while MM and dd insist on two. Fields missing from
    // the pattern fall back to 1 January of year 1 at midnight. Two-digit years split at 50: 49
    // means 2049 and 50 means 1950. Text left over, even one blank, fails the parse.
    const Case cases[] = {
        {"20240305", "yyyyMMdd", At(2024, 3, 5)},
        {"2024-3-5", "yyyy-M-d", At(2024, 3, 5)},
        {"2024-03-05", "yyyy-M-d", At(2024, 3, 5)},
        {"2024-03-05 07:08:09", "yyyy-MM-dd HH:mm:ss", At(2024, 3, 5, 7, 8, 9)},
        {"03/05/2024 07:08:09", "MM/dd/yyyy HH:mm:ss", At(2024, 3, 5, 7, 8, 9)},
        {"03/05/2024 07:08:09", "G", At(2024, 3, 5, 7, 8, 9)},
        {"2024-03-05T07:08:09.1200000", "yyyy-MM-ddTHH:mm:ss.fffffff", At(2024, 3, 5, 7, 8, 9, 120)},
        {"09.05", "ss.FFF", At(1, 1, 1, 0, 0, 9, 50)},
        {"7:08 PM", "h:mm tt", At(1, 1, 1, 19, 8)},
        {"12:00 am", "h:mm tt", At(1, 1, 1, 0, 0)},
        {"Tue, 05 Mar 2024", "ddd, dd MMM yyyy", At(2024, 3, 5)},
        {"49-1-1", "yy-M-d", At(2049, 1, 1)},
        {"50-1-1", "yy-M-d", At(1950, 1, 1)},
        {"Wed, 05 Mar 2024", "ddd, dd MMM yyyy", std::nullopt}, // wrong day of the week
        {"2024035", "yyyyMMdd", std::nullopt},
        {"20240305 ", "yyyyMMdd", std::nullopt},
        {"2024-2-30", "yyyy-M-d", std::nullopt},
        {"2024-13-01", "yyyy-M-d", std::nullopt},
        {"2024-3-5", "yyyy-MM-dd", std::nullopt},
        {"24-03-05", "yyyy-MM-dd", std::nullopt},
        {"2024-03-05 24:00:00", "yyyy-MM-dd HH:mm:ss", std::nullopt},
        {"13:00 PM", "h:mm tt", std::nullopt},
        {"", "yyyyMMdd", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDateTimeExact(c.text, c.pattern), c.expected) << c.text << " as " << c.pattern;

    const auto zoned = ParseDateTimeExact("2024-03-05T07:08:09+02:30", "yyyy-MM-ddTHH:mm:ssK");
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->Kind(), DateTimeKind::Utc);
    // The offset is taken off to reach UTC: 07:08:09 less 2:30 is 04:38:09.
    EXPECT_EQ(*zoned, At(2024, 3, 5, 4, 38, 9));
    // For text without a zone, the third argument sets the kind.
    EXPECT_EQ(ParseDateTimeExact("20240305", "yyyyMMdd", DateTimeKind::Local).value().Kind(), DateTimeKind::Local);
    // What the formatter writes, the parser reads back.
    const DateTime value = At(2024, 12, 31, 23, 59, 58).AddTicks(1234567).value();
    for (std::string_view pattern : {"o", "G", "yyyy-MM-dd HH:mm:ss.FFFFFFF", "dddd, d MMMM yyyy h:mm:ss.fffffff tt"})
        EXPECT_EQ(ParseDateTimeExact(FormatDateTime(value, pattern).value(), pattern),
                  pattern == "G" ? value.AddTicks(-1234567) : value)
            << pattern;
}

TEST_F(DatesTest, ParsesCommonInvariantForms) {
    // With slashes the month comes first, unless a four-digit year leads. Blanks around the text
    // are allowed here, unlike in the exact parse.
    const std::pair<std::string_view, DateTime> cases[] = {
        {"3/5/2024", At(2024, 3, 5)},
        {"03/05/2024 07:08:09", At(2024, 3, 5, 7, 8, 9)},
        {"  3/5/2024 7:08 PM ", At(2024, 3, 5, 19, 8)},
        {"2024-3-5", At(2024, 3, 5)},
        {"2024-03-05 07:08", At(2024, 3, 5, 7, 8)},
        {"2024-03-05T07:08:09.5", At(2024, 3, 5, 7, 8, 9, 500)},
        {"2024/03/05 07:08:09", At(2024, 3, 5, 7, 8, 9)},
        {"2024-03-05T07:08:09Z", At(2024, 3, 5, 7, 8, 9)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseDateTime(text), expected) << text;
    // Z marks the result as Utc and leaves the hour at 7; it is not moved to the UTC+8 zone of the
    // fixture.
    EXPECT_EQ(ParseDateTime("2024-03-05T07:08:09Z").value().Kind(), DateTimeKind::Utc);
    // Two-digit years, dots between fields, missing parts and an hour without minutes are refused,
    // not guessed at.
    for (std::string_view bad : {"", "2024", "2024-3", "3/5/24", "5.3.2024", "2024-03-05 7", "tomorrow", "2024-02-30"})
        EXPECT_FALSE(ParseDateTime(bad)) << bad;
}

} // namespace
} // namespace engine
