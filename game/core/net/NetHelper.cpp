/*
 * Sends the game's API requests and turns the replies into results for callers and game events. A
 * Request method adds its own fields to the default ones and calls LoadNetConfigData, which wraps
 * __LoadNetConfigData, which hands the request to NetLoader. The reply comes back the other way:
 * deciphered and split into its envelope, then checked for data, then parsed into a record by the
 * Request method's own callback. Failures travel along the same path as a NetLoadResponseType. The
 * default fields come from NetParameterCtrl, whose OnInit has to run first to set the versions.
 */
#include "game/core/net/NetHelper.h"

#include <chrono>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/net/HttpClient.h"
#include "framework/runtime/core/AppSetting.h"
#include "framework/runtime/core/CAppVersion.h"
#include "framework/runtime/io/AESCenter.h"
#include "framework/runtime/net/NetLoader.h"
#include "framework/runtime/net/NetRequestCoolManager.h"
#include "framework/runtime/net/NetUrl.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/NetConfigDataJsonParser.h"

namespace pv {
namespace {

// The part of a reply text that a log line shows.
constexpr std::size_t kLoggedReplyChars = 512;

// Counts bytes, not characters: a text of 600 bytes is logged as its first 512 followed by "… (600
// bytes)".
std::string Shorten(std::string_view text) {
    if (text.size() <= kLoggedReplyChars) return std::string(text);
    return fmt::format("{}… ({} bytes)", text.substr(0, kLoggedReplyChars), text.size());
}

// The steady clock keeps the measure right when the system time is changed during a request.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Requests that have no time-out of their own still end when the server stays silent.
NetLoadTimeoutInfo WithSilenceLimit(NetLoadTimeoutInfo info) {
    // Zero or less counts as not set; a limit that the caller gave is left alone.
    if (info.timeout_FromLastReceiveTime <= 0) info.timeout_FromLastReceiveTime = NetHelper::kSilentReplyTimeoutSeconds;
    return info;
}

} // namespace

// Without a recorded install version the running version is used for both. The two are computed
// once here and reused for each request.
void NetParameterCtrl::OnInit() {
    const std::string& appVersion = AppSetting::ApplicationVersion();
    std::string installed = CAppVersion::InstallGameVersion();
    m_registerVersion = CutVersion(installed.empty() ? appVersion : installed);
    m_appVersion = CutVersion(appVersion);
}

std::string NetParameterCtrl::CutVersion(std::string_view version) {
    auto parts = engine::Split(version, '.');
    if (parts.size() <= 3) return std::string(version);
    return fmt::format("{}.{}.{}", parts[0], parts[1], parts[2]);
}

std::vector<std::pair<std::string, std::string>> NetParameterCtrl::GetDefaultParam() const {
    std::vector<std::pair<std::string, std::string>> param;
    // The game runs as it does on the phone.
    param.emplace_back("os_type", "Android");
    // An empty game version is left out of the request, whereas register_ver is sent even when
    // empty.
    if (!m_appVersion.empty()) param.emplace_back("game_ver", m_appVersion);
    param.emplace_back("register_ver", m_registerVersion);
    engine::DateTime registerDate;
    // Without a stored register date the current day is sent, so the field is there in either
    // case.
    if (!GlobalData::TryGetRegisterDateTime(registerDate)) registerDate = engine::DateTime::Now();
    param.emplace_back("register_date", NetHelper::DateText(registerDate));
    param.emplace_back("game_date", NetHelper::DateText(TimeManager::Instance().GetDate()));
    param.emplace_back("game_actDay", engine::FormatNumber(GlobalData::activeDayCount()));
    param.emplace_back("group_id", engine::FormatNumber(GlobalData::UserGroupId()));
    // Until an SDK user id is set, the fixed editor id is sent in its place.
    param.emplace_back("user_id", sdkUserId.empty() ? std::string(editorUserId) : sdkUserId);
    return param;
}

// A date that cannot be formatted gives an empty text, which is still sent as a field and not left
// out.
std::string NetHelper::DateText(const engine::DateTime& date) {
    return engine::FormatDateTime(date, "yyyyMMdd").value_or("");
}

// Each id is larger than the one before, even for two calls within one tick or after the clock was
// set back. With the last id at 500 and the clock at 500, this gives 501, and the next call at the
// same tick 502.
std::string NetHelper::NextVerifyId() {
    std::int64_t ticks = engine::DateTime::Now().Ticks();
    if (ticks <= s_LastVerifyTicks) ticks = s_LastVerifyTicks + 1;
    s_LastVerifyTicks = ticks;
    return engine::FormatNumber(static_cast<long long>(ticks));
}

engine::HttpForm NetHelper::DicToForm(const Fields& fields) {
    engine::HttpForm form;
    // A field without a value is left out of the form; one with an empty string is sent.
    for (const auto& [key, value] : fields)
        if (value) form.emplace_back(key, *value);
    return form;
}

// Here -1 is the code for no error, and any other code gives Error even when data is there. An
// empty object or list gives Nothing. With code -1, {} is Nothing and [1] is Normal; a plain value
// such as 0 or "" is Normal too.
DataTag NetHelper::CheckData(const NetLoadResponse* response) {
    if (!response || response->error_code != -1 || !response->data || response->data->is_null()) return DataTag::Error;
    const engine::Json& data = *response->data;
    if ((data.is_object() || data.is_array()) && data.empty()) return DataTag::Nothing;
    return DataTag::Normal;
}

// The data may be an object or a string that itself holds JSON. A string "{\"groupId\":7}" gives
// the object inside, and the string "null" gives none. A string that is no JSON is passed on as it
// is, so the caller's parser sees a string and not an object.
std::shared_ptr<engine::Json> NetHelper::__ParseToJson(const std::shared_ptr<engine::Json>& data) {
    if (!data || data->is_null()) return nullptr;
    if (data->is_string()) {
        if (auto inner = engine::ParseJson(data->get<std::string>())) {
            if (inner->is_null()) return nullptr;
            return std::make_shared<engine::Json>(std::move(*inner));
        }
    }
    return data;
}

// The three refusals below call onFinish at once, before this method returns, and with a null
// response. A callback has to be ready for both.
void NetHelper::__LoadNetConfigData(const std::string& method, std::string_view methodVersion, const Fields& formParam,
                                    std::optional<std::string> verifyId, LoadPriority priority,
                                    NetLoadTimeoutInfo netLoadTimeout, bool isNeedCheck, bool retry,
                                    RawFinish onFinish) {
    if (method.empty()) {
        onFinish(NetLoadResponseType::MethodIsNull, nullptr);
        return;
    }
    if (engine::HttpClient::IsOffline()) {
        onFinish(NetLoadResponseType::NoNetwork, nullptr);
        return;
    }
    // The pause is kept per method name, whatever the form fields are, and concerns only requests
    // that ask for the check.
    if (isNeedCheck && NetRequestCoolManager::Instance().CheckIsCool(method)) {
        onFinish(NetLoadResponseType::MethodIsCooling, nullptr);
        return;
    }
    std::string url = NetUrlDefine::UrlFormat(method, "", methodVersion);
    // The parameters travel in the form, so a question mark with nothing after it is cut off.
    if (url.ends_with('?')) url.pop_back();
    // Taken before the request is handed over, so costTime also covers waiting in the loader and
    // any further tries.
    const auto start = std::chrono::steady_clock::now();
    engine::Log::Info("request time:{}, Url:{}", ToGeneralString(engine::DateTime::Now()), url);

    // onFinish is moved into the callback only here, after the early exits that still call it.
    auto finish = [method, isNeedCheck, start, onFinish = std::move(onFinish)](const NetLoadRequestPtr& request, int,
                                                                               int) {
        auto response = std::make_shared<NetLoadResponse>();
        // Preset to the no-error code, so an envelope without an errorCode is judged by its data
        // alone. A failed load keeps -1 too; there the outcome tells of the failure.
        response->error_code = -1;
        response->error_msg = request->error();
        NetLoadResponseType outcome = NetLoadResponseType::Success;
        std::string text;
        if (request->IsSuccess()) {
            text.assign(engine::AsText(request->bytes()));
            if (!text.empty() && request->IsEncrypt()) {
                // The deciphered text has to parse as JSON before it is accepted. The return below
                // leaves out the cooling record and the time update.
                auto plain = StringExtension::DecryptServer(text);
                // A wrong key yields valid padding about once in 256 replies; what it yields is then no JSON.
                if (!plain || !engine::ParseJson(*plain)) {
                    engine::Log::Error("{}: the reply did not decipher: {}", method, Shorten(text));
                    response->costTime = MillisecondsSince(start);
                    onFinish(NetLoadResponseType::GameDataError, response);
                    return;
                }
                text = std::move(*plain);
            }
            // A text that cannot be read is not reported here; it leaves data null. With
            // isNeedCheck that becomes Unknown below, and without it JsonDataIsNull in
            // LoadNetConfigData.
            NetConfigDataJsonParser::ParseJsonToNetConfigDataResponse(text, *response);
        } else {
            switch (request->faileReason()) {
            case LoadFailedReason::Timeout:
                outcome = NetLoadResponseType::Timeout;
                break;
            case LoadFailedReason::NoNet:
                outcome = NetLoadResponseType::NoNetwork;
                break;
            default:
                outcome = NetLoadResponseType::Unknown;
                break;
            }
        }
        response->costTime = MillisecondsSince(start);
        const std::string now = ToGeneralString(engine::DateTime::Now());
        if (outcome == NetLoadResponseType::Success)
            engine::Log::Info("response time:{}, Success Txt:{}", now, Shorten(text));
        else
            engine::Log::Info("response time:{}, Failed Txt:{}", now, request->error());
        engine::Log::Info("{}请求耗时:{}毫秒, serverCostTime = {}", method, response->costTime,
                          response->serverCostTime);

        // A reply that arrived but holds an error code or no data starts the pause for its method
        // and is given as Unknown. Empty data is Nothing and does not start it. Without
        // isNeedCheck the same reply passes on as Success.
        if (outcome == NetLoadResponseType::Success && isNeedCheck && CheckData(response.get()) == DataTag::Error) {
            NetRequestCoolManager::Instance().RecordStartCooding(method);
            onFinish(NetLoadResponseType::Unknown, response);
            return;
        }
        // Runs before the callback, so the callback already works with the updated time. A failed
        // request passes 0, as there is no server time.
        TimeManager::Instance().UpdateTime(outcome == NetLoadResponseType::Success ? response->utcTime : 0);
        onFinish(outcome, response);
    };
    NetLoader::Instance().LoadNetConfigData(std::make_shared<NetUrl>(url, false), DicToForm(formParam),
                                            std::move(verifyId), priority, WithSilenceLimit(netLoadTimeout), retry,
                                            NetLoader::FinishCallback(std::move(finish)));
}

// Adds a promise to the raw request: with resultType Success, jsonData is set. The Request
// callbacks rely on this and dereference it without a test.
void NetHelper::LoadNetConfigData(const std::string& method, std::string_view methodVersion, const Fields& formParam,
                                  std::optional<std::string> verifyId, LoadPriority priority,
                                  NetLoadTimeoutInfo netLoadTimeout, bool isNeedCheck, bool retry,
                                  DataFinish onFinish) {
    auto step = [method, onFinish = std::move(onFinish)](NetLoadResponseType type,
                                                         const std::shared_ptr<NetLoadResponse>& response) {
        NetDataLoadResponse data;
        data.resultType = type;
        if (type == NetLoadResponseType::Success) {
            auto json = __ParseToJson(response ? response->data : nullptr);
            // A reply that arrived without usable data is no success here, but it has its own
            // result, so a caller can tell it from a failed load.
            if (!json) {
                engine::Log::Warning("注意网络请求:{}加载数据为null", method);
                data.resultType = NetLoadResponseType::JsonDataIsNull;
            } else {
                data.jsonData = std::move(json);
                data.costTime = response->costTime;
            }
        } else {
            engine::Log::Warning("网络请求:{}失败, 失败原因枚举: {}", method, engine::EnumName(type));
        }
        onFinish(data);
    };
    __LoadNetConfigData(method, methodVersion, formParam, std::move(verifyId), priority, netLoadTimeout, isNeedCheck,
                        retry, RawFinish(std::move(step)));
}

namespace {

NetHelper::Fields WithDefaults(std::initializer_list<std::pair<std::string, std::optional<std::string>>> extra) {
    NetHelper::Fields fields;
    // The list is a temporary that belongs to this loop, so its texts can be moved out.
    for (auto& [key, value] : NetParameterCtrl::Instance().GetDefaultParam())
        fields.emplace_back(std::move(key), std::move(value));
    // Appended after the defaults without looking for equal keys: an extra field with a default's
    // name would be sent in addition to it, not in its place.
    for (const auto& entry : extra)
        fields.push_back(entry);
    return fields;
}

} // namespace

// Gives the id with Success, or -1 with the reason. As -1 means no id, a reply that holds -1
// itself is reported as GameDataError.
void NetHelper::RequestGroupId(engine::Delegate<void(NetLoadResponseType, int)> onFinish) {
    constexpr int kGroupTimeoutSeconds = 3;
    auto done = [onFinish = std::move(onFinish)](const NetDataLoadResponse& response) {
        if (response.resultType != NetLoadResponseType::Success) {
            onFinish(response.resultType, -1);
            return;
        }
        const engine::Json& data = *response.jsonData;
        int id = -1;
        if (data.is_object()) {
            auto found = data.find("groupId");
            if (found != data.end() && !found->is_null()) {
                // The id may come as a number or as a string, "7" being read like 7. A number
                // outside the int range, such as 4294967296, becomes -1 instead of being cut to 0.
                if (found->is_number_integer())
                    id = found->get<std::int64_t>() >= INT32_MIN && found->get<std::int64_t>() <= INT32_MAX
                             ? static_cast<int>(found->get<std::int64_t>())
                             : -1;
                else if (found->is_string())
                    id = engine::ParseInt(found->get<std::string>()).value_or(-1);
            }
        }
        if (id == -1)
            onFinish(NetLoadResponseType::GameDataError, -1);
        else
            onFinish(NetLoadResponseType::Success, id);
    };
    // Limited to three seconds from the start, with no retry and no cooling check, so an earlier
    // bad reply does not hold this request back.
    LoadNetConfigData("group", kApiVersion, WithDefaults({{"cKey", RequestSecret_cKey}}), std::nullopt,
                      LoadPriority::Immediate2, NetLoadTimeoutInfo::FromStartTime(kGroupTimeoutSeconds), false, false,
                      DataFinish(std::move(done)));
}

void NetHelper::RequestRemoteConfig(engine::Delegate<void(NetLoadResponseType)> onFinish) {
    auto done = [onFinish = std::move(onFinish)](const NetDataLoadResponse& response) {
        if (response.resultType != NetLoadResponseType::Success) {
            onFinish(response.resultType);
            return;
        }
        engine::Log::Warning("ServerConfig ----> {}", response.jsonData->dump());
        // Null when the data is no object; no event is sent then.
        auto config = NetConfigDataJsonParser::ParseToGroupConfig(*response.jsonData);
        if (!config) {
            onFinish(NetLoadResponseType::GameDataError);
            return;
        }
        // Dispatched before the caller's callback, and only for a config that could be read.
        GameEventManager::DispatchEvent(GameEventType::GroupConfig_DownLoadFinished, config->globalConfig);
        onFinish(NetLoadResponseType::Success);
    };
    // Uses the cooling check and retries, so after a reply without data the next calls end as
    // MethodIsCooling until the pause is over.
    LoadNetConfigData("config", kApiVersion, WithDefaults({}), std::nullopt, LoadPriority::Config,
                      NetLoadTimeoutInfo::None(), true, true, DataFinish(std::move(done)));
}

void NetHelper::RequestLanguageConfig(const std::string& languageKey, const std::string& version, bool forceDo,
                                      engine::Delegate<void(NetLoadResponseType)> onFinish) {
    auto done = [languageKey, onFinish = std::move(onFinish)](const NetDataLoadResponse& response) {
        std::shared_ptr<NetData_LanguageConfig> config;
        if (response.resultType == NetLoadResponseType::Success) {
            config = NetConfigDataJsonParser::ParseToLanaugeConfig(*response.jsonData);
            if (!config) {
                onFinish(NetLoadResponseType::GameDataError);
                return;
            }
        } else if (response.resultType != NetLoadResponseType::JsonDataIsNull) {
            onFinish(response.resultType);
            return;
        }
        // The order is fixed: the first event, then the caller's callback, then the After event.
        // Both events carry the same args.
        GameEventArgs::FinishLoadLanguageConfigArgs args{languageKey, config};
        GameEventManager::DispatchEvent(GameEventType::NetLoad_FinishLoadLanguageConfig_, args);
        onFinish(NetLoadResponseType::Success);
        GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadLanguageConfig_, args);
    };
    LoadNetConfigData(
        "localization", kApiVersion,
        WithDefaults(
            {{"language_key", languageKey}, {"language_version", version}, {"force_get", forceDo ? "1" : "0"}}),
        std::nullopt, LoadPriority::Config, NetLoadTimeoutInfo::None(), false, true, DataFinish(std::move(done)));
}

