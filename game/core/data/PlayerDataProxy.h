#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RequestToken.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/events/GameEventArgs.h"

namespace pv {

/// One of the player's own pictures.
struct MyPictureInfo {
    std::string picNameID;
    /// 0 to 1; exactly 1 when finished.
    float paintProgress = 0;
    bool isFinished = false;
    /// Seconds, as the paint engine reported at the last save.
    float totalPaintTime = 0;
    int totalUsedHintCount = 0;
    /// Whole seconds since 1970 of the last save, as decimal text.
    std::string timestamp;
    void Describe(engine::Fields& fields) {
        fields("picNameID", picNameID);
        fields("paintProgress", paintProgress);
        fields("isFinished", isFinished);
        fields("totalPaintTime", totalPaintTime);
        fields("totalUsedHintCount", totalUsedHintCount);
        fields("timestamp", timestamp);
    }
};

/// Per-picture flags; each only ever goes from false to true.
struct PictureRecord {
    std::string picNameID;
    bool isRemoveWaterMark = false;
    bool isUnlocked = false;
    bool havePainted = false;
    bool haveFinished = false;
    void Describe(engine::Fields& fields) {
        fields("picNameID", picNameID);
        fields("isRemoveWaterMark", isRemoveWaterMark);
        fields("isUnlocked", isUnlocked);
        fields("havePainted", havePainted);
        fields("haveFinished", haveFinished);
    }
};

struct PropSaveData {
    int hint = 0;
    void Describe(engine::Fields& fields) { fields("hint", hint); }
};

struct PlayerSaveData : BaseSaveData {
    static constexpr int kNewPlayerHints = 3;

    std::vector<SharedRecord<MyPictureInfo>> myPictures;
    std::vector<SharedRecord<PictureRecord>> pictureRecords;
    PropSaveData propData;
    int SelectBlockItemCount = 0;

    void Describe(engine::Fields& fields) override;

    /// Rebuilds both maps from the lists; the first of two entries with one name wins, nameless ones are skipped.
    void Preprocess();
    /// Newest first by the number in `timestamp` (a text that is no number counts as 0).
    void SortPictures();
    /// Appends and indexes unless the name is indexed already.
    void AddPic(std::shared_ptr<MyPictureInfo> info);
    void RemovePic(const std::string& name);
    std::shared_ptr<MyPictureInfo> GetPic(const std::string& name) const;
    std::shared_ptr<PictureRecord> GetPicRecord(const std::string& name, bool createIfNotExist);

private:
    std::map<std::string, std::shared_ptr<MyPictureInfo>> _MyPicDic;
    std::map<std::string, std::shared_ptr<PictureRecord>> _PicRecordDic;
};

/// What the player has done: their own pictures with progress, per-picture flags, hints and a counter of colour
/// selections. Besides the pause save, the file is written as soon as a picture's entry, an unlock, a watermark or
/// the hint count changes, after the catalogue files it refers to, so that a crash loses none of it. Main thread.
class PlayerDataProxy : public BaseDataProxy {
public:
    BaseSaveData* GetSaveData() override { return m_SaveData.get(); }
    void Load() override;

    std::vector<std::shared_ptr<MyPictureInfo>> GetAllMyPic() const;
    std::vector<std::shared_ptr<MyPictureInfo>> GetAllFinishPic() const;
    int GetAllFinishPicCount() const { return static_cast<int>(GetAllFinishPic().size()); }
    std::shared_ptr<MyPictureInfo> GetMyPic(const std::string& name) const;
    bool IsPictureHasPainted(const std::string& name) const { return GetMyPic(name) != nullptr; }
    bool IsPictureHasFinished(const std::string& name) const;
    void DeletePicSaveData(const std::string& name);
    bool IsPicHaveFinished(const std::string& name) const;
    bool IsPicHavePaintedRecord(const std::string& name) const;
    bool RemovePicWatermark(const std::string& name);
    bool IsPictureHasRemoveWatermark(const std::string& name) const;
    bool AddWatchUnlockVideoPic(const std::string& name);
    bool IsPicHasWatchedUnlockVideo(const std::string& name) const;
    bool AddPicPaintedRecord(const std::string& name);
    bool RecordFinishedPic(const std::string& name);
    int GetSelectBlockItemCount() const { return m_SaveData ? m_SaveData->SelectBlockItemCount : -1; }
    void SetSelectBlockItemCount(int count);
    void AddSelectBlockItemCount();

    int GetPropCount(PropType type) const;
    bool AddSingleCount(PropType type, int count, PropChangedReason reason, bool autoOpenShowRewardWindow,
                        bool saveImmediately);
    void AddMultiPropCount(const std::vector<AddPropInfo>& list, PropChangedReason reason,
                           bool autoOpenShowRewardWindow, bool saveImmediately);
    /// False for an empty list; otherwise applies the hint changes, raises the events and returns true.
    bool AddPropCount(const std::vector<AddPropInfo>& list, PropChangedReason reason, bool autoOpenShowRewardWindow,
                      bool saveImmediately);

    /// Writes the catalogue files that the player's entries refer to where their records changed since this proxy
    /// last wrote them, then this one. False when any of the files could not be written.
    bool SaveWithCatalogue();

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override { m_SaveData = ParseSaveData<PlayerSaveData>(text); }
    void OnRemake() override;
    void OnDataFinished() override;

private:
    void OnSavePaintedData(const std::any& args);
    std::shared_ptr<PictureRecord> Record(const std::string& name, bool create) const;

    /// Remembers the catalogue records as their files hold them.
    void NoteCatalogueOnDisk();

    std::unique_ptr<PlayerSaveData> m_SaveData;
    bool m_FoundEmptyFile = false;
    /// By proxy class: the record's text as last written.
    std::map<std::string, std::string> m_CatalogueOnDisk;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

/// The hint count as shown: follows the real count, or runs behind it while a reward animates.
class ShowProxy : public Singleton<ShowProxy> {
public:
    int HintsCount() const { return hintsCount; }
    void SetHintsData(int count);
    /// The real count instead, when the shown one would pass it.
    void AddHintsData(int count);
    void SyncHintsData();
    void _SyncAllData() { SyncHintsData(); }

protected:
    void OnInit() override;

private:
    int hintsCount = 0;
};

} // namespace pv
