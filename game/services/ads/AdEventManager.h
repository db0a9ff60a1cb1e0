#pragma once

#include <any>
#include <set>
#include <string>
#include <vector>

#include "engine/core/RequestToken.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/data/DataProxy.h"

namespace pv {

/// Reports every loaded ad and every paid impression: full-screen impressions at once, banner impressions summed by
/// format and network and reported together when the player leaves a picture or the game is paused; every
/// impression's revenue also goes to attribution. Main thread.
class AdEventManager : public Singleton<AdEventManager> {
public:
    struct AdRevenuData {
        std::string dataId, adFormat, adNetWorkName;
        double adRevenue_total = 0;
        int count = 1;
    };

    void OnADLoaded(const std::any& payload);
    void OnADRevenue(const std::any& payload);
    void OnAfterPaintViewExit(const std::any& payload);
    void OnPause();
    void AddAdRevenuData(const std::string& format, const std::string& network, double revenue);
    /// Sends and forgets the banner sums; an empty picture id means the last tapped picture.
    void CheckSendAndClearEvent(std::string picName);

    std::vector<AdRevenuData> adRevenuDatas;

    ~AdEventManager() override;

protected:
    void OnInit() override;

private:
    int m_PauseId = 0;
};

/// The player's ad revenue per calendar day and since the last total-revenue event, with an event named after each
/// configured threshold the first time a day's revenue passes it. Saved in "/Statistics/".
class AdEarningStatisticsDataProxy : public BaseDataProxy {
public:
    struct AdEventConfig {
        std::string eventName;
        double number = 0;
    };
    struct AdEarningSaveData : BaseSaveData {
        std::vector<std::string> sendedEventList;
        double todayEarning = 0;
        double onceEarning = 0;
        /// The day that `todayEarning` and `sendedEventList` belong to, "yyyy-MM-dd"; missing in older files.
        std::string todayDate;
        void Describe(engine::Fields& fields) override;
    };

    /// Entries "name:number" joined by "|"; an entry needs a name and a number above 0.
    static std::vector<AdEventConfig> ParseConfig(const std::string& text);

    std::string localConfig = "top10p:0.4|top20p:0.2|top30p:0.1";
    double total_adrev = 0.01;
    std::vector<AdEventConfig> m_localAdEventConfigList, m_netAdEventConfigList;
    std::set<std::string> m_eventSet;

    std::string GetSaveFolder() const override { return "/Statistics/"; }
    BaseSaveData* GetSaveData() override { return m_SaveData.get(); }
    AdEarningSaveData* Data() { return m_SaveData.get(); }

    void OnADRevenue(const std::any& payload);
    void OnEnterTomorrow(const std::any& = {});
    void OnRefreshNetGlobalConfig(const std::any& = {});

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override;
    void OnRemake() override;
    void OnDataFinished() override;

private:
    void __CheckEvent();
    void ForgetDay();

    std::unique_ptr<AdEarningSaveData> m_SaveData;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
