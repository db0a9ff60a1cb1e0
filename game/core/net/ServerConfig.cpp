/*
 * Keeps the group's remote settings as text and asks for them until a request succeeds. The values
 * and the request's outcome come by separate ways: the coroutine waits only for the result type,
 * while the settings arrive as the payload of GroupConfig_DownLoadFinished and are merged into
 * m_configDic. ServerConfigHelper reads that map at each call, so its answers change from the
 * defaults to the remote values after a merge.
 */
#include "game/core/net/ServerConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "framework/runtime/core/CoroutineController.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/IGameServices.h"

namespace pv {

void ServerConfig::OnInit() {
    GameEventManager::RegistEvent(GameEventType::GroupConfig_DownLoadFinished, EventHandler([](const std::any& args) {
                                      // Looks the instance up when the event fires, so an event
                                      // that comes without an instance is ignored instead of
                                      // creating one.
                                      if (auto* self = InstanceNotAutoCreate()) self->OnConfigDownloaded(args);
                                  }));
}

void ServerConfig::OnConfigDownloaded(const std::any& args) {
    // The pointer form of any_cast gives null for a payload of another type, which leaves the
    // settings and the received flag as they were.
    const auto* settings = std::any_cast<std::map<std::string, std::string>>(&args);
    if (!settings) return;
    // A merge, not a replacement: {a=1, b=2} followed by {b=3} leaves a=1, b=3.
    for (const auto& [key, value] : *settings)
        m_configDic[key] = value;
    m_isReceivedConfig = true;
    // Raised last, so that listeners already read the merged values and the flag.
    GameEventManager::DispatchEvent(GameEventType::Data_RefreshNetGlobalConfig);
}

std::optional<std::string> ServerConfig::GetConfig(std::string_view key) const {
    if (key.empty()) return std::nullopt;
    auto found = m_configDic.find(key);
    if (found == m_configDic.end()) return std::nullopt;
    return found->second;
}

bool ServerConfig::ContainKey(std::string_view key) const {
    return m_configDic.find(key) != m_configDic.end();
}

void ServerConfig::RequestGroupConfig() {
    if (m_Requesting) return;
    // Stays set through all the retries and is cleared on success, which keeps a second loop from
    // starting beside the first.
    m_Requesting = true;
    cor_requestGroupConfig = CoroutineController::DoCoroutine(Cor_RequestGroupConfig());
}

engine::Routine ServerConfig::Cor_RequestGroupConfig() {
    const float started = engine::Time::time();
    for (;;) {
        // Each attempt has its own slot, shared by the callback and the wait, so it lives as long
        // as either of them needs it.
        auto answer = std::make_shared<std::optional<NetLoadResponseType>>();
        NetHelper::RequestRemoteConfig([answer](NetLoadResponseType type) { *answer = type; });
        co_await engine::Until([answer] { return answer->has_value(); });
        const NetLoadResponseType type = answer->value_or(NetLoadResponseType::None);
        if (type == NetLoadResponseType::Success) {
            engine::Log::Warning("分组配置请求成功");
            // Measured from the first attempt, so waits between attempts count too: a success
            // after one 5 s wait can still be within the 10 s.
            const bool inLaunch = engine::Time::time() - started <= kLaunchReportSeconds;
            if (IGameServices* services = IGameServices::instance; services && inLaunch) {
                if (GlobalData::isNewUser) services->SendAppFirstLaunchSuccess();
                services->SendAppLaunchSuccess();
            }
            if (auto* self = InstanceNotAutoCreate()) self->m_AnsweredInLaunch = inLaunch;
            if (auto* self = InstanceNotAutoCreate()) self->m_Requesting = false;
            co_return;
        }
        if (type == NetLoadResponseType::NoNetwork) {
            engine::Log::Warning("分组配置请求失败，没有网络，5秒后重试");
            co_await engine::Seconds(kNoNetworkRetrySeconds);
        } else {
            co_await engine::Seconds(kFailureRetrySeconds);
        }
    }
}

namespace {

// Missing keys, text that ParseInt rejects, zero and negative numbers all end in the default: with
// a default of 2, "7" gives 7 and "-3" gives 2.
int PositiveOr(std::string_view key, int defaultValue) {
    int value = engine::ParseInt(ServerConfigHelper::GetConfig(key).value_or("")).value_or(0);
    return value <= 0 ? defaultValue : value;
}

} // namespace

int ServerConfigHelper::Get_set_pic_count_before_rate_show() {
    return PositiveOr("set_pic_count_before_rate_show", 2);
}

int ServerConfigHelper::Get_set_color_count_before_long_guide() {
    // The remote key differs from the method's name; it is the key that has to match the settings.
    return PositiveOr("test_long_press_guide_show_count", 50);
}

bool ServerConfigHelper::NeedTransAdErrorEvent() {
    return GetConfig("set_aderror_events_trans") == "on";
}

} // namespace pv
