#pragma once

#include <string>

#include "game/services/analytics/FunnelEnterData.h"
#include "game/services/analytics/StatisticsHelper.h"

namespace pv {

ENGINE_ENUM(StatisticsImageOperateType, std::int32_t, show = 1, click = 2, enter = 3, quit = 4, start = 5, unfinish = 6,
            finish = 7, share = 8, save = 9, click_watermark = 10);
ENGINE_ENUM(Action_Act_Category_Funnel, std::int32_t, show_category = 0, click_category = 1, click_pic = 2,
            finish_pic = 3);
ENGINE_ENUM(ImageFunnel_Scenes, std::int32_t, none = 0, library = 1, daily = 2, my_work = 3);
ENGINE_ENUM(ImageFunnel_Status, std::int32_t, reward = 0, nonreward = 1);

/// The per-picture funnel ("act_image_funnel", each step once per picture), the category funnel and the e-commerce
/// picture events.
struct StatisticsHelper::ImageFunnel {
    static void CheckSendImageFunnle(StatisticsImageOperateType operate, const std::string& picName,
                                     const FunnelEnterData* customData, float progress);
    static void CheckSendImageFunnle_Finish(const std::string& picName, const FunnelEnterData* customData,
                                            float gameTime, int hint);
    static void CheckSendImageFunnle_Show(const std::string& picName, int scenes, bool notLock,
                                          const std::string& typeClass);
    static void Send_Act_Category_Funnel_Show(const std::string& galleryName);
    static void Send_Act_Category_Funnel_Click(const std::string& galleryName);
    static void Send_Act_Category_Funnel(Action_Act_Category_Funnel action, const std::string& galleryName,
                                         const std::string& picName, int index);
    static void SendImageFunnel(StatisticsImageOperateType operate, const std::string& picName,
                                ImageFunnel_Scenes scenes, bool status, const std::string& typeClass, float gameTime,
                                int hint, float progress);
    static void CheckToSendImageFunnle(StatisticsImageOperateType operate, const std::string& picName,
                                       ImageFunnel_Scenes scenes, bool status, const std::string& typeClass,
                                       float gameTime, int hint, float progress);
    static bool IsPicExistOperation(const std::string& picName, StatisticsImageOperateType type);
    static void AddPicOperation(const std::string& picName, StatisticsImageOperateType type);
    static ImageFunnel_Scenes Get_ImageFunnel_Scenes(int type);
    static void Send_FacebookECommerceEvent(StatisticsImageOperateType action, const std::string& picNameID,
                                            int roomCount);
};

/// The user properties that describe the player.
struct StatisticsHelper::SetProperty {
    static void UserGroupId(int groupId);
    static void TotalSessionTime(double total);
    static void TotalFinishPicCount(int count);
    static void TotalPaintTime(double total);
    /// The hint count as an integer, for Hint and All.
    static void TotalPropCount(StatisticsPropType propType);
    /// The hint count as text, for Hint only.
    static void PropCount(StatisticsPropType propType, int count);
    /// 0 highlight, 1 auto switch, 2 vibration, 3 sound, 4 music, 5 all five.
    static void SettingValueChange(int settingType);
    /// Every attribution item is needed; a missing one sends nothing.
    static void AdjustAttribution(const engine::Json& attribution);
    static void NotificationStatus(bool allowed);
    static void SystemFontSize(int size);
    /// The positions (from 1) of the installed packages, "0" for none.
    static void AppInstalled(const std::vector<std::string>& packageList);
};

} // namespace pv
