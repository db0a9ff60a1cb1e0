/*
 * Turns calls from the game into named analytics events. Most builders clear the shared typed map,
 * insert their properties and call __Send, which copies them under text keys into a second shared
 * map, adds the player counters and passes that map to the SDK manager. Some ad builders fill the
 * second map themselves and so go out without the counters; two of those use the Google Analytics
 * call instead of the general one. Both maps are static and keep their content until the next
 * clear, so one builder has to finish before another starts. Without an SDK manager no event
 * leaves.
 */
#include "game/services/analytics/StatisticsHelper.h"

#include "engine/core/Text.h"
#include "game/core/data/GlobalData.h"
#include "game/services/Services.h"
#include "game/services/sdk/SDKManager.h"
#include "game/services/sdk/SdkSettings.h"

namespace pv {
namespace {

using K = StatisticsBaseEvent;

// Launch sources by enter type 0 to 5; any other enter type is "other".
constexpr Source_AppLaunch kSourceByEnterType[] = {
    Source_AppLaunch::local_notify,        Source_AppLaunch::other,    Source_AppLaunch::firebase_notify,
    Source_AppLaunch::local_notify_reboot, Source_AppLaunch::deeplink, Source_AppLaunch::brewline_notify};
// Decimal megabytes: 2,500,000,000 bytes give 2500.
constexpr double kBytesToMegabytes = 0.000001;

template <class E>
std::string Name(E value) {
    return engine::EnumText(value);
}

// May return null, so callers test the result before using it.
SDKManager* Facade() {
    return SDKManager::Instance();
}

// The ad failure events go out only while the remote switch is on.
bool NeedTransAdErrorEvent() {
    // Any value other than exactly "on", an empty one included, holds the events back.
    return Services::RemoteConfig("set_aderror_events_trans") == "on";
}

// Fills the properties that the load and show failure events share. Both codes are sent as text,
// and an empty failure info or mediated message becomes a single space, so those two keys never
// carry an empty text. The ad unit and the main error message are passed on as they are.
void AddAdFailure(StatisticsEventMap& map, AdsLoadingFail_AdType adType, const std::string& adId, int code,
                  const std::string& errorMessage, const std::string& failureInfo, int mediatedCode,
                  const std::string& mediatedMessage) {
    map.Insert(K::ad_type, Name(adType));
    map.Insert(K::ad_unitid, adId);
    map.Insert(K::code, std::to_string(code));
    map.Insert(K::message, errorMessage);
    map.Insert(K::adloadfailureinfo, failureInfo.empty() ? std::string(" ") : failureInfo);
    map.Insert(K::mediatednetworkerrorcode, std::to_string(mediatedCode));
    map.Insert(K::mediatednetworkerrormessage, mediatedMessage.empty() ? std::string(" ") : mediatedMessage);
}

// Sends whatever SendDic holds at this moment, so the caller must have cleared and filled it
// first. The event is dropped when there is no SDK manager.
void SendWire(const std::string& eventName) {
    if (SDKManager* facade = Facade()) facade->SendEvent(eventName, StatisticsHelper::SendDic());
}

} // namespace

// The scratch map of the typed builders. Its content outlives the event, which is why
// PV_BEGIN_EVENT clears it before the first insert.
StatisticsEventMap& StatisticsHelper::TempDic() {
    static StatisticsEventMap map;
    return map;
}

StatMap& StatisticsHelper::SendDic() {
    static StatMap map;
    return map;
}

// Copies the typed properties into SendDic under their key names. eventDic may be TempDic or a
// caller's own map, but SendDic is overwritten on each call, so a reference to it from an earlier
// event shows the new content.
void StatisticsHelper::__Send(const std::string& eventName, const StatisticsEventMap& eventDic, bool isAddDaysInfo) {
    StatMap& send = SendDic();
    send.Clear();
    for (const auto& [key, value] : eventDic)
        if (!std::holds_alternative<std::monostate>(value)) send.Insert(Name(key), value);
    // The counters are inserted after the event's own properties and so come last in the sent
    // order.
    if (isAddDaysInfo) {
        send.Insert(Name(K::e_group_number), GlobalData::UserGroupId());
        send.Insert(Name(K::e_retention_days), GlobalData::retentionDayCount());
        send.Insert(Name(K::e_play_days), GlobalData::activeDayCount());
    }
    // This can stop an event only when isAddDaysInfo is false, since the three counters alone make
    // the map non-empty.
    if (send.Empty()) return;
    SendWire(eventName);
}

// Declares the local name map that the builders insert into, so it can stand only once in a scope.
// It expands to two statements and leaves the last semicolon to the caller; after an unbraced if,
// only the declaration would be conditional.
#define PV_BEGIN_EVENT                                                                                                 \
    StatisticsEventMap& map = TempDic();                                                                               \
    map.Clear()

void StatisticsHelper::Send_AppFirstLaunch(Action_AppFirstLaunch action) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(action));
    __Send("act_first_open", map, true);
}

