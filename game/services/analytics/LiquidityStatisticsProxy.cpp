/*
 * Keeps lifetime counters of what the player does and sends an analytics event when one reaches a
 * milestone. Game events and the StatisticsHelper::Liquidity forwarders lead to Count or
 * AddSeconds, which update the saved data and pass the new total through CheckTotalCount to
 * CheckSendStatistics. The rules used there come from mLiquidityConditionDict, which
 * RebuildConditions fills from the stored texts or the built-in ones, so it has to run again after
 * the save is loaded or a remote rule is stored. Sent milestones are remembered in GamePrefs,
 * apart from the save data.
 */
#include "game/services/analytics/LiquidityStatisticsProxy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/Services.h"

namespace pv {
namespace {

// Has to match the values 0 to 11 of LiguidityType: loops over the types run to it, and Slot uses
// it as the size of its table.
constexpr int kTypeCount = 12;
constexpr double kSecondsPerMinute = 60;

// Rules are split by "|", conditions stand before the ":" and milestones after it. "t_24:3,4"
// means a total of 3 or 4 within 24 hours of activation, "e_0:3" every multiple of 3 with no time
// limit, and "r_1:3" a total of 3 or more on the day after activation. A type missing here has no
// rule until one is stored.
const std::map<LiguidityType, std::string>& BuiltInRules() {
    static const std::map<LiguidityType, std::string> rules = {
        {LiguidityType::u_c, "t_24:3,4|t_48:4,5|e_0:3,5,10|r_1:3"},
        {LiguidityType::u_b, "t_24:60,80,120"},
        {LiguidityType::u_t, "t_24:3000,3600,4200|t_48:3600,4800,6000,7200|r_1:3600|e_0:3600"},
        {LiguidityType::u_l, "t_24:3,5|t_48:5,7"}};
    return rules;
}

// Whole seconds of a double total, kept inside the range of the counters.
long long WholeSeconds(double seconds) {
    // Written as a negation so that NaN gives 0 too.
    if (!(seconds > 0)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<long long>(std::min(std::floor(seconds), kMax));
}

LiquidityStatisticsProxy* Proxy() {
    DataManager* data = DataManager::InstanceNotAutoCreate();
    return data ? data->GetData<LiquidityStatisticsProxy>() : nullptr;
}

} // namespace

// ---- forwarders ----

void StatisticsHelper::Liquidity::CheckPictureAction(Action_LiquidityPicRecord action, const std::string& picName) {
    if (LiquidityStatisticsProxy* proxy = Proxy()) proxy->CheckPictureAction(action, picName, 0);
}
void StatisticsHelper::Liquidity::WatchInner() {
    if (LiquidityStatisticsProxy* proxy = Proxy()) proxy->WatchInner();
}
void StatisticsHelper::Liquidity::WatchVideoComplete() {
    if (LiquidityStatisticsProxy* proxy = Proxy()) proxy->WatchVideoComplete();
}
void StatisticsHelper::Liquidity::AdTryShow() {
    if (LiquidityStatisticsProxy* proxy = Proxy()) proxy->AdTryShow();
}
void StatisticsHelper::Liquidity::ClickUnfinishPicture() {
    if (LiquidityStatisticsProxy* proxy = Proxy()) proxy->ClickUnfinishPicture();
}
void StatisticsHelper::Liquidity::Send_New_DeliveryStatisticser(const std::string& eventName) {
    StatisticsHelper::__Send(eventName, {}, true);
}

// ---- records ----

void LiquidityPicRecordData::Describe(engine::Fields& fields) {
    fields("picName", picName);
    fields("actInt", actInt);
}

std::string* LiquidityCoditionConfig::Slot(LiguidityType type) {
    // The order follows the values of LiguidityType, which index the table. A field out of place
    // would store one counter's rule under another.
    std::string* slots[kTypeCount] = {&u_c, &u_s, &u_b, &u_t, &u_l, &u_cr, &u_ai, &u_ar, &u_cl, &u_ats, &u_ac, &u_ct};
    const int index = static_cast<int>(type);
    return index >= 0 && index < kTypeCount ? slots[index] : nullptr;
}

std::string LiquidityCoditionConfig::GetConfig(LiguidityType type) const {
    const std::string* slot = const_cast<LiquidityCoditionConfig*>(this)->Slot(type);
    return slot ? *slot : std::string();
}

void LiquidityCoditionConfig::SetConfig(LiguidityType type, const std::string& text) {
    if (text.empty()) return;
    if (std::string* slot = Slot(type)) *slot = text;
}

void LiquidityCoditionConfig::Describe(engine::Fields& fields) {
    fields("u_c", u_c);
    fields("u_s", u_s);
    fields("u_b", u_b);
    fields("u_t", u_t);
    fields("u_l", u_l);
    fields("u_cr", u_cr);
    fields("u_ai", u_ai);
    fields("u_ar", u_ar);
    fields("u_cl", u_cl);
    fields("u_ats", u_ats);
    fields("u_ac", u_ac);
    fields("u_ct", u_ct);
}

// The strings name the stored fields, so their mixed spelling and case have to stay as they are
// for existing saves to be read.
void LiquidityStatisticsData::Describe(engine::Fields& fields) {
    BaseSaveData::Describe(fields);
    fields("picRecordList", picRecordList);
    fields("coditionConfig", coditionConfig);
    fields("appLaunchCount_total", appLaunchCount_total);
    fields("paintSecond_total", paintSecond_total);
    fields("lanuchSecond_total", lanuchSecond_total);
    fields("watchVideoCount_total", watchVideoCount_total);
    fields("watchInnerCount_total", watchInnerCount_total);
    fields("showPictureCount_total", showPictureCount_total);
    fields("startPictureCount_total", startPictureCount_total);
    fields("finishPictureCount_total", finishPictureCount_total);
    fields("convertPictureCount_total", convertPictureCount_total);
    fields("clickPictureCount_Total", clickPictureCount_Total);
    fields("adTryShowCount_Total", adTryShowCount_Total);
    fields("activateAppCount_Total", activateAppCount_Total);
}

// ---- proxy ----

void LiquidityStatisticsProxy::OnInit() {
    // Wraps a member function as an event handler. The method pointer is captured by copy because
    // the parameter is gone by the time an event arrives.
    auto bound = [this](void (LiquidityStatisticsProxy::*method)(const std::any&)) {
        return EventHandler::Bind(m_Alive, [this, method](const std::any& payload) { (this->*method)(payload); });
    };
    AppEventManager::RegistEvent(AppEventType::Tick_Update_, bound(&LiquidityStatisticsProxy::OnTick));
    // Without a registered time the windows count from now.
    if (!GlobalData::TryGetRegisterDateTime(mActivateDateTime)) mActivateDateTime = DataHelper::GetTime();
    GameEventManager::RegistEvent(GameEventType::LoadData_Finished,
                                  bound(&LiquidityStatisticsProxy::OnLoadDataFinished));
    GameEventManager::RegistEvent(GameEventType::Data_RefreshNetGlobalConfig,
                                  bound(&LiquidityStatisticsProxy::OnRefreshNetGlobalConfig));
    GameEventManager::RegistEvent(GameEventType::Paint_InitFinish_,
                                  bound(&LiquidityStatisticsProxy::OnPaintInitFinish));
    GameEventManager::RegistEvent(GameEventType::Paint_Exit_, bound(&LiquidityStatisticsProxy::OnPaintExit));
    GameEventManager::RegistEvent(GameEventType::Paint_FinishAllPaint_,
                                  bound(&LiquidityStatisticsProxy::OnFinishAllPaint));
    AppEventManager::RegistEvent(AppEventType::SDK_App_Foreground_, bound(&LiquidityStatisticsProxy::OnAppForeground));
}

void LiquidityStatisticsProxy::OnParse(const std::string& text) {
    m_SaveData = ParseSaveData<LiquidityStatisticsData>(text);
}

void LiquidityStatisticsProxy::OnRemake() {
    // A new save has empty rule texts, so the built-in rules apply until a remote one is stored.
    m_SaveData = std::make_unique<LiquidityStatisticsData>();
}

void LiquidityStatisticsProxy::OnDataFinished() {
    RebuildConditions();
}

void LiquidityStatisticsProxy::OnLoadDataFinished(const std::any&) {
    // Opens the gates in OnTick and OnAppForeground, which ignore launch time and foreground
    // counts until the data is loaded.
    m_IsAppLaunch = true;
    CheckAppLaunch();
    ActivateAPP(1);
}

void LiquidityStatisticsProxy::OnRefreshNetGlobalConfig(const std::any&) {
    for (int type = 0; type < kTypeCount; ++type) {
        const auto kind = static_cast<LiguidityType>(type);
        // The type's name, such as "u_c", is the remote key. An empty answer leaves the stored
        // rule as it was, and the rebuild waits until all twelve are in.
        SetLocalConfig(kind, Services::RemoteConfig(engine::EnumName(kind)));
    }
    RebuildConditions();
}

void LiquidityStatisticsProxy::OnPaintInitFinish(const std::any&) {
    m_IsInPainting = true;
}

void LiquidityStatisticsProxy::OnPaintExit(const std::any&) {
    m_IsInPainting = false;
}

void LiquidityStatisticsProxy::OnFinishAllPaint(const std::any& payload) {
    m_IsInPainting = false;
    const auto* finish = std::any_cast<GameEventArgs::Paint_FinishAllPaint>(&payload);
    if (finish && !finish->picNameID.empty())
        CheckPictureAction(Action_LiquidityPicRecord::finish, finish->picNameID, 0);
}

void LiquidityStatisticsProxy::OnAppForeground(const std::any& payload) {
    const auto* count = std::any_cast<int>(&payload);
    if (!m_IsAppLaunch || !count) return;
    // The payload is a running count, so only its growth is added: after 2, a payload of 5 adds 3.
    // A repeated or lower count changes nothing. The subtraction is done in 64 bits so that it
    // can't overflow.
    const long long added = static_cast<long long>(*count) - last_hot_count;
    if (added <= 0) return;
    last_hot_count = *count;
    ActivateAPP(static_cast<int>(std::min<long long>(added, std::numeric_limits<int>::max())));
}

void LiquidityStatisticsProxy::AddSeconds(LiguidityType type, double& counter, double dt) {
    // For 59.9 s plus 0.2 s the whole seconds go from 59 to 60 and the minute from 0 to 1, so the
    // total 60 is checked. A threshold of 90 s would be noticed at 120 s.
    const long long before = WholeSeconds(counter);
    counter += dt;
    const long long after = WholeSeconds(counter);
    // Time milestones are checked once a whole minute.
    if (before / static_cast<long long>(kSecondsPerMinute) != after / static_cast<long long>(kSecondsPerMinute))
        CheckTotalCount(type, after);
}

void LiquidityStatisticsProxy::OnTick(const std::any& payload) {
    if (!m_isDone || !GlobalData::isInApp() || !m_SaveData) return;
    const auto* dt = std::any_cast<float>(&payload);
    // The negated comparison also rejects NaN, which would otherwise spoil the saved total for
    // good.
    if (!dt || !(*dt > 0)) return;
    if (m_IsInPainting) AddSeconds(LiguidityType::u_ct, m_SaveData->paintSecond_total, *dt);
    if (m_IsAppLaunch) AddSeconds(LiguidityType::u_t, m_SaveData->lanuchSecond_total, *dt);
}

void LiquidityStatisticsProxy::Count(LiguidityType type, int& counter, int add) {
    if (add <= 0) return;
    // Compared before adding, since the sum itself could overflow; the counter stops at the
    // largest int.
    counter = counter > std::numeric_limits<int>::max() - add ? std::numeric_limits<int>::max() : counter + add;
    CheckTotalCount(type, counter);
}

// Each action is one bit of actInt, its value being the bit's position: an action of value 2 is
// the bit worth 4.
bool LiquidityStatisticsProxy::IsExistPictureAction(const std::string& picName,
                                                    Action_LiquidityPicRecord action) const {
    if (!m_SaveData) return false;
    for (const LiquidityPicRecordData& record : m_SaveData->picRecordList)
        if (record.picName == picName) return (record.actInt >> static_cast<int>(action)) & 1;
    return false;
}

void LiquidityStatisticsProxy::RecordPictureAction(const std::string& picName, Action_LiquidityPicRecord action) {
    if (!m_SaveData || picName.empty()) return;
    auto& list = m_SaveData->picRecordList;
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& record) { return record.picName == picName; });
    if (at == list.end()) {
        list.push_back({picName, 0});
        // push_back may move the list, which makes the old iterator invalid.
        at = list.end() - 1;
    }
    at->actInt |= 1LL << static_cast<int>(action);
}

