#include "framework/runtime/util/YTools.h"

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/Crypto.h"
#include "engine/core/Text.h"
#include "framework/runtime/util/StaticTools_parse.h"

namespace pv {
namespace {

std::atomic<std::thread::id> g_MainThread{};

} // namespace

void YTools::Init() {
    g_MainThread = std::this_thread::get_id();
}

bool YTools::IsMainThread() {
    const std::thread::id main = g_MainThread;
    return main != std::thread::id() && main == std::this_thread::get_id();
}

std::string YTools::GetBytesReadable(long long i) {
    // The magnitude, kept unsigned so that the most negative value has one.
    const unsigned long long magnitude =
        i < 0 ? 0ull - static_cast<unsigned long long>(i) : static_cast<unsigned long long>(i);
    constexpr std::array<const char*, 6> Units = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (magnitude < 1024) return fmt::format("{} B", i);
    std::size_t unit = 0;
    while (unit + 1 < Units.size() && magnitude >> (10 * (unit + 2)) != 0)
        ++unit;
    // Whole units below this one are dropped before dividing, as the text shows three decimals at most.
    const double readable = static_cast<double>(magnitude >> (10 * unit)) / 1024.0;
    // Three decimals, a half rounded away from zero; the shortest text of that drops trailing zeros.
    const double rounded = std::round(readable * 1000) / 1000;
    return fmt::format("{}{} {}", i < 0 ? "-" : "", engine::FormatNumber(rounded), Units[unit]);
}

std::optional<engine::DateTime> YTools::GetUTCDate(std::string_view timeStamp) {
    const auto seconds = engine::ParseNumber<std::int64_t>(timeStamp);
    return seconds ? engine::DateTime::FromUnixSeconds(*seconds) : std::nullopt;
}

std::optional<engine::DateTime> YTools::TransformTimestampToDate(std::string_view timeStamp) {
    const auto milliseconds = engine::ParseNumber<std::int64_t>(timeStamp);
    const auto utc = milliseconds ? engine::DateTime::FromUnixMilliseconds(*milliseconds) : std::nullopt;
    return utc ? std::optional(utc->ToLocalTime()) : std::nullopt;
}

bool YTools::IsValidJsonString(std::string_view text) {
    return StaticTools_parse::IsValidJsonString(text);
}

std::optional<std::string> YTools::MD5Counter(engine::ByteSpan bytes) {
    if (bytes.empty()) return std::nullopt;
    return engine::Md5Hex(bytes);
}

} // namespace pv
