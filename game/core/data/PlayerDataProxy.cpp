/*
 * Holds the player's pictures, per-picture flags and hints, and saves them together with the
 * catalogue files they depend on. PlayerSaveData keeps lists, which are what the file stores, and
 * maps by name that point to the same objects; Preprocess must rebuild the maps after loading,
 * before any lookup. Each paint save arrives as an event that updates or creates the picture's
 * entry, raises its flags and writes everything out. Hint changes pass through AddPropCount, which
 * raises events that ShowProxy partly follows to keep the number on screen in step.
 */
#include "game/core/data/PlayerDataProxy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/core/SafeName.h"
#include "engine/core/Text.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"
#include "game/core/catalogue/NetAssetDataProxy.h"
#include "game/core/catalogue/NetDailyDataProxy.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/GameUtil.h"
#include "game/core/util/IGameServices.h"
#include "game/paint/canvas/IPaintRuntimeData.h"

namespace pv {
namespace {

// The catalogue record of a picture: the gallery first, then the daily feed, then the built-in list.
std::shared_ptr<IPicData> FindCataloguePicture(const std::string& name) {
    DataManager& data = DataManager::Instance();
    if (auto* gallery = data.GetData<NetPictureDataProxy>())
        if (auto picture = gallery->GetNetPictureData(name)) return picture;
    if (auto* daily = data.GetData<NetDailyDataProxy>())
        if (auto picture = daily->GetPicture(name)) return picture;
    if (auto* config = data.GetData<ConfigDataProxy>())
        if (auto picture = config->GetBuiltinPicture(name)) return picture;
    // For a picture without an entry this means that OnSavePaintedData creates none.
    return nullptr;
}

std::int64_t TimestampOf(const std::string& text) {
    return engine::ParseInt64(text).value_or(0);
}

} // namespace

// The two maps are not described here, so they are never stored; Preprocess derives them from the
// lists.
void PlayerSaveData::Describe(engine::Fields& fields) {
    BaseSaveData::Describe(fields);
    fields("myPictures", myPictures);
    fields("pictureRecords", pictureRecords);
    fields("propData", propData);
    fields("SelectBlockItemCount", SelectBlockItemCount);
}

// The maps share their objects with the lists, so a change made through a lookup is also what gets
// saved. Clearing first makes a repeated call harmless to the index: no entry of an earlier list
// survives.
void PlayerSaveData::Preprocess() {
    _MyPicDic.clear();
    _PicRecordDic.clear();
    for (const auto& entry : myPictures)
        if (!entry.ptr->picNameID.empty()) _MyPicDic.try_emplace(entry.ptr->picNameID, entry.ptr);
    for (const auto& entry : pictureRecords)
        if (!entry.ptr->picNameID.empty()) _PicRecordDic.try_emplace(entry.ptr->picNameID, entry.ptr);
}

void PlayerSaveData::SortPictures() {
    // Compared as numbers because the timestamps are text: as text "999" would come before "1000"
    // in descending order. Entries with equal timestamps may end up in either order. The maps need
    // no rebuild, since they hold pointers to the objects and not positions.
    std::ranges::sort(myPictures, [](const SharedRecord<MyPictureInfo>& a, const SharedRecord<MyPictureInfo>& b) {
        return TimestampOf(a.ptr->timestamp) > TimestampOf(b.ptr->timestamp);
    });
}

void PlayerSaveData::AddPic(std::shared_ptr<MyPictureInfo> info) {
    if (!info || info->picNameID.empty() || _MyPicDic.contains(info->picNameID)) return;
    // The map takes its copy of the pointer before the list moves it away; the other way round the
    // map would index a null pointer.
    _MyPicDic.emplace(info->picNameID, info);
    myPictures.push_back({std::move(info)});
}

void PlayerSaveData::RemovePic(const std::string& name) {
    // Takes out every entry of that name, including a duplicate that Preprocess left out of the
    // map and that would otherwise return at the next load.
    std::erase_if(myPictures, [&](const SharedRecord<MyPictureInfo>& entry) { return entry.ptr->picNameID == name; });
    _MyPicDic.erase(name);
}

std::shared_ptr<MyPictureInfo> PlayerSaveData::GetPic(const std::string& name) const {
    auto found = _MyPicDic.find(name);
    return found == _MyPicDic.end() ? nullptr : found->second;
}

// With createIfNotExist false this is a pure query that gives null for an unknown name. Otherwise
// the new record goes into both the map and the list; in the map alone it would be found now but
// not saved.
std::shared_ptr<PictureRecord> PlayerSaveData::GetPicRecord(const std::string& name, bool createIfNotExist) {
    if (name.empty()) return nullptr;
    if (auto found = _PicRecordDic.find(name); found != _PicRecordDic.end()) return found->second;
    if (!createIfNotExist) return nullptr;
    auto record = std::make_shared<PictureRecord>();
    record->picNameID = name;
    _PicRecordDic.emplace(name, record);
    pictureRecords.push_back({record});
    return record;
}

void PlayerDataProxy::OnInit() {
    GameEventManager::RegistEvent(
        GameEventType::Paint_SavePaintedData_,
        EventHandler::Bind(m_Alive, [this](const std::any& args) { OnSavePaintedData(args); }));
    // Once every proxy has read its file, what the catalogue proxies hold is what their files hold.
    GameEventManager::RegistEvent(GameEventType::LoadData_Finished,
                                  EventHandler::Bind(m_Alive, [this](const std::any&) { NoteCatalogueOnDisk(); }));
}

void PlayerDataProxy::Load() {
    BaseDataProxy::Load();
    // A missing file and an empty one both leave tempBytes empty; the test for existence tells
    // them apart. It has to follow the base Load, which comes before tempBytes can be judged, and
    // precede OnRemake, which reads the flag.
    m_FoundEmptyFile = tempBytes.empty() && FileUtil::Exists(GetFileSavePath());
}

void PlayerDataProxy::OnRemake() {
    // An unreadable file was moved aside already; an emptied one is kept beside the new one as well, since the
    // player's progress is the one thing that cannot be fetched again.
    if (m_FoundEmptyFile) {
        MoveAside();
        m_FoundEmptyFile = false;
    }
    m_SaveData = std::make_unique<PlayerSaveData>();
    // Given to fresh data alone. PropSaveData itself starts at 0, so a player whose stored count
    // is 0 keeps 0.
    m_SaveData->propData.hint = PlayerSaveData::kNewPlayerHints;
    engine::Log::Info("没有存档，新数据");
}

// Needs m_SaveData already filled by OnParse or OnRemake. Unusable names are dropped before
// Preprocess runs, since the maps would otherwise still find entries that the lists no longer
// hold.
void PlayerDataProxy::OnDataFinished() {
    // Names become file names of the picture's steps and images: an entry with an unusable one is dropped.
    auto unusable = [](const std::string& name) {
        // An empty name is not reported here; Preprocess leaves such an entry out of the maps, so
        // no lookup finds it.
        if (name.empty() || engine::IsSafeName(name)) return false;
        engine::Log::Error("PlayerDataProxy: the stored picture \"{}\" has an unusable name and is dropped", name);
        return true;
    };
    std::erase_if(m_SaveData->myPictures, [&](const auto& entry) { return unusable(entry.ptr->picNameID); });
    std::erase_if(m_SaveData->pictureRecords, [&](const auto& entry) { return unusable(entry.ptr->picNameID); });
    m_SaveData->Preprocess();
    m_SaveData->SortPictures();
}

namespace {

/// The catalogue files that the player's entries refer to, in the order they are written.
std::vector<BaseDataProxy*> CatalogueProxies() {
    DataManager& data = DataManager::Instance();
    std::vector<BaseDataProxy*> list;
    for (BaseDataProxy* proxy :
         std::initializer_list<BaseDataProxy*>{data.GetData<NetPictureDataProxy>(), data.GetData<NetDailyDataProxy>(),
                                               data.GetData<NetAssetDataProxy>(), data.GetData<MD5ConfigDataProxy>()})
        if (proxy && proxy->GetSaveData()) list.push_back(proxy);
    return list;
}

std::string TextOf(BaseDataProxy& proxy) {
    return engine::ToJsonText(engine::RecordRef(*proxy.GetSaveData()));
}

} // namespace

// Takes the text from memory, not from the file, so it is right only while the two agree. A proxy
// without a file gets no entry, and the next SaveWithCatalogue therefore writes it.
void PlayerDataProxy::NoteCatalogueOnDisk() {
    m_CatalogueOnDisk.clear();
    for (BaseDataProxy* proxy : CatalogueProxies())
        if (FileUtil::Exists(proxy->GetFileSavePath())) m_CatalogueOnDisk[proxy->ClassName()] = TextOf(*proxy);
}

// A catalogue file that fails does not stop the rest: the remaining files and the player's own are
// still written, and the result is false.
bool PlayerDataProxy::SaveWithCatalogue() {
    if (!m_SaveData) return false;
    // An entry whose catalogue record is not on disk would not be listed at the next start: those files go first,
    // each only when its record changed since it was last written from here.
    bool written = true;
    for (BaseDataProxy* proxy : CatalogueProxies()) {
        std::string text = TextOf(*proxy);
        auto known = m_CatalogueOnDisk.find(proxy->ClassName());
        // The whole record is compared as JSON text, so any changed field leads to a write and an
        // unchanged catalogue costs no file access.
        if (known != m_CatalogueOnDisk.end() && known->second == text) continue;
        if (proxy->WriteToFile()) {
            m_CatalogueOnDisk[proxy->ClassName()] = std::move(text);
        } else {
            engine::Log::Error("PlayerDataProxy: the catalogue file of {} could not be written", proxy->ClassName());
            // Forgets the old text, since after a failed write the file's content is uncertain. If
            // text A was known and writing B failed, a record that went back to A would otherwise
            // be skipped.
            m_CatalogueOnDisk.erase(proxy->ClassName());
            written = false;
        }
    }
    if (!WriteToFile()) {
        engine::Log::Error("PlayerDataProxy: the player's file could not be written");
        return false;
    }
    return written;
}

// The list is a copy, so the caller may delete pictures while walking it, but the entries are the
// stored objects: changing one changes what the next save writes.
std::vector<std::shared_ptr<MyPictureInfo>> PlayerDataProxy::GetAllMyPic() const {
    std::vector<std::shared_ptr<MyPictureInfo>> list;
    if (m_SaveData)
        for (const auto& entry : m_SaveData->myPictures)
            list.push_back(entry.ptr);
    return list;
}

std::vector<std::shared_ptr<MyPictureInfo>> PlayerDataProxy::GetAllFinishPic() const {
    std::vector<std::shared_ptr<MyPictureInfo>> list;
    if (m_SaveData)
        for (const auto& entry : m_SaveData->myPictures)
            if (entry.ptr->isFinished) list.push_back(entry.ptr);
    return list;
}

std::shared_ptr<MyPictureInfo> PlayerDataProxy::GetMyPic(const std::string& name) const {
    if (name.empty() || !m_SaveData) return nullptr;
    return m_SaveData->GetPic(name);
}

// The state at the latest save, which can go back to false when a finished picture is saved
// unfinished. IsPicHaveFinished reads the lasting flag instead.
bool PlayerDataProxy::IsPictureHasFinished(const std::string& name) const {
    auto info = GetMyPic(name);
    return info && info->isFinished;
}

// Removes the entry but leaves the picture's flags: after deleting a finished picture
// IsPictureHasFinished is false while IsPicHaveFinished stays true, and an unlock need not be
// earned again.
void PlayerDataProxy::DeletePicSaveData(const std::string& name) {
    if (name.empty() || !m_SaveData || !m_SaveData->GetPic(name)) return;
    m_SaveData->RemovePic(name);
    SaveWithCatalogue();
}

// Can add a record although it is const, because the constness covers the pointer and not the data
// behind it. Queries pass create = false so that asking about a picture does not grow the file.
std::shared_ptr<PictureRecord> PlayerDataProxy::Record(const std::string& name, bool create) const {
    if (name.empty() || !m_SaveData) return nullptr;
    return m_SaveData->GetPicRecord(name, create);
}

bool PlayerDataProxy::IsPicHaveFinished(const std::string& name) const {
    auto record = Record(name, false);
    return record && record->haveFinished;
}

bool PlayerDataProxy::IsPicHavePaintedRecord(const std::string& name) const {
    auto record = Record(name, false);
    return record && record->havePainted;
}

// True only for the call that sets the flag; a repeat raises no event and writes nothing. The
// record is created if needed, so the picture need not have been painted.
bool PlayerDataProxy::RemovePicWatermark(const std::string& name) {
    auto record = Record(name, true);
    if (!record || record->isRemoveWaterMark) return false;
    record->isRemoveWaterMark = true;
    GameEventManager::DispatchEvent(GameEventType::Data_PicWatermarkRemoved_,
                                    GameEventArgs::PicWatermarkRemovedArgs{name});
    SaveWithCatalogue();
    return true;
}

bool PlayerDataProxy::IsPictureHasRemoveWatermark(const std::string& name) const {
    auto record = Record(name, false);
    return record && record->isRemoveWaterMark;
}

bool PlayerDataProxy::AddWatchUnlockVideoPic(const std::string& name) {
    auto record = Record(name, true);
    if (!record || record->isUnlocked) return false;
    record->isUnlocked = true;
    SaveWithCatalogue();
    return true;
}

bool PlayerDataProxy::IsPicHasWatchedUnlockVideo(const std::string& name) const {
    auto record = Record(name, false);
    return record && record->isUnlocked;
}

// Changes memory only, as does RecordFinishedPic, unlike the unlock and watermark methods.
// OnSavePaintedData calls both and saves once afterwards; any other caller has to see to the
// saving itself.
bool PlayerDataProxy::AddPicPaintedRecord(const std::string& name) {
    auto record = Record(name, true);
    if (!record || record->havePainted) return false;
    record->havePainted = true;
    return true;
}

bool PlayerDataProxy::RecordFinishedPic(const std::string& name) {
    auto record = Record(name, true);
    if (!record || record->haveFinished) return false;
    record->haveFinished = true;
    return true;
}

void PlayerDataProxy::SetSelectBlockItemCount(int count) {
    if (m_SaveData) m_SaveData->SelectBlockItemCount = count;
}

void PlayerDataProxy::AddSelectBlockItemCount() {
    if (m_SaveData) ++m_SaveData->SelectBlockItemCount;
}

int PlayerDataProxy::GetPropCount(PropType type) const {
    return type == PropType::Hint && m_SaveData ? m_SaveData->propData.hint : 0;
}

bool PlayerDataProxy::AddSingleCount(PropType type, int count, PropChangedReason reason, bool autoOpenShowRewardWindow,
                                     bool saveImmediately) {
    return AddPropCount({AddPropInfo{type, count}}, reason, autoOpenShowRewardWindow, saveImmediately);
}

void PlayerDataProxy::AddMultiPropCount(const std::vector<AddPropInfo>& list, PropChangedReason reason,
                                        bool autoOpenShowRewardWindow, bool saveImmediately) {
    AddPropCount(list, reason, autoOpenShowRewardWindow, saveImmediately);
}

// Works on the net change of the whole list. Items of +2 and -2 leave the count as it was, so
// nothing is synchronised or saved, yet Data_PropCountChanged_ is still raised, with an empty
// change list, and the result is true.
bool PlayerDataProxy::AddPropCount(const std::vector<AddPropInfo>& list, PropChangedReason reason,
                                   bool autoOpenShowRewardWindow, bool) {
    if (list.empty() || !m_SaveData) return false;
    const int oldCount = m_SaveData->propData.hint;
    for (const AddPropInfo& item : list)
        if (item.type == PropType::Hint) m_SaveData->propData.hint += item.count;
    const int newCount = m_SaveData->propData.hint;
    // Reported for these two reasons alone, with the amount as a positive number: using one of 3
    // hints sends 1 and the new count 2.
    if (oldCount != newCount && (reason == PropChangedReason::Use || reason == PropChangedReason::WatchVideo))
        if (IGameServices* services = IGameServices::instance)
            services->SendHintCountChanged(reason == PropChangedReason::Use, std::abs(newCount - oldCount), newCount);
    if (newCount > oldCount) {
        // With a reward window no sync event is raised, so ShowProxy stays at the old number and
        // can count up while the reward is shown. Without one it is brought level at once.
        if (autoOpenShowRewardWindow) {
            GameEventArgs::RequestOpenRewardWindowArgs args;
            args.a_reason = reason;
            args.usePopManager = true;
            args.PropInfos = list;
            GameEventManager::DispatchEvent(GameEventType::Data_RequestOpenRewardWindow_, args);
        } else {
            GameEventManager::DispatchEvent(GameEventType::Data_SyncShowProxy_,
                                            GameEventArgs::SyncShowProxyArgs{false});
        }
    } else if (newCount < oldCount) {
        GameEventManager::DispatchEvent(GameEventType::Data_SyncShowProxy_, GameEventArgs::SyncShowProxyArgs{true});
    }
    GameEventArgs::PropCountChangedArgs changed(reason);
    if (oldCount != newCount) changed.changeList.emplace_back(PropType::Hint, oldCount, newCount);
    GameEventManager::DispatchEvent(GameEventType::Data_PropCountChanged_, changed);
    if (oldCount != newCount) SaveWithCatalogue();
    return true;
}

void PlayerDataProxy::OnSavePaintedData(const std::any& args) {
    // The pointer form of any_cast gives null for another type instead of throwing.
    const auto* saved = std::any_cast<GameEventArgs::Paint_SavePaintedData>(&args);
    if (!saved || !m_SaveData || saved->picNameID.empty()) return;
    const std::string& name = saved->picNameID;
    // Shared by the update and the creation below, so both set the same fields. Progress is set to
    // exactly 1 for a finished picture rather than computed, and is 0 when an unfinished one comes
    // without runtime data.
    auto fill = [&](MyPictureInfo& info) {
        info.isFinished = saved->isFinishPaint;
        info.paintProgress =
            saved->isFinishPaint ? 1.0f : (saved->runtimeData ? saved->runtimeData->CalculateTotalPaintProgress() : 0);
        info.timestamp = engine::FormatNumber(static_cast<long long>(GameUtil::GetCurrentTimestamp()));
        info.totalPaintTime = saved->totalPaintTime;
        info.totalUsedHintCount = saved->totalUseHintCount;
    };
    if (auto info = m_SaveData->GetPic(name)) {
        fill(*info);
        // The new timestamp makes this entry the newest, so the order has to be restored.
        m_SaveData->SortPictures();
    } else if (FindCataloguePicture(name)) {
        auto created = std::make_shared<MyPictureInfo>();
        created->picNameID = name;
        fill(*created);
        m_SaveData->AddPic(created);
        m_SaveData->SortPictures();
    }
    // Outside the branches above: the flags are raised even for a picture that no catalogue knows
    // and that got no entry.
    AddPicPaintedRecord(name);
    if (saved->isFinishPaint) RecordFinishedPic(name);
    SaveWithCatalogue();
}

void ShowProxy::OnInit() {
    // Captures nothing and looks the instance up when the event comes, so an event without an
    // instance does nothing. The event's arguments are ignored.
    auto sync = [](const std::any&) {
        if (auto* self = InstanceNotAutoCreate()) self->SyncHintsData();
    };
    GameEventManager::RegistEvent(GameEventType::LoadData_Finished, EventHandler(sync));
    GameEventManager::RegistEvent(GameEventType::Data_SyncShowProxy_, EventHandler(sync));
}

namespace {

int RealHints() {
    auto* player = DataManager::Instance().GetData<PlayerDataProxy>();
    return player ? player->GetPropCount(PropType::Hint) : 0;
}

} // namespace

// Raises the event even when the number is unchanged, unlike SetHintsData, which stays silent for
// an equal count.
void ShowProxy::SyncHintsData() {
    hintsCount = RealHints();
    GameEventManager::DispatchEvent(GameEventType::Data_ShowProxyChanged_,
                                    GameEventArgs::ShowProxyChangedArgs(PropType::Hint));
}

void ShowProxy::SetHintsData(int count) {
    if (count == hintsCount) return;
    hintsCount = count;
    GameEventManager::DispatchEvent(GameEventType::Data_ShowProxyChanged_,
                                    GameEventArgs::ShowProxyChangedArgs(PropType::Hint));
}

void ShowProxy::AddHintsData(int count) {
    // Keeps the animated number from passing the real one. With 5 real and 3 shown, adding 1 shows
    // 4; adding 3 would give 6, so 5 is shown instead.
    if (hintsCount + count > RealHints())
        SyncHintsData();
    else
        SetHintsData(hintsCount + count);
}

} // namespace pv
