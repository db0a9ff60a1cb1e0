/*
 * Turns error lines of the log into counted analytics events. The log listener parses each line
 * with MakeInfo on the thread that logged it and queues the record on the live hunter under mLock;
 * the _Send routine later takes the whole queue, groups it by stack digest and hands one event per
 * group to the SDK manager. ExceptionAgent supplies the version and platform for those events, so
 * it has to exist before the routine starts. The grouping dictionary belongs to the routine alone.
 */
#include "game/services/analytics/ExceptionHunter.h"

#include "device/Device.h"
#include "engine/core/Crypto.h"
#include "engine/core/Text.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SDKManager.h"
#include "game/services/sdk/SdkSettings.h"

namespace pv {
namespace {

// The first is the wait before a batch is taken, the second the pause after each event, so a batch
// of 4 groups adds 2 s before the next wait begins.
constexpr float kTickSeconds = 5.5f, kSendStepSeconds = 0.5f;
constexpr std::string_view kUnhandled = "Unhandled";
constexpr std::string_view kEnginePrefix = "EngineLog.";

bool IsSpace(char c) {
    return engine::IsSpaceAscii(c);
}

std::string_view SkipSpaces(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return text.substr(at);
}

// "Type: message": the type is the first run of non-space characters up to its last colon, the message everything
// after the colon and the spaces that follow it, line breaks included.
bool SplitTypeAndMessage(std::string_view text, std::string& type, std::string& message) {
    std::size_t end = 0;
    while (end < text.size() && !IsSpace(text[end]))
        ++end;
    // The last colon of the run splits it, so "A:B: text" gives type "A:B" and message "text".
    // Text that starts with a space or a colon has no type, and both outputs then stay untouched.
    const std::size_t colon = text.substr(0, end).rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    type = std::string(engine::Trim(text.substr(0, colon)));
    message = std::string(engine::Trim(SkipSpaces(text.substr(colon + 1))));
    return true;
}

std::string_view LevelName(engine::LogLevel type) {
    switch (type) {
    case engine::LogLevel::Exception:
        return "Exception";
    case engine::LogLevel::Error:
        return "Error";
    default:
        return "Assert";
    }
}

// The frames after " at ", each on a line of its own, without the runtime's placeholders.
std::string FramesOf(std::string_view text) {
    std::string frames = engine::ReplaceAll(text, " at ", "\n");
    frames = engine::ReplaceAll(frames, "in <filename unknown>:0", "");
    frames = engine::ReplaceAll(frames, "[0x00000]", "");
    return std::string(engine::Trim(frames));
}

} // namespace

// ---- agent ----

ExceptionAgent::ExceptionAgent() {
    const device::DeviceProfile& profile = device::Device::Profile();
    m_Info.appVersionStr = SdkSettings::Get().appVersion;
    m_Info.appVersion = TransVersionToInt(m_Info.appVersionStr);
    m_Info.platform = IsAndroidPlatform() ? "Android" : "Ios";
    m_Info.osVersion = profile.osVersion;
    m_Info.device = profile.model;
    m_Info.engineVersion = "Prismvale engine";
}

int ExceptionAgent::TransVersionToInt(const std::string& version) {
    const auto parts = engine::Split(version, '.');
    if (version.empty() || parts.size() < 3) return -1;
    std::string joined(parts[0]);
    for (std::size_t i = 1; i < 3; ++i)
        joined += parts[i].empty() ? std::string("0") : std::string(parts[i]);
    return engine::ParseInt(joined).value_or(0);
}

StatMap ExceptionAgent::GetSendDict(const std::string& md5, const ExceptionSendInfo& info) const {
    StatMap map;
    // The digest identifies the group; name, reason and stack are those of its first line. The
    // version goes out twice, as text in e_status and as a number in e_number.
    map.Insert("e_object", md5);
    map.Insert("e_action", info.exceptionInfo.name);
    map.Insert("e_source", info.exceptionInfo.reason);
    map.Insert("e_scenes", info.exceptionInfo.stack);
    map.Insert("e_type", m_Info.platform);
    map.Insert("e_status", m_Info.appVersionStr);
    map.Insert("e_number", m_Info.appVersion);
    map.Insert("e_count", info.exceptionCount);
    return map;
}

// ---- hunter ----

ExceptionInfo ExceptionHunter::MakeInfo(const std::string& name, const std::string& message,
                                        const std::string& stackTrace, engine::LogLevel type) {
    ExceptionInfo info;
    info.stack = stackTrace;
    std::string parsedName, parsedReason;
    if (!message.empty()) {
        std::string_view text = message;
        if (type == engine::LogLevel::Exception && text.find("Exception") != std::string_view::npos) {
            // A failed split leaves both parsed strings empty, and the fallbacks at the end then
            // use the whole message and, if the caller gave no name, "EngineLog.Exception".
            SplitTypeAndMessage(text, parsedName, parsedReason);
        } else if (type == engine::LogLevel::Error && text.starts_with("Unhandled Exception:")) {
            // "Unhandled", spaces, "Exception:", then "Type: detail".
            std::string_view rest = SkipSpaces(text.substr(kUnhandled.size()));
            rest = SkipSpaces(rest.substr(std::string_view("Exception:").size()));
            std::string fullName, detail;
            if (SplitTypeAndMessage(rest, fullName, detail)) {
                const std::size_t dot = fullName.rfind('.');
                // "System.IO.IOException: Disk full at A.B ()" gives the name "IOException", the
                // reason "Disk full" and the frame "A.B ()", which is added below the stack the
                // log passed in.
                parsedName = dot != std::string::npos && dot > 0 ? fullName.substr(dot + 1) : fullName;
                const std::size_t at = detail.find(" at ", 1);
                if (at != std::string::npos) {
                    parsedReason = detail.substr(0, at);
                    info.stack = fmt::format("{}\n{}", info.stack, FramesOf(std::string_view(detail).substr(at + 3)));
                } else {
                    parsedReason = detail;
                }
                // A Lua error carries its own traceback in the detail. Searching from 1 keeps at
                // least one character of reason before it, and the reason set above is replaced by
                // everything up to the traceback.
                const std::size_t traceback = detail.find("stack traceback:", 1);
                if (parsedName == "LuaScriptException" && detail.find(".lua") != std::string::npos &&
                    traceback != std::string::npos) {
                    parsedReason = detail.substr(0, traceback);
                    const std::string lines = engine::ReplaceAll(
                        std::string_view(detail).substr(traceback + std::string_view("stack traceback:").size()), " [",
                        " \n[");
                    info.stack = fmt::format("{}\n{}", info.stack, engine::Trim(lines));
                }
            }
        }
    }
    info.reason = !parsedReason.empty() ? parsedReason : message;
    info.name = !name.empty()         ? name
                : !parsedName.empty() ? parsedName
                                      : fmt::format("{}{}", kEnginePrefix, LevelName(type));
    return info;
}

void ExceptionHunter::OnInit() {
    try {
        // The agent comes first because _Send dereferences it, and s_Live is set before the
        // listener is added so that the first lines heard already have a receiver.
        mExceptionAgent = std::make_unique<ExceptionAgent>();
        {
            std::lock_guard lock(mLock);
            s_Live = this;
        }
        m_Listener =
            engine::Log::AddListener([](engine::LogLevel level, std::string_view text, std::string_view stack) {
                _OnLogCallbackHandler(level, text, stack);
            });
        StartRoutine(_Send(this));
    } catch (const std::exception& error) {
        // The reporter may then not listen or not send; the game goes on.
        engine::Log::Warning("ExceptionHunter: the crash reporter did not start: {}", error.what());
    }
}

void ExceptionHunter::OnDestroy() {
    engine::Log::RemoveListener(m_Listener);
    {
        // A handler may still be running on another thread; the lock makes it either finish its
        // push or find null. A newer hunter that has taken s_Live keeps it.
        std::lock_guard lock(mLock);
        if (s_Live == this) s_Live = nullptr;
    }
    ComponentSingleton<ExceptionHunter>::OnDestroy();
}

void ExceptionHunter::_OnLogCallbackHandler(engine::LogLevel type, std::string_view condition,
                                            std::string_view stackTrace) {
    if (type < engine::LogLevel::Error || condition.empty()) return;
    // Parsed before the lock is taken; nothing here logs.
    ExceptionInfo info = MakeInfo({}, std::string(condition), std::string(stackTrace), type);
    std::lock_guard lock(mLock);
    if (s_Live) s_Live->mCurExceptionList.push_back(std::move(info));
}

void ExceptionHunter::AddErrorInfo(ExceptionInfo info) {
    std::lock_guard lock(mLock);
    mCurExceptionList.push_back(std::move(info));
}

std::size_t ExceptionHunter::PendingCount() const {
    std::lock_guard lock(mLock);
    return mCurExceptionList.size();
}

void ExceptionHunter::SendInfoDirectly(const StatMap& properties) {
    // Without an SDK manager the event is lost, as its batch has already left the queue.
    if (SDKManager* sdk = SDKManager::Instance()) sdk->SendTgaEvent("act_error", ToStatJson(properties));
}

engine::Routine ExceptionHunter::_Send(ExceptionHunter* self) {
    while (true) {
        co_await engine::Seconds(kTickSeconds);
        std::vector<ExceptionInfo> batch;
        {
            // The swap empties the queue in one short lock, released before the next co_await;
            // held across a wait, it would block each thread that logs an error.
            std::lock_guard lock(mLock);
            batch.swap(self->mCurExceptionList);
        }
        if (batch.empty()) continue;
        self->mTempDict.Clear();
        for (ExceptionInfo& info : batch) {
            // Lines without a stack would all share one digest and merge; using the reason keeps
            // different errors apart and still counts equal ones together.
            if (info.stack.empty()) info.stack = "abstract stack: " + info.reason;
            const std::string key = engine::Md5Hex(engine::AsBytes(info.stack));
            if (auto at = self->mTempDict.Find(key); at != self->mTempDict.end())
                ++at->second.exceptionCount;
            else
                self->mTempDict.Insert(key, ExceptionSendInfo{info, 1});
            // One line is hashed per frame, which spreads a burst of errors over many frames.
            co_await engine::EndOfFrame();
        }
        for (const auto& [key, group] : self->mTempDict) {
            self->SendInfoDirectly(self->mExceptionAgent->GetSendDict(key, group));
            co_await engine::Seconds(kSendStepSeconds);
        }
    }
}

} // namespace pv
