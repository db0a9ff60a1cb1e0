#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace pv {

/// Collects the log lines of one test and keeps them off the console.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetConsole(false);
        m_Id = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text, std::string_view) {
            (level >= engine::LogLevel::Error ? errors : infos).emplace_back(text);
        });
    }
    ~LogCapture() {
        engine::Log::RemoveListener(m_Id);
        engine::Log::SetConsole(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> infos;

private:
    int m_Id = 0;
};

} // namespace pv
