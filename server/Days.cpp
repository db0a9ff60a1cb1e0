#include "server/Days.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Dates.h"

namespace server {

Day LocalDay(std::chrono::system_clock::time_point when) {
    // Through the engine's zone, so that the server and the game agree on the day also where a test sets the zone.
    auto seconds = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
    auto local = std::chrono::sys_seconds{std::chrono::seconds{seconds + engine::LocalOffsetSeconds(seconds)}};
    return std::chrono::floor<std::chrono::days>(local);
}

std::optional<Day> ParseDay(std::string_view text) {
    if (text.size() != 8 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return {};
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (char c : text.substr(at, length))
            value = value * 10 + (c - '0');
        return value;
    };
    std::chrono::year_month_day date{std::chrono::year{number(0, 4)},
                                     std::chrono::month{static_cast<unsigned>(number(4, 2))},
                                     std::chrono::day{static_cast<unsigned>(number(6, 2))}};
    if (!date.ok()) return {};
    return Day{date};
}

std::string FormatDay(Day day) {
    std::chrono::year_month_day date{day};
    return fmt::format("{:04}{:02}{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

} // namespace server
