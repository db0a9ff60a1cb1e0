#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Singletons.h"
#include "engine/core/Time.h"

namespace engine::test {

/// A fresh game per test: clocks at zero, nothing running; log lines captured instead of printed.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singletons::Shutdown();
        Log::SetConsole(false);
        m_Listener = Log::AddListener([this](LogLevel level, std::string_view text, std::string_view) {
            if (level >= LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Singletons::Shutdown();
        Log::RemoveListener(m_Listener);
        Log::SetConsole(true);
    }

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

    std::vector<std::string> errors;

private:
    int m_Listener = 0;
};

} // namespace engine::test
