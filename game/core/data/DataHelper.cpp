/*
 * Forwards each request to the proxy, clock or service that holds the answer, and supplies a
 * fallback when that holder is absent. Proxies are reached in two ways: Existing looks in the
 * registry only if it is already there, while GetData goes through DataManager::Instance and so
 * can bring the registry into being. Swapping one for the other changes start-up and shutdown
 * behaviour, not just style. Picture lookups build on each other, from single sources up to the
 * generic search, and the click cool-down keeps the only state held here, the time of the last
 * accepted click.
 */
#include "game/core/data/DataHelper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/Time.h"
#include "game/core/catalogue/NetAssetDataProxy.h"
#include "game/core/catalogue/NetCategoryDataProxy.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/LanguageProxy.h"
#include "game/core/data/TimeManager.h"
#include "game/core/storage/FileHelper.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/GameUtil.h"
#include "game/core/util/IGameServices.h"

namespace pv {

// ---- clock ----

engine::DateTime DataHelper::GetDate() {
    return TimeManager::Instance().GetDate();
}

engine::DateTime DataHelper::GetTime() {
    return TimeManager::Instance().GetTime();
}

// A fixed date of 1 January 1970, midnight, with no time zone kind attached. FromParts returns an
// optional, so value_or supplies a default DateTime to keep the return type plain.
engine::DateTime DataHelper::GetDefaultDateTime() {
    return engine::DateTime::FromParts(1970, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Unspecified)
        .value_or(engine::DateTime());
}

// ---- catalogue ----

std::shared_ptr<NormalPicture> DataHelper::GetGalleryPictureData(const std::string& name) {
    // Existing yields null both when the registry is absent and when it has no such proxy, so one
    // test covers both cases.
    auto* proxy = Existing<NetPictureDataProxy>();
    return proxy ? proxy->GetNetPictureData(name) : nullptr;
}

std::shared_ptr<DailyPicture> DataHelper::GetDailyPictureData(const std::string& name) {
    auto* proxy = Existing<NetDailyDataProxy>();
    return proxy ? proxy->GetPicture(name) : nullptr;
}

std::shared_ptr<BuiltinPicture> DataHelper::GetBuiltinPicData(const std::string& name) {
    // Uses GetData, unlike the gallery and daily lookups, so calling this directly can create the
    // registry.
    auto* proxy = GetData<ConfigDataProxy>();
    return proxy ? proxy->GetBuiltinPicture(name) : nullptr;
}

std::shared_ptr<IPicData> DataHelper::GetGenericPicData(const std::string& name) {
    // The registry test matters for the last step: GetBuiltinPicData would otherwise create the
    // registry merely to answer a lookup. An empty name stops here before any proxy is asked.
    if (name.empty() || !Registry()) return nullptr;
    // The first hit wins, so a name known to both the gallery and the daily feed resolves to the
    // gallery record.
    if (auto gallery = GetGalleryPictureData(name)) return gallery;
    if (auto daily = GetDailyPictureData(name)) return daily;
    return GetBuiltinPicData(name);
}

// Restricts the search to the list the picture is shown in, then falls back to the built-in
// pictures. A gallery name asked for as daily is therefore not found in the gallery; it yields a
// built-in picture or null.
std::shared_ptr<IPicData> DataHelper::GetPicDataWithType(const std::string& name, PicTypeInUI typeInUI) {
    if (name.empty()) return nullptr;
    std::shared_ptr<IPicData> found;
    switch (typeInUI) {
    case PicTypeInUI::daily:
        found = GetDailyPictureData(name);
        break;
    case PicTypeInUI::gallery:
        found = GetGalleryPictureData(name);
        break;
    case PicTypeInUI::baseType:
        found = GetGenericPicData(name);
        break;
    // Values outside the three named kinds get the full search, whose last step is already the
    // built-in pictures, so they skip the fallback below.
    default:
        return GetGenericPicData(name);
    }
    // For baseType a miss asks the built-in pictures a second time, but this call is not held back
    // by the registry test in GetGenericPicData.
    return found ? found : GetBuiltinPicData(name);
}

bool DataHelper::IsWallpaperPic(const std::string& name) {
    auto picture = GetGenericPicData(name);
    // An unknown picture counts as not a wallpaper; false does not prove that the picture exists.
    return picture && picture->IsWallPaperPic();
}

bool DataHelper::IsAPPic(const std::string& name) {
    auto picture = GetGenericPicData(name);
    return picture && picture->GetIsAPPic();
}

bool DataHelper::IsBuiltinPicData(const std::string& name) {
    auto* proxy = GetData<ConfigDataProxy>();
    return proxy && proxy->IsBuiltinPicture(name);
}

std::vector<std::string> DataHelper::GetBuiltinPicList() {
    auto* proxy = GetData<ConfigDataProxy>();
    return proxy ? proxy->GetBuiltinPicList() : std::vector<std::string>{};
}

// ---- categories ----

const std::vector<std::string>* DataHelper::GetPictureList(int classId) {
    auto* proxy = GetData<NetPictureDataProxy>();
    return proxy ? proxy->GetNetPictureList(classId) : nullptr;
}

// False also covers a missing proxy, so "not loading" must not be read as "loaded". The next two
// queries answer false in that case as well.
bool DataHelper::IsCategoryDataLoading(int classId) {
    auto* proxy = GetData<NetPictureDataProxy>();
    return proxy && proxy->IsClassDataLoading(classId);
}

bool DataHelper::IsCategoryDataNeedRequest(int classId) {
    auto* proxy = GetData<NetPictureDataProxy>();
    return proxy && proxy->IsNeedRequestData(classId);
}

bool DataHelper::IsCategoryDataEnd(int classId) {
    auto* proxy = GetData<NetPictureDataProxy>();
    return proxy && proxy->IsClassDataEnd(classId);
}

std::shared_ptr<PictureClass> DataHelper::GetPicClassByName(const std::string& name) {
    auto* proxy = GetData<NetCategoryDataProxy>();
    return proxy ? proxy->GetPicClassByName(name) : nullptr;
}

std::shared_ptr<PictureClass> DataHelper::GetPicClassById(int id) {
    auto* proxy = GetData<NetCategoryDataProxy>();
    return proxy ? proxy->GetPicClassById(id) : nullptr;
}

std::vector<std::shared_ptr<PictureClass>> DataHelper::GetAllPicClass() {
    auto* proxy = GetData<NetCategoryDataProxy>();
    return proxy ? proxy->GetAllPicClass() : std::vector<std::shared_ptr<PictureClass>>{};
}

// ---- daily ----

const std::vector<std::string>* DataHelper::GetDailyPictureDataList() {
    auto* proxy = Existing<NetDailyDataProxy>();
    return proxy ? proxy->GetPictureList() : nullptr;
}

std::shared_ptr<DailyPicture> DataHelper::GetDailyPictureByDayTime(const engine::DateTime& day) {
    auto* proxy = Existing<NetDailyDataProxy>();
    return proxy ? proxy->GetDailyPictureByDayTime(day) : nullptr;
}

// An empty string means the proxy is missing, so test for it before using the result as a picture
// name.
std::string DataHelper::GetDailyPicNameByDate(const engine::DateTime& date) {
    auto* proxy = GetData<NetDailyDataProxy>();
    return proxy ? proxy->GetPicNameByDt(date) : std::string();
}

DateTimeRangeResult DataHelper::GetDailyDateRange() {
    auto* proxy = GetData<NetDailyDataProxy>();
    // Without the proxy the caller gets a value-initialised range rather than an error.
    return proxy ? proxy->GetDateRange() : DateTimeRangeResult{};
}

bool DataHelper::CheckDailyDataVisible(const engine::DateTime& date) {
    auto* proxy = Existing<NetDailyDataProxy>();
    return proxy && proxy->CheckDailyDataVisible(date);
}

std::string DataHelper::GetFullMonthString(int month, bool localization) {
    static constexpr std::array<std::string_view, 12> kMonths = {"January",   "February", "March",    "April",
                                                                 "May",       "June",     "July",     "August",
                                                                 "September", "October",  "November", "December"};
    // The range test guards the array index: 12 reads kMonths[11], "December", while 0 and 13 skip
    // the array and become "0" and "13".
    const std::string key = month >= 1 && month <= 12 ? std::string(kMonths[month - 1]) : std::to_string(month);
    // The English month name doubles as the translation key, so changing a spelling in the table
    // also changes which text is looked up.
    return localization ? GetLocalizationText(key) : key;
}

// ---- player ----

std::vector<std::shared_ptr<MyPictureInfo>> DataHelper::GetAllMyPic() {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy ? proxy->GetAllMyPic() : std::vector<std::shared_ptr<MyPictureInfo>>{};
}

std::vector<std::shared_ptr<MyPictureInfo>> DataHelper::GetAllFinishPic() {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy ? proxy->GetAllFinishPic() : std::vector<std::shared_ptr<MyPictureInfo>>{};
}

// Zero stands both for no finished pictures and for player data that is not there yet.
int DataHelper::GetAllFinishPicCount() {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy ? proxy->GetAllFinishPicCount() : 0;
}

std::shared_ptr<MyPictureInfo> DataHelper::GetMyPic(const std::string& name) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy ? proxy->GetMyPic(name) : nullptr;
}