// The table is needed because enter types and Source_AppLaunch number the sources differently:
// enter type 2 is firebase_notify, whose enum value is 1. The bound 5 is the table's last index
// and has to move with its length; negative types also give other.
Source_AppLaunch StatisticsHelper::Get_Source_AppLaunch_ByEnterType(int enterType) {
    return enterType >= 0 && enterType <= 5 ? kSourceByEnterType[enterType] : Source_AppLaunch::other;
}

std::string StatisticsHelper::Get_Source_AppLaunch(int enterType, const std::string& pushTime) {
    const Source_AppLaunch source = Get_Source_AppLaunch_ByEnterType(enterType);
    // An empty push time leaves out the underscore as well, so the result is then the bare source
    // name.
    return pushTime.empty() ? Name(source) : fmt::format("{}_{}", Name(source), pushTime);
}

// Reports a launch with its number for the day, its source and the free storage. Without an SDK
// manager the enter type falls back to 1, which the table maps to other, and the push time is
// empty, so the source reads "other".
void StatisticsHelper::Send_AppLaunch(Action_AppLaunch action) {
    PV_BEGIN_EVENT;
    SDKManager* facade = Facade();
    map.Insert(K::e_action, Name(action));
    map.Insert(K::e_number, std::to_string(GlobalData::appLaunchDailyCount()));
    map.Insert(K::e_source, Get_Source_AppLaunch(facade ? facade->GetEnterType() : 1,
                                                 facade ? facade->GetPushTime() : std::string()));
    // A negative size means unknown, and e_amount is then left out; 0 is a real reading and is
    // sent.
    const long long freeBytes = facade ? facade->GetFreeStorageSpace() : -1;
    if (freeBytes >= 0) map.Insert(K::e_amount, static_cast<float>(static_cast<float>(freeBytes) * kBytesToMegabytes));
    __Send("act_app_launch", map, true);
}

// Shares the event name with Send_AppLaunch; only the action "load_ad" tells the two apart.
void StatisticsHelper::SendAdLoad() {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, std::string("load_ad"));
    __Send("act_app_launch", map, true);
}

void StatisticsHelper::Send_ShowAd(Action_ShowAd action, Object_ShowAd object, Scenes_ShowAd scene,
                                   const std::string& picName) {
    PV_BEGIN_EVENT;
    // Inserted first, so a picture name leads the sent properties.
    if (!picName.empty()) map.Insert(K::e_source, picName);
    map.Insert(K::e_action, Name(action));
    map.Insert(K::e_object, Name(object));
    map.Insert(K::e_scenes, Name(scene));
    __Send("ad_show_rate", map, true);
}

void StatisticsHelper::Send_Dlg_Rate(Action_Dlg_Rate action, int rate) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(action));
    // The stars matter only for the rate action; for show and close the argument is ignored.
    if (action == Action_Dlg_Rate::rate) map.Insert(K::e_number, std::to_string(rate));
    __Send("dlg_rate", map, true);
}

void StatisticsHelper::Send_Detail_Page(Action_Detail_Page action, Status_Detail_Page status,
                                        const std::string& scene) {
    PV_BEGIN_EVENT;
    // The enumerator has a trailing underscore because delete is a C++ keyword, so its name cannot
    // be sent as it is. The other actions go out exactly as spelled, which gives "Continue" with a
    // capital, unlike in PageFinish.
    map.Insert(K::e_action, action == Action_Detail_Page::delete_ ? std::string("delete") : Name(action));
    map.Insert(K::e_status, Name(status));
    map.Insert(K::e_scenes, scene);
    __Send("dlg_detail", map, true);
}

void StatisticsHelper::Send_SettingEvent(Action_Setting action, Object_Setting object) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(action));
    // none marks an action without a target, such as opening the page, and leaves the key out.
    if (object != Object_Setting::none) map.Insert(K::e_object, Name(object));
    __Send("page_setting", map, true);
}

std::string StatisticsHelper::GetNavigateType(StatisticsNavigateType type) {
    switch (type) {
    case StatisticsNavigateType::Gallery:
        return "library";
    case StatisticsNavigateType::Daily:
        return "daily";
    case StatisticsNavigateType::Mine:
        return "my_work";
    }
    // Reached only by a number cast to the enum that matches no tab.
    return {};
}

