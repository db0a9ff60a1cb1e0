#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/net/NetHelper.h"

namespace pv {

struct GalleryPictureSaveData : BaseSaveData {
    /// Every gallery picture ever received, in the order first received.
    std::vector<SharedRecord<NormalPicture>> picList;
    /// Category id as decimal text to its name ids, in file order.
    engine::OrderedMap<std::string, std::vector<std::string>> classDic;

    void Describe(engine::Fields& fields) override {
        BaseSaveData::Describe(fields);
        fields("picList", picList);
        fields("classDic", classDic);
    }
    void SetPicList(int classId, const std::vector<std::string>& list);
    void SavePicture(std::shared_ptr<NormalPicture> picture);
};

/// The gallery: every picture received, and per category the name ids loaded in this run (newest first) with the
/// category's paging state. A pull-down reloads a category from today; a scroll-up fetches the page before the last
/// picture listed. Until a category's first page of the run arrives, its stored list answers. Main thread.
class NetPictureDataProxy : public BaseDataProxy {
public:
    using PageFinish = engine::Delegate<void(NetLoadResponseType, int,
                                             const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>&)>;

    struct PicClassInfo {
        bool isEnd = false;
        bool isLoading = false;
        bool isStopLoadAll = false;
        bool isNeedRequestData = true;
    };

    std::string GetSaveFolder() const override { return "/NetConfig/"; }
    BaseSaveData* GetSaveData() override;

    void LoadPictureListByPullDown(int classId, PageFinish onFinish);
    void LoadPictureListByScrollUp(int classId, PageFinish onFinish);
    bool IsClassDataEnd(int classId) const;
    bool IsClassDataLoading(int classId) const;
    bool IsNeedRequestData(int classId) const;
    /// The run's list if it has entries, else the stored one if it has entries, else none.
    const std::vector<std::string>* GetNetPictureList(int classId) const;
    std::shared_ptr<NormalPicture> GetNetPictureData(const std::string& name) const;

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override { m_saveData = ParseSaveData<GalleryPictureSaveData>(text); }
    void OnRemake() override { m_saveData = std::make_unique<GalleryPictureSaveData>(); }
    void OnDataFinished() override;

private:
    void Request(int classId, const engine::DateTime& start, LoadType loadType, PageFinish onFinish);
    void MergePage(const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>& page, bool announce);
    void OnChangeDay();

    std::unique_ptr<GalleryPictureSaveData> m_saveData;
    std::map<int, std::vector<std::string>> m_localClassDic;
    std::map<int, std::vector<std::string>> m_netClassDic;
    std::map<int, PicClassInfo> m_netClassInfoDic;
    std::map<std::string, std::shared_ptr<NormalPicture>> m_allPicDic;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

/// Lets one scroll-up page load run at a time and announces every finished page with
/// NetLoad_AfterFinishLoadNetPictureDataList_. Main thread.
class NetPictureLoadManager : public ComponentSingleton<NetPictureLoadManager> {
public:
    using Finish = engine::Delegate<void(NetLoadResponseType, int)>;
    void LoadPictureListByPullDown(int classId, const std::string& className, Finish onFinish);
    void LoadPictureListByScrollUp(int classId, const std::string& className, Finish onFinish);
    bool IsScrollUpRunning() const { return m_ScrollUpRunning; }

private:
    static engine::Routine ScrollUp(engine::Handle<NetPictureLoadManager> self, int classId, std::string className,
                                    Finish onFinish);
    static void Announce(NetLoadResponseType type, int classId, const std::string& className,
                         const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>& page, bool scrollUp);

    bool m_ScrollUpRunning = false;
    engine::RoutineHandle m_ScrollUp;
};

} // namespace pv
