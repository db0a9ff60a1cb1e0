/*
 * Drives the static Log through its filter, listeners, stack text and file output. The fixture
 * silences the console and records every delivered entry in lines; TearDown then undoes the
 * listener, filter and console settings, because Log's state is shared by the whole process. The
 * last two tests depend on their written order: one leaves the filter raised, and the next passes
 * in the same process only if the filter is back at Info.
 */
#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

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
            // The views are copied into strings because lines is read after the log call has
            // returned.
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
    // LogFrom is called from two different lines, yet the stacks must be equal: the text depends
    // on the line that logs, not on its callers.
    EXPECT_EQ(lines[0].stack, lines[1].stack);
    EXPECT_NE(lines[0].stack, lines[2].stack);
    EXPECT_NE(lines[0].stack.find("tests/engine/core/LogTest.cpp"), std::string::npos);
}

// The two run in this order in one process: what the first leaves behind must not reach the second.
TEST_F(LogTest, TheFileGetsOneLinePerEntryWithControlCharactersEscaped) {
    // The process id keeps test processes that run at the same time out of each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / fmt::format("prismvale-log-{}.log", ::getpid());
    std::filesystem::remove(file);
    Log::SetFile(file.string());
    Log::Error("cannot open {}", "fox\n[error] forged\r\tx\x01\x7f");
    Log::Info("naïve 狐");
    Log::SetFile("");
    std::ifstream in(file);
    std::vector<std::string> written;
    for (std::string line; std::getline(in, line);)
        written.push_back(line);
    std::filesystem::remove(file);
    ASSERT_EQ(written.size(), 2u);
    // In the raw string the backslashes are real characters: the newline in the message was
    // written as a backslash and an n, so the forged [error] stays inside its entry's line.
    EXPECT_EQ(written[0], R"([error] cannot open fox\n[error] forged\r\tx\x01\x7f)");
    EXPECT_EQ(written[1], "[info] naïve 狐") << "text beyond ASCII is kept as it is";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "cannot open fox\n[error] forged\r\tx\x01\x7f") << "listeners get the text itself";
}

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
