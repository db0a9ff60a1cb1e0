/*
 * Turns ad events into analytics in two independent ways. AdEventManager reports loads and
 * impressions, sending full-screen revenue directly and holding banner sums until a picture closes
 * or the game pauses. AdEarningStatisticsDataProxy listens to the same revenue event, adds it to
 * saved sums and sends threshold events, with thresholds from the remote settings or a built-in
 * list. Its sums belong to a day, so it compares the saved day with the current one after loading
 * and before adding revenue.
 */
#include "game/services/ads/AdEventManager.h"

#include <algorithm>

#include "engine/core/Dates.h"
#include "engine/core/Fields.h"
#include "engine/core/Text.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/Services.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

// The padding gives a day one fixed text, which is what the comparisons with todayDate need.
std::string DayText(const engine::DateTime& day) {
    return fmt::format("{:04}-{:02}-{:02}", day.Year(), day.Month(), day.Day());
}

std::string AdPicName() {
    UIAdLogicCtrl* ui = UIAdLogicCtrl::InstanceNotAutoCreate();
    return ui ? ui->adPicName : std::string();
}

} // namespace

// ---- per impression ----

void AdEventManager::OnInit() {
    AppEventManager::RegistEvent(AppEventType::Ad_Ready_,
                                 SingletonHandler<AdEventManager>(&AdEventManager::OnADLoaded));
    AppEventManager::RegistEvent(AppEventType::Ad_Revenue_,
                                 SingletonHandler<AdEventManager>(&AdEventManager::OnADRevenue));
    GameEventManager::RegistEvent(GameEventType::Paint_UI_PaintView_Close_,
                                  SingletonHandler<AdEventManager>(&AdEventManager::OnAfterPaintViewExit));
    // This handler is registered by id, which the destructor needs to remove it again.
    m_PauseId = CAppStateCtrl::onPauseGame.Add([] {
        if (AdEventManager* self = InstanceNotAutoCreate()) self->OnPause();
    });
}

AdEventManager::~AdEventManager() {
    CAppStateCtrl::onPauseGame.Remove(m_PauseId);
}

void AdEventManager::OnADLoaded(const std::any& payload) {
    if (const auto* event = std::any_cast<AppEventArgs::Ad_Event>(&payload))
        StatisticsHelper::Send_Ads_Loaded_Suc(*event);
}

void AdEventManager::OnADRevenue(const std::any& payload) {
    const auto* event = std::any_cast<AppEventArgs::Ad_Event>(&payload);
    if (!event) return;
    // The last argument of Send_Ads_Revdata is 0 for a full-screen impression, while a banner
    // batch passes the number of impressions summed.
    if (event->adType == AdType::Banner) {
        AddAdRevenuData(event->adFormat, event->networkName, event->revenue);
    } else {
        StatisticsHelper::Send_Ads_Revdata(event->adFormat, event->networkName, event->revenue, AdPicName(), 0);
        StatisticsHelper::Send_Ad_Impression(event->adFormat, event->networkName, event->revenue);
    }
    if (SDKManager* facade = SDKManager::Instance()) facade->AdjustTrackAdRevenue(*event);
}

void AdEventManager::OnAfterPaintViewExit(const std::any& payload) {
    const auto* args = std::any_cast<GameEventArgs::Paint_UI_PaintView_Close>(&payload);
    // A payload of another type still sends the sums, with the picture name that
    // CheckSendAndClearEvent falls back to.
    CheckSendAndClearEvent(args ? args->picName : std::string());
}

void AdEventManager::OnPause() {
    CheckSendAndClearEvent({});
}

void AdEventManager::AddAdRevenuData(const std::string& format, const std::string& network, double revenue) {
    // Format and network together identify a sum: banner impressions of 0.001 and 0.002 with the
    // same pair become one record of 0.003 with count 2.
    const std::string id = format + "_" + network;
    const auto at = std::find_if(adRevenuDatas.begin(), adRevenuDatas.end(),
                                 [&id](const AdRevenuData& data) { return data.dataId == id; });
    if (at != adRevenuDatas.end()) {
        at->adRevenue_total += revenue;
        ++at->count;
        return;
    }
    adRevenuDatas.push_back({id, format, network, revenue, 1});
}

void AdEventManager::CheckSendAndClearEvent(std::string picName) {
    if (adRevenuDatas.empty()) return;
    if (picName.empty()) picName = AdPicName();
    // The list is emptied before sending, so revenue added while the batch goes out starts a new
    // sum and is not lost. The clear is needed because a moved-from vector has no guaranteed
    // content.
    const std::vector<AdRevenuData> batch = std::move(adRevenuDatas);
    adRevenuDatas.clear();
    for (const AdRevenuData& data : batch) {
        StatisticsHelper::Send_Ads_Revdata(data.adFormat, data.adNetWorkName, data.adRevenue_total, picName,
                                           data.count);
        StatisticsHelper::Send_Ad_Impression(data.adFormat, data.adNetWorkName, data.adRevenue_total);
    }
}

// ---- revenue sums ----

void AdEarningStatisticsDataProxy::AdEarningSaveData::Describe(engine::Fields& fields) {
    BaseSaveData::Describe(fields);
    fields("sendedEventList", sendedEventList);
    fields("todayEarning", todayEarning);
    fields("onceEarning", onceEarning);
    // A file without this field leaves the day empty, which matches no real day, so OnDataFinished
    // then drops the day's sums.
    fields("todayDate", todayDate);
}