bool DataHelper::IsPictureHasPainted(const std::string& name) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy && proxy->IsPictureHasPainted(name);
}

bool DataHelper::IsPictureHasFinished(const std::string& name) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy && proxy->IsPictureHasFinished(name);
}

// Forwards to a different proxy method than IsPictureHasFinished, so the two are not
// interchangeable here despite their names.
bool DataHelper::IsPicHaveFinished(const std::string& name) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy && proxy->IsPicHaveFinished(name);
}

bool DataHelper::IsPictureHasRemoveWatermark(const std::string& name) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy && proxy->IsPictureHasRemoveWatermark(name);
}

// Answers false for an empty name without asking the proxy; IsPictureHasRemoveWatermark passes
// whatever it gets straight on.
bool DataHelper::IsPicRemoveWatermark(const std::string& name) {
    return !name.empty() && IsPictureHasRemoveWatermark(name);
}

// False when there is no player proxy, in which case nothing has been changed.
bool DataHelper::RemovePictureWatermark(const std::string& name) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy && proxy->RemovePicWatermark(name);
}

bool DataHelper::IsPicHasWatchedUnlockVideo(const std::string& name) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy && proxy->IsPicHasWatchedUnlockVideo(name);
}

void DataHelper::AddWatchUnlockVideoPic(const std::string& name) {
    if (auto* proxy = Existing<PlayerDataProxy>()) proxy->AddWatchUnlockVideoPic(name);
}

