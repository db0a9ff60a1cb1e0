/*
 * Keeps small game-wide values in the preferences under fixed keys and derives the player's day
 * counters from them. UserRecordCtrl refreshes those counters when it is initialised and on each
 * day-change event: it takes the time from TimeManager, compares it with the stored register and
 * last login dates, and writes the results back through GlobalData. Dates go through one pair of
 * text converters that keep only the day. The run-only flags and the cached register date are
 * static and last until ResetRunValues.
 */
#include "game/core/data/GlobalData.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "framework/runtime/core/CAppVersion.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/util/ColorTools.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"

namespace pv {
namespace {

// These strings name values already on players' devices; with a changed key the old value is no
// longer found and the getter falls back to its default.
constexpr std::string_view kAppLaunchDailyCount = "_AppLaunchDailyCount";
constexpr std::string_view kActiveDayCount = "active_day_count";
constexpr std::string_view kActiveDateCount = "active_date_count";
constexpr std::string_view kRetentionDayCount = "retention_day_count";
constexpr std::string_view kHideDebugFlag = "hide_debug_flag";
constexpr std::string_view kRegisterDate = "user_register_date";
constexpr std::string_view kRegisterDateNewType = "user_register_date_newType";
constexpr std::string_view kUserGroupId = "__LocalGroupId";
constexpr std::string_view kUserGroupIdSource = "__UserGroupIdSource";
constexpr std::string_view kLastLoginTime = "last_login_time";
constexpr std::string_view kLastLoginTimeCache = "last_login_time_cache";
constexpr std::string_view kLastShowDailyRedPointDate = "__LastShowDailyRedPointDate";
constexpr std::string_view kAutoZoomOnFirstClick = "_IsAlreadyAutoZoomOnFirstClickInPainting";
constexpr std::string_view kPaintHighlightTextureName = "_PaintHighlightTextureName";
constexpr std::string_view kPaintHighlightColor = "_PaintHighlightColor";
constexpr std::string_view kChoosingGameMusicName = "_ChoosingGameMusicName";

} // namespace

bool GlobalData::isNewUser = false;
bool GlobalData::isSerialLogin = false;
bool GlobalData::IsInPaintGuide = false;
bool GlobalData::HaveExitDailyTask = false;
bool GlobalData::s_CanShowDailyRedPoint = false;
// Filled by the first successful TryGetRegisterDateTime, which from then on answers from here
// without reading the preferences.
std::optional<engine::DateTime> GlobalData::s_RegisterDateCache;

// Stored preferences stay untouched. The date cache has to go too, or the next game would be given
// the register date of the one before.
void GlobalData::ResetRunValues() {
    isNewUser = isSerialLogin = IsInPaintGuide = HaveExitDailyTask = s_CanShowDailyRedPoint = false;
    s_RegisterDateCache.reset();
}

bool GlobalData::isInApp() {
    CAppStateCtrl* state = CAppStateCtrl::InstanceNotAutoCreate();
    return state && state->IsInApp();
}

int GlobalData::appLaunchDailyCount() {
    return GamePrefs::GetInt(kAppLaunchDailyCount, 0);
}
void GlobalData::SetAppLaunchDailyCount(int value) {
    GamePrefs::SetInt(kAppLaunchDailyCount, value);
}
// The default 0 is what ReFreshUserRecord takes as a first run.
int GlobalData::activeDayCount() {
    return GamePrefs::GetInt(kActiveDayCount, 0);
}
void GlobalData::SetActiveDayCount(int value) {
    GamePrefs::SetInt(kActiveDayCount, value);
}
int GlobalData::activeDateCount() {
    return GamePrefs::GetInt(kActiveDateCount, 0);
}
void GlobalData::SetActiveDateCount(int value) {
    GamePrefs::SetInt(kActiveDateCount, value);
}
int GlobalData::retentionDayCount() {
    return GamePrefs::GetInt(kRetentionDayCount, 0);
}
void GlobalData::SetRetentionDayCount(int value) {
    GamePrefs::SetInt(kRetentionDayCount, value);
}
bool GlobalData::HideDebugFlag() {
    return GamePrefs::GetBool(kHideDebugFlag, true);
}
void GlobalData::SetHideDebugFlag(bool value) {
    GamePrefs::SetBool(kHideDebugFlag, value);
}
int GlobalData::UserGroupId() {
    return GamePrefs::GetInt(kUserGroupId, -1);
}
void GlobalData::SetUserGroupId(int value) {
    GamePrefs::SetInt(kUserGroupId, value);
}
std::string GlobalData::UserGroupIdSource() {
    return GamePrefs::GetString(kUserGroupIdSource, "");
}
void GlobalData::SetUserGroupIdSource(std::string_view value) {
    GamePrefs::SetString(kUserGroupIdSource, value);
}
std::string GlobalData::InstallGameVersion() {
    return CAppVersion::InstallGameVersion();
}

engine::DateTime GlobalData::ReadDate(std::string_view key, const engine::DateTime& defaultValue) {
    return ParseStringToDateTime(GamePrefs::GetString(key, ""), defaultValue);
}

// Falling back to the present means that a missing date does not look like an earlier day, so
// ReFreshUserRecord counts no new day from it while the device and game clocks agree.
engine::DateTime GlobalData::lastLoginDateTime() {
    return ReadDate(kLastLoginTime, engine::DateTime::Now());
}
void GlobalData::SetLastLoginDateTime(const engine::DateTime& value) {
    GamePrefs::SetString(kLastLoginTime, ParseDateTimeToString(value));
}
engine::DateTime GlobalData::lastLoginDateTimeCache() {
    return ReadDate(kLastLoginTimeCache, engine::DateTime::Now());
}
void GlobalData::SetLastLoginDateTimeCache(const engine::DateTime& value) {
    GamePrefs::SetString(kLastLoginTimeCache, ParseDateTimeToString(value));
}

engine::DateTime GlobalData::LastShowDailyRedPointDate() {
    return ReadDate(kLastShowDailyRedPointDate, engine::DateTime());
}
void GlobalData::SetLastShowDailyRedPointDate(const engine::DateTime& value) {
    GamePrefs::SetString(kLastShowDailyRedPointDate, ParseDateTimeToString(value));
}

void GlobalData::SetCanShowDailyRedPoint(bool value) {
    if (value == s_CanShowDailyRedPoint) return;
    // Stored before the event goes out, so a listener that asks CanShowDailyRedPoint already gets
    // the new value.
    s_CanShowDailyRedPoint = value;
    GameEventArgs::ShowDailyRedPointStatusChangedArgs args;
    args.canShowRedPoint = value;
    GameEventManager::DispatchEvent(GameEventType::Data_ShowDailyRedPointStatusChanged_, args);
}

bool GlobalData::isAlreadyAutoZoomOnFirstClickInPainting() {
    return GamePrefs::GetBool(kAutoZoomOnFirstClick);
}
void GlobalData::SetIsAlreadyAutoZoomOnFirstClickInPainting(bool value) {
    GamePrefs::SetBool(kAutoZoomOnFirstClick, value);
}
std::string GlobalData::paintHighlightTextureName() {
    return GamePrefs::GetString(kPaintHighlightTextureName);
}
void GlobalData::SetPaintHighlightTextureName(std::string_view value) {
    GamePrefs::SetString(kPaintHighlightTextureName, value);
}
glm::vec4 GlobalData::paintHighlightColor() {
    const std::string text = GamePrefs::GetString(kPaintHighlightColor);
    // Nothing stored reads as an empty text, which is answered here and not passed to the colour
    // parser.
    return text.empty() ? glm::vec4(1) : ColorTools::ParseColor32(text);
}
void GlobalData::SetPaintHighlightColor(const glm::vec4& value) {
    GamePrefs::SetString(kPaintHighlightColor, ColorTools::EncodeColor32(value));
}

std::string GlobalData::choosingGameMusicName() {
    return GamePrefs::GetString(kChoosingGameMusicName);
}
void GlobalData::SetChoosingGameMusicName(std::string_view value) {
    GamePrefs::SetString(kChoosingGameMusicName, value);
}

void GlobalData::SetRegisterDateTime(const engine::DateTime& date) {
    GamePrefs::SetString(kRegisterDate, ParseDateTimeToString(date));
    // The flag and the text belong together: without the flag, TryGetRegisterDateTime would take
    // the text for a tick count.
    GamePrefs::SetBool(kRegisterDateNewType, true);
}

// Tries the cache, then the stored text in the form that the flag names. Only a date that was
// really read enters the cache.
bool GlobalData::TryGetRegisterDateTime(engine::DateTime& date) {
    if (s_RegisterDateCache) {
        date = *s_RegisterDateCache;
        return true;
    }
    const bool newType = GamePrefs::GetBool(kRegisterDateNewType, false);
    const std::string text = GamePrefs::GetString(kRegisterDate, "");
    if (newType) {
        const engine::DateTime parsed = ParseStringToDateTime(text, engine::DateTime());
        // The minimum date doubles as the sign of failure, so a stored minimum date counts as
        // unreadable as well.
        if (parsed != engine::DateTime()) {
            s_RegisterDateCache = parsed;
            date = parsed;
            return true;
        }
        engine::Log::Error("TryGetRegisterDateTime 新的解析方式获取失败, str = {}", text);
    } else if (auto ticks = engine::ParseInt64(text)) {
        if (auto fromTicks = engine::DateTime::FromTicks(*ticks)) {
            // The cache keeps the time of day contained in the ticks, while the rewritten text
            // keeps only the day; later runs therefore read the date without its time.
            s_RegisterDateCache = *fromTicks;
            SetRegisterDateTime(*fromTicks);
            date = *fromTicks;
            return true;
        }
        engine::Log::Error("TryGetRegisterDateTime 旧的解析方式获取失败, ticks = {}, error = {}", text,
                           "ticks out of range");
    }
    // The output is set on failure too, but this substitute is neither cached nor stored; the
    // caller decides whether to keep a date.
    date = engine::DateTime::Now();
    return false;
}

std::string GlobalData::ParseDateTimeToString(const engine::DateTime& date) {
    return fmt::format("{}-{}-{}", date.Year(), date.Month(), date.Day());
}

engine::DateTime GlobalData::ParseStringToDateTime(std::string_view text, const engine::DateTime& defaultValue) {
    if (text.empty()) return defaultValue;
    // "2024-3-5" is cut at positions 4 and 6 into 2024, 3 and 5. "2024-3" gives two parts and so
    // the default. In "2024-x-5" the unreadable month becomes 0, which is no real date, so the
    // error is logged and the default returned.
    std::vector<int> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('-', start);
        // For the last part `end` is npos, and substr cuts the oversized length down to what is
        // left of the text.
        parts.push_back(engine::ParseInt(text.substr(start, end - start)).value_or(0));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() != 3) return defaultValue;
    if (auto date = engine::DateTime::FromParts(parts[0], parts[1], parts[2])) return *date;
    engine::Log::Error("ParseStringToDateTime => 无法解析, str = {}, error = {}", text, "no such date");
    return defaultValue;
}

