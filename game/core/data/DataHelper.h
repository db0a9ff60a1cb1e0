#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Dates.h"
#include "framework/runtime/io/DataCacheManager.h"
#include "game/core/catalogue/NetDailyDataProxy.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PictureUnlockData.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/net/NetData.h"

namespace pv {

struct PicAssetConfig;
struct VideoInfoData;

/// The list a picture is shown in.
enum class PicTypeInUI : std::int32_t { baseType = 0, gallery = 1, daily = 2 };

/// The one door through which screens and the paint engine read and change game data. Each operation forwards to a
/// data proxy of the registry, to the clock or to the path definitions; before the registry exists most answer a
/// fixed fallback (the "direct" ones create it). Main thread only.
class DataHelper {
public:
    static constexpr float globalClickCD = 0.5f;

    template <class T>
    static T* GetData() {
        return DataManager::Instance().GetData<T>();
    }

    // Clock.
    static engine::DateTime GetDate();
    static engine::DateTime GetTime();
    static engine::DateTime GetDefaultDateTime();

    // Catalogue lookups.
    static std::shared_ptr<NormalPicture> GetGalleryPictureData(const std::string& name);
    static std::shared_ptr<DailyPicture> GetDailyPictureData(const std::string& name);
    static std::shared_ptr<BuiltinPicture> GetBuiltinPicData(const std::string& name);
    /// The gallery pages first, then the daily feed, then the built-in pictures.
    static std::shared_ptr<IPicData> GetGenericPicData(const std::string& name);
    static std::shared_ptr<IPicData> GetPicDataWithType(const std::string& name, PicTypeInUI typeInUI);
    static bool IsWallpaperPic(const std::string& name);
    static bool IsAPPic(const std::string& name);
    static bool IsBuiltinPicData(const std::string& name);
    static std::vector<std::string> GetBuiltinPicList();

    // Categories and gallery pages.
    static const std::vector<std::string>* GetPictureList(int classId);
    static bool IsCategoryDataLoading(int classId);
    static bool IsCategoryDataNeedRequest(int classId);
    static bool IsCategoryDataEnd(int classId);
    static std::shared_ptr<PictureClass> GetPicClassByName(const std::string& name);
    static std::shared_ptr<PictureClass> GetPicClassById(int id);
    static std::vector<std::shared_ptr<PictureClass>> GetAllPicClass();
    static bool PicClassIsLocked(int classId) { return classId == 0 || classId == 1000; }

    // Daily feed.
    static const std::vector<std::string>* GetDailyPictureDataList();
    static std::shared_ptr<DailyPicture> GetDailyPictureByDayTime(const engine::DateTime& day);
    static std::string GetDailyPicNameByDate(const engine::DateTime& date);
    static DateTimeRangeResult GetDailyDateRange();
    static bool CheckDailyDataVisible(const engine::DateTime& date);
    /// "January" to "December" for 1 to 12, translated when asked; any other number as its digits.
    static std::string GetFullMonthString(int month, bool localization);

    // Player data.
    static std::vector<std::shared_ptr<MyPictureInfo>> GetAllMyPic();
    static std::vector<std::shared_ptr<MyPictureInfo>> GetAllFinishPic();
    static int GetAllFinishPicCount();
    static std::shared_ptr<MyPictureInfo> GetMyPic(const std::string& name);
    static bool IsPictureHasPainted(const std::string& name);
    static bool IsPictureHasFinished(const std::string& name);
    static bool IsPicHaveFinished(const std::string& name);
    static bool IsPictureHasRemoveWatermark(const std::string& name);
    static bool IsPicRemoveWatermark(const std::string& name);
    static bool RemovePictureWatermark(const std::string& name);
    static bool IsPicHasWatchedUnlockVideo(const std::string& name);
    static void AddWatchUnlockVideoPic(const std::string& name);
    static PictureUnlockData GetPicUnlokData(const std::shared_ptr<IPicData>& picData);
    static void DeletePicSaveData(const std::string& name, bool deletePicProgressData, bool deleteTexCache);
    static int GetSelectBlockItemCount();
    static void SetSelectBlockItemCount(int count);
    static void AddSelectBlockItemCount();
    static int GetPropCount(PropType type);
    static bool AddPropCount(PropType type, int count, PropChangedReason reason, bool autoOpenRewardWindown,
                             bool saveImmediately);
    static void AddMultiPropCount(const std::vector<AddPropInfo>* list, PropChangedReason reason,
                                  bool autoOpenShowRewardWindow);
    static int GetPropCount_Show(PropType type);
    static void AddPropCount_Show(PropType type, int count);
    static void SetPropCount_Show(PropType type, int count);