// Decides whether a video must be watched before painting. Only a picture of unlock type Video
// that is neither painted nor already unlocked by a video gets onlyVideo; all other cases,
// including a null picture or an empty name, return the default-constructed data.
PictureUnlockData DataHelper::GetPicUnlokData(const std::shared_ptr<IPicData>& picData) {
    PictureUnlockData data;
    if (!picData) return data;
    const std::string name = picData->GetPicNameID();
    // A picture already painted stays open even though its type is Video, so the player is not
    // asked for a video halfway through their work.
    if (name.empty() || IsPictureHasPainted(name) || IsPicHasWatchedUnlockVideo(name) ||
        picData->GetPicUnlockType() != PicUnlockType::Video)
        return data;
    data.unlockType = PictureUnlockData::UnlockType::onlyVideo;
    return data;
}

// The player record is dropped whatever the flags say; the flags add the saved files and the
// cached texture. With both false, only the proxy's entry is deleted.
void DataHelper::DeletePicSaveData(const std::string& name, bool deletePicProgressData, bool deleteTexCache) {
    if (deletePicProgressData) FileHelper::DeletePicSaveDataAndTex(name);
    if (auto* proxy = Existing<PlayerDataProxy>()) proxy->DeletePicSaveData(name);
    // The cache is not created just to remove something from it; if it does not exist, it holds no
    // texture of this picture.
    if (deleteTexCache)
        if (auto* cache = DataCacheManager::InstanceNotAutoCreate()) cache->RemoveTextureCache(name);
}

int DataHelper::GetSelectBlockItemCount() {
    // The -1 marks a missing proxy, so it can be told from a real count of 0.
    return GetData<PlayerDataProxy>() ? GetData<PlayerDataProxy>()->GetSelectBlockItemCount() : -1;
}

void DataHelper::SetSelectBlockItemCount(int count) {
    if (auto* proxy = GetData<PlayerDataProxy>()) proxy->SetSelectBlockItemCount(count);
}

void DataHelper::AddSelectBlockItemCount() {
    if (auto* proxy = GetData<PlayerDataProxy>()) proxy->AddSelectBlockItemCount();
}

int DataHelper::GetPropCount(PropType type) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy ? proxy->GetPropCount(type) : 0;
}

// False covers a missing proxy as well as a refusal by the proxy, so callers should not treat the
// props as granted without checking it.
bool DataHelper::AddPropCount(PropType type, int count, PropChangedReason reason, bool autoOpenRewardWindown,
                              bool saveImmediately) {
    auto* proxy = Existing<PlayerDataProxy>();
    return proxy && proxy->AddSingleCount(type, count, reason, autoOpenRewardWindown, saveImmediately);
}

void DataHelper::AddMultiPropCount(const std::vector<AddPropInfo>* list, PropChangedReason reason,
                                   bool autoOpenShowRewardWindow) {
    auto* proxy = Existing<PlayerDataProxy>();
    // A null list is ignored. The last argument is fixed at false, so callers of this method have
    // no say in it.
    if (proxy && list) proxy->AddMultiPropCount(*list, reason, autoOpenShowRewardWindow, false);
}

// The _Show counts live in ShowProxy, separate from the counts of PlayerDataProxy, and exist for
// hints only. Other types read as 0, and adding or setting them does nothing.
int DataHelper::GetPropCount_Show(PropType type) {
    return type == PropType::Hint ? ShowProxy::Instance().HintsCount() : 0;
}

void DataHelper::AddPropCount_Show(PropType type, int count) {
    if (type == PropType::Hint) ShowProxy::Instance().AddHintsData(count);
}

