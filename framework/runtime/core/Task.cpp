/*
 * Holds the bookkeeping shared by all tasks: the name, the failure, completion and the force-stop
 * flag, which alone is guarded by a lock because any thread may set it.
 */
#include "framework/runtime/core/Task.h"

#include "engine/core/TypeName.h"

namespace pv {

std::string Task::Name() const {
    return m_Name.empty() ? std::string(engine::TypeNameOf(*this)) : m_Name;
}

void Task::NameFromClass() {
    if (m_Name.empty()) m_Name = std::string(engine::TypeNameOf(*this));
}

void Task::MarkFailed(std::string text) {
    m_IsFailed = true;
    m_FailureText = std::move(text);
}

void Task::OnFinish(float costTime) {
    m_CostTime = costTime;
    // Set before the force-stop check, so that code polling IsCompleted also sees stopped tasks
    // end.
    m_IsCompleted = true;
    if (IsForceStopped()) return;
    // A copy: the callback may clear or replace itself.
    auto complete = onComplete;
    if (complete) complete(*this);
}

void Task::Dispose() {
    onComplete = nullptr;
    m_IsDisposed = true;
}

void Task::ForceStop() {
    std::lock_guard lock(m_Lock_ForceStop);
    m_IsForceStop = true;
}

bool Task::IsForceStopped() const {
    std::lock_guard lock(m_Lock_ForceStop);
    return m_IsForceStop;
}

} // namespace pv
