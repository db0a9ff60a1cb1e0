/*
 * Checks the conversions between text and numbers, dates, query strings, bytes, JSON and
 * enumerations. The common rule is that bad input gives the caller's default, an empty result or a
 * null value, and in some cases a logged error as well. Some tests replace the time zone, the
 * clock or the global locale, which the whole process shares, and set them back before they end.
 */
#include "framework/runtime/util/ParseHelper.h"

#include <limits>
#include <locale>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "framework/runtime/util/StaticTools_parse.h"
#include "framework/runtime/util/YTools.h"
#include "tests/support/LogCapture.h"

namespace pv {
namespace {

// The enumerator with value 0 is what a failed parse yields, and 3 is left without a name for the
// test below.
ENGINE_ENUM(Feed, int, Gallery = 0, Daily = 1, Bonus = 2);

// The parts must form a real date, because the result is unwrapped without a fallback.
engine::DateTime Day(int year, int month, int day) {
    return engine::DateTime::FromParts(year, month, day).value();
}

TEST(ParseHelper, NumbersAndBooleansFallBackToTheDefault) {
    // Outer spaces and a sign are accepted, but the whole text has to be a decimal integer.
    // 2147483648 is one more than an int can hold and gives the default.
    const std::pair<std::string_view, int> ints[] = {{" 42 ", 42}, {"-7", -7},        {"+7", 7},  {"4.2", 0},
                                                     {"", 0},      {"2147483648", 0}, {"4 2", 0}, {"0x10", 0}};
    for (const auto& [text, value] : ints)
        EXPECT_EQ(ParseHelper::TryParseInt(text, 0), value) << text;
    EXPECT_EQ(ParseHelper::TryParseInt(std::string_view(), 7), 7);
    EXPECT_EQ(ParseHelper::TryParseLong("9223372036854775807", 0), std::numeric_limits<long long>::max());
    // A minus sign is refused for an unsigned number and does not wrap round to a huge value.
    EXPECT_EQ(ParseHelper::TryParseUlong("-1", 5), 5u);

    // Commas before the decimal point are dropped wherever they stand, so "1,5" is 15. A leading
    // comma, a comma after the point, NaN, infinity and a value too large for a double give the
    // default.
    const std::pair<std::string_view, double> doubles[] = {
        {" 1.5 ", 1.5}, {"-2e3", -2000}, {"12,345.25", 12345.25}, {".5", 0.5},  {"1,5", 15}, {"1.5,0", -1},
        {",5", -1},     {"NaN", -1},     {"Infinity", -1},        {"1e999", -1}};
    for (const auto& [text, value] : doubles)
        EXPECT_EQ(ParseHelper::TryParseDouble(text, -1), value) << text;
    EXPECT_EQ(ParseHelper::TryParseFloat("0.25", 0), 0.25f);

    // Only the words true and false count, in either case and with outer spaces. Other texts, such
    // as "1" or "yes", return the default.
    EXPECT_TRUE(ParseHelper::TryParseBool("TRUE", false));
    EXPECT_FALSE(ParseHelper::TryParseBool(" false ", true));
    EXPECT_FALSE(ParseHelper::TryParseBool("1", false));
    EXPECT_TRUE(ParseHelper::TryParseBool("yes", true));
}

TEST(ParseHelper, ShortAndLongDates) {
    test::LogCapture log;
    const engine::DateTime fallback = Day(2000, 1, 1);
    EXPECT_EQ(ParseHelper::ParseStringToDateTime("2024-3-5", fallback), Day(2024, 3, 5));
    EXPECT_EQ(ParseHelper::ParseStringToDateTime("2024-03-05", fallback), Day(2024, 3, 5));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(ParseHelper::ParseStringToDateTime("2024-02", fallback), fallback);
    EXPECT_EQ(ParseHelper::ParseStringToDateTime("", fallback), fallback);
    EXPECT_TRUE(log.errors.empty()); // a wrong shape is silent
    // Three parts are the right shape, so a day that does not exist is reported as an error,
    // unlike the texts above.
    EXPECT_EQ(ParseHelper::ParseStringToDateTime("2024-2-30", fallback), fallback);
    EXPECT_EQ(ParseHelper::ParseStringToDateTime("2024-x-05", fallback), fallback); // month 0
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(log.errors[0].starts_with("ParseStringToDateTime => 无法解析, str = 2024-2-30, error = "));

    // Written dates have no leading zeros, and the long form is read back by its own parser below.
    EXPECT_EQ(ParseHelper::ParseDateTimeToString(Day(2024, 3, 5)), "2024-3-5");
    const auto moment = engine::DateTime::FromParts(2024, 3, 5, 7, 8, 9).value();
    EXPECT_EQ(ParseHelper::ParseLongDateTimeToString(moment), "2024-3-5-7-8-9");
    EXPECT_EQ(ParseHelper::ParseStringToLongDateTime("2024-3-5-7-8-9", fallback), moment);
    EXPECT_EQ(ParseHelper::ParseStringToLongDateTime("2024-3-5-25-8-9", fallback), fallback);
    // This parser expects the month first: 03/05 is the fifth of March.
    EXPECT_EQ(ParseHelper::TryParseDateTime("03/05/2024 07:08:09", fallback), moment);
    EXPECT_EQ(ParseHelper::TryParseDateTime("soon", fallback), fallback);
}

TEST(ParseHelper, DateTextsAndTimestamps) {
    engine::SetLocalTimeZone(engine::FixedTimeZone(-3 * 60));
    EXPECT_EQ(ParseHelper::GetDateTimeString(Day(2024, 3, 5), "yyyyMMdd"), "20240305");
    {
        test::LogCapture log;
        // The fixed clock reads 22:13:20 UTC on 14 November 2023, which is 19:13:20 in the zone
        // three hours behind set above.
        engine::SetWallClock([] { return std::int64_t{1'700'000'000'000}; });
        // A format that cannot be used, like "q" or an unclosed quote, logs an error and gives the
        // current local time, not the date passed in.
        EXPECT_EQ(ParseHelper::GetDateTimeString(Day(2024, 3, 5), "q"), "11/14/2023 19:13:20");
        EXPECT_EQ(StaticTools_parse::GetDateTimeString(Day(2024, 3, 5), "'open"), "11/14/2023 19:13:20");
        ASSERT_EQ(log.errors.size(), 2u);
        EXPECT_TRUE(log.errors[0].starts_with("ParseHelper => GetDateTimeString, 获取DateTimeString失败"));
        engine::SetWallClock({});
    }
    const auto utc = engine::DateTime::FromUnixMilliseconds(1'700'000'000'123).value();
    EXPECT_EQ(ParseHelper::DateTime2Timestamp(utc), 1'700'000'000'123);
    // The same instant held as local time must give the same number. Ignoring the zone would shift
    // it by three hours, or 10,800,000 milliseconds.
    EXPECT_EQ(ParseHelper::DateTime2Timestamp(utc.ToLocalTime()), 1'700'000'000'123);
    // This result is in whole seconds, so the 123 milliseconds are lost.
    EXPECT_EQ(ParseHelper::DateTimeToLong(utc), 1'700'000'000);
    engine::SetLocalTimeZone({});
}

// A device culture that writes "1.234,5": texts for the wire and for files must not follow it.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ParseHelper, NumbersAndDatesStayInvariantUnderAnotherCulture) {
    // The locale takes ownership of the new facet and deletes it. The checks below are EXPECT, not
    // ASSERT, so the test goes on after a failure and still reaches the line that restores the
    // previous locale.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    EXPECT_EQ(ParseHelper::TryParseDouble("1.5", -1), 1.5);
    // Read with the global locale, this would be 1.5. The comma must still be a group mark that is
    // dropped.
    EXPECT_EQ(ParseHelper::TryParseDouble("1,5", -1), 15);
    EXPECT_EQ(ParseHelper::TryParseFloat("1234.25", -1), 1234.25f);
    EXPECT_EQ(ParseHelper::TryParseJsonDataToString(engine::Json{{"scale", 1.5}, {"count", 12345}}),
              R"({"scale":1.5,"count":12345})");
    EXPECT_EQ(ParseHelper::ParseLongDateTimeToString(engine::DateTime::FromParts(2024, 3, 5, 7, 8, 9).value()),
              "2024-3-5-7-8-9");
    EXPECT_EQ(ParseHelper::GetDateTimeString(Day(2024, 12, 5), "yyyy-MM-dd"), "2024-12-05");
    EXPECT_EQ(YTools::GetBytesReadable(1536), "1.5 KB");
    std::locale::global(previous);
}

TEST(ParseHelper, QueryTextsAndJoinedLists) {
    UrlParams params;
    params.Insert("a", std::optional<std::string>("1"));
    // A parameter without a value keeps its key and its equals sign.
    params.Insert("b", std::optional<std::string>());
    EXPECT_EQ(ParseHelper::ParseDicToUrlStr(params), "a=1&b=");
    params.Insert("date", std::optional<std::string>("2024-03-05 07:08"));
    // The last three bytes are one Chinese character in UTF-8, and they are escaped byte by byte.
    // A space becomes %20, not a plus sign.
    params.Insert("q", std::optional<std::string>("x&y=z+%\xE4\xB8\xAD"));
    EXPECT_EQ(ParseHelper::ParseDicToUrlStr(params), "a=1&b=&date=2024-03-05%2007%3A08&q=x%26y%3Dz%2B%25%E4%B8%AD");
    EXPECT_EQ(ParseHelper::ParseDicToUrlStr({}), "");
    EXPECT_EQ(StaticTools_parse::GetProtocolParamToStr(params), ParseHelper::ParseDicToUrlStr(params));

    // A separator appears only once there is text before it: the leading empty item leaves no
    // comma, while the one between a and b leaves two in a row.
    EXPECT_EQ(ParseHelper::ParseListToString({"", "a", "", "b"}, ","), "a,,b");
    EXPECT_EQ(ParseHelper::ParseListToString({"a", "b"}, ""), "ab");
    EXPECT_EQ(ParseHelper::ParseListToString({}, ","), "");
}

TEST(ParseHelper, BytesAndJsonTrees) {
    EXPECT_EQ(ParseHelper::ParseBytesToString({}), std::nullopt);
    EXPECT_EQ(ParseHelper::ParseBytesToString(engine::AsBytes("ok")), "ok");
    // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD, whose encoding is EF BF BD.
    EXPECT_EQ(ParseHelper::ParseBytesToString(engine::AsBytes("a\xFF")), "a\xEF\xBF\xBD");
    // The lowest byte comes first, whatever the byte order of the machine.
    EXPECT_EQ(ParseHelper::IntToBytes(0x01020304), (std::array<std::uint8_t, 4>{4, 3, 2, 1}));
    EXPECT_EQ(ParseHelper::IntToBytes(-2), (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));

    EXPECT_TRUE(StaticTools_parse::IsValidJsonString("  [1,2] "));
    EXPECT_FALSE(StaticTools_parse::IsValidJsonString("{\"a\":1"));
    // A bare number is valid JSON, but only an object or an array is accepted here.
    EXPECT_FALSE(StaticTools_parse::IsValidJsonString("42"));
    EXPECT_FALSE(StaticTools_parse::IsValidJsonString("[1,}"));
    const auto tree = ParseHelper::TryParseStringToJsonData(R"({"b":1,"a":[true]})");
    ASSERT_TRUE(tree);
    EXPECT_EQ(ParseHelper::TryParseJsonDataToString(*tree), R"({"b":1,"a":[true]})"); // keys keep their order
    EXPECT_EQ(ParseHelper::TryParseStringToJsonData("\"text\""), std::nullopt);
    // A failure gives a JSON null here, where TryParseStringToJsonData gives an empty optional.
    EXPECT_TRUE(StaticTools_parse::ToJsonData("not json").is_null());
    EXPECT_EQ(ParseHelper::TryParseJsonDataToString(engine::Json("bad \xFF")), "\"bad \xEF\xBF\xBD\"");

    engine::OrderedMap<std::string, std::string> dictionary{{"z", "1"}, {"a", "2"}};
    EXPECT_EQ(StaticTools_parse::ToString(&dictionary), R"({"z":"1","a":"2"})");
    // The cast gives the null pointer a type, from which the overload or template argument is
    // chosen.
    EXPECT_EQ(StaticTools_parse::ToString(static_cast<const engine::Json*>(nullptr)), "");
    const int number = 5;
    EXPECT_EQ(StaticTools_parse::ToString(&number), "5");
    // Despite its name this call decodes base64 text. The exclamation mark is not in that
    // alphabet, so there is no result.
    EXPECT_EQ(StaticTools_parse::EncodeBase64StrToBytes("bad!"), std::nullopt);
    EXPECT_EQ(StaticTools_parse::EncodeBytesToBase64Str(engine::AsBytes("ab")), "YWI=");
}

TEST(StaticToolsParse, EnumerationsFromNamesAndNumbers) {
    Feed feed = Feed::Daily;
    EXPECT_TRUE(StaticTools_parse::TryParseEnum("3", feed));
    EXPECT_EQ(static_cast<int>(feed), 3); // a number need not name an enumerator
    // The flag makes the comparison ignore case. Without it, below, "bonus" does not match Bonus.
    EXPECT_TRUE(StaticTools_parse::TryParseEnum("bonus", true, feed));
    EXPECT_EQ(feed, Feed::Bonus);
    EXPECT_FALSE(StaticTools_parse::TryParseEnum("bonus", feed));
    // A failed parse overwrites the variable: it held Bonus and now holds the enumerator with
    // value 0.
    EXPECT_EQ(feed, Feed::Gallery); // reset to the default first
    EXPECT_FALSE(StaticTools_parse::TryParseEnum("", feed));
    EXPECT_FALSE(StaticTools_parse::TryParseEnum("99999999999", feed)); // does not fit
    EXPECT_EQ(StaticTools_parse::ParseEnum<Feed>("Daily"), Feed::Daily);
    EXPECT_EQ(StaticTools_parse::ParseEnum<Feed>("Weekly"), Feed::Gallery);
}

} // namespace
} // namespace pv
