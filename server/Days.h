#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace server {

/// A calendar day. The wire writes it as "yyyyMMdd".
using Day = std::chrono::sys_days;

/// The calendar day of an instant in the machine's local time zone, which is the zone the game's clock shows.
Day LocalDay(std::chrono::system_clock::time_point when);

/// "yyyyMMdd" exactly (eight digits of a day that exists); none otherwise.
std::optional<Day> ParseDay(std::string_view text);

std::string FormatDay(Day day);

} // namespace server