void DataHelper::SetPropCount_Show(PropType type, int count) {
    if (type == PropType::Hint) ShowProxy::Instance().SetHintsData(count);
}

// ---- language ----

std::string DataHelper::GetLocalizationText(const std::string& key) {
    auto* proxy = Existing<LanguageProxy>();
    // Without the language proxy the key itself is returned, so a screen shows the key instead of
    // an empty label.
    return proxy ? proxy->GetText(key) : key;
}

std::string DataHelper::GetCurrentLanguage() {
    auto* proxy = Existing<LanguageProxy>();
    return proxy ? proxy->CurrentLanguage() : std::string("English");
}

// ---- assets and files ----

std::optional<std::string> DataHelper::GetUiImageUrl(const std::string& nameId) {
    auto* proxy = Existing<NetAssetDataProxy>();
    return proxy ? proxy->GetUiImageUrl(nameId) : std::nullopt;
}

std::shared_ptr<PicAssetConfig> DataHelper::GetPicAssetConfig(const std::string& name) {
    auto* proxy = Existing<NetAssetDataProxy>();
    return proxy ? proxy->GetPicAssetConfig(name) : nullptr;
}

bool DataHelper::IsPictureFileLocalExist(const std::string& name, PicTextureType tType, PicAspectType aType,
                                         PicSourceType sType) {
    // Passing an error_code selects the overload that does not throw: a missing or unreadable path
    // simply gives false. A directory at that path gives false too.
    std::error_code failure;
    return std::filesystem::is_regular_file(GamePathDefine::GetPicTexturePath(name, tType, aType, sType, false),
                                            failure);
}

// ---- clicks ----

bool DataHelper::HasReadyInnerVideo() {
    IGameServices* services = IGameServices::instance;
    return services && services->HasWaitVideo();
}

std::optional<VideoInfoData> DataHelper::PopReadyInnerVideoInfo() {
    IGameServices* services = IGameServices::instance;
    return services ? services->GetCanPlayVideoInfo(true) : std::nullopt;
}

void DataHelper::OnWatchInnerVideoFinish(const std::string& videoName) {
    if (IGameServices* services = IGameServices::instance) services->UpdateWaitVideoListWhenWatchFinish(videoName);
}

// True means the caller should stop. It is returned even when no services exist to show the tip,
// because the answer depends on the network alone.
bool DataHelper::CheckToShowNoNetWorkTip() {
    if (GameUtil::IsNetworkAvailable()) return false;
    if (IGameServices* services = IGameServices::instance) services->ShowNoNetworkTip();
    return true;
}

bool DataHelper::CheckAndSetClickGolalCD() {
    return CheckAndSetClickGolalCD(globalClickCD);
}

// One cool-down is shared by all callers. With a cd of 0.5 and a click accepted at 10.0, a click
// at 10.3 is refused and one at 10.5 is accepted.
bool DataHelper::CheckAndSetClickGolalCD(float cd) {
    const float now = engine::Time::time();
    // A refused click leaves the stored time alone, so rapid tapping does not prolong the wait. A
    // cd of 0 or less always accepts, yet still stamps the time and so delays the next caller that
    // uses a positive cd.
    if (cd > 0 && now - lastGlobalClickTime < cd) return false;
    lastGlobalClickTime = now;
    return true;
}

float DataHelper::GetBannerHeight() {
    IGameServices* services = IGameServices::instance;
    // Without services the ad height counts as 0, which gives the smallest room, so the layout
    // keeps a place for the banner before one is known.
    return BannerRoom(GameUtil::GetUICanvasSize().y, services ? services->BannerHeight() : 0.0f);
}

float DataHelper::BannerRoom(float canvasHeight, float bannerHeight) {
    constexpr float margin = 30;
    // On a canvas 1920 high, low is 220 (a sixteenth is only 120) and high is 288. Banner heights
    // of 0, 250 and 400 then give 250, 280 and 318 with the margin. The sixteenth takes over from
    // 220 above a height of 3520.
    const float low = std::max(canvasHeight * 0.0625f, 220.0f);
    const float high = canvasHeight * 0.15f;
    float room = bannerHeight;
    if (bannerHeight < low)
        room = low;
    else if (bannerHeight > high)
        room = high;
    return room + margin;
}

// Only text is lowered, so word must be given in lower case: "Reward" matches "reward", but a word
// holding a capital could never match. Empty text matches nothing.
bool DataHelper::LowerEquals(const std::string& text, std::string_view word) {
    if (text.empty() || text.size() != word.size()) return false;
    // The sizes are equal by now, so one index serves both strings. The cast to unsigned char is
    // required because tolower is undefined for negative char values, which bytes beyond ASCII can
    // be.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

} // namespace pv
