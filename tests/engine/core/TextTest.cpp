/*
 * Tests the text helpers: conversion between UTF-8 and UTF-16, case-blind comparison, trimming and
 * splitting, number parsing and formatting, file name checks and indexed placeholders. Most tests
 * are lists of inputs with expected results, chosen on both sides of a limit. Parsing gives no
 * result unless the whole text is a number in range, while text conversion and placeholder filling
 * go on past what they cannot handle.
 */
#include "engine/core/Text.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Format.h"
#include "engine/core/SafeName.h"

namespace engine {
namespace {

TEST(Text, Utf8AndUtf16ConvertBothWays) {
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8. In UTF-16 the emoji becomes a
    // surrogate pair, so there are 5 units.
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"; // a, e-acute, a CJK letter, an emoji
    const std::u16string units = u"a\u00e9\u4e2d\U0001F600";
    EXPECT_EQ(Utf8ToUtf16(text), units);
    EXPECT_EQ(Utf16ToUtf8(units), text);
    EXPECT_TRUE(IsValidUtf8(text));
    // These bytes encode U+FFFD itself, which is valid text, so finding that character in
    // converted text does not prove that the input was malformed.
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));
    // Malformed input: a lone continuation byte, an overlong "/", an encoded surrogate, a cut sequence.
    for (std::string_view bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE4\xB8"}) {
        EXPECT_FALSE(IsValidUtf8(bad));
        // Conversion does not fail on malformed input: it puts U+FFFD in its place.
        EXPECT_EQ(Utf8ToUtf16(bad).front(), u'\uFFFD');
    }
    // The two bytes of the cut sequence become one U+FFFD, and the y that interrupted it is kept.
    EXPECT_EQ(Utf8ToUtf16("x\xE4\xB8y"), u"x\uFFFDy");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"z"), "\xEF\xBF\xBDz");
}

