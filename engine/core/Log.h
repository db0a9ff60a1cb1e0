#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace engine {

/// Severity of a log line, lowest first.
enum class LogLevel { Info, Warning, Error, Exception };

/// Receives every line that passes the filter, on the thread that logged it. `stack` names the call site
/// ("Class::Method (file:line)") and is the same text every time that site logs.
using LogListener = std::function<void(LogLevel level, std::string_view text, std::string_view stack)>;

/// Where a line was logged from, captured implicitly by the logging calls.
template <class... Args>
struct LogFormat {
    template <class Text>
    consteval LogFormat(const Text& text, std::source_location where = std::source_location::current())
        : text(text), where(where) {}

    fmt::format_string<Args...> text;
    std::source_location where;
};

/// The engine log. Thread-safe. Lines below the filter are dropped before any listener sees them.
class Log {
public:
    template <class... Args>
    static void Info(LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
        Write(LogLevel::Info, format.where, format.text, fmt::make_format_args(args...));
    }
    template <class... Args>
    static void Warning(LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
        Write(LogLevel::Warning, format.where, format.text, fmt::make_format_args(args...));
    }
    template <class... Args>
    static void Error(LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
        Write(LogLevel::Error, format.where, format.text, fmt::make_format_args(args...));
    }
    /// For caught exceptions: logs their message at the exception level.
    static void Exception(const std::exception& error, std::source_location where = std::source_location::current());

    /// A line whose text is already made, with an explicit call site (for wrappers that forward their caller's).
    static void Line(LogLevel level, std::string_view text, std::source_location where);

    /// The lowest level that is kept. Everything is kept by default.
    static void SetFilter(LogLevel lowest);
    static LogLevel Filter();

    /// Adds a listener; the returned id removes it again.
    static int AddListener(LogListener listener);
    static void RemoveListener(int id);

    /// Also appends every kept line to this file (empty: stop). Lines go to standard error in any case.
    static void SetFile(const std::string& path);
    /// Silences standard error (tests that expect errors, the driver's own output).
    static void SetConsole(bool enabled);

private:
    static void Write(LogLevel level, const std::source_location& where, fmt::string_view text, fmt::format_args args);
};

/// The stable call-site text of a source location: "function (file:line)", with the path made relative to the project.
std::string CallSite(const std::source_location& where);

} // namespace engine
