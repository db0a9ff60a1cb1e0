#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::atomic<LogLevel> filter{LogLevel::Info};
    std::vector<std::pair<int, LogListener>> listeners;
    int nextId = 1;
    std::FILE* file = nullptr;
    bool console = true;
};

LogState& State() {
    static LogState state;
    return state;
}

constexpr std::string_view LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    return "?";
}

// The path from the project's root, so that the text does not depend on where the project was built.
std::string_view RelativePath(std::string_view path) {
    std::size_t first = std::string_view::npos;
    for (std::string_view root : {"/engine/", "/device/", "/server/", "/framework/", "/game/", "/app/", "/tools/",
                                  "/tests/", "/bench/", "/fuzz/"}) {
        first = std::min(first, path.find(root));
    }
    return first == std::string_view::npos ? path : path.substr(first + 1);
}

// One log entry is one line, "[level] text": control characters in the text (a name with a line break in it) are
// written to the console and the file as \n, \r, \t or \xNN, so that no text can end its line early or forge another.
// Listeners get the text as it was.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += fmt::format("\\x{:02x}", byte);
        }
    }
    return out;
}

} // namespace

std::string CallSite(const std::source_location& where) {
    return fmt::format("{} ({}:{})", where.function_name(), RelativePath(where.file_name()), where.line());
}

void Log::Write(LogLevel level, const std::source_location& where, fmt::string_view text, fmt::format_args args) {
    if (level < Filter()) return;
    Line(level, fmt::vformat(text, args), where);
}

void Log::Exception(const std::exception& error, std::source_location where) {
    Line(LogLevel::Exception, error.what(), where);
}

void Log::Line(LogLevel level, std::string_view text, std::source_location where) {
    if (level < Filter()) return;
    LogState& state = State();
    std::string stack = CallSite(where);
    std::vector<LogListener> listeners;
    {
        std::lock_guard lock(state.mutex);
        std::string line = fmt::format("[{}] {}\n", LevelName(level), Escaped(text));
        if (state.console) std::fputs(line.c_str(), stderr);
        if (state.file) {
            std::fputs(line.c_str(), state.file);
            std::fflush(state.file);
        }
        for (auto& [id, listener] : state.listeners)
            listeners.push_back(listener);
    }
    // Listeners run outside the lock, so that they may log themselves.
    for (auto& listener : listeners)
        listener(level, text, stack);
}

void Log::SetFilter(LogLevel lowest) {
    State().filter = lowest;
}

LogLevel Log::Filter() {
    return State().filter;
}

int Log::AddListener(LogListener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.listeners.emplace_back(state.nextId, std::move(listener));
    return state.nextId++;
}

void Log::RemoveListener(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetFile(const std::string& path) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetConsole(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

} // namespace engine
