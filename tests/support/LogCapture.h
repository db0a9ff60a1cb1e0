#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace pv::test {

/// Collects the log lines of one test and keeps them off the console. Lines may come from any thread: workers log
/// too, and the listener runs on the thread that logs.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetConsole(false);
        m_Listener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text, std::string_view) {
            std::lock_guard lock(m_Mutex);
            (level >= engine::LogLevel::Error ? errors : infos).emplace_back(text);
            lines.emplace_back(text);
        });
    }
    ~LogCapture() {
        engine::Log::RemoveListener(m_Listener);
        engine::Log::SetConsole(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Whether any line so far contains `part`; safe while other threads still log.
    bool Logged(std::string_view part) {
        std::lock_guard lock(m_Mutex);
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    /// Read them once the threads that log have finished their work.
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    /// Every line, errors and others, in the order they came.
    std::vector<std::string> lines;

private:
    std::mutex m_Mutex;
    int m_Listener = 0;
};

} // namespace pv::test
