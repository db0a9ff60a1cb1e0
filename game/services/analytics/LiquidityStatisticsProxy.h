#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Dates.h"
#include "engine/core/EnumNames.h"
#include "engine/core/RequestToken.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/services/analytics/StatisticsLiquidity.h"

namespace pv {

ENGINE_ENUM(LiguidityType, std::int32_t, u_c = 0, u_s = 1, u_b = 2, u_t = 3, u_l = 4, u_cr = 5, u_ai = 6, u_ar = 7,
            u_cl = 8, u_ats = 9, u_ac = 10, u_ct = 11);
ENGINE_ENUM(LiguidityConditionType, std::int32_t, t = 0, r = 1, e = 2);

struct LiquidityPicRecordData {
    std::string picName;
    std::int64_t actInt = 0;
    void Describe(engine::Fields& fields);
};

/// The stored rule text of each counter; empty until a remote rule arrives.
struct LiquidityCoditionConfig {
    std::string u_c, u_s, u_b, u_t, u_l, u_cr, u_ai, u_ar, u_cl, u_ats, u_ac, u_ct;
    std::string GetConfig(LiguidityType type) const;
    /// An empty text or a type out of range changes nothing.
    void SetConfig(LiguidityType type, const std::string& text);
    void Describe(engine::Fields& fields);

private:
    std::string* Slot(LiguidityType type);
};

struct LiquidityStatisticsData : BaseSaveData {
    std::vector<LiquidityPicRecordData> picRecordList;
    LiquidityCoditionConfig coditionConfig;
    int appLaunchCount_total = 0;
    /// Seconds; kept as doubles, which stay exact per frame over years of play.
    double paintSecond_total = 0;
    double lanuchSecond_total = 0;
    int watchVideoCount_total = 0, watchInnerCount_total = 0, showPictureCount_total = 0, startPictureCount_total = 0,
        finishPictureCount_total = 0, convertPictureCount_total = 0, clickPictureCount_Total = 0,
        adTryShowCount_Total = 0, activateAppCount_Total = 0;
    void Describe(engine::Fields& fields) override;
};

struct LiguidityConditionKey {
    LiguidityConditionType conditionType = LiguidityConditionType::t;
    int conditionKey1 = 0;
};

struct LiguidityCondition {
    std::string orgin_condition_str;
    std::vector<LiguidityConditionKey> conditionKeys;
    std::vector<int> conditionValues;
};

/// Twelve counters of the player's activity over the life of the install, each checked against milestone rules
/// when it changes; a reached milestone is an event named after its rule ("u_c_t_24_3"), sent once ever for rules
/// of a time window or day, and at every multiple for "every" rules. Saved in "/Statistics/". Main thread.
class LiquidityStatisticsProxy : public BaseDataProxy {
public:
    static constexpr const char* kRecordKey = "LiquidityStatusticsRecordKey";

    std::string GetSaveFolder() const override { return "/Statistics/"; }
    BaseSaveData* GetSaveData() override { return m_SaveData.get(); }
    LiquidityStatisticsData* Data() { return m_SaveData.get(); }

    void CheckPictureAction(Action_LiquidityPicRecord action, const std::string& picName, float totalPaintTime);
    void WatchInner();
    void WatchVideoComplete();
    void AdTryShow();
    void ClickUnfinishPicture();
    void ActivateAPP(int addCount);
    void CheckAppLaunch();
    void CheckTotalCount(LiguidityType type, long long total);
    bool IsExistPictureAction(const std::string& picName, Action_LiquidityPicRecord action) const;
    void RecordPictureAction(const std::string& picName, Action_LiquidityPicRecord action);
    std::string GetLocalConfig(LiguidityType type) const;
    void SetLocalConfig(LiguidityType type, const std::string& text);
    /// The stored rule, else the built-in one, else empty.
    std::string GetConfig(LiguidityType type) const;
    void RebuildConditions();
    static std::vector<LiguidityCondition> ParseToConditions(const std::string& text);
    void _Send2SDK(const std::string& eventName);

    /// The activation time the windows and days count from.
    engine::DateTime mActivateDateTime;
    bool m_IsInPainting = false;
    bool m_IsAppLaunch = false;
    int last_hot_count = 0;
    std::map<LiguidityType, std::vector<LiguidityCondition>> mLiquidityConditionDict;

    void OnLoadDataFinished(const std::any& = {});
    void OnRefreshNetGlobalConfig(const std::any& = {});
    void OnPaintInitFinish(const std::any& = {});
    void OnPaintExit(const std::any& = {});
    void OnFinishAllPaint(const std::any& payload);
    void OnAppForeground(const std::any& payload);
    void OnTick(const std::any& payload);

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override;
    void OnRemake() override;
    void OnDataFinished() override;

private:
    void CheckSendStatistics(LiguidityType type, const LiguidityCondition& condition, long long total);
    bool KeyHolds(const LiguidityConditionKey& key) const;
    void Count(LiguidityType type, int& counter, int add = 1);
    void AddSeconds(LiguidityType type, double& counter, double dt);

    std::unique_ptr<LiquidityStatisticsData> m_SaveData;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
