#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Dates.h"
#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/JsonFwd.h"
#include "engine/net/HttpRequest.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/net/NetLoadRequest.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/net/NetData.h"

namespace pv {

/// The outcome handed to every caller of the API.
ENGINE_ENUM(NetLoadResponseType, std::int32_t, None = 0, Success = 1, MethodIsNull = 2, MethodIsCooling = 3, Failed = 4,
            DataIsEnd = 5, DataIsUnload = 6, Loading = 7, NoNetwork = 8, Error404 = 9, Unknown = 10, Timeout = 11,
            JsonDataIsNull = 12, GameDataError = 13);

ENGINE_ENUM(DataTag, std::int32_t, Normal = 0, Error = 1, Nothing = 2);

/// The envelope of one reply.
struct NetLoadResponse {
    std::int32_t error_code = -1;
    std::string error_msg;
    std::uint64_t utcTime = 0;
    bool isUtcMTimeValid = false;
    std::int64_t utcMTime = 0;
    /// Milliseconds from sending to the reply.
    double costTime = 0;
    std::string serverCostTime;
    /// The value under "data", or none.
    std::shared_ptr<engine::Json> data;
};

struct NetDataLoadResponse {
    double costTime = 0;
    std::shared_ptr<engine::Json> jsonData;
    NetLoadResponseType resultType = NetLoadResponseType::None;
};

ENGINE_ENUM(LoadResultType, std::int32_t, Success = 0, Failed = 1, Failed_NetLoadingTimeout = 2,
            Failed_NetLoadingAbort = 3, Failed_LocalLoadingAbort = 4);

/// Progress and result of a picture-package or bundle load.
struct LoadProgressInfo {
    bool isNet = false;
    bool isOnStart = false;
    float progress = 0;
};
struct LoadResultInfo {
    bool isNet = false;
    LoadResultType resultType = LoadResultType::Success;
};

/// The fields that every API request carries, worked out once.
class NetParameterCtrl : public Singleton<NetParameterCtrl> {
public:
    /// The user id sent when the SDK gives none.
    static constexpr std::string_view editorUserId = "777777";
    /// The SDK's user id; empty until the SDK gives one.
    static inline std::string sdkUserId;

    /// A new list: "os_type", "game_ver" (left out for an empty version), "register_ver", "register_date",
    /// "game_date", "game_actDay", "group_id", "user_id".
    std::vector<std::pair<std::string, std::string>> GetDefaultParam() const;
    /// Cut to three dot-separated parts when longer ("1.4.2.118" gives "1.4.2").
    static std::string CutVersion(std::string_view version);

    std::string m_registerVersion;
    std::string m_appVersion;

protected:
    void OnInit() override;
};

/// The empty component that the boot makes for network notifications.
class NetListener : public ComponentSingleton<NetListener> {};

/// The API client. Each request is a POST form through the download service's queues, answered exactly once on the
/// main thread; every failure arrives as a NetLoadResponseType, nothing throws to the caller. Replies marked
/// "is-encryption: true" are deciphered first; one that does not decipher answers GameDataError. A request that has
/// no time-out of its own ends as a time-out after 30 s of game time without data. Main thread.
class NetHelper {
public:
    using Fields = std::vector<std::pair<std::string, std::optional<std::string>>>;
    using RawFinish = engine::Delegate<void(NetLoadResponseType, const std::shared_ptr<NetLoadResponse>&)>;
    using DataFinish = engine::Delegate<void(const NetDataLoadResponse&)>;

    /// The request key of "group", agreed with the server: a setting.
    static inline std::string RequestSecret_cKey = "pv24";
    static constexpr std::string_view kApiVersion = "v1";
    /// Game time without data after which a request without a time-out of its own gives up.
    static constexpr int kSilentReplyTimeoutSeconds = 30;

    static void RequestGroupId(engine::Delegate<void(NetLoadResponseType, int)> onFinish);
    static void RequestRemoteConfig(engine::Delegate<void(NetLoadResponseType)> onFinish);
    static void RequestLanguageConfig(const std::string& languageKey, const std::string& version, bool forceDo,
                                      engine::Delegate<void(NetLoadResponseType)> onFinish);
    static void
    RequestGallery(const engine::DateTime& startDate, int picClassId, LoadType loadType,
                   engine::Delegate<void(NetLoadResponseType, int,
                                         const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>&)>
                       onFinish);
    static void RequestDailyPictureList(
        const engine::DateTime& start, const engine::DateTime& end, LoadType loadType,
        engine::Delegate<void(NetLoadResponseType,
                              const std::shared_ptr<GameEventArgs::FinishLoadDailyPictureListArgs>&)>
            onFinish);
    /// Nothing calls it: any outcome but Success is passed on with no picture, and a page that reads is not answered.
    static void RequestMultiPictureConfigForBuildInConfig(
        const std::vector<std::string>& list,
        engine::Delegate<void(NetLoadResponseType, const std::shared_ptr<NetData_GalleryPicture>&)> onFinish);

    /// The generic layers: the data step over the envelope step.
    static void LoadNetConfigData(const std::string& method, std::string_view methodVersion, const Fields& formParam,
                                  std::optional<std::string> verifyId, LoadPriority priority,
                                  NetLoadTimeoutInfo netLoadTimeout, bool isNeedCheck, bool retry, DataFinish onFinish);
    static void __LoadNetConfigData(const std::string& method, std::string_view methodVersion, const Fields& formParam,
                                    std::optional<std::string> verifyId, LoadPriority priority,
                                    NetLoadTimeoutInfo netLoadTimeout, bool isNeedCheck, bool retry,
                                    RawFinish onFinish);

    /// One field per entry whose value is set, in order.
    static engine::HttpForm DicToForm(const Fields& fields);
    static DataTag CheckData(const NetLoadResponse* response);
    /// A string that holds JSON becomes that JSON; other values stay; none stays none.
    static std::shared_ptr<engine::Json> __ParseToJson(const std::shared_ptr<engine::Json>& data);
    /// The gallery's verify id: the tick count of the local time, raised past the last one handed out so that two
    /// requests never share it.
    static std::string NextVerifyId();
    /// "yyyyMMdd".
    static std::string DateText(const engine::DateTime& date);

private:
    static inline std::int64_t s_LastVerifyTicks = 0;
};

} // namespace pv
