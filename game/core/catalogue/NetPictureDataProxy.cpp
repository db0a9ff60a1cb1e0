/*
 * Keeps the gallery's pictures and per-category name lists and fills them page by page from net
 * answers. A load goes from the load manager to the proxy, which checks the category's paging
 * flags, sends the request, merges a successful answer and then calls back; the manager then
 * announces the page by event. Picture objects are shared between the name map and the save data,
 * so updating one in place changes both. Lists read from the save stay apart from lists loaded in
 * this run, which win when they have entries. The save data must exist before a page is merged,
 * because merging adds new pictures to it.
 */
#include "game/core/catalogue/NetPictureDataProxy.h"

#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "engine/core/Text.h"
#include "game/core/catalogue/NetCategoryDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"

namespace pv {
namespace {

// Gives an empty text when the proxy or the category is missing, so a caller that only wants a
// name for a log line needs no null check.
std::string ClassNameOf(int classId) {
    auto* categories = DataManager::Instance().GetData<NetCategoryDataProxy>();
    auto category = categories ? categories->GetPicClassById(classId) : nullptr;
    return category ? category->name() : std::string();
}

} // namespace

// Replaces the whole list stored for the category. Id 7 is kept under the key "7", which
// OnDataFinished reads back into a number.
void GalleryPictureSaveData::SetPicList(int classId, const std::vector<std::string>& list) {
    classDic[engine::FormatNumber(classId)] = list;
}

// Shares ownership instead of copying, so a later Copy into the same object also changes what is
// saved. It does not look for duplicates: MergePage calls it only for a name that the map does not
// hold yet.
void GalleryPictureSaveData::SavePicture(std::shared_ptr<NormalPicture> picture) {
    if (picture) picList.push_back({std::move(picture)});
}

void NetPictureDataProxy::OnInit() {
    GameEventManager::RegistEvent(GameEventType::RefreshGlobalDataWhileChangeDay,
                                  EventHandler::Bind(m_Alive, [this](const std::any&) { OnChangeDay(); }));
}

BaseSaveData* NetPictureDataProxy::GetSaveData() {
    // The lists of this run enter the save data only here, when it is asked for. Empty lists are
    // skipped, so a category that was not loaded, or whose load brought nothing, keeps the list
    // from the last save.
    if (m_saveData)
        for (const auto& [classId, list] : m_netClassDic)
            if (!list.empty()) m_saveData->SetPicList(classId, list);
    return m_saveData.get();
}

void NetPictureDataProxy::OnDataFinished() {
    m_localClassDic.clear();
    for (const auto& [key, list] : m_saveData->classDic) {
        if (list.empty()) continue;
        // A key that does not read as a number becomes -1 and is skipped, which also means that a
        // list stored under -1 is not loaded.
        const int classId = engine::ParseInt(key).value_or(-1);
        if (classId == -1) continue;
        // If two keys read as the same id, the first in file order wins.
        if (m_localClassDic.contains(classId)) {
            engine::Log::Error("classId出现重复:{}", classId);
            continue;
        }
        m_localClassDic[classId] = list;
    }
    m_allPicDic.clear();
    for (const auto& entry : m_saveData->picList) {
        const std::string& name = entry.ptr->picName();
        if (name.empty()) continue;
        if (!engine::IsSafeName(name)) {
            engine::Log::Error("NetPictureDataProxy: the stored picture \"{}\" has an unusable name and is dropped",
                               name);
            continue;
        }
        // Shares the object with the save list, so updates made through the map are saved too.
        // When a name is stored twice, the first record stays in the map.
        m_allPicDic.try_emplace(name, entry.ptr);
    }
}

// A new day can bring new pictures, so categories whose pull-down was stopped may load again.
// Lists, isEnd and isLoading stay as they are, and a request under way is still tracked. A
// category without an entry needs no reset, since it counts as needing data anyway.
void NetPictureDataProxy::OnChangeDay() {
    for (auto& [classId, info] : m_netClassInfoDic) {
        info.isStopLoadAll = false;
        info.isNeedRequestData = true;
    }
}

// Looks up with find instead of operator[], here and in the next two queries: an added entry would
// make scroll-up treat the category as one that was already asked for.
bool NetPictureDataProxy::IsClassDataEnd(int classId) const {
    auto found = m_netClassInfoDic.find(classId);
    return found != m_netClassInfoDic.end() && found->second.isEnd;
}

bool NetPictureDataProxy::IsClassDataLoading(int classId) const {
    auto found = m_netClassInfoDic.find(classId);
    return found != m_netClassInfoDic.end() && found->second.isLoading;
}

// The one query of the three that answers true for an unknown category, as nothing was requested
// for it yet.
bool NetPictureDataProxy::IsNeedRequestData(int classId) const {
    auto found = m_netClassInfoDic.find(classId);
    return found == m_netClassInfoDic.end() || found->second.isNeedRequestData;
}

// The pointer leads into the proxy's own map. A merge clears or extends that same vector, so copy
// the names if they must outlast the next page.
const std::vector<std::string>* NetPictureDataProxy::GetNetPictureList(int classId) const {
    if (auto net = m_netClassDic.find(classId); net != m_netClassDic.end() && !net->second.empty()) return &net->second;
    if (auto local = m_localClassDic.find(classId); local != m_localClassDic.end() && !local->second.empty())
        return &local->second;
    return nullptr;
}

std::shared_ptr<NormalPicture> NetPictureDataProxy::GetNetPictureData(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto found = m_allPicDic.find(name);
    return found == m_allPicDic.end() ? nullptr : found->second;
}

// May call onFinish before it returns, when the category is stopped or already loading.
void NetPictureDataProxy::LoadPictureListByPullDown(int classId, PageFinish onFinish) {
    // Creates the entry on first use, which is what later gets a scroll-up past its first check.
    PicClassInfo& info = m_netClassInfoDic[classId];
    // Set when a reload from today already reached the end: the whole category is then listed, and
    // asking again waits for the day change.
    if (info.isStopLoadAll) {
        onFinish(NetLoadResponseType::DataIsEnd, classId, nullptr);
        return;
    }
    if (info.isLoading) {
        onFinish(NetLoadResponseType::Loading, classId, nullptr);
        return;
    }
    info.isEnd = false;
    // Set before the request goes out, so that an answer that came at once would not have its
    // reset overwritten.
    info.isLoading = true;
    Request(classId, TimeManager::Instance().GetDate(), LoadType::RefreshAll, std::move(onFinish));
}

void NetPictureDataProxy::LoadPictureListByScrollUp(int classId, PageFinish onFinish) {
    auto found = m_netClassInfoDic.find(classId);
    if (found == m_netClassInfoDic.end()) {
        onFinish(NetLoadResponseType::DataIsUnload, classId, nullptr);
        return;
    }
    PicClassInfo& info = found->second;
    if (info.isLoading) {
        onFinish(NetLoadResponseType::Loading, classId, nullptr);
        return;
    }
    if (info.isEnd) {
        onFinish(NetLoadResponseType::DataIsEnd, classId, nullptr);
        return;
    }
    // The entry can exist without any names, for example after a first pull-down that failed.
    // There is then no last picture to page from.
    auto list = m_netClassDic.find(classId);
    if (list == m_netClassDic.end() || list->second.empty()) {
        onFinish(NetLoadResponseType::DataIsUnload, classId, nullptr);
        return;
    }
    auto last = GetNetPictureData(list->second.back());
    if (!last) {
        engine::Log::Error("LoadPictureListByScrollUp => 图片数据意外的为null");
        onFinish(NetLoadResponseType::Failed, classId, nullptr);
        return;
    }
    // Pages hold whole days: the next one starts the day before the last listed picture.
    auto start = last->unlockDate().Date().AddDays(-1);
    info.isLoading = true;
    // A last picture unlocked on March 10 at 08:00 asks for a page starting on March 9. If no
    // earlier date can be formed, the picture's own unlock date is used.
    Request(classId, start.value_or(last->unlockDate()), LoadType::Add, std::move(onFinish));
}

void NetPictureDataProxy::Request(int classId, const engine::DateTime& start, LoadType loadType, PageFinish onFinish) {
    NetHelper::RequestGallery(
        start, classId, loadType,
        decltype(onFinish)::Bind(m_Alive,
                                 [this, onFinish = std::move(onFinish)](
                                     NetLoadResponseType type, int id,
                                     const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>& page) {
                                     // Cleared for any result, so a failed load can be retried,
                                     // and before onFinish, so that the callback may start the
                                     // next load itself.
                                     m_netClassInfoDic[id].isLoading = false;
                                     // Merging comes before onFinish, so the callback already
                                     // finds the new names in the list.
                                     if (type == NetLoadResponseType::Success && page) MergePage(page, true);
                                     onFinish(type, id, page);
                                 }));
}

void NetPictureDataProxy::MergePage(const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>& page,
                                    bool announce) {
    if (!page) {
        engine::Log::Error("args is null, 不科学");
        return;
    }
    const int classId = page->picClassId;
    // References into a std::map stay valid when other keys are added, so info and list can be
    // held through the whole merge.
    PicClassInfo& info = m_netClassInfoDic[classId];
    info.isEnd = page->isEnd;
    std::vector<std::string>& list = m_netClassDic[classId];
    // A reload replaces the list, while a page of type Add extends it. Only a reload that is also
    // the end sets isStopLoadAll; an Add page that reaches the end stops further scroll-ups but
    // leaves the pull-down open.
    if (page->loadType == LoadType::RefreshAll) {
        list.clear();
        if (page->isEnd) info.isStopLoadAll = true;
        info.isNeedRequestData = false;
    }
    for (const auto& record : page->picList) {
        if (!record || record->picName.empty()) {
            engine::Log::Error(
                "NetPictureDataProxy => __OnFinishLoadNetPictureDataList, picName is null, className = {}",
                ClassNameOf(classId));
            continue;
        }
        // A known picture is updated in place, so pointers handed out earlier see the new fields.
        // A new one goes into both the map and the save list.
        auto picture = GetNetPictureData(record->picName);
        if (!picture) {
            picture = std::make_shared<NormalPicture>();
            m_allPicDic.emplace(record->picName, picture);
            m_saveData->SavePicture(picture);
        }
        picture->Copy(*record);
        // Page order becomes list order, and the last name added is the one from which the next
        // scroll-up computes its start date.
        list.push_back(record->picName);
    }
    if (!announce) return;
    // The events take records of the base type, so the pointers are converted; the records
    // themselves are shared, not copied.
    std::vector<std::shared_ptr<NetData_BasePicture>> records(page->picList.begin(), page->picList.end());
    GameEventManager::DispatchEvent(GameEventType::MD5NetConfig_Pic_, GameEventArgs::MD5NetConfig_Pic{records});
    GameEventManager::DispatchEvent(GameEventType::AssetUrlConfig_Pic_, GameEventArgs::AssetUrlConfig_Pic{records});
}

// Static and free of members, so that ScrollUp can call it even after the manager is gone. Results
// other than Success raise no event.
void NetPictureLoadManager::Announce(NetLoadResponseType type, int classId, const std::string& className,
                                     const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>& page,
                                     bool scrollUp) {
    if (type != NetLoadResponseType::Success) return;
    if (page && page->isEnd) engine::Log::Info("分类{}已加载到底部", className);
    if (page) {
        GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadNetPictureDataList_, *page);
    } else if (scrollUp) {
        engine::Log::Error("__LoadPictureListByScrollUp, _args is null");
        // Listeners still get an event for a successful scroll-up without a page: an empty one
        // carrying the category id and LoadType::Add. A pull-down without a page raises none.
        GameEventArgs::FinishLoadNetPictureDataListArgs empty;
        empty.loadType = LoadType::Add;
        empty.picClassId = classId;
        GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadNetPictureDataList_, empty);
    }
}