TEST(Text, CaseBlindTrimSplitJoin) {
    EXPECT_TRUE(EqualsIgnoreCase("Paint_Room", "pAINT_rOOM"));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    EXPECT_LT(CompareIgnoreCase("apple", "Banana"), 0);
    EXPECT_GT(CompareIgnoreCase("b", "A"), 0);
    EXPECT_LT(CompareIgnoreCase("ab", "ABC"), 0);
    EXPECT_TRUE(StartsWithIgnoreCase("HTTPS://x", "https://"));
    // The literal is split because A and b are hex digits: written together, \x89Ab would be read
    // as one escape.
    EXPECT_EQ(ToLowerAscii("\xC3\x89"
                           "Ab"),
              "\xC3\x89"
              "ab"); // bytes past ASCII untouched
    EXPECT_EQ(Trim(" \t\r\n x y \v\f"), "x y");
    EXPECT_EQ(TrimStart("  x "), "x ");
    EXPECT_EQ(TrimEnd("  x "), "  x");

    using Pieces = std::vector<std::string_view>;
    // Empty pieces count, so three commas give four pieces; passing true drops the empty ones.
    EXPECT_EQ(Split("a,,b,", ','), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(Split("a,,b,", ',', true), (Pieces{"a", "b"}));
    EXPECT_EQ(Split("", ','), (Pieces{""}));
    EXPECT_EQ(Split("1::2::", "::"), (Pieces{"1", "2", ""}));
    EXPECT_EQ(Split("abc", ""), (Pieces{"abc"}));
    EXPECT_EQ(Join({"a", "", "b"}, ", "), "a, , b");
    // The replacement contains the searched text, so the search must go on after what was inserted
    // and not inside it.
    EXPECT_EQ(ReplaceAll("a-b-c", "-", "--"), "a--b--c");
}

TEST(Text, NumbersParseOnlyWholeTexts) {
    EXPECT_EQ(ParseInt("42"), 42);
    EXPECT_EQ(ParseInt("+42"), 42);
    EXPECT_EQ(ParseInt("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<long long>::max());
    EXPECT_EQ(ParseNumber<unsigned long long>("18446744073709551615"), 18446744073709551615ull);
    // 2147483648 is one above the largest int: a number out of range gives no result instead of a
    // clamped one.
    for (std::string_view bad : {"", " 42", "42 ", "4.2", "2147483648", "+-1", "++1", "0x10", "1e3", "-"})
        EXPECT_FALSE(ParseInt(bad)) << bad;
    EXPECT_FALSE(ParseNumber<unsigned>("-1"));

    EXPECT_EQ(ParseDouble("0.1"), 0.1);
    EXPECT_EQ(ParseDouble("-.5"), -0.5);
    EXPECT_EQ(ParseDouble("1e3"), 1000.0);
    EXPECT_EQ(ParseFloat("+2.5E-1"), 0.25f);
    // 1e400 lies beyond the largest double, about 1.8e308, and is refused just like malformed
    // text.
    for (std::string_view bad : {"", "1,5", "inf", "-nan", "1e400", "1.0f", " 1", "."})
        EXPECT_FALSE(ParseDouble(bad)) << bad;
}

TEST(Text, NumbersFormatWithoutLocale) {
    // The pairs mark where the exponent form begins: 1e14 is written out and 1e15 is not, 0.0001
    // is written out and 1.5e-5 is not.
    const std::pair<double, std::string_view> cases[] = {{0.0, "0"},
                                                         {12.0, "12"},
                                                         {-3.5, "-3.5"},
                                                         {0.1, "0.1"},
                                                         {1.0 / 3, "0.3333333333333333"},
                                                         {1e14, "100000000000000"},
                                                         {1e15, "1E+15"},
                                                         {1.5e-5, "1.5E-05"},
                                                         {0.0001, "0.0001"},
                                                         {123.456, "123.456"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatNumber(value), text);
        EXPECT_EQ(ParseDouble(FormatNumber(value)), value) << text;
    }
    // Widened to double, 0.1f is about 0.100000001490116, so a float has to be formatted at its
    // own precision to give "0.1".
    EXPECT_EQ(FormatNumber(0.1f), "0.1");
    EXPECT_EQ(FormatNumber(std::nan("")), "NaN");
    EXPECT_EQ(FormatNumber(-1234567), "-1234567");
    EXPECT_EQ(FormatFixed(2.5, 2), "2.50");
    EXPECT_EQ(FormatFixed(-0.125, 2), "-0.12"); // an exact tie goes to even
    // What rounds to zero also loses its minus sign.
    EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(FormatFixed(1234.5678, 0), "1235");
}

TEST(SafeName, AcceptsPlainNamesOnly) {
    for (std::string_view good : {"pic_001.png", "a", "...", "名前", "x..y"})
        EXPECT_TRUE(IsSafeName(good)) << good;
    // 128 is the longest length accepted; 129 is refused below.
    EXPECT_TRUE(IsSafeName(std::string(128, 'n')));
    // The last entry passes its length, because a view made from the literal alone would stop at
    // the NUL and hold only "nul".
    const std::string_view bad[] = {"",     ".",         "..",   "a/b",     "/abs",
                                    "a\\b", "tab\there", "nl\n", "del\x7f", std::string_view("nul\0x", 5)};
    for (std::string_view name : bad)
        EXPECT_FALSE(IsSafeName(name)) << name;
    EXPECT_FALSE(IsSafeName(std::string(129, 'n')));
}

TEST(Format, FillsIndicesAndKeepsWhatItCannotFill) {
    const std::vector<std::string> args = {"Anna", "3"};
    // Doubled braces give single ones. {01} is read as index 1 and gives "3", while {-1}, { 0} and
    // {0:N2} are not plain digits and stay as written, as does {2}, which has no argument.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"{0} painted {1} pictures", "Anna painted 3 pictures"},
        {"{1}{1}{0}", "33Anna"},
        {"{{0}} is {0}", "{0} is Anna"},
        {"}}{{", "}{"},
        {"missing {2}", "missing {2}"},
        {"named {name} and {0:N2} and { 0}", "named {name} and {0:N2} and { 0}"},
        {"open { and close }", "open { and close }"},
        {"ends with {", "ends with {"},
        {"{-1}{01}", "{-1}3"},
        {"", ""},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(FormatIndexed(pattern, args), expected) << pattern;
    EXPECT_EQ(FormatIndexed("{0}", {}), "{0}");
}

} // namespace
} // namespace engine