void NetHelper::RequestGallery(
    const engine::DateTime& startDate, int picClassId, LoadType loadType,
    engine::Delegate<void(NetLoadResponseType, int,
                          const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>&)>
        onFinish) {
    // The class id goes back with failures as well, so a caller with several requests under way
    // knows which one ended.
    auto done = [picClassId, loadType, onFinish = std::move(onFinish)](const NetDataLoadResponse& response) {
        if (response.resultType != NetLoadResponseType::Success) {
            onFinish(response.resultType, picClassId, nullptr);
            return;
        }
        auto page = NetConfigDataJsonParser::ParseToGalleryPicList(*response.jsonData);
        // An empty picture list is still a page and a success; only data without a "picList" array
        // ends here.
        if (!page) {
            onFinish(NetLoadResponseType::GameDataError, picClassId, nullptr);
            return;
        }
        auto args = std::make_shared<GameEventArgs::FinishLoadNetPictureDataListArgs>();
        args->picClassId = picClassId;
        args->picList = std::move(page->picList);
        args->isEnd = page->isEnd;
        args->loadType = loadType;
        onFinish(NetLoadResponseType::Success, picClassId, args);
    };
    // One id is used twice, as a form field and as an argument for the loader, so both have to get
    // the same value.
    std::string verifyId = NextVerifyId();
    // Retries only for RefreshAll; other load types report their first failure.
    LoadNetConfigData("gallery", kApiVersion,
                      WithDefaults({{"pic_type", engine::FormatNumber(picClassId)},
                                    {"start_date", DateText(startDate)},
                                    {"hide_finish", "0"},
                                    {"verifyId", verifyId}}),
                      verifyId, LoadPriority::Config, NetLoadTimeoutInfo::None(), false,
                      loadType == LoadType::RefreshAll, DataFinish(std::move(done)));
}

