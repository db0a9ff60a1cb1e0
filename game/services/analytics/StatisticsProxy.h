#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RequestToken.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/services/analytics/StatisticsImageFunnel.h"

namespace pv {

struct StatisticsBasicsData {
    /// Seconds, summed per frame: doubles, which stay exact over years of play.
    double lanuchSecond_total = 0;
    double paintTime_day = 0;
    std::string paintTime_day_startDate;
    double paintSecond_total = 0;
    int watchVideoCount_total = 0, watchInnerCount_total = 0, enterPaintCount_total = 0, enterPaintCount_day = 0;
    std::string enterPaintCount_day_startDate;
    int finishPaintCount_total = 0, finishPaintCount_day = 0;
    std::string finishPaintCount_day_startDate;
    int useHintCount_total = 0, useHintCount_once = 0, useHintCount_day = 0;
    std::string useHintCount_day_startDate;
    int fbEventGetCount_total = 0;
    void Describe(engine::Fields& fields);
};

struct StatisticsImageData {
    std::string picName;
    /// Bit n: the funnel step n was reported for the picture.
    std::int64_t operateData = 0;
    float paintTime = 0;
    int hintCount = 0;
    void Describe(engine::Fields& fields);
};

struct StatisticsSaveData : BaseSaveData {
    StatisticsBasicsData basicsData;
    std::vector<StatisticsImageData> imageDatas;
    void Describe(engine::Fields& fields) override;
};

/// The statistics kept across runs: time in the app and in painting, and per picture the funnel steps already
/// reported. It pushes the user properties at each start, at the first remote settings, on pause and quit, when
/// painting ends and when settings or hints change. Saved as "/Statistics/StatisticsProxy.dat". Main thread.
class StatisticsProxy : public BaseDataProxy {
public:
    std::string GetSaveFolder() const override { return "/Statistics/"; }
    BaseSaveData* GetSaveData() override { return m_SaveData.get(); }
    StatisticsSaveData* Data() { return m_SaveData.get(); }

    StatisticsImageData* GetStatisticsImageData(const std::string& picName, bool createIfNotExist);
    bool IsPicExistOperation(const std::string& picName, StatisticsImageOperateType type);
    void AddPicOperation(const std::string& picName, StatisticsImageOperateType type);
    int GetPicHintCount(const std::string& picName);
    void AddPicHintCount(const std::string& picName, int addCount);
    float AddPicPiantTime(const std::string& picName, float addTime);
    void ResetPicGameData(const std::string& picName);

    bool m_IsAppLaunch = false;
    bool m_IsInPainting = false;

    void OnLoadDataFinished(const std::any& = {});
    void OnRefreshNetGlobalConfig(const std::any& = {});
    void OnAfterDeletePicture(const std::any& payload);
    void OnPaintInitFinish(const std::any& = {});
    void OnFinishAllPaint(const std::any& payload);
    void OnPaintExit(const std::any& payload);
    void OnSettingValueChanged(const std::any& payload);
    void OnPropCountChanged(const std::any& payload);
    void OnTick(const std::any& payload);
    void OnPause();
    void OnWillQuit();

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override;
    void OnRemake() override;

private:
    std::unique_ptr<StatisticsSaveData> m_SaveData;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
    int m_PauseId = 0, m_QuitId = 0;

public:
    ~StatisticsProxy() override;
};

} // namespace pv
