/*
 * Filters log lines by level, optionally prefixes the time, and hands them to the engine log with
 * the caller's source location.
 */
#include "framework/runtime/util/Debuger.h"

#include "engine/core/Dates.h"

namespace pv {

void Debuger::Write(DebugLevel level, engine::LogLevel line, std::string_view message, std::source_location where) {
    // ERROR ranks above EXCEPTION, so a threshold of ERROR keeps errors but silences exceptions,
    // and MAX drops both.
    if (debugLevel > level) return;
    engine::Log::Line(line, ProcssDataTime() + std::string(message), where);
}

void Debuger::LogException(const std::exception& error, std::source_location where) {
    if (debugLevel > DebugLevel::EXCEPTION) return;
    engine::Log::Exception(error, where);
}

std::string Debuger::ProcssDataTime() {
    if (!EnableDebugTime) return {};
    const engine::DateTime now = engine::DateTime::Now();
    return fmt::format("  {:04}-{:02}-{:02} {:02}:{:02}:{:02}:{:03}  ", now.Year(), now.Month(), now.Day(), now.Hour(),
                       now.Minute(), now.Second(), now.Millisecond());
}

} // namespace pv