std::string StatisticsHelper::Get_Current_Dlg_Error_Scence() {
    // An unset hook and a hook without an answer both give no tab, and the code then goes on as if
    // the gallery were open.
    const std::optional<int> tab = Services::homeTab ? Services::homeTab() : std::nullopt;
    if (tab && *tab != static_cast<int>(StatisticsNavigateType::Gallery)) {
        if (*tab == static_cast<int>(StatisticsNavigateType::Mine)) return "my_work";
        if (*tab == static_cast<int>(StatisticsNavigateType::Daily)) return "daily";
        return {};
    }
    const std::optional<std::string> category =
        Services::galleryClassName ? Services::galleryClassName() : std::nullopt;
    // A category "animals" gives "library_animals".
    return category ? "library_" + *category : std::string("library");
}

std::string StatisticsHelper::GetFinishPageScene(int picViewType, const std::string& classStr) {
    switch (static_cast<StatisticsNavigateType>(picViewType)) {
    case StatisticsNavigateType::Gallery: {
        // The hook is asked only whether it has a value; the name it returns is not used, since
        // the text comes from classStr, the category the caller passes.
        const bool galleryExists = Services::galleryClassName && Services::galleryClassName().has_value();
        return galleryExists ? "library_" + classStr : std::string("library");
    }
    case StatisticsNavigateType::Daily:
        return "daily";
    case StatisticsNavigateType::Mine:
        return "my_work";
    }
    return {};
}

void StatisticsHelper::Send_Act_Tab(Action_Act_Tab action, StatisticsNavigateType navigateType) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(action));
    map.Insert(K::e_scenes, GetNavigateType(navigateType));
    __Send("act_tab", map, true);
}

void StatisticsHelper::Send_Dlg_Error_Event(Action_Dlg_Error action, Source_Dlg_Error source, const std::string& msg,
                                            const std::string& scene) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(action));
    map.Insert(K::e_scenes, scene);
    map.Insert(K::e_source, Name(source));
    if (!msg.empty()) map.Insert(K::e_result, msg);
    __Send("dlg_error", map, true);
}

// The picture name is accepted but not sent. A status of none leaves e_status out.
void StatisticsHelper::Send_Dlg_ShareAndSave(Action_Dlg_ShareAndSave action, Source_Dlg_ShareAndSave source,
                                             Object_Dlg_ShareAndSave object, Status_Dlg_ShareAndSave status,
                                             const std::string&) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(action));
    map.Insert(K::e_source, Name(source));
    map.Insert(K::e_object, Name(object));
    if (status != Status_Dlg_ShareAndSave::none) map.Insert(K::e_status, Name(status));
    __Send("act_save_share", map, true);
}

void StatisticsHelper::Send_Pic_End(int paintTime, const std::string& picNameID, bool) {
    PV_BEGIN_EVENT;
    // Inserted as an int, so it is a JSON number, whereas Send_AppLaunch and Send_Dlg_Rate send
    // e_number as text. Changing the type here changes what the receiver gets.
    map.Insert(K::e_number, paintTime);
    map.Insert(K::e_object, picNameID);
    __Send("act_pic_end", map, true);
}

void StatisticsHelper::Send_Ads_LoadingFail(AdsLoadingFail_AdType adType, const std::string& adId, int code,
                                            const std::string& errorMessage, const std::string& failureInfo,
                                            int mediatedCode, const std::string& mediatedMessage) {
    // Tested before the shared map is cleared, so a suppressed event touches nothing.
    if (!NeedTransAdErrorEvent()) return;
    PV_BEGIN_EVENT;
    AddAdFailure(map, adType, adId, code, errorMessage, failureInfo, mediatedCode, mediatedMessage);
    __Send("ads_loadingfail", map, true);
}

void StatisticsHelper::Send_Ads_PlayFail(AdsLoadingFail_AdType adType, Scenes_ShowAd scene, const std::string& adId,
                                         int code, const std::string& errorMessage, const std::string& failureInfo,
                                         int mediatedCode, const std::string& mediatedMessage) {
    if (!NeedTransAdErrorEvent()) return;
    PV_BEGIN_EVENT;
    AddAdFailure(map, adType, adId, code, errorMessage, failureInfo, mediatedCode, mediatedMessage);
    // The scene goes out as its number, not its name: finish_pic is sent as 4.
    map.Insert(K::from, StatEnum{static_cast<int>(scene)});
    __Send("ads_showfail", map, true);
}

void StatisticsHelper::TryToExit() {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, std::string("try_to_exit"));
    __Send("act_exit_app", map, true);
}

void StatisticsHelper::ExitSuccess() {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, std::string("exit_success"));
    __Send("act_exit_app", map, true);
}