void NetPictureLoadManager::LoadPictureListByPullDown(int classId, const std::string& className, Finish onFinish) {
    // One flag covers all categories, so a scroll-up in one category also turns away a pull-down
    // in another.
    if (m_ScrollUpRunning) {
        onFinish(NetLoadResponseType::Loading, classId);
        return;
    }
    auto* proxy = DataManager::Instance().GetData<NetPictureDataProxy>();
    if (!proxy) {
        onFinish(NetLoadResponseType::DataIsUnload, classId);
        return;
    }
    proxy->LoadPictureListByPullDown(classId,
                                     [className, onFinish = std::move(onFinish)](
                                         NetLoadResponseType type, int id,
                                         const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>& page) {
                                         // The caller hears first, the event listeners after it.
                                         onFinish(type, id);
                                         Announce(type, id, className, page, false);
                                     });
}

void NetPictureLoadManager::LoadPictureListByScrollUp(int classId, const std::string& className, Finish onFinish) {
    if (m_ScrollUpRunning) {
        onFinish(NetLoadResponseType::Loading, classId);
        return;
    }
    // Must be set before the routine starts: a routine that gets its answer without waiting may
    // already clear the flag inside StartRoutine, and setting it afterwards would block every
    // later load.
    m_ScrollUpRunning = true;
    m_ScrollUp =
        StartRoutine(ScrollUp(engine::Handle<NetPictureLoadManager>(this), classId, className, std::move(onFinish)));
}

