#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "engine/core/EnumNames.h"
#include "framework/runtime/core/CEventManager.h"

namespace pv {

/// The app channel's events. Those that carry something pass it as the one argument: `Tick_Update_` the frame's
/// scaled delta time (float), `RequestChangeScene_` and `GUIDE_RECORD_` a string, `GUIDE_CLICK_MASK_` and
/// `SDK_Create_Video_Result_` a bool, `SDK_Create_Video_Progress_` a float, `SDK_App_Foreground_` an int,
/// `RequestExitGame` an ExitGameInfo, the ad events an AppEventArgs::Ad_Event or Ad_Fail_Event, and
/// `SDK_Login_Success_` an AppEventArgs::SDK_Login_Success. The others pass nothing. 20 to 22 are not used.
ENGINE_ENUM(AppEventType, std::int32_t, Tick_Update_ = 0, Tick_Second = 1, AndroidBackBtnClick = 2,
            RequestPopManagerCheckImmediately = 3, RequestHideActionLinkWindow = 4, RequestChangeScene_ = 5,
            GUIDE_CLICK_MASK_ = 6, GUIDE_NEXT_STEP = 7, GUIDE_RECORD_ = 8, RequestExitGame = 9,
            RequestPlayBtnSound = 10, Ad_Ready_ = 11, Ad_Load_Fail = 12, Ad_Show_ = 13, Ad_Show_Fail = 14,
            Ad_Revenue_ = 15, Ad_Complete_ = 16, SDK_Create_Video_Result_ = 17, SDK_Create_Video_Progress_ = 18,
            SDK_Login_Success_ = 19, SDK_App_Foreground_ = 23, SDK_Android_BackKey_ = 24);

ENGINE_ENUM(AdType, std::int32_t, Reward = 0, Interstitial = 1, Banner = 2);

/// The payloads of the app channel.
struct AppEventArgs {
    struct Ad_Event {
        AppEventType adEvent = AppEventType::Tick_Update_;
        AdType adType = AdType::Reward;
        std::string adUnitId;
        std::string adFormat;
        std::string networkName;
        std::string networkPlacement;
        std::string creativeId;
        double revenue = 0;
        std::string revenuePrecision;
        std::string dspName;
    };
    struct Ad_Fail_Event {
        AppEventType adEvent = AppEventType::Tick_Update_;
        AdType adType = AdType::Reward;
        std::string adUnitId;
        int errorCode = 0;
        std::string errorMessage;
        std::string failureInfo;
        int mediatedCode = 0;
        std::string mediatedMessage;
    };
    struct SDK_Login_Success {
        std::string zkid;
    };
};

/// The app channel. Main thread only.
struct AppEventManager {
    static void RegistEvent(AppEventType eventType, EventHandler handler);
    static void DispatchEvent(AppEventType eventType, const std::any& values = {});
    static void RemoveEvent(AppEventType eventType, const EventHandler& handler);
    static void ClearAllHandlers(AppEventType eventType);
};

} // namespace pv
