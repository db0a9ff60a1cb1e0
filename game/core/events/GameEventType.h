#pragma once

#include <cstdint>

#include "engine/core/EnumNames.h"

namespace pv {

/// The game channel's events. The number of each value is fixed: 59 to 72 do not exist. Events that carry data pass
/// one payload object of the class of the same name nested in GameEventArgs (GameEventArgs.h names each one);
/// `GroupConfig_DownLoadFinished` passes the remote settings as a std::map<std::string, std::string>, the three
/// share results a boxed SavePhotoResult or SetWallpaperResult. The others pass nothing.
ENGINE_ENUM(GameEventType, std::int32_t, LoadData_Start = 0, LoadData_Finished = 1, LoadData_Process_ = 2,
            RefreshGlobalDataWhileChangeDay = 3, AfterRefreshGlobalDataWhileChangeDay = 4, PlayerClickNavigate_ = 5,
            GroupConfig_Request = 6, GroupConfig_DownLoadFinished = 7, NetTime_Update = 8, MD5NetConfig_Pic_ = 9,
            MD5NetConfig_Image_ = 10, MD5NetConfig_Bundle_ = 11, AssetUrlConfig_Pic_ = 12, AssetUrlConfig_Image_ = 13,
            Data_RefreshNetGlobalConfig = 14, Data_PicClassListChanged = 15, Data_PicWatermarkRemoved_ = 16,
            Data_InnerVideoReadyDataChanged_ = 17, PaintData_LoadProgress_ = 18, Paint_RoomLongPress_ = 19,
            Paint_InitProcess_ = 20, Paint_PreInitFinish_ = 21, Paint_InitFinish_ = 22, Paint_PaintRoom_ = 23,
            Paint_SelectedRoomGroup_ = 24, Paitn_FinishRoomGroup_ = 25, Paint_RoomHitFailed_ = 26,
            Paint_PreFinishAllPaint_ = 27, Paint_FinishAllPaint_ = 28, Paint_CollectionNewItem_ = 29, Paint_Hint_ = 30,
            Paint_Exit_ = 31, Paint_SavePaintedData_ = 32, Paint_ZoomChanged_ = 33, Paint_DragCtrlChanged_ = 34,
            Paint_HighlightRoomGroupChanged_ = 35, Paint_ShowOrHideResetViewButton_ = 36, Paint_ADAwardHintShow_ = 37,
            Paint_Bucket_ = 38, Paint_UI_StartGame_ = 39, Paint_UI_DisplayShowProcess_ = 40,
            Paint_UI_LoadingWindow_ChangeState_Process = 41, Paint_UI_PaintView_Close_ = 42,
            Paint_UI_PaintFinish_Close = 43, Paint_UI_Loading_Back = 44, Paint_UI_Loading_Finished = 45,
            Paint_UI_Loading_StartAnimation = 46, Paint_UI_PaintView_StartAnimation = 47,
            Paint_UI_Loading_AnimationEnd = 48, NetLoad_AfterFinishLoadNetPictureDataList_ = 49,
            NetLoad_AfterFinishLoadDailyPictureList_ = 50, NetLoad_FinishLoadLanguageConfig_ = 51,
            NetLoad_AfterFinishLoadLanguageConfig_ = 52, UI_PictureItemClick_ = 53,
            Data_ShowDailyRedPointStatusChanged_ = 54, Data_RequestOpenRewardWindow_ = 55, Data_ShowProxyChanged_ = 56,
            Data_SyncShowProxy_ = 57, Data_PropCountChanged_ = 58, UI_DetailViewExit_ = 73,
            Data_AfterDeletePicture_ = 74, Share_Save_Photo_Result_ = 75, Share_Save_Video_Result_ = 76,
            Share_Set_Wallpaper_Result_ = 77, UI_TotalAdVideoUIStatusChanged_ = 78, Data_SettingValueChanged_ = 79,
            Guide_BlockItemClick = 80);

} // namespace pv
