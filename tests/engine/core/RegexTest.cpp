#include "engine/core/Regex.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(Regex, SearchesMatchesAndReplaces) {
    const auto digits = Regex::Compile("[0-9]+");
    ASSERT_TRUE(digits);
    EXPECT_TRUE(digits->Search("pic_0012.png"));
    EXPECT_FALSE(digits->Matches("pic_0012"));
    EXPECT_TRUE(digits->Matches("0012"));
    EXPECT_EQ(digits->First("a12b345"), "12");
    EXPECT_EQ(digits->First("none"), std::nullopt);
    EXPECT_EQ(digits->All("a12b345c6"), (std::vector<std::string_view>{"12", "345", "6"}));
    EXPECT_EQ(digits->ReplaceAll("a12b345", "#"), "a#b#");
    EXPECT_EQ(Regex::Compile("(\\w+)@").value().ReplaceAll("me@x", "<\\1>"), "<me>x");

    // An empty match is a match, and walking all of them ends.
    const auto maybe = Regex::Compile("x*");
    ASSERT_TRUE(maybe);
    EXPECT_EQ(maybe->First("abc"), "");
    EXPECT_EQ(maybe->All("axxb").size(), 4u); // "", "xx", "", ""
    // Patterns that backtracking engines take exponential time over stay linear here.
    EXPECT_FALSE(Regex::Compile("(a+)+$").value().Matches(std::string(5000, 'a') + "b"));
}

TEST(Regex, RefusesInvalidPatterns) {
    Log::SetConsole(false);
    EXPECT_FALSE(Regex::Compile("("));
    EXPECT_FALSE(Regex::Compile("(?<=a)b")); // look-behind is not offered
    Log::SetConsole(true);
    const auto copy = Regex::Compile("a|b").value();
    const Regex other = copy;
    EXPECT_EQ(other.Pattern(), "a|b");
    EXPECT_TRUE(other.Matches("b"));
}

} // namespace
} // namespace engine
