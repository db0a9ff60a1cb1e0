/*
 * Stateless helpers for days, timestamps, MD5 checks and text, plus the entry point that opens a
 * picture for painting. The timestamp functions share LocalEpoch as their zero, so converting
 * whole seconds to a date and back gives the same number. StartPaintGame announces the start
 * through an event and then hands over to the IPaintGameStarter.
 */
#include "game/core/util/GameUtil.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/runtime/io/MD5Helper.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/IPaintGameStarter.h"

namespace pv {
namespace {

/// 1970-01-01 00:00 UTC seen on the local clock.
engine::DateTime LocalEpoch() {
    return engine::DateTime::FromUnixSeconds(0).value_or(engine::DateTime{}).ToLocalTime();
}

} // namespace

bool GameUtil::IsSameDay(const engine::DateTime& a, const engine::DateTime& b) {
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

// The sign tells where time2 lies: 1 when it falls on a later day than time1, -1 when on an
// earlier one. Times on the same day give 0 whatever the hour.
int GameUtil::CompareDay(const engine::DateTime& time1, const engine::DateTime& time2) {
    if (IsSameDay(time1, time2)) return 0;
    return time2 > time1 ? 1 : -1;
}

int GameUtil::CalculateDayInterval(const engine::DateTime& a, const engine::DateTime& b) {
    return std::abs(engine::DaysBetween(a, b));
}

std::int64_t GameUtil::GetTimestampFromDateTime(const engine::DateTime& time) {
    // `time` must be local time, as the epoch is. The division drops fractions of a second towards
    // zero.
    return (time - LocalEpoch()).Ticks() / engine::TimeSpan::TicksPerSecond;
}

std::int64_t GameUtil::GetCurrentTimestamp() {
    return GetTimestampFromDateTime(TimeManager::Instance().GetTime());
}

engine::DateTime GameUtil::GetDateTimeFromTimestamp(std::int64_t seconds) {
    const engine::DateTime epoch = LocalEpoch();
    constexpr std::int64_t kMaxSeconds = engine::DateTime::MaxTicks / engine::TimeSpan::TicksPerSecond;
    // Checked before the multiplication below, which could otherwise overflow 64 bits. Results
    // outside the DateTime range also fall back to the epoch.
    if (seconds > kMaxSeconds || seconds < -kMaxSeconds) return epoch;
    return epoch.AddTicks(seconds * engine::TimeSpan::TicksPerSecond).value_or(epoch);
}

bool GameUtil::TryGetDateTimeFromTimestamp(std::string_view text, engine::DateTime& time) {
    // The output is set even when parsing fails, so a caller that ignores the result still gets a
    // valid date.
    time = engine::DateTime::FromParts(1970, 1, 1).value_or(engine::DateTime{});
    auto seconds = engine::ParseInt64(text);
    if (!seconds) return false;
    const engine::DateTime epoch = LocalEpoch();
    const engine::DateTime converted = GetDateTimeFromTimestamp(*seconds);
    // GetDateTimeFromTimestamp answers an out-of-range value with the epoch, so the epoch is a
    // true result only for 0 seconds.
    if (converted == epoch && *seconds != 0) return false;
    time = converted;
    return true;
}

std::optional<std::string> GameUtil::ComputeMD5FromBytes(engine::ByteSpan bytes, bool toBase64) {
    return MD5Helper::ComputeMD5FromBytes(bytes, toBase64);
}

// The match is exact, so the reference must be in the form that toBase64 selects. A digest that
// could not be computed counts as a mismatch.
bool GameUtil::VerifyMD5(std::string_view reference, engine::ByteSpan bytes, bool toBase64) {
    auto digest = ComputeMD5FromBytes(bytes, toBase64);
    return digest && *digest == reference;
}

// 75 gives "01:15", or "00:01:15" with includeZeroHour; 3661 gives "01:01:01" either way. Negative
// input shows as zero, and hours may grow past two digits.
std::string GameUtil::TimeSecondsToString(std::int64_t totalSeconds, bool includeZeroHour) {
    totalSeconds = std::max<std::int64_t>(totalSeconds, 0);
    const std::int64_t hours = totalSeconds / 3600, minutes = totalSeconds / 60 % 60, seconds = totalSeconds % 60;
    if (totalSeconds < 3600 && !includeZeroHour) return fmt::format("{:02}:{:02}", minutes, seconds);
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

// Accepts ASCII digits only: "-5", "1.5" and empty text fail. The length is not limited, so a true
// result does not promise that the number fits an integer.
bool GameUtil::IsNumber(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

void GameUtil::StartPaintGame(const std::string& picName, std::shared_ptr<HVAEnterGameCustomData> customData,
                              bool autoBegin) {
    if (!IPaintGameStarter::instance) {
        engine::Log::Error("GameUtil: no picture start to open {} with", picName);
        return;
    }
    if (!IPaintGameStarter::instance().CanStart()) return;
    // The loading screen opens on this event, before the load can answer.
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_StartGame_,
                                    GameEventArgs::Paint_UI_StartGame(picName, std::move(customData)));
    const bool localOnly = DataHelper::IsBuiltinPicData(picName);
    IPaintGameStarter& starter = IPaintGameStarter::instance();
    // Asked again because the state may have changed since the check before the event.
    if (!starter.CanStart()) {
        engine::Log::Warning("Can't StartGame When m_IsPrepareStart == true");
        return;
    }
    starter.StartGame(picName, localOnly, autoBegin);
}

} // namespace pv
