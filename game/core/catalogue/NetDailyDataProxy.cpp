/*
 * Loads the daily pictures in pages that run backwards in time and keeps them by name and by
 * unlock date. A pull-down starts again from today, and a scroll-up continues from the day before
 * the oldest one loaded. Request sends either, and MergePage puts the answer into the lookups, the
 * saved pictures and this run's name list, then passes the records on to other parts through
 * events. Until a page has arrived in this run, readers get a copy of the stored list instead. One
 * loading flag covers both directions, so only one request runs at a time.
 */
#include "game/core/catalogue/NetDailyDataProxy.h"

#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/GameUtil.h"

namespace pv {

void NetDailyDataProxy::OnInit() {
    // The flag stays set until a refresh brings a page that isn't empty.
    GameEventManager::RegistEvent(GameEventType::RefreshGlobalDataWhileChangeDay,
                                  EventHandler::Bind(m_Alive, [this](const std::any&) { m_isNeedRequestData = true; }));
}

BaseSaveData* NetDailyDataProxy::GetSaveData() {
    // This run's list is copied in only at this point and only if it has entries, so a run without
    // a network keeps the list stored earlier.
    if (m_saveData && !m_netDataInfo.picList.empty()) m_saveData->dataInfo = m_netDataInfo;
    return m_saveData.get();
}

void NetDailyDataProxy::OnDataFinished() {
    // A separate copy, since GetSaveData later overwrites dataInfo with this run's list.
    m_localDataInfo = std::make_unique<DailyDataInfo>(m_saveData->dataInfo);
    m_picDic.clear();
    m_picDtDic.clear();
    for (const auto& entry : m_saveData->picList) {
        const std::string& name = entry.ptr->picName();
        if (name.empty()) continue;
        if (!engine::IsSafeName(name)) {
            engine::Log::Error("NetDailyDataProxy: the stored picture \"{}\" has an unusable name and is dropped",
                               name);
            continue;
        }
        m_picDic.try_emplace(name, entry.ptr);
        // If two stored pictures share a date, the first is kept; MergePage instead lets the
        // latest one take the date.
        m_picDtDic.try_emplace(entry.ptr->unlockDate(), entry.ptr);
    }
}

std::shared_ptr<DailyPicture> NetDailyDataProxy::GetPicture(const std::string& name) const {
    auto found = m_picDic.find(name);
    return found == m_picDic.end() ? nullptr : found->second;
}

std::shared_ptr<DailyPicture> NetDailyDataProxy::GetDailyPictureByDayTime(const engine::DateTime& date) const {
    auto found = m_picDtDic.find(date);
    return found == m_picDtDic.end() ? nullptr : found->second;
}

std::string NetDailyDataProxy::GetPicNameByDt(const engine::DateTime& date) const {
    auto picture = GetDailyPictureByDayTime(date);
    return picture ? picture->picName() : std::string();
}

const DailyDataInfo* NetDailyDataProxy::CurrentInfo(bool* isNet) const {
    // The two lists are never mixed: a single name from the network is enough to hide the stored
    // list.
    if (!m_netDataInfo.picList.empty()) {
        if (isNet) *isNet = true;
        return &m_netDataInfo;
    }
    if (isNet) *isNet = false;
    if (m_localDataInfo && !m_localDataInfo->picList.empty()) return m_localDataInfo.get();
    return nullptr;
}

const std::vector<std::string>* NetDailyDataProxy::GetPictureList() const {
    const DailyDataInfo* info = CurrentInfo(nullptr);
    return info ? &info->picList : nullptr;
}

// The end is the older side: the first day of the month before start. 15 March 2024 gives 1
// February 2024, and 10 January 2024 gives 1 December 2023.
engine::DateTime NetDailyDataProxy::GetEndDate(const engine::DateTime& start) {
    const int month = start.Month() == 1 ? 12 : start.Month() - 1;
    const int year = start.Month() == 1 ? start.Year() - 1 : start.Year();
    return engine::DateTime::FromParts(year, month, 1).value_or(start.Date());
}

DateTimeRangeResult NetDailyDataProxy::GetDateRange() const {
    DateTimeRangeResult range;
    bool isNet = false;
    const DailyDataInfo* info = CurrentInfo(&isNet);
    if (!info) return range;
    range.haveNetData = isNet;
    range.haveLocalData = !isNet;
    // beginDt is the newest day and endDt the oldest, so begin is normally the later date.
    range.beginDt = info->StartDate();
    range.endDt = info->EndDate();
    return range;
}

bool NetDailyDataProxy::CheckDailyDataVisible(const engine::DateTime& date) const {
    const DailyDataInfo* info = CurrentInfo(nullptr);
    if (!info) return false;
    const engine::DateTime day = date.Date();
    // Both ends count. With a start of 15 March and an end of 1 February, 1 February is visible
    // and 16 March is not.
    return info->StartDate() >= day && day >= info->EndDate().Date();
}

void NetDailyDataProxy::LoadPictureListByPullDown(Finish onFinish) {
    if (m_isLoading) {
        onFinish(NetLoadResponseType::Loading);
        return;
    }
    // A refresh begins at the newest day again, so an end reached earlier no longer holds.
    m_isEnd = false;
    m_isLoading = true;
    Request(TimeManager::Instance().GetDate(), LoadType::RefreshAll, std::move(onFinish));
}

void NetDailyDataProxy::LoadPictureListByScrollUp(Finish onFinish) {
    // The next page is worked out from this run's list; the stored list can't serve as a starting
    // point, so a pull-down must come first.
    if (m_netDataInfo.picList.empty()) {
        onFinish(NetLoadResponseType::DataIsUnload);
        return;
    }
    if (m_isLoading) {
        onFinish(NetLoadResponseType::Loading);
        return;
    }
    if (m_isEnd) {
        onFinish(NetLoadResponseType::DataIsEnd);
        return;
    }
    m_isLoading = true;
    const engine::DateTime end = m_netDataInfo.EndDate().Date();
    // An end of 1 February asks for 31 January back to 1 January, so no day is requested twice. If
    // there is no day before, the end day itself is used.
    Request(end.AddDays(-1).value_or(end), LoadType::Add, std::move(onFinish));
}

void NetDailyDataProxy::Request(const engine::DateTime& start, LoadType loadType, Finish onFinish) {
    NetHelper::RequestDailyPictureList(
        start, GetEndDate(start), loadType,
        engine::Delegate<void(NetLoadResponseType,
                              const std::shared_ptr<GameEventArgs::FinishLoadDailyPictureListArgs>&)>::
            Bind(m_Alive, [this, loadType, onFinish = std::move(onFinish)](
                              NetLoadResponseType type,
                              const std::shared_ptr<GameEventArgs::FinishLoadDailyPictureListArgs>& page) {
                // Cleared before the callback, which may then start the next page at once.
                m_isLoading = false;
                // Merging comes before the callback and the event, so both find the new list in
                // place.
                if (page) MergePage(*page);
                // Must follow the merge, as it looks for today's picture among those just added.
                // It also runs when the refresh brought no page.
                if (loadType == LoadType::RefreshAll) CheckToSetRedPointStatus();
                onFinish(type);
                if (page)
                    GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadDailyPictureList_, *page);
                else
                    GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadDailyPictureList_);
            }));
}

