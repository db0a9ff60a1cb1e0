#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/core/Dates.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

class HVAEnterGameCustomData;

/// Game-wide values. Most live in the preferences and are written at once by their setter (saving the store is the
/// preferences' business); the public fields live only for the run. Dates are stored as "year-month-day" without
/// leading zeros. Main thread.
class GlobalData {
public:
    static bool isNewUser;
    static bool isSerialLogin;
    static bool IsInPaintGuide;
    static bool HaveExitDailyTask;

    static bool isInApp();
    static bool isDailyFirstEnter() { return appLaunchDailyCount() == 1; }

    static int appLaunchDailyCount();
    static void SetAppLaunchDailyCount(int value);
    static int activeDayCount();
    static void SetActiveDayCount(int value);
    static int activeDateCount();
    static void SetActiveDateCount(int value);
    static int retentionDayCount();
    static void SetRetentionDayCount(int value);
    static bool HideDebugFlag();
    static void SetHideDebugFlag(bool value);

    /// -1 until the player has a group.
    static int UserGroupId();
    static void SetUserGroupId(int value);
    /// "server" or "local"; empty until the player has a group.
    static std::string UserGroupIdSource();
    static void SetUserGroupIdSource(std::string_view value);

    /// The device's current time when missing or unreadable.
    static engine::DateTime lastLoginDateTime();
    static void SetLastLoginDateTime(const engine::DateTime& value);
    static engine::DateTime lastLoginDateTimeCache();
    static void SetLastLoginDateTimeCache(const engine::DateTime& value);

    static std::string InstallGameVersion();

    /// The minimum date when missing or unreadable.
    static engine::DateTime LastShowDailyRedPointDate();
    static void SetLastShowDailyRedPointDate(const engine::DateTime& value);
    static bool CanShowDailyRedPoint() { return s_CanShowDailyRedPoint; }
    /// A change raises Data_ShowDailyRedPointStatusChanged_; the same value again does nothing.
    static void SetCanShowDailyRedPoint(bool value);

    static bool isAlreadyAutoZoomOnFirstClickInPainting();
    static void SetIsAlreadyAutoZoomOnFirstClickInPainting(bool value);
    static std::string paintHighlightTextureName();
    static void SetPaintHighlightTextureName(std::string_view value);
    /// Tints the highlight texture; opaque white while nothing is stored.
    static glm::vec4 paintHighlightColor();
    static void SetPaintHighlightColor(const glm::vec4& value);
    static std::string choosingGameMusicName();
    static void SetChoosingGameMusicName(std::string_view value);

    /// Writes the date and marks it as stored in the year-month-day form; the cache is left as it is.
    static void SetRegisterDateTime(const engine::DateTime& date);
    /// The register date; false with the device's current time when none can be read. A tick count stored by older
    /// versions is read once and rewritten in the year-month-day form.
    static bool TryGetRegisterDateTime(engine::DateTime& date);

    static std::string ParseDateTimeToString(const engine::DateTime& date);
    /// "y-M-d"; the default for an empty text, a text without exactly three parts, or a date that does not exist.
    static engine::DateTime ParseStringToDateTime(std::string_view text, const engine::DateTime& defaultValue);

    /// Forgets the values that live only for the run (a fresh game in the same process).
    static void ResetRunValues();

private:
    static engine::DateTime ReadDate(std::string_view key, const engine::DateTime& defaultValue);

    static bool s_CanShowDailyRedPoint;
    static std::optional<engine::DateTime> s_RegisterDateCache;
};

/// The picture being opened for painting.
class CGameSettings {
public:
    enum class CGame { None = 0 };
    static inline CGame enterGame = CGame::None;
    static inline std::string picName;
    /// Whether that picture's package came from the network.
    static inline bool loadFromNet = false;
};

/// Brings the day counters and dates up to date at start-up and whenever the clock meets a new day.
class UserRecordCtrl : public Singleton<UserRecordCtrl> {
public:
    void ReFreshUserRecord();

protected:
    void OnInit() override;
};

/// Named timings that the boot collects (the three data passes); reported once the home page shows. Main thread.
class GameRunReport : public Singleton<GameRunReport> {
public:
    /// Records or replaces one entry.
    void Add(const std::string& key, std::string value) { dic[key] = std::move(value); }
    /// Writes the entries, in name order, as one plain log line.
    void Report() const;
    const std::map<std::string, std::string>& Entries() const { return dic; }

    bool switchFlag = true;

private:
    std::map<std::string, std::string> dic;
};

} // namespace pv