void NetHelper::RequestDailyPictureList(
    const engine::DateTime& start, const engine::DateTime& end, LoadType loadType,
    engine::Delegate<void(NetLoadResponseType, const std::shared_ptr<GameEventArgs::FinishLoadDailyPictureListArgs>&)>
        onFinish) {
    // Works like the gallery callback, but without a class id to give back.
    auto done = [loadType, onFinish = std::move(onFinish)](const NetDataLoadResponse& response) {
        if (response.resultType != NetLoadResponseType::Success) {
            onFinish(response.resultType, nullptr);
            return;
        }
        auto page = NetConfigDataJsonParser::ParseToDailyPicList(*response.jsonData);
        if (!page) {
            onFinish(NetLoadResponseType::GameDataError, nullptr);
            return;
        }
        auto args = std::make_shared<GameEventArgs::FinishLoadDailyPictureListArgs>();
        args->picList = std::move(page->picList);
        args->isEnd = page->isEnd;
        args->loadType = loadType;
        onFinish(NetLoadResponseType::Success, args);
    };
    // Both dates are sent as whole days, so the time of day in start and end has no effect.
    // Retries follow the same rule as the gallery.
    LoadNetConfigData("daily", kApiVersion,
                      WithDefaults({{"start_date", DateText(start)}, {"end_date", DateText(end)}}), std::nullopt,
                      LoadPriority::Config, NetLoadTimeoutInfo::None(), false, loadType == LoadType::RefreshAll,
                      DataFinish(std::move(done)));
}

void NetHelper::RequestMultiPictureConfigForBuildInConfig(
    const std::vector<std::string>& list,
    engine::Delegate<void(NetLoadResponseType, const std::shared_ptr<NetData_GalleryPicture>&)> onFinish) {
    auto done = [onFinish = std::move(onFinish)](const NetDataLoadResponse& response) {
        if (response.resultType != NetLoadResponseType::Success) {
            onFinish(response.resultType, nullptr);
            return;
        }
        if (!NetConfigDataJsonParser::ParseToGalleryPicList(*response.jsonData))
            onFinish(NetLoadResponseType::GameDataError, nullptr);
    };
    std::string items;
    // Joins the names with commas and none at the ends: "a" and "b" give "a,b". An empty list
    // gives an empty text, and the request is still sent.
    for (const std::string& name : list)
        items += (items.empty() ? "" : ",") + name;
    // The pause belongs to the method name, so a bad reply for one list of names holds back
    // requests for other lists too.
    LoadNetConfigData("gItem", kApiVersion, WithDefaults({{"items", items}}), std::nullopt, LoadPriority::Config,
                      NetLoadTimeoutInfo::None(), true, false, DataFinish(std::move(done)));
}

} // namespace pv