void NetDailyDataProxy::MergePage(const GameEventArgs::FinishLoadDailyPictureListArgs& page) {
    m_isEnd = page.isEnd;
    // An empty page may still end the list, but it leaves the names and the pending refresh flag
    // as they are.
    if (page.picList.empty()) return;
    if (page.loadType == LoadType::RefreshAll) {
        m_isNeedRequestData = false;
        // Only the names are dropped. The pictures stay in the lookups and in the saved list, so
        // GetPicture still finds older ones.
        m_netDataInfo.picList.clear();
    }
    for (const auto& record : page.picList) {
        if (!record || record->picName.empty()) {
            engine::Log::Error("NetDailyDataProxy => __OnFinishLoadDailyPictureList, picName is null");
            continue;
        }
        auto picture = GetPicture(record->picName);
        if (picture) {
            // Copying into the existing object updates the saved record and everyone who holds the
            // pointer.
            picture->Copy(*record);
        } else {
            picture = std::make_shared<DailyPicture>(*record);
            m_picDic.emplace(record->picName, picture);
            m_saveData->picList.push_back({picture});
        }
        m_picDtDic[picture->unlockDate()] = picture;
        m_netDataInfo.picList.push_back(record->picName);
    }
    // The range comes from the first and last names, not from comparing dates, so it relies on
    // pages listing the newest picture first.
    if (!m_netDataInfo.picList.empty()) {
        if (auto first = GetPicture(m_netDataInfo.picList.front()))
            m_netDataInfo.startDate = StoredDateText(first->unlockDate());
        if (auto last = GetPicture(m_netDataInfo.picList.back()))
            m_netDataInfo.endDate = StoredDateText(last->unlockDate());
    }
    // The events carry pointers to the base type, so the page is converted once for both. It is
    // the whole page, including records skipped above; NetAssetDataProxy does its own check for
    // null and nameless ones.
    std::vector<std::shared_ptr<NetData_BasePicture>> records(page.picList.begin(), page.picList.end());
    GameEventManager::DispatchEvent(GameEventType::MD5NetConfig_Pic_, GameEventArgs::MD5NetConfig_Pic{records});
    GameEventManager::DispatchEvent(GameEventType::AssetUrlConfig_Pic_, GameEventArgs::AssetUrlConfig_Pic{records});
}

void NetDailyDataProxy::CheckToSetRedPointStatus() {
    const engine::DateTime today = TimeManager::Instance().GetDate();
    // Once the red point has been set for today, later refreshes leave it alone.
    if (GameUtil::IsSameDay(GlobalData::LastShowDailyRedPointDate(), today)) return;
    if (GetDailyPictureByDayTime(today)) {
        // The date is stored only when today's picture exists, so a day without one is checked
        // again at the next refresh.
        GlobalData::SetLastShowDailyRedPointDate(today);
        GlobalData::SetCanShowDailyRedPoint(true);
    } else {
        GlobalData::SetCanShowDailyRedPoint(false);
    }
}

} // namespace pv
