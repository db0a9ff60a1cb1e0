#include "framework/runtime/util/ColorTools.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/runtime/util/Debuger.h"
#include "tests/support/LogCapture.h"

namespace pv {
namespace {

void ExpectColour(const glm::vec4& actual, const glm::vec4& expected) {
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "channel " << i;
}

TEST(ColorTools, EightDigitTextRoundsHalvesToEvenAndReadsBack) {
    struct Case {
        glm::vec4 colour;
        std::string text;
    };
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, "FF8000FF"},                // 127.5 lies between 127 and 128: the even one
        {{0.5f / 255, 1.5f / 255, 0, 0}, "00020000"}, // 0.5 goes down to 0, 1.5 up to 2
        {{2, -1, 0.2f, 1}, "FF0033FF"},               // out of range clamps to a byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorTools::EncodeColor32(c.colour), c.text);
    }
    ExpectColour(ColorTools::ParseColor32("FF8000FF"), {1, 128 / 255.0f, 0, 1});
    ExpectColour(ColorTools::ParseColor32("xxff8000ff", 2), {1, 128 / 255.0f, 0, 1});
    ExpectColour(ColorTools::ParseColor32("00000000"), {0, 0, 0, 0});
    // Too short from the offset: white.
    ExpectColour(ColorTools::ParseColor32("FFF"), {1, 1, 1, 1});
    ExpectColour(ColorTools::ParseColor32("00000000", 1), {1, 1, 1, 1});
    ExpectColour(ColorTools::ParseColor32(""), {1, 1, 1, 1});
}

TEST(ColorTools, SixDigitTextAndPackedValues) {
    EXPECT_EQ(ColorTools::EncodeColor24({1, 0, 0, 0.3f}), "FF0000");
    ExpectColour(ColorTools::ParseColor24("FF0000"), {1, 0, 0, 1});
    ExpectColour(ColorTools::ParseColor24("#00ff80", 1), {0, 1, 128 / 255.0f, 1});
    EXPECT_EQ(ColorTools::DecimalToHex24(0xAB123456u), "123456");
    EXPECT_EQ(ColorTools::DecimalToHex32(0xAu), "0000000A");

    EXPECT_EQ(ColorTools::ColorToInt({1, 0, 128 / 255.0f, 1}), 0xFF0080FFu);
    ExpectColour(ColorTools::IntToColor(0x11223344u), {0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f});

    EXPECT_EQ(ColorTools::HexToDecimal('0'), 0);
    EXPECT_EQ(ColorTools::HexToDecimal('9'), 9);
    EXPECT_EQ(ColorTools::HexToDecimal('a'), 10);
    EXPECT_EQ(ColorTools::HexToDecimal('F'), 15);
    EXPECT_EQ(ColorTools::HexToDecimal('f'), 15);
    EXPECT_EQ(ColorTools::HexToDecimal('G'), 15);
    // Letters past F read as 15, so "GG" is a full red.
    ExpectColour(ColorTools::ParseColor32("GG000000"), {1, 0, 0, 0});
}

class DebugerTest : public ::testing::Test {
protected:
    void TearDown() override {
        Debuger::debugLevel = Debuger::DebugLevel::LOG;
        Debuger::EnableDebugTime = false;
    }
    test::LogCapture log;
};

TEST_F(DebugerTest, LinesBelowTheLevelAreDropped) {
    const engine::LogLevel filter = engine::Log::Filter();
    engine::Log::SetFilter(engine::LogLevel::Info);
    Debuger::Log("plain");
    Debuger::LogWarningFormat("warn {}", 1);
    Debuger::LogAssertion("never");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"plain", "warn 1"}));

    Debuger::debugLevel = Debuger::DebugLevel::EXCEPTION;
    Debuger::LogFormat("dropped {}", 2);
    Debuger::LogWarning("dropped");
    Debuger::LogException(std::runtime_error("boom"));
    Debuger::LogError("kept");
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_NE(log.lines[2].find("boom"), std::string::npos);
    EXPECT_EQ(log.lines[3], "kept");

    Debuger::debugLevel = Debuger::DebugLevel::MAX;
    Debuger::LogError("dropped");
    Debuger::LogException(std::runtime_error("dropped"));
    EXPECT_EQ(log.lines.size(), 4u);
    engine::Log::SetFilter(filter);
}

TEST_F(DebugerTest, TheTimePrefixIsOnlyThereWhenAskedFor) {
    EXPECT_EQ(Debuger::ProcssDataTime(), "");
    Debuger::EnableDebugTime = true;
    const std::string prefix = Debuger::ProcssDataTime();
    // "  yyyy-MM-dd HH:mm:ss:fff  "
    ASSERT_EQ(prefix.size(), 27u) << prefix;
    EXPECT_EQ(prefix.substr(0, 2), "  ");
    EXPECT_EQ(prefix.substr(25), "  ");
    const std::string pattern = "dddd-dd-dd dd:dd:dd:ddd";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = prefix[i + 2];
        if (pattern[i] == 'd')
            EXPECT_TRUE(ch >= '0' && ch <= '9') << prefix;
        else
            EXPECT_EQ(ch, pattern[i]) << prefix;
    }
    Debuger::Log("line");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].size(), 27u + 4u);
    EXPECT_TRUE(log.lines[0].starts_with("  ") && log.lines[0].ends_with("  line")) << log.lines[0];
}

} // namespace
} // namespace pv