// className is taken by value because the routine can outlive the call that started it, and a
// reference would then dangle. The handle lets it notice that the manager is gone.
engine::Routine NetPictureLoadManager::ScrollUp(engine::Handle<NetPictureLoadManager> self, int classId,
                                                std::string className, Finish onFinish) {
    struct Answer {
        bool done = false;
        NetLoadResponseType type = NetLoadResponseType::None;
        std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs> page;
    };
    // Owned by both the routine and the callback, so a late answer still has somewhere to write if
    // the routine ended first.
    auto answer = std::make_shared<Answer>();
    if (auto* proxy = DataManager::Instance().GetData<NetPictureDataProxy>()) {
        proxy->LoadPictureListByScrollUp(
            classId, [answer](NetLoadResponseType type, int,
                              const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>& page) {
                *answer = {true, type, page};
            });
    } else {
        *answer = {true, NetLoadResponseType::DataIsUnload, nullptr};
    }
    // Refusals such as DataIsEnd or Loading are answered during the call above, so there is
    // nothing to wait for then.
    if (!answer->done) co_await engine::Until([answer] { return answer->done; });
    // Cleared before onFinish, so the callback can start the next scroll-up at once.
    if (self) self->m_ScrollUpRunning = false;
    onFinish(answer->type, classId);
    Announce(answer->type, classId, className, answer->page, true);
}

} // namespace pv
