#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/OrderedMap.h"
#include "framework/runtime/core/AppEventManager.h"
#include "game/services/analytics/StatValue.h"

namespace pv {

/// The property keys of analytics events; each is sent under its own name.
ENGINE_ENUM(StatisticsBaseEvent, std::int32_t, e_action = 0, e_source = 1, e_result = 2, e_status = 3, e_object = 4,
            e_type = 5, e_scenes = 6, e_number = 7, e_group_number = 8, e_retention_days = 9, e_play_days = 10,
            e_amount = 11, e_name = 12, e_currency = 13, e_transaction_id = 14, e_failed_log = 15,
            e_source_network = 16, e_source_adgroup = 17, e_source_creative = 18, e_source_campaign = 19,
            e_cell_number = 20, e_progress = 21, e_cell_count = 22, e_inapp_scenes = 23, ad_format = 24, ad_source = 25,
            ad_type = 26, ad_unitid = 27, code = 28, message = 29, adloadfailureinfo = 30,
            mediatednetworkerrorcode = 31, mediatednetworkerrormessage = 32, from = 33, fb_content_type = 34,
            fb_content_id = 35, fb_currency = 36, fb_description = 37, fb_mobile_content_view = 38,
            fb_mobile_add_to_wishlist = 39, fb_mobile_add_to_cart = 40);

ENGINE_ENUM(Action_AppFirstLaunch, std::int32_t, first_open = 0, first_open_success = 1);
ENGINE_ENUM(Action_AppLaunch, std::int32_t, app_launch = 0, launch_success = 1);
ENGINE_ENUM(Source_AppLaunch, std::int32_t, deeplink = 0, firebase_notify = 1, brewline_notify = 2, local_notify = 3,
            local_notify_reboot = 4, other = 5);
ENGINE_ENUM(Action_ShowAd, std::int32_t, try_to_show = 0, show = 1, show_success = 2);
ENGINE_ENUM(Object_ShowAd, std::int32_t, reward = 0, inter = 1, inner_ad = 2);
ENGINE_ENUM(Scenes_ShowAd, std::int32_t, unlock_pic = 0, get_hint = 1, enter_pic = 2, exit_pic = 3, finish_pic = 4,
            click_watermark = 5);
ENGINE_ENUM(Action_Dlg_Rate, std::int32_t, show = 0, close = 1, rate = 2);
ENGINE_ENUM(Action_Detail_Page, std::int32_t, show = 0, Continue = 1, restart = 2, delete_ = 3, close = 4, save = 5,
            share = 6, click_watermark = 7);
ENGINE_ENUM(Status_Detail_Page, std::int32_t, finished = 0, unfinish = 1);
ENGINE_ENUM(Action_Setting, std::int32_t, show = 0, close = 1, turn_on = 2, turn_off = 3, click_highlight_area = 4,
            click_contact_us = 7, click_privacy = 8, click_terms = 9, click_reset_consent = 10);
ENGINE_ENUM(Object_Setting, std::int32_t, none = 0, auto_switch = 1, vibration = 2, music = 3, sound_effect = 4);
ENGINE_ENUM(Action_Act_Tools, std::int32_t, use = 0, get = 1);
ENGINE_ENUM(Source_Act_Tools, std::int32_t, none = 0, rewarded_ad = 1);
ENGINE_ENUM(Action_Act_Tab, std::int32_t, click = 0, show = 1);
ENGINE_ENUM(Action_Dlg_Error, std::int32_t, show = 0, close = 1, refresh = 2);
ENGINE_ENUM(Source_Dlg_Error, std::int32_t, no_network = 0, other_problem = 1);
ENGINE_ENUM(Action_Dlg_ShareAndSave, std::int32_t, share = 0, save = 1);
ENGINE_ENUM(Source_Dlg_ShareAndSave, std::int32_t, page_finish = 0, dlg_detail = 1);
ENGINE_ENUM(Object_Dlg_ShareAndSave, std::int32_t, picture = 0, video = 1);
ENGINE_ENUM(Status_Dlg_ShareAndSave, std::int32_t, none = 0, video_generate_success = 1, video_generate_fail = 2,
            save_success = 3, save_failed = 4);
ENGINE_ENUM(AdsLoadingFail_AdType, std::int32_t, rv = 0, iv = 1, banner = 2);
ENGINE_ENUM(PageFinishProp, std::int32_t, show = 0, Continue = 1, share = 2, save = 3, video = 4, skip = 5,
            click_watermark = 6);
ENGINE_ENUM(GuideProp, std::int32_t, show = 0, complete_guide = 1);
ENGINE_ENUM(GuideStatus, std::int32_t, pick_color = 0, click_area = 1, long_press = 2);
ENGINE_ENUM(LoadPicType, std::int32_t, load_pic_resource = 0, load_internet_resource_success = 1,
            load_local_resource_success = 2, parse_resource_success = 3);
/// The home tabs as the events name them.
ENGINE_ENUM(StatisticsNavigateType, std::int32_t, Gallery = 0, Daily = 1, Mine = 2);
/// The props whose counts change.
ENGINE_ENUM(StatisticsPropType, std::int32_t, Hint = 0, All = 1);

/// The properties of one event before they are written: typed keys in the order they were added.
using StatisticsEventMap = engine::OrderedMap<StatisticsBaseEvent, StatValue>;

/// The one way the game reports analytics events: builders fill a scratch map and hand it to the send path, which
/// writes the keys' names, appends the player's group and day counters and gives the event to the SDK facade.
/// Shared scratch maps and no lock: main thread only, and never from inside another builder.
class StatisticsHelper {
public:
    /// The milestone counters (StatisticsLiquidity.h).
    struct Liquidity;
    /// The picture and category funnels and the e-commerce picture events (StatisticsImageFunnel.h).
    struct ImageFunnel;
    /// The user properties (StatisticsSetProperty.h).
    struct SetProperty;