void LiquidityStatisticsProxy::CheckPictureAction(Action_LiquidityPicRecord action, const std::string& picName, float) {
    // A picture counts once for each action, however often it is repeated; the mark is stored
    // before the count so that the next call returns here.
    if (picName.empty() || !m_SaveData || IsExistPictureAction(picName, action)) return;
    RecordPictureAction(picName, action);
    LiquidityStatisticsData& d = *m_SaveData;
    switch (action) {
    case Action_LiquidityPicRecord::show:
        return Count(LiguidityType::u_b, d.showPictureCount_total);
    case Action_LiquidityPicRecord::start:
        return Count(LiguidityType::u_s, d.startPictureCount_total);
    case Action_LiquidityPicRecord::finish:
        return Count(LiguidityType::u_c, d.finishPictureCount_total);
    default:
        return Count(LiguidityType::u_cr, d.convertPictureCount_total);
    }
}

void LiquidityStatisticsProxy::WatchInner() {
    if (m_SaveData) Count(LiguidityType::u_ai, m_SaveData->watchInnerCount_total);
}
void LiquidityStatisticsProxy::WatchVideoComplete() {
    if (m_SaveData) Count(LiguidityType::u_ar, m_SaveData->watchVideoCount_total);
}
void LiquidityStatisticsProxy::AdTryShow() {
    if (m_SaveData) Count(LiguidityType::u_ats, m_SaveData->adTryShowCount_Total);
}
void LiquidityStatisticsProxy::ClickUnfinishPicture() {
    if (m_SaveData) Count(LiguidityType::u_cl, m_SaveData->clickPictureCount_Total);
}
void LiquidityStatisticsProxy::ActivateAPP(int addCount) {
    if (m_SaveData) Count(LiguidityType::u_ac, m_SaveData->activateAppCount_Total, addCount);
}
void LiquidityStatisticsProxy::CheckAppLaunch() {
    if (m_SaveData) Count(LiguidityType::u_l, m_SaveData->appLaunchCount_total);
}