    // Text and language.
    static std::string GetLocalizationText(const std::string& key);
    static std::string GetCurrentLanguage();

    // Assets and files.
    static std::optional<std::string> GetUiImageUrl(const std::string& nameId);
    static std::shared_ptr<PicAssetConfig> GetPicAssetConfig(const std::string& name);
    static bool IsPictureFileLocalExist(const std::string& name, PicTextureType tType, PicAspectType aType,
                                        PicSourceType sType);

    // The house videos: false, none or nothing without the data manager.
    static bool HasReadyInnerVideo();
    /// Takes the next ready video out of its list.
    static std::optional<VideoInfoData> PopReadyInnerVideoInfo();
    /// A watched video goes to the end of its ready list.
    static void OnWatchInnerVideoFinish(const std::string& videoName);

    /// With no network, opens the error pop-up of kind "no network" and answers true.
    static bool CheckToShowNoNetWorkTip();

    // The list-click cool-down, in game time.
    static bool CheckAndSetClickGolalCD();
    static bool CheckAndSetClickGolalCD(float cd);

    /// The room the paint view leaves for the banner, in canvas units: the ad's banner height held between a
    /// sixteenth of the canvas height (at least 220) and 15 % of it, plus a margin of 30.
    static float GetBannerHeight();
    /// The same rule for a canvas height and a banner height.
    static float BannerRoom(float canvasHeight, float bannerHeight);

    // Link and reward kinds.
    static bool IsRewardCollectEvenType(const std::string& type) { return LowerEquals(type, "reward"); }
    static bool IsDeepLinkBonusPic(const std::string& type) { return LowerEquals(type, "bonus_pic"); }
    static bool IsDeepLinkSinglePic(const std::string& type) { return LowerEquals(type, "picture"); }
    static bool IsDeepLinkFeature(const std::string& type) { return LowerEquals(type, "featured"); }

    // Features this game does not have: fixed answers.
    static bool IsExistEvent(const std::string&) { return false; }
    static bool IsExistPictureStatisticsAction(const std::string&, int) { return false; }
    static void RecordPictureStatisticsAction(const std::string&, int) {}
    static bool IsExistFeatureStatisticsAction(const std::string&, int) { return false; }
    static void RecordFeatureStatisticsAction(const std::string&, int) {}
    static bool IsNeedUpdateApp() { return false; }
    static bool IsNeedUpdateConfig() { return false; }
    static bool IsLoadingInBackground() { return false; }
    static bool IsPicShouldRecover(const std::string&) { return false; }
    static bool IsPicShouldRecove_Paint_Low(const std::string&) { return false; }
    static int GetDislikePicsCount() { return 0; }
    static bool IsDisLikePicture(const std::string&) { return false; }
    static const std::vector<std::string>* GetFacebookPicList() { return nullptr; }
    static const std::vector<std::string>* GetDislikePicList() { return nullptr; }
    static void AddDislikePicture(const std::vector<std::string>&) {}
    static void RemoveDislikePicture(const std::vector<std::string>&) {}
    /// Rewards of events arrive through no channel in this game.
    static void GatherRedeemingReward(const std::string&, const NetData_RewardInfoConfig&) {}

    /// Game time of the last accepted click; 0 at start.
    static inline float lastGlobalClickTime = 0;

private:
    static bool LowerEquals(const std::string& text, std::string_view word);
    /// The registry when it exists, without creating it.
    static DataManager* Registry() { return DataManager::InstanceNotAutoCreate(); }
    template <class T>
    static T* Existing() {
        DataManager* registry = Registry();
        return registry ? registry->GetData<T>() : nullptr;
    }
};

} // namespace pv
