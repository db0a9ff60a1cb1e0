#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/host/Input.h"
#include "engine/scene/FrameLoop.h"
#include "tests/support/LogCapture.h"

namespace pv::test {

/// A fresh game per test, frames stepped by hand; error lines captured instead of printed. No finger stays down or
/// queued from one test to the next: a finger lifted in a test's last frame would still be on the screen in the next.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Singletons::Shutdown();
        engine::Input::Reset();
    }
    void TearDown() override {
        engine::Singletons::Shutdown();
        engine::Time::SetTimeScale(1);
        engine::Input::Reset();
    }

    static void Step(int frames = 1, float seconds = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            engine::FrameLoop::Step(seconds);
    }

    bool Logged(std::string_view part) { return m_Log.Logged(part); }

private:
    LogCapture m_Log;

protected:
    std::vector<std::string>& errors = m_Log.errors;
    std::vector<std::string>& lines = m_Log.lines;
};

} // namespace pv::test
