#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "game/core/net/NetHelper.h"

namespace pv {

/// The remote settings of the player's group: asked for once a run, again and again until they arrive (after 5 s
/// without network, 60 s after any other failure), kept in memory only. Each merge raises Data_RefreshNetGlobalConfig.
/// Main thread.
class ServerConfig : public Singleton<ServerConfig> {
public:
    /// Starts the request unless one is running.
    void RequestGroupConfig();
    /// None for an empty or unknown key.
    std::optional<std::string> GetConfig(std::string_view key) const;
    bool ContainKey(std::string_view key) const;
    bool isReceivedConfig() const { return m_isReceivedConfig; }
    bool IsRequesting() const { return m_Requesting; }
    /// The settings arrived within the launch (10 s of game time from the first request): what the launch analytics
    /// report as a successful start.
    bool AnsweredInLaunch() const { return m_AnsweredInLaunch; }

    /// Game seconds after which a first success no longer counts as the launch's.
    static constexpr float kLaunchReportSeconds = 10;
    static constexpr float kNoNetworkRetrySeconds = 5;
    static constexpr float kFailureRetrySeconds = 60;

protected:
    void OnInit() override;

private:
    void OnConfigDownloaded(const std::any& args);
    static engine::Routine Cor_RequestGroupConfig();

    std::map<std::string, std::string, std::less<>> m_configDic;
    bool m_isReceivedConfig = false;
    bool m_Requesting = false;
    bool m_AnsweredInLaunch = false;
    engine::RoutineHandle cor_requestGroupConfig;
};

/// The remote settings as the game reads them, with the defaults that hold while a key is missing.
struct ServerConfigHelper {
    static std::optional<std::string> GetConfig(std::string_view key) {
        return ServerConfig::Instance().GetConfig(key);
    }
    static bool ContainKey(std::string_view key) { return ServerConfig::Instance().ContainKey(key); }
    static void RequestGroupId(engine::Delegate<void(NetLoadResponseType, int)> onFinish) {
        NetHelper::RequestGroupId(std::move(onFinish));
    }
    static std::optional<std::string> GetPicClassMap() { return GetConfig("set_func_category_name_id"); }
    static std::optional<std::string> GetPicClassConfig() { return GetConfig("set_func_category_list"); }
    /// 2 unless a positive integer is set.
    static int Get_set_pic_count_before_rate_show();
    /// 50 unless a positive integer is set.
    static int Get_set_color_count_before_long_guide();
    /// Only the exact text "on".
    static bool NeedTransAdErrorEvent();
};

} // namespace pv
