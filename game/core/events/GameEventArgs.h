/*
 * Gives each kind of event data its own plain struct, which travels inside a std::any, so the
 * struct's type is the contract between raiser and handler. The cast must name exactly the type
 * that was put in: a base class or another struct with the same fields ends in std::bad_any_cast.
 * Enums used by several payloads stand at namespace level, while the nested ones describe a detail
 * of the payload around them. Scalar fields start from a default or are set by a constructor, so a
 * raiser that fills in only some of them sends no indeterminate values.
 */
#pragma once

// The payloads of the game channel. A raiser makes one object per dispatch and every handler reads the same object;
// handlers read a payload with std::any_cast<const GameEventArgs::X&>. Records that have several holders (pictures,
// the paint progress, the list context, the server's records) travel as shared_ptr and may be null where an event
// says so: `NetLoad_AfterFinishLoadDailyPictureList_` passes nothing at all when the page failed, and the translation
// events pass no `config` when there are no new translations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/EnumNames.h"

namespace pv {

// Defined by the layers that own them: the catalogue picture, the paint engine's read-only progress, the list context
// of an opened picture, and the server's records.
class IPicData;
// Incomplete types are enough for the shared_ptr members below: copying and destroying a
// shared_ptr does not need the full class. A raiser that creates such an object, or a handler that
// reads its fields, has to include the defining header itself.
class IPaintRuntimeData;
class HVAEnterGameCustomData;
struct NetData_BasePicture;
struct NetData_ImageInfo;
struct NetData_GalleryPicture;
struct NetData_DailyPicture;
struct NetData_LanguageConfig;

ENGINE_ENUM(GameMainWindowNavigateType, std::int32_t, Gallery = 0, Daily = 1, Mine = 2);
ENGINE_ENUM(LoadType, std::int32_t, Add = 0, RefreshAll = 1);
ENGINE_ENUM(PropType, std::int32_t, Hint = 0, All = 1);
ENGINE_ENUM(PropChangedReason, std::int32_t, Editor = 0, Use = 1, WatchVideo = 2);
ENGINE_ENUM(PaintResultType, std::int32_t, Success = 0, WrongColor = 1, AlreadyPaint = 2);
ENGINE_ENUM(PicDataType, std::int32_t, Gallery = 0, Daily = 1, Bonus = 2, Feature = 3);
// Failed_Unknow is negative, so the value cannot serve directly as an index into a table, and a
// test for "greater than Success" misses one of the failures. Compare with Success instead.
ENGINE_ENUM(SavePhotoResult, std::int32_t, Success = 0, Failed = 1, Failed_AccessRestrict = 2, Failed_Unknow = -1);
ENGINE_ENUM(SetWallpaperResult, std::int32_t, Success = 0, Failed = 1);

/// A change of a prop count asked for.
struct AddPropInfo {
    // A default object asks for zero hints, that is, for no change.
    PropType type = PropType::Hint;
    int count = 0;
};

/// Why the paint view closed.
struct PaintViewExitArgs {
    // Paint_UI_PaintView_Close below uses this enum as well, so a new or renumbered reason also
    // reaches the handlers of that event.
    ENGINE_NESTED_ENUM(ExitReason, std::int32_t, ClickBack = 0, ClickNext = 1, PaintFinish = 2);
    ExitReason exitReason = ExitReason::ClickBack;
};

/// What the paint controller hands on when a picture is ready to paint.
struct PaintGameLoadFinishData {
    // Also the base of Paint_InitFinish, so a field added here becomes part of that payload.
    std::shared_ptr<IPaintRuntimeData> runtimeData;
    bool isDetectedBlackTexture = false;
};

// Only a scope for the payload types: it has no data members of its own, and a dispatch carries
// one of the nested structs, not a GameEventArgs.
struct GameEventArgs {
    struct LoadData_Process {
        float process = 0; ///< overall progress, 0 to 1
    };
    struct PlayerClickNavigate {
        GameMainWindowNavigateType type = GameMainWindowNavigateType::Gallery;
    };
    struct MD5NetConfig_Pic {
        std::vector<std::shared_ptr<NetData_BasePicture>> picList;
    };
    struct MD5NetConfig_Image {
        std::vector<std::shared_ptr<NetData_ImageInfo>> imageList;
    };
    // Has the same fields as MD5NetConfig_Pic but is a different type, so a handler that serves
    // both events needs a separate cast for each. The two image structs are split in the same way.
    struct AssetUrlConfig_Pic {
        std::vector<std::shared_ptr<NetData_BasePicture>> picList;
    };
    struct AssetUrlConfig_Image {
        std::vector<std::shared_ptr<NetData_ImageInfo>> imageList;
    };
    struct FinishLoadLanguageConfigArgs {
        std::string languageKey; ///< the language's name, as in "English" or "ChineseSimplified"
        std::shared_ptr<NetData_LanguageConfig> config;
    };
    struct FinishLoadNetPictureDataListArgs {
        LoadType loadType = LoadType::Add;
        bool isEnd = false;
        int picClassId = 0;
        std::vector<std::shared_ptr<NetData_GalleryPicture>> picList;
    };
    // A handler of an event that may arrive without a payload should not cast to a reference
    // straight away, as that throws on an empty std::any. The pointer form, std::any_cast<const
    // X>(&values), gives null instead.
    struct FinishLoadDailyPictureListArgs {
        // The order of isEnd and loadType is the reverse of that in
        // FinishLoadNetPictureDataListArgs, so a positional initialiser cannot be copied from one
        // to the other.
        bool isEnd = false;
        LoadType loadType = LoadType::Add;
        std::vector<std::shared_ptr<NetData_DailyPicture>> picList;
    };
    struct PictureItemClickArgs {
        std::shared_ptr<IPicData> picData;
        std::shared_ptr<HVAEnterGameCustomData> customData;
    };
    struct PicWatermarkRemovedArgs {
        std::string picNameID;
    };
    struct InnerVideoReadyDataChangedArgs {
        bool hasVideo = false;
    };
    struct ShowDailyRedPointStatusChangedArgs {
        bool canShowRedPoint = false;
    };
    struct RequestOpenRewardWindowArgs {
        PropChangedReason a_reason = PropChangedReason::Editor;
        std::vector<AddPropInfo> PropInfos;
        bool usePopManager = true;
    };
    struct ShowProxyChangedArgs {
        // The constructor removes the default one, so the event cannot be built without saying
        // which prop it concerns.
        explicit ShowProxyChangedArgs(PropType type) : propType(type) {}
        PropType propType;
    };
    struct SyncShowProxyArgs {
        bool onlyHint = false;
    };
    struct PropCountChangedInfo {
        // The arguments run type, old, new, while the members are declared old, new, type. For
        // example, (PropType::Hint, 5, 4) stores count_old 5 and count_new 4, a change of -1. Two
        // swapped counts would compile and turn a use into a gain.
        PropCountChangedInfo(PropType propType, int oldCount, int newCount)
            : count_old(oldCount), count_new(newCount), type(propType) {}
        int count_old;
        int count_new;
        PropType type;
    };
    struct PropCountChangedArgs {
        // Has to be spelled out, because the constructor below would otherwise suppress it.
        PropCountChangedArgs() = default;
        explicit PropCountChangedArgs(PropChangedReason changeReason) : reason(changeReason) {}
        PropChangedReason reason = PropChangedReason::Editor;
        // One entry per changed prop, so a single dispatch can report several; the list starts
        // empty and is filled after construction.
        std::vector<PropCountChangedInfo> changeList;
    };
    struct DetailViewExitArgs {
        ENGINE_NESTED_ENUM(DetailViewExitReason, std::int32_t, Restart = 0, ClickExit = 1, Delete = 2, Color = 3);
        DetailViewExitReason exitReason = DetailViewExitReason::Restart;
        std::shared_ptr<IPicData> picData;
        std::shared_ptr<HVAEnterGameCustomData> customData;
    };
    struct DeletePictureArgs {
        std::string picName;
    };
    struct AdVideoUIStatusChangedArgs {
        bool isReady = false;
    };
    struct SettingValueChangedArgs {
        ENGINE_NESTED_ENUM(SettingType, std::int32_t, highlight = 0, switchColor = 1, vibrate = 2, sound = 3, bgm = 4,
                           all = 5);
        SettingType settingType = SettingType::highlight;
        bool switchStatus = false;
        // -1 is no valid index, so a change that concerns only a switch can leave this field
        // recognisably unset.
        int highlightIndex = -1;
    };
    struct Paint_InitProcess {
        // The numbers are not a scale of progress: LoadImageDataFailed lies between two working
        // phases and Abort comes last. Test for single values rather than with less-than or
        // greater-than.
        ENGINE_NESTED_ENUM(ProcessPhase, std::int32_t, LoadImageData = 0, LoadImageDataFailed = 1, ProcessTexture = 2,
                           LoadBackupTextureAssets = 3, Abort = 4);
        ProcessPhase phase = ProcessPhase::LoadImageData;
    };
    // Carries the size but no runtimeData; a handler that needs the paint progress has to wait for
    // Paint_InitFinish.
    struct Paint_PreInitFinish {
        std::string picNameID;
        bool isFinishPaint = false;
        int paintWidth = 0;
        int paintHeight = 0;
    };
    // Although it derives from PaintGameLoadFinishData, a handler must cast to Paint_InitFinish
    // itself, since std::any_cast does not look at base classes.
    struct Paint_InitFinish : PaintGameLoadFinishData {
        std::string picNameID;
        bool isFinishPaint = false;
    };
    struct Paint_RoomLongPress {
        int roomID = 0;
        int groupID = 0;
        bool isPainted = false;
    };
    struct Paint_SelectedRoomGroup {
        ENGINE_NESTED_ENUM(TriggerType, std::int32_t, Manual = 0, FirstAutoSelected = 1, AutoSelected = 2);
        int groupID = 0;
        // 0 is also the default, so on its own it does not prove that a group with that number was
        // selected before.
        int oldGroupID = 0;
        bool isNewGroup = false;
        TriggerType type = TriggerType::Manual;
        std::shared_ptr<IPaintRuntimeData> runtimeData;
    };
    struct Paint_PaintRoom {
        // The payload can describe a refused tap too, as WrongColor and AlreadyPaint show. Check
        // this field before counting the room as painted.
        PaintResultType result = PaintResultType::Success;
        std::string picNameID;
        int roomID = 0;
        int groupID = 0;
        // The explicit zero matters: in its usual configuration glm's default constructor leaves
        // the components uninitialised.
        glm::vec3 triggerdWorldPos{0};
        glm::vec2 triggeredScreenPos{0};
        bool isPaintAllGroup = false;
        std::shared_ptr<IPaintRuntimeData> runtimeData;
    };
    struct Paint_FinishRoomGroup {
        std::string picNameID;
        int groupID = 0;
        std::shared_ptr<IPaintRuntimeData> runtimeData;
    };
    struct Paint_RoomHitFailed {
        ENGINE_NESTED_ENUM(FailedType, std::int32_t, NotHit = 0, NoSelectedGroup = 1, NotFindRoom = 2);
        FailedType type = FailedType::NotHit;
    };
    // Field for field the same as Paint_FinishAllPaint, yet a distinct type; keep the two in step
    // when adding a field that both stages need.
    struct Paint_PreFinishAllPaint {
        std::string picNameID;
        bool isUseOriginalPicColors = false;
        bool isUseAPScene = false;
        std::shared_ptr<IPaintRuntimeData> runtimeData;
    };
    struct Paint_FinishAllPaint {
        std::string picNameID;
        bool isUseOriginalPicColors = false;
        bool isUseAPScene = false;
        std::shared_ptr<IPaintRuntimeData> runtimeData;
    };
    struct Paint_CollectionNewItem {
        std::string picNameID;
        PicDataType picType = PicDataType::Gallery;
        std::string christmasConfigID;
        std::string storyName;
        std::string storyID;
        std::string collectedItemName;
        glm::vec3 itemWorldPos{0};
        glm::vec2 itemScreenPos{0};
    };
    struct Paint_Hint {
        // One of the values is a failure, so the arrival of this payload does not by itself mean
        // that a hint was given.
        ENGINE_NESTED_ENUM(HintResult, std::int32_t, HintSuccess_Free = 0, HintSuccess_WatchAdSuccess = 1,
                           HintFailed_WatchAdFailed = 2);
        int roomID = 0;
        int groupID = 0;
        HintResult result = HintResult::HintSuccess_Free;
    };
    struct Paint_Exit {
        std::string picNameID;
        bool isPainted = false;
        bool isFinishPaint = false;
        float paintDuration = 0; ///< seconds
        std::shared_ptr<IPaintRuntimeData> runtimeData;
    };
    struct Paint_SavePaintedData {
        std::string picNameID;
        bool isFinishPaint = false;
        float totalPaintTime = 0; ///< seconds
        int totalUseHintCount = 0;
        std::shared_ptr<IPaintRuntimeData> runtimeData;
    };
    struct Paint_ZoomChanged {
        // A handler can turn this into a fraction of the range: size 2 between 1 and 5 gives (2 -
        // 1) / (5 - 1) = 0.25. In a default object both limits are 0, and that division would be
        // by zero.
        float curSize = 0;
        float scaleMin = 0;
        float scaleMax = 0;
    };
    struct Paint_DragCtrlChanged {
        bool isChangedByFocusTween = false;
    };
    struct Paint_HighlightRoomGroupChanged {
        ENGINE_NESTED_ENUM(ChangeType, std::int32_t, Show = 0, Hide = 1);
        int groupID = 0;
        ChangeType type = ChangeType::Show;
    };
    struct Paint_ShowOrHideResetViewButton {
        bool isShow = false;
    };
    struct PaintData_LoadProgress {
        bool isLoadFromNet = false;
        bool isOnStart = false;
        float progress = 0;
    };
    struct Paint_UI_DisplayShowProcess {
        float value = 0;
    };
    struct Paint_UI_PaintView_Close {
        std::string picName;
        PaintViewExitArgs::ExitReason reason = PaintViewExitArgs::ExitReason::ClickBack;
    };
    struct Paint_UI_StartGame {
        // Both arguments are taken by value and moved into the members, so a caller that passes
        // temporaries pays for no extra copy. A null entry is stored as it is.
        Paint_UI_StartGame(std::string pictureName, std::shared_ptr<HVAEnterGameCustomData> entry)
            : picName(std::move(pictureName)), entryData(std::move(entry)) {}
        std::string picName;
        std::shared_ptr<HVAEnterGameCustomData> entryData;
    };

    // Payloads of values that nothing raises.
    struct OnPicClassListChanged {
        bool isConfigChange = false;
    };
    struct Paint_ADAwardHintShow {
        int awardCount = 0;
        bool shouldKeepStay = false;
    };
    struct Paint_TriggerPaintBucket {
        float duration = 0;
        bool dontCountdown = false;
    };
};

} // namespace pv
