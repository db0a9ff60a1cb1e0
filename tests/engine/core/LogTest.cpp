#include "engine/core/Log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Captured {
    LogLevel level;
    std::string text;
    std::string stack;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        m_Id = Log::AddListener([this](LogLevel level, std::string_view text, std::string_view stack) {
            lines.push_back({level, std::string(text), std::string(stack)});
        });
    }
    void TearDown() override {
        Log::RemoveListener(m_Id);
        Log::SetFilter(LogLevel::Info);
        Log::SetConsole(true);
    }

    std::vector<Captured> lines;

private:
    int m_Id = 0;
};

void LogFrom(int line) {
    Log::Error("failed at {}", line);
}

TEST_F(LogTest, FilterDropsLinesBelowItBeforeListeners) {
    Log::SetFilter(LogLevel::Error);
    Log::Info("dropped");
    Log::Warning("dropped {}", 2);
    Log::Error("kept {}", 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "kept 3");
}

TEST_F(LogTest, StackTextIsStablePerCallSiteAndDiffersBetweenSites) {
    LogFrom(1);
    LogFrom(2);
    Log::Error("elsewhere");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].stack, lines[1].stack);
    EXPECT_NE(lines[0].stack, lines[2].stack);
    EXPECT_NE(lines[0].stack.find("tests/engine/core/LogTest.cpp"), std::string::npos);
}

// The two run in this order in one process: what the first leaves behind must not reach the second.
TEST(LogFilterAcrossTests, ATestThatBootsTheGameRaisesTheFilter) {
    Log::SetFilter(LogLevel::Error);
    EXPECT_EQ(Log::Filter(), LogLevel::Error);
}

TEST(LogFilterAcrossTests, TheNextTestStillHearsWarnings) {
    EXPECT_EQ(Log::Filter(), LogLevel::Info);
    std::vector<std::string> heard;
    const int id =
        Log::AddListener([&heard](LogLevel, std::string_view text, std::string_view) { heard.emplace_back(text); });
    Log::Warning("heard");
    Log::RemoveListener(id);
    EXPECT_EQ(heard, std::vector<std::string>{"heard"});
}

} // namespace
} // namespace engine
