#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "tests/support/LogCapture.h"

namespace engine::test {

/// A fresh game per test: clocks at zero, nothing running; log lines captured instead of printed.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { Singletons::Shutdown(); }
    void TearDown() override { Singletons::Shutdown(); }

    /// One frame of the parts of the loop that core owns.
    static void Frame(float step = 1.0f / 60) {
        Time::BeginFrame(step);
        Routines::Step();
        Routines::StepEndOfFrame();
        FlushReleased();
    }
    static void Frames(int count, float step = 1.0f / 60) {
        for (int i = 0; i < count; ++i)
            Frame(step);
    }

private:
    pv::test::LogCapture m_Log;

protected:
    std::vector<std::string>& errors = m_Log.errors;
};

} // namespace engine::test
