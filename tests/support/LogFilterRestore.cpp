// Linked into every test program: each test ends with the log filter it began with. Booting the game raises the
// filter to errors, as the game does at start-up, and without this every later test in the same process would lose
// its warnings and plain lines.

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace pv::test {
namespace {

class LogFilterRestore : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_Filter = engine::Log::Filter(); }
    void OnTestEnd(const ::testing::TestInfo&) override { engine::Log::SetFilter(m_Filter); }

    engine::LogLevel m_Filter = engine::LogLevel::Info;
};

// The listener list owns what is appended.
const bool s_Installed = (::testing::UnitTest::GetInstance()->listeners().Append(new LogFilterRestore), true);

} // namespace
} // namespace pv::test
