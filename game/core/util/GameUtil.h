#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"

namespace pv {

class HVAEnterGameCustomData;

/// Game-wide constants.
struct GameConst {
    static constexpr int kDataVersion = 0;
    static constexpr std::string_view kPicClassAll = "All";
    static constexpr int kPicClassId_All = 0;
    /// Animated-picture scene bundles are stored scrambled; frame-animation bundles are plain.
    static constexpr bool kAPSceneAssetbundleEncoded = true;
    static constexpr bool kFAFrameAnimDataAssetbundleEncoded = false;
    static constexpr float kMainListPadding = 15.0f;
    static constexpr std::string_view kAssetbundleExtension = ".aba";
};

/// Day comparisons, second-based timestamps on the local-time epoch, and digests. Main thread for what reads the
/// game's clock; the rest anywhere.
class GameUtil {
public:
    /// Equal year, month and day; time of day and kind ignored.
    static bool IsSameDay(const engine::DateTime& a, const engine::DateTime& b);
    /// 0 on one date; else 1 when time2 is later, -1 when earlier.
    static int CompareDay(const engine::DateTime& time1, const engine::DateTime& time2);
    /// Whole calendar days between the two dates, never negative.
    static int CalculateDayInterval(const engine::DateTime& a, const engine::DateTime& b);

    /// Whole seconds from 1970-01-01 00:00 local time, truncated toward zero.
    static std::int64_t GetTimestampFromDateTime(const engine::DateTime& time);
    /// The timestamp of the game clock's current time.
    static std::int64_t GetCurrentTimestamp();
    /// The local-time epoch plus the seconds; the epoch itself for a count beyond the calendar.
    static engine::DateTime GetDateTimeFromTimestamp(std::int64_t seconds);
    /// False with the epoch for an empty text, one that is not a 64-bit integer, or a count beyond the calendar.
    static bool TryGetDateTimeFromTimestamp(std::string_view text, engine::DateTime& time);

    /// None for no bytes; else Base64 of the digest, or 32 lower-case hexadecimal digits.
    static std::optional<std::string> ComputeMD5FromBytes(engine::ByteSpan bytes, bool toBase64);
    static bool VerifyMD5(std::string_view reference, engine::ByteSpan bytes, bool toBase64);

    /// "mm:ss" below an hour without `includeZeroHour`, else "hh:mm:ss"; negative counts as 0.
    static std::string TimeSecondsToString(std::int64_t totalSeconds, bool includeZeroHour);
    static bool IsNumber(std::string_view text);

    /// Opens a picture for painting: announces the start (the loading screen follows it) and starts loading, from
    /// the device only for a built-in picture. Does nothing while another start is being prepared.
    static void StartPaintGame(const std::string& picName, std::shared_ptr<HVAEnterGameCustomData> customData,
                               bool autoBegin);
};

} // namespace pv