std::string LiquidityStatisticsProxy::GetLocalConfig(LiguidityType type) const {
    return m_SaveData ? m_SaveData->coditionConfig.GetConfig(type) : std::string();
}

void LiquidityStatisticsProxy::SetLocalConfig(LiguidityType type, const std::string& text) {
    if (m_SaveData) m_SaveData->coditionConfig.SetConfig(type, text);
}

std::string LiquidityStatisticsProxy::GetConfig(LiguidityType type) const {
    // Only an empty stored text falls back to the built-in rule. One that doesn't parse is still
    // chosen, and leaves the type without rules.
    std::string stored = GetLocalConfig(type);
    if (!stored.empty()) return stored;
    const auto at = BuiltInRules().find(type);
    return at == BuiltInRules().end() ? std::string() : at->second;
}

// Reads "t_24,r_1:3,4" as one rule with two conditions and the milestones 3 and 4. A bad condition
// drops its whole rule, a bad milestone only itself: "t_24:3,x" keeps 3.
std::vector<LiguidityCondition> LiquidityStatisticsProxy::ParseToConditions(const std::string& text) {
    std::vector<LiguidityCondition> conditions;
    if (text.empty()) return conditions;
    try {
        for (std::string_view part : engine::Split(text, '|')) {
            if (part.empty()) continue;
            const auto pieces = engine::Split(part, ':');
            if (pieces.size() < 2 || pieces[0].empty() || pieces[1].empty()) continue;
            LiguidityCondition condition;
            // Kept as written because event names are built from it; the record of sent milestones
            // depends on the same spelling.
            condition.orgin_condition_str = std::string(pieces[0]);
            bool broken = false;
            for (std::string_view keyText : engine::Split(pieces[0], ',', true)) {
                const auto keyParts = engine::Split(keyText, '_');
                const auto type =
                    keyParts.size() >= 2 ? engine::ParseEnum<LiguidityConditionType>(keyParts[0]) : std::nullopt;
                const auto number = keyParts.size() >= 2 ? engine::ParseInt(keyParts[1]) : std::nullopt;
                if (!type || !number) {
                    engine::Log::Error("ParseToConditionKey error, key=: {}", keyText);
                    broken = true;
                    break;
                }
                condition.conditionKeys.push_back({*type, *number});
            }
            if (broken) continue;
            for (std::string_view valueText : engine::Split(pieces[1], ',', true))
                if (const auto value = engine::ParseInt(valueText)) condition.conditionValues.push_back(*value);
            if (condition.conditionKeys.empty() || condition.conditionValues.empty()) continue;
            conditions.push_back(std::move(condition));
        }
    } catch (const std::exception& error) {
        engine::Log::Error("LiquidityStatistics=> ParseToConditions error:{}, stack:{}", error.what(), "");
    }
    // Error lines are also picked up by a running ExceptionHunter, so a broken rule text shows up
    // among the reported errors.
    if (conditions.empty()) engine::Log::Error("Liguidity config error:{}", text);
    return conditions;
}

