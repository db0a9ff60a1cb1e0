#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

enum class MethodStatus : std::int32_t { Normal = 0, Cooling = 1 };

/// The cool-down of one API method, counted in whole seconds of game time.
class MethodInfo {
public:
    MethodInfo() = default;
    explicit MethodInfo(int coolingTime) : coolingTime(coolingTime) {}

    bool IsCooling() const { return status == MethodStatus::Cooling; }
    /// Starts counting unless it cools already or its time is 0 or less; a running cool-down is never lengthened.
    void StartCooling();
    /// Adds seconds to a cooling entry and ends the cool-down when its time is reached.
    void CheckTimer(int deltaInt);

    MethodStatus status = MethodStatus::Normal;
    int coolingTime = 0;
    int timer = 0;
};

/// Blocks an API method for a while after a reply that carried an error or no data. A cool-down ends between 299
/// and 300 seconds of game time after it started, and stands still while the game is paused. Main thread only.
class NetRequestCoolManager : public ComponentSingleton<NetRequestCoolManager> {
public:
    static constexpr int coolTime_Second_Default = 300;

    bool CheckIsCool(const std::string& method);
    void RecordStartCooding(const std::string& method);
    MethodInfo& GetOrAddMethodInfo(const std::string& method);

protected:
    void OnInit() override;

private:
    static engine::Routine Tick(engine::Handle<NetRequestCoolManager> self);
    void Pass();

    std::map<std::string, MethodInfo> m_methodDic;
};

} // namespace pv
