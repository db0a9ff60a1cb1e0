#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/RequestToken.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/net/NetHelper.h"

namespace pv {

/// A window of the daily feed: the dates of its newest and oldest picture and its name ids, newest first.
struct DailyDataInfo {
    std::string startDate = StoredDateText(engine::DateTime());
    std::string endDate = StoredDateText(engine::DateTime());
    std::vector<std::string> picList;

    engine::DateTime StartDate() const { return ReadStoredDate(startDate); }
    engine::DateTime EndDate() const { return ReadStoredDate(endDate); }
    void Describe(engine::Fields& fields) {
        fields("startDate", startDate);
        fields("endDate", endDate);
        fields("picList", picList);
    }
};

struct DailyPictureConfigSaveData : BaseSaveData {
    /// Every daily picture ever received, in the order first received.
    std::vector<SharedRecord<DailyPicture>> picList;
    DailyDataInfo dataInfo;
    void Describe(engine::Fields& fields) override {
        BaseSaveData::Describe(fields);
        fields("picList", picList);
        fields("dataInfo", dataInfo);
    }
};

struct DateTimeRangeResult {
    engine::DateTime beginDt;
    engine::DateTime endDt;
    bool haveNetData = false;
    bool haveLocalData = false;
};

/// The daily feed: one picture a day, loaded in windows reaching back to the first day of the month before, newest
/// first; until a window arrives in this run the stored one answers. Also decides whether the daily tab's red dot may
/// show today. Main thread.
class NetDailyDataProxy : public BaseDataProxy {
public:
    using Finish = engine::Delegate<void(NetLoadResponseType)>;

    std::string GetSaveFolder() const override { return "/NetConfig/"; }
    BaseSaveData* GetSaveData() override;

    std::shared_ptr<DailyPicture> GetPicture(const std::string& name) const;
    std::shared_ptr<DailyPicture> GetDailyPictureByDayTime(const engine::DateTime& date) const;
    std::string GetPicNameByDt(const engine::DateTime& date) const;
    const std::vector<std::string>* GetPictureList() const;
    /// The first day of the month before the month of `start`.
    static engine::DateTime GetEndDate(const engine::DateTime& start);
    void LoadPictureListByPullDown(Finish onFinish);
    void LoadPictureListByScrollUp(Finish onFinish);
    DateTimeRangeResult GetDateRange() const;
    bool CheckDailyDataVisible(const engine::DateTime& date) const;
    void CheckToSetRedPointStatus();

    bool IsEnd() const { return m_isEnd; }
    bool IsLoading() const { return m_isLoading; }
    bool IsNeedRequestData() const { return m_isNeedRequestData; }

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override { m_saveData = ParseSaveData<DailyPictureConfigSaveData>(text); }
    void OnRemake() override { m_saveData = std::make_unique<DailyPictureConfigSaveData>(); }
    void OnDataFinished() override;

private:
    void Request(const engine::DateTime& start, LoadType loadType, Finish onFinish);
    void MergePage(const GameEventArgs::FinishLoadDailyPictureListArgs& page);
    const DailyDataInfo* CurrentInfo(bool* isNet) const;

    std::unique_ptr<DailyPictureConfigSaveData> m_saveData;
    std::unique_ptr<DailyDataInfo> m_localDataInfo;
    DailyDataInfo m_netDataInfo;
    std::map<std::string, std::shared_ptr<DailyPicture>> m_picDic;
    std::map<engine::DateTime, std::shared_ptr<DailyPicture>> m_picDtDic;
    bool m_isEnd = false;
    bool m_isLoading = false;
    bool m_isNeedRequestData = true;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
