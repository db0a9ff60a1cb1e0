/*
 * Keeps a cool-down per method name: callers start or query entries by name, while a routine
 * launched at init advances them all once a second.
 */
#include "framework/runtime/net/NetRequestCoolManager.h"

namespace pv {

void MethodInfo::StartCooling() {
    if (IsCooling() || coolingTime <= 0) return;
    // The counter keeps its final value after a cool-down, so without this reset the next one
    // would end on its first tick.
    timer = 0;
    status = MethodStatus::Cooling;
}

void MethodInfo::CheckTimer(int deltaInt) {
    if (!IsCooling()) return;
    timer += deltaInt;
    if (timer >= coolingTime) status = MethodStatus::Normal;
}

bool NetRequestCoolManager::CheckIsCool(const std::string& method) {
    return GetOrAddMethodInfo(method).IsCooling();
}

void NetRequestCoolManager::RecordStartCooding(const std::string& method) {
    GetOrAddMethodInfo(method).StartCooling();
}

MethodInfo& NetRequestCoolManager::GetOrAddMethodInfo(const std::string& method) {
    // An unknown name gets a new entry in Normal state, so a mere query adds one too.
    return m_methodDic.try_emplace(method, coolTime_Second_Default).first->second;
}

void NetRequestCoolManager::OnInit() {
    StartRoutine(Tick(engine::Handle<NetRequestCoolManager>(this)));
}

void NetRequestCoolManager::Pass() {
    for (auto& [method, info] : m_methodDic)
        info.CheckTimer(1);
}

engine::Routine NetRequestCoolManager::Tick(engine::Handle<NetRequestCoolManager> self) {
    for (;;) {
        // Checked after each wait, since the component may be gone by then.
        if (!self) co_return;
        self->Pass();
        co_await engine::Seconds(1);
    }
}

} // namespace pv
