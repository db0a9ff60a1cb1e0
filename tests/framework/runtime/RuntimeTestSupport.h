#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"

namespace pv::test {

/// A fresh game per test, frames stepped by hand; error lines captured instead of printed.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Singletons::Shutdown();
        engine::Log::SetConsole(false);
        m_Listener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text, std::string_view) {
            std::string line(text);
            std::lock_guard lock(m_LinesLock);
            if (level >= engine::LogLevel::Error) errors.push_back(line);
            lines.push_back(std::move(line));
        });
    }
    void TearDown() override {
        engine::Singletons::Shutdown();
        engine::Log::RemoveListener(m_Listener);
        engine::Log::SetConsole(true);
        engine::Time::SetTimeScale(1);
    }

    static void Step(int frames = 1, float seconds = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            engine::FrameLoop::Step(seconds);
    }

    bool Logged(std::string_view part) {
        std::lock_guard lock(m_LinesLock);
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> errors;
    std::vector<std::string> lines;

private:
    std::mutex m_LinesLock;
    int m_Listener = 0;
};

} // namespace pv::test
