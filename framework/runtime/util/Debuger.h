#pragma once

// A logging wrapper for the object pools and the rating link: lines below debugLevel are dropped, and the others
// may carry a local-time prefix. What passes still meets the engine log's own filter. Main thread only.

#include <exception>
#include <source_location>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace pv {

class Debuger {
public:
    enum class DebugLevel { LOG = 0, WARNING = 1, ASSERT = 2, EXCEPTION = 3, ERROR = 4, MAX = 5 };

    static inline DebugLevel debugLevel = DebugLevel::LOG;
    static inline bool EnableDebugTime = false;

    static void Log(std::string_view message, std::source_location where = std::source_location::current()) {
        Write(DebugLevel::LOG, engine::LogLevel::Info, message, where);
    }
    static void LogWarning(std::string_view message, std::source_location where = std::source_location::current()) {
        Write(DebugLevel::WARNING, engine::LogLevel::Warning, message, where);
    }
    static void LogError(std::string_view message, std::source_location where = std::source_location::current()) {
        Write(DebugLevel::ERROR, engine::LogLevel::Error, message, where);
    }
    template <class... Args>
    static void LogFormat(fmt::format_string<Args...> format, Args&&... args) {
        Log(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void LogWarningFormat(fmt::format_string<Args...> format, Args&&... args) {
        LogWarning(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void LogErrorFormat(fmt::format_string<Args...> format, Args&&... args) {
        LogError(fmt::format(format, std::forward<Args>(args)...));
    }
    /// Without the time prefix.
    static void LogException(const std::exception& error, std::source_location where = std::source_location::current());
    /// Logs nothing.
    static void LogAssertion(std::string_view) {}
    template <class... Args>
    static void LogAssertionFormat(fmt::format_string<Args...>, Args&&...) {}

    /// "  yyyy-MM-dd HH:mm:ss:fff  " in local time while EnableDebugTime, else empty.
    static std::string ProcssDataTime();

private:
    static void Write(DebugLevel level, engine::LogLevel line, std::string_view message, std::source_location where);
};

} // namespace pv
