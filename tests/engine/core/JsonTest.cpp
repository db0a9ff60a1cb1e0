/*
 * Checks that ParseJson bounds nesting at kMaxJsonDepth, accepting exactly that depth and refusing
 * one level more, and that brackets inside strings are not counted.
 */
#include "engine/core/Json.h"

#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

std::string Nested(int depth, std::string_view open, std::string_view close) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(JsonTest, TextsNestedBeyondTheLimitAreRefusedBeforeTheyCanOverflowTheStack) {
    EXPECT_FALSE(ParseJson(Nested(100000, "[", "]")));
    EXPECT_FALSE(ParseJson(Nested(100000, R"({"a":)", "}")));
    // The object adds one level around kMaxJsonDepth arrays, so this text is exactly one level too
    // deep.
    EXPECT_FALSE(ParseJson(R"({"data":)" + Nested(kMaxJsonDepth, "[", "]") + "}"));

    const auto deepest = ParseJson(Nested(kMaxJsonDepth, "[", "]"));
    ASSERT_TRUE(deepest);
    const Json copy = *deepest; // copies recurse: this is what the limit keeps safe
    EXPECT_EQ(copy, *deepest);
}

TEST(JsonTest, BracketsInsideStringsDoNotCountAsNesting) {
    // The escaped quote does not end the string, so the {{{ after it are still text and must not
    // be counted.
    const auto value = ParseJson(R"({"text": ")" + std::string(100000, '[') + R"(\"{{{", "n": [1]})");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["n"][0], 1);
    EXPECT_FALSE(ParseJson(R"({"a": [1, 2)"));
}

} // namespace
} // namespace engine