    // ---- the send path ----
    /// Drops null values, appends "e_group_number", "e_retention_days", "e_play_days" when asked, and sends the
    /// event unless nothing is left.
    static void __Send(const std::string& eventName, const StatisticsEventMap& eventDic, bool isAddDaysInfo);

    // ---- the catalogue ----
    static void Send_AppFirstLaunch(Action_AppFirstLaunch action);
    static void Send_AppLaunch(Action_AppLaunch action);
    static void SendAdLoad();
    static void Send_ShowAd(Action_ShowAd action, Object_ShowAd object, Scenes_ShowAd scene,
                            const std::string& picName);
    static void Send_Dlg_Rate(Action_Dlg_Rate action, int rate);
    static void Send_Detail_Page(Action_Detail_Page action, Status_Detail_Page status, const std::string& scene);
    static void Send_SettingEvent(Action_Setting action, Object_Setting object);
    static void Send_Act_Tab(Action_Act_Tab action, StatisticsNavigateType navigateType);
    /// `scene`: the error dialog's scene text (Get_Current_Dlg_Error_Scence).
    static void Send_Dlg_Error_Event(Action_Dlg_Error action, Source_Dlg_Error source, const std::string& msg,
                                     const std::string& scene);
    static void Send_Dlg_ShareAndSave(Action_Dlg_ShareAndSave action, Source_Dlg_ShareAndSave source,
                                      Object_Dlg_ShareAndSave object, Status_Dlg_ShareAndSave status,
                                      const std::string& picName);
    static void Send_Pic_End(int paintTime, const std::string& picNameID, bool isFinish);
    static void Send_Ads_LoadingFail(AdsLoadingFail_AdType adType, const std::string& adId, int code,
                                     const std::string& errorMessage, const std::string& failureInfo, int mediatedCode,
                                     const std::string& mediatedMessage);
    static void Send_Ads_PlayFail(AdsLoadingFail_AdType adType, Scenes_ShowAd scene, const std::string& adId, int code,
                                  const std::string& errorMessage, const std::string& failureInfo, int mediatedCode,
                                  const std::string& mediatedMessage);
    static void TryToExit();
    static void ExitSuccess();
    /// `scene`: the finish page's scene text.
    static void PageFinish(PageFinishProp type, const std::string& scene);
    static void Guide(GuideProp type, GuideStatus status);
    static void LongPress();
    static void LoadPic(LoadPicType type, int timeCount);
    static void Send_Act_Tools(Action_Act_Tools action, StatisticsPropType propType, int changeCount, int remainCount,
                               Source_Act_Tools source);
    static void Send_AdRevenue(const std::string& eventName);
    static void Send_Total_AdRevenue(double number);
    static void Send_Ads_Revdata(const std::string& adformat, const std::string& network, double revenue,
                                 const std::string& picName, int count);
    static void Send_Ads_Loaded_Suc(const AppEventArgs::Ad_Event& adEvent);
    static void Send_Ad_Impression(const std::string& adformat, const std::string& network, double revenue);

    /// The tab's scene text: "library", "daily", "my_work", else empty.
    static std::string GetNavigateType(StatisticsNavigateType type);
    /// The error dialog's scene: "my_work" or "daily" on those tabs, empty on an unknown tab, otherwise (gallery tab
    /// or no home window) "library_" and the gallery's category, or "library" without a gallery window.
    static std::string Get_Current_Dlg_Error_Scence();
    /// The finish page's scene by where the picture was opened (0 gallery, 1 daily, 2 my work): "library_" and the
    /// picture's category while there is a gallery window, "library" without one, "daily", "my_work", else empty.
    static std::string GetFinishPageScene(int picViewType, const std::string& classStr);
    /// The launch source of an enter type; other above 5.
    static Source_AppLaunch Get_Source_AppLaunch_ByEnterType(int enterType);
    /// The launch source of an enter type and push time ("other", "local_notify_20260103_1800", ...).
    static std::string Get_Source_AppLaunch(int enterType, const std::string& pushTime);

    /// The last send's wire form (for the builders that fill it themselves).
    static StatMap& SendDic();

private:
    static StatisticsEventMap& TempDic();
};

} // namespace pv
