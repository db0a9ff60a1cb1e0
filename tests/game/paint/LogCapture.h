#pragma once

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
            if (level >= engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    ~LogCapture() {
        engine::Log::RemoveListener(m_Listener);
        engine::Log::SetConsole(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Written on whatever thread logs; read once that thread's work is done.
    std::vector<std::string> errors;

private:
    int m_Listener = 0;
};

} // namespace pv::test
