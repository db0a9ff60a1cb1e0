#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace pv::test {

/// Collects the error lines logged while it lives, and keeps them off the console.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetConsole(false);
        m_Listener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text, std::string_view) {
            // Listeners run on whatever thread logs, several at once.
            if (level < engine::LogLevel::Error) return;
            std::lock_guard lock(m_Lock);
            errors.emplace_back(text);
        });
    }
    ~LogCapture() {
        engine::Log::RemoveListener(m_Listener);
        engine::Log::SetConsole(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Read once the threads that log are done.
    std::vector<std::string> errors;

private:
    std::mutex m_Lock;
    int m_Listener = 0;
};

} // namespace pv::test