void LiquidityStatisticsProxy::RebuildConditions() {
    mLiquidityConditionDict.clear();
    for (int type = 0; type < kTypeCount; ++type) {
        const auto kind = static_cast<LiguidityType>(type);
        const std::string text = GetConfig(kind);
        if (text.empty()) continue;
        auto rules = ParseToConditions(text);
        if (!rules.empty()) mLiquidityConditionDict.emplace(kind, std::move(rules));
    }
}

bool LiquidityStatisticsProxy::KeyHolds(const LiguidityConditionKey& key) const {
    if (key.conditionKey1 < 0) return false;
    const engine::DateTime now = DataHelper::GetTime();
    if (key.conditionType == LiguidityConditionType::r) {
        // r_1 holds through the calendar day after activation, whatever the hour: activated on the
        // 5th at 23:00, it holds on the 6th from 00:00 to midnight.
        const auto day = mActivateDateTime.AddDays(key.conditionKey1);
        return day && day->Year() == now.Year() && day->DayOfYear() == now.DayOfYear();
    }
    // A number below 1 means no time limit, as in "e_0".
    if (key.conditionKey1 < 1) return true;
    // A clock set before the activation gives -1, which counts as inside the window. The limit
    // itself is inside too: 24.0 hours still passes t_24.
    const double hours = now < mActivateDateTime ? -1.0 : (now - mActivateDateTime).TotalHours();
    return hours <= key.conditionKey1;
}

