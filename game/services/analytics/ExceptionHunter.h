#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "game/services/analytics/StatValue.h"

namespace pv {

struct ExceptionInfo {
    std::string name, reason, stack;
};

struct ExceptionSendInfo {
    ExceptionInfo exceptionInfo;
    int exceptionCount = 1;
};

/// The app's facts that go with every error event.
class ExceptionAgent {
public:
    struct BaseInfo {
        std::string appVersionStr;
        int appVersion = -1;
        std::string platform, osVersion, device, engineVersion;
    };
    ExceptionAgent();
    /// "1.2.3" is 123, "2.10.3" 2103, "1..3" 103; -1 for fewer than three parts.
    static int TransVersionToInt(const std::string& version);
    StatMap GetSendDict(const std::string& md5, const ExceptionSendInfo& info) const;
    const BaseInfo& Info() const { return m_Info; }

private:
    BaseInfo m_Info;
};

/// Reports the game's error lines as analytics events: every error and exception line from any thread is kept, and
/// every 5.5 s of game time what arrived is grouped by the digest of its stack and sent as one "act_error" per group
/// with its count. Main thread, but for the log handler.
class ExceptionHunter : public ComponentSingleton<ExceptionHunter> {
public:
    /// Builds the record of one log line: a short name and the reason, from the patterns of exception texts.
    static ExceptionInfo MakeInfo(const std::string& name, const std::string& message, const std::string& stackTrace,
                                  engine::LogLevel type);
    void AddErrorInfo(ExceptionInfo info);
    /// Lines waiting for the next batch.
    std::size_t PendingCount() const;

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    static engine::Routine _Send(ExceptionHunter* self);
    /// Any thread.
    static void _OnLogCallbackHandler(engine::LogLevel type, std::string_view condition, std::string_view stackTrace);
    void SendInfoDirectly(const StatMap& properties);

    /// Guards the waiting lines and which reporter receives them, for the log handler on any thread.
    static inline std::mutex mLock;
    static inline ExceptionHunter* s_Live = nullptr;
    std::vector<ExceptionInfo> mCurExceptionList;
    engine::OrderedMap<std::string, ExceptionSendInfo> mTempDict;
    std::unique_ptr<ExceptionAgent> mExceptionAgent;
    int m_Listener = 0;
};

} // namespace pv