void UserRecordCtrl::OnInit() {
    ReFreshUserRecord();
    // The listener looks the instance up at each event and captures nothing, so it neither holds a
    // stale pointer nor creates the singleton again.
    GameEventManager::RegistEvent(GameEventType::RefreshGlobalDataWhileChangeDay, [](const std::any&) {
        if (auto* self = InstanceNotAutoCreate()) self->ReFreshUserRecord();
    });
}

void UserRecordCtrl::ReFreshUserRecord() {
    // Read once, so that all the dates and counters of one refresh rest on the same moment even
    // around midnight.
    const engine::DateTime now = TimeManager::Instance().GetTime();
    GlobalData::isNewUser = false;
    // First run: the register date and both login dates become now and the counters start at 1.
    // The return keeps the code below from counting this launch a second time.
    if (GlobalData::activeDayCount() == 0) {
        GlobalData::isNewUser = true;
        GlobalData::SetRegisterDateTime(now);
        GlobalData::SetLastLoginDateTime(now);
        GlobalData::SetLastLoginDateTimeCache(now);
        GlobalData::SetRetentionDayCount(1);
        GlobalData::SetActiveDayCount(1);
        GlobalData::SetAppLaunchDailyCount(1);
        return;
    }
    const engine::DateTime today = now.Date();
    engine::DateTime registerDate;
    if (!GlobalData::TryGetRegisterDateTime(registerDate)) {
        // Rebuilds a lost register date as if the player had been active every day: a count of 5
        // gives four days ago, a count of 1 gives today. If the subtraction leaves the date range,
        // now is used.
        registerDate = now.AddDays(1 - GlobalData::activeDayCount()).value_or(now);
        GlobalData::SetRegisterDateTime(registerDate);
    }
    const int days = engine::DaysBetween(registerDate, today);
    // The register day itself is day 1, so a date three days back gives 4. A register date in the
    // future, as after the clock was set back, gives 1.
    GlobalData::SetRetentionDayCount(days < 0 ? 1 : days + 1);

    const engine::DateTime lastDay = GlobalData::lastLoginDateTime().Date();
    // Days are compared without their time. A clock set back counts nothing, and a gap of several
    // days still adds one active day.
    if (today > lastDay) {
        GlobalData::SetActiveDayCount(GlobalData::activeDayCount() + 1);
        // Must come before the next line, which overwrites the previous login date that the cache
        // is meant to keep.
        GlobalData::SetLastLoginDateTimeCache(GlobalData::lastLoginDateTime());
        GlobalData::SetLastLoginDateTime(now);
        // Uses the day read before the overwrite: a last login on the 4th makes the 5th serial and
        // the 6th not.
        GlobalData::isSerialLogin = lastDay.AddDays(1) == today;
        GlobalData::SetAppLaunchDailyCount(0);
    }
    // On a new day the count has just been set to 0 and becomes 1, the value isDailyFirstEnter
    // tests for; another refresh on the same day makes it 2.
    GlobalData::SetAppLaunchDailyCount(GlobalData::appLaunchDailyCount() + 1);
}

void GameRunReport::Report() const {
    // With no entries the line is still logged, holding only this prefix.
    std::string line = "GameRunReport:";
    for (const auto& [key, value] : dic)
        line += fmt::format(" {} = {};", key, value);
    engine::Log::Info("{}", line);
}

} // namespace pv