void LiquidityStatisticsProxy::CheckTotalCount(LiguidityType type, long long total) {
    const auto rules = mLiquidityConditionDict.find(type);
    if (rules == mLiquidityConditionDict.end()) return;
    for (const LiguidityCondition& condition : rules->second) {
        try {
            CheckSendStatistics(type, condition, total);
        } catch (const std::exception& error) {
            engine::Log::Error("LiquidityStatistics=> CheckTotalCount error:{}, stack:{}", error.what(), "");
            return;
        }
    }
}

void LiquidityStatisticsProxy::CheckSendStatistics(LiguidityType type, const LiguidityCondition& condition,
                                                   long long total) {
    // All conditions of a rule have to hold, and they are tested before any milestone.
    for (const LiguidityConditionKey& key : condition.conditionKeys)
        if (!KeyHolds(key)) return;
    for (const LiguidityConditionKey& key : condition.conditionKeys) {
        for (int value : condition.conditionValues) {
            if (total < 1 || value < 0) continue;
            const bool every = key.conditionType == LiguidityConditionType::e;
            // A total of 15 with "e_0:3,5,10" sends the events for 3 and 5. Other rules accept any
            // total from the milestone on, so one that was jumped over is still sent. The test for
            // a value below 1 also prevents a division by zero.
            if (every ? (value < 1 || total % value != 0) : total < value) continue;
            const std::string name =
                fmt::format("{}_{}_{}", engine::EnumName(type), condition.orgin_condition_str, value);
            if (!every) {
                std::string sent = GamePrefs::GetString(kRecordKey, "");
                // Whole names are compared, so "u_c_t_24_3" is not mistaken for "u_c_t_24_30". The
                // separator can't occur in a name because rule texts are split at it.
                const auto names = engine::Split(sent, '|');
                if (std::find(names.begin(), names.end(), name) != names.end()) continue;
                // Recorded and saved before the send, so an interruption between the two loses the
                // event instead of repeating it.
                GamePrefs::SetString(kRecordKey, sent + name + "|");
                GamePrefs::Save();
            }
            _Send2SDK(name);
        }
    }
}

void LiquidityStatisticsProxy::_Send2SDK(const std::string& eventName) {
    if (!eventName.empty()) StatisticsHelper::Liquidity::Send_New_DeliveryStatisticser(eventName);
}

} // namespace pv