void StatisticsHelper::PageFinish(PageFinishProp type, const std::string& scene) {
    PV_BEGIN_EVENT;
    // Lower-casing turns Continue, capitalised because continue is a C++ keyword, into "continue".
    map.Insert(K::e_action, engine::ToLowerAscii(Name(type)));
    map.Insert(K::e_scenes, scene);
    // The picture comes from the global settings, not from an argument, so picName must already
    // name the picture the event is about.
    map.Insert(K::e_object, CGameSettings::picName);
    __Send("page_finish", map, true);
}

void StatisticsHelper::Guide(GuideProp type, GuideStatus status) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(type));
    map.Insert(K::e_status, Name(status));
    map.Insert(K::e_object, CGameSettings::picName);
    __Send("act_guide", map, true);
}

void StatisticsHelper::LongPress() {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, std::string("activate_long_press"));
    map.Insert(K::e_object, CGameSettings::picName);
    __Send("act_long_press", map, true);
}

void StatisticsHelper::LoadPic(LoadPicType type, int timeCount) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(type));
    map.Insert(K::e_object, CGameSettings::picName);
    // load_pic_resource carries no time, so timeCount is ignored for it.
    if (type != LoadPicType::load_pic_resource) map.Insert(K::e_number, timeCount);
    __Send("act_load_pic", map, true);
}

// e_number is the change and e_status what remains afterwards: gaining 2 hints to reach 5 sends 2
// and 5. The prop name is lower-cased, so Hint goes out as "hint".
void StatisticsHelper::Send_Act_Tools(Action_Act_Tools action, StatisticsPropType propType, int changeCount,
                                      int remainCount, Source_Act_Tools source) {
    PV_BEGIN_EVENT;
    map.Insert(K::e_action, Name(action));
    map.Insert(K::e_object, engine::ToLowerAscii(Name(propType)));
    map.Insert(K::e_status, remainCount);
    map.Insert(K::e_number, changeCount);
    if (source != Source_Act_Tools::none) map.Insert(K::e_source, Name(source));
    __Send("act_tools", map, true);
}

// The typed map stays empty on purpose of the call: the event consists of the three counters that
// __Send adds.
void StatisticsHelper::Send_AdRevenue(const std::string& eventName) {
    PV_BEGIN_EVENT;
    __Send(eventName, map, true);
}

// Fills SendDic directly because "value" and "currency" are not StatisticsBaseEvent keys. Skipping
// __Send also means that no group or day counters are added.
void StatisticsHelper::Send_Total_AdRevenue(double number) {
    StatMap& send = SendDic();
    send.Clear();
    send.Insert("value", number);
    send.Insert("currency", std::string("USD"));
    SendWire("total_adrev");
}

void StatisticsHelper::Send_Ads_Revdata(const std::string& adformat, const std::string& network, double revenue,
                                        const std::string& picName, int count) {
    StatMap& send = SendDic();
    send.Clear();
    send.Insert("adunit_format", adformat);
    send.Insert("network_name", network);
    send.Insert("publisher_revenue", revenue);
    // A count of 0 or less and an empty picture name are left out rather than sent as empty
    // values.
    if (count > 0) send.Insert("e_amount", count);
    if (!picName.empty()) send.Insert("e_object", picName);
    SendWire("ads_revdata");
}

void StatisticsHelper::Send_Ads_Loaded_Suc(const AppEventArgs::Ad_Event& adEvent) {
    SDKManager* facade = Facade();
    // The manager is needed before the map is filled, because the browser versions are read from
    // it.
    if (!facade) return;
    StatMap& send = SendDic();
    send.Clear();
    send.Insert("ad_format", adEvent.adFormat);
    send.Insert("ad_source", adEvent.networkName);
    send.Insert("ad_unit_name", adEvent.adUnitId);
    send.Insert("chrome_ver", facade->GetChromeVersion());
    send.Insert("webview_ver", facade->GetWebviewVersion());
    send.Insert("value", adEvent.revenue);
    send.Insert("dsp_name", adEvent.dspName);
    send.Insert("creativeId", adEvent.creativeId);
    facade->SendGoogleAnalyticsEvent("ad_loaded_suc", send);
}

// Takes the same direct route as Send_Ads_Loaded_Suc. The currency is fixed to USD, so revenue has
// to be passed in that currency.
void StatisticsHelper::Send_Ad_Impression(const std::string& adformat, const std::string& network, double revenue) {
    SDKManager* facade = Facade();
    if (!facade) return;
    StatMap& send = SendDic();
    send.Clear();
    send.Insert("ad_platform", SdkSettings::Get().adPlatform);
    send.Insert("ad_format", adformat);
    send.Insert("ad_source", network);
    send.Insert("currency", std::string("USD"));
    send.Insert("value", revenue);
    facade->SendGoogleAnalyticsEvent("ad_impression", send);
}

} // namespace pv