std::vector<AdEarningStatisticsDataProxy::AdEventConfig>
AdEarningStatisticsDataProxy::ParseConfig(const std::string& text) {
    std::vector<AdEventConfig> configs;
    // "a:0.4|b:0|c" yields just a: the number of b is not above 0 and c has none. Spaces around
    // the number are removed, those in the name are kept.
    for (std::string_view entry : engine::Split(text, '|', true)) {
        const auto parts = engine::Split(entry, ':');
        if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) continue;
        const auto number = engine::ParseDouble(engine::Trim(parts[1]));
        if (!number || *number <= 0) continue;
        configs.push_back({std::string(parts[0]), *number});
    }
    return configs;
}

void AdEarningStatisticsDataProxy::OnInit() {
    // Parsed once, so a later change of localConfig has no effect on the thresholds.
    m_localAdEventConfigList = ParseConfig(localConfig);
    auto bound = [this](void (AdEarningStatisticsDataProxy::*method)(const std::any&)) {
        // Bound to m_Alive because the handler uses the raw this pointer.
        return EventHandler::Bind(m_Alive, [this, method](const std::any& payload) { (this->*method)(payload); });
    };
    AppEventManager::RegistEvent(AppEventType::Ad_Revenue_, bound(&AdEarningStatisticsDataProxy::OnADRevenue));
    GameEventManager::RegistEvent(GameEventType::RefreshGlobalDataWhileChangeDay,
                                  bound(&AdEarningStatisticsDataProxy::OnEnterTomorrow));
    GameEventManager::RegistEvent(GameEventType::Data_RefreshNetGlobalConfig,
                                  bound(&AdEarningStatisticsDataProxy::OnRefreshNetGlobalConfig));
}

void AdEarningStatisticsDataProxy::OnParse(const std::string& text) {
    m_SaveData = ParseSaveData<AdEarningSaveData>(text);
}

void AdEarningStatisticsDataProxy::OnRemake() {
    m_SaveData = std::make_unique<AdEarningSaveData>();
    m_SaveData->todayDate = DayText(DataHelper::GetTime());
}

void AdEarningStatisticsDataProxy::OnDataFinished() {
    if (!m_SaveData) return;
    // Sums of an earlier day do not count for today, even when the day changed while the game was closed.
    if (m_SaveData->todayDate != DayText(DataHelper::GetTime())) ForgetDay();
    // The set serves quick lookups and the list is what gets saved. They must hold the same names,
    // so __CheckEvent and ForgetDay change both.
    m_eventSet = {m_SaveData->sendedEventList.begin(), m_SaveData->sendedEventList.end()};
}

// Needs m_SaveData, which the callers check. onceEarning stays, because it runs on across days
// until the next total-revenue event.
void AdEarningStatisticsDataProxy::ForgetDay() {
    m_eventSet.clear();
    m_SaveData->sendedEventList.clear();
    m_SaveData->todayEarning = 0;
    m_SaveData->todayDate = DayText(DataHelper::GetTime());
}

void AdEarningStatisticsDataProxy::OnADRevenue(const std::any& payload) {
    const auto* event = std::any_cast<AppEventArgs::Ad_Event>(&payload);
    if (!event || !m_SaveData) return;
    // Midnight may have passed since the last impression. The old day must go before the addition,
    // or this revenue would be wiped with it.
    if (m_SaveData->todayDate != DayText(DataHelper::GetTime())) ForgetDay();
    m_SaveData->todayEarning += event->revenue;
    m_SaveData->onceEarning += event->revenue;
    // Checked before writing, so that the file also holds the names just sent and the reset of
    // onceEarning.
    __CheckEvent();
    WriteToFile();
}

void AdEarningStatisticsDataProxy::__CheckEvent() {
    // The remote thresholds replace the local ones as a whole; the two lists are never mixed.
    const auto& active = m_netAdEventConfigList.empty() ? m_localAdEventConfigList : m_netAdEventConfigList;
    for (const AdEventConfig& config : active) {
        // Reaching the number is enough, and one impression can pass several thresholds. With the
        // local list, a day's sum that jumps to 0.25 sends top20p and top30p, while top10p waits
        // for 0.4.
        if (m_SaveData->todayEarning < config.number || m_eventSet.contains(config.eventName)) continue;
        m_eventSet.insert(config.eventName);
        m_SaveData->sendedEventList.push_back(config.eventName);
        StatisticsHelper::Send_AdRevenue(config.eventName);
    }
    // The whole sum is reported and nothing is carried over: with a limit of 0.01, impressions of
    // 0.004, 0.004 and 0.005 send 0.013 and start again at 0.
    if (m_SaveData->onceEarning >= total_adrev) {
        const double value = m_SaveData->onceEarning;
        m_SaveData->onceEarning = 0;
        StatisticsHelper::Send_Total_AdRevenue(value);
    }
}

void AdEarningStatisticsDataProxy::OnEnterTomorrow(const std::any&) {
    if (m_SaveData) ForgetDay();
}

void AdEarningStatisticsDataProxy::OnRefreshNetGlobalConfig(const std::any&) {
    const std::string text = Services::RemoteConfig("adrev");
    // A setting without entries keeps the earlier remote list. One whose entries are all malformed
    // empties it, which brings the local thresholds back.
    if (!engine::Split(text, '|', true).empty()) m_netAdEventConfigList = ParseConfig(text);
    if (const auto total = engine::ParseDouble(engine::Trim(Services::RemoteConfig("total_adrev"))))
        total_adrev = *total;
}

} // namespace pv
