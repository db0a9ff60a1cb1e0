/*
 * Drives the device side from the frame loop. Each Update passes on the back key, runs the jobs
 * that are still alive and, about once a second, asks LocalNotifications for what fell due and
 * sends one message for each. Ensure finds or makes the single pump, which the handle here tracks.
 */
#include "device/DevicePump.h"

#include "device/Device.h"
#include "device/LocalNotifications.h"
#include "engine/core/Dates.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "engine/host/Input.h"
#include "engine/host/NativeCalls.h"
#include "engine/scene/Object.h"

namespace device {
namespace {

constexpr float kNotificationCheckSeconds = 1;
engine::Handle<DevicePump> s_Pump;

} // namespace

DevicePump& DevicePump::Ensure() {
    // When the handle yields no pump, a new one is made, with no jobs and its count taken from the
    // profile again.
    if (DevicePump* alive = s_Pump.Get()) return *alive;
    engine::Object* object = engine::Object::Create("[Device]");
    engine::DontDestroyOnLoad(object);
    DevicePump* pump = object->AddComponent<DevicePump>();
    // One less than the profile's figure, because OnApplicationPause counts up before it sends: a
    // profile value of 1 is stored as 0, and the first return reports 1.
    pump->foregroundCount = Device::Profile().foregroundCount - 1;
    s_Pump = pump;
    return *pump;
}

void DevicePump::AddJob(std::function<bool()> job) {
    if (job) m_Jobs.push_back(std::move(job));
}

void DevicePump::Update() {
    if (engine::Input::BackPressed() && s_BackBlocked == 0)
        engine::NativeCalls::Send("NativeReceiver", "OnAndroidBackKey", "");
    // Jobs may add jobs while they run.
    std::vector<std::function<bool()>> jobs = std::move(m_Jobs);
    // A moved-from vector has no promised contents, so it is emptied before jobs can add to it.
    m_Jobs.clear();
    // A job added during this loop first runs in the next frame, and it then stands before the
    // older jobs that are kept after it.
    for (auto& job : jobs)
        if (job()) m_Jobs.push_back(std::move(job));
    m_NotificationTimer += engine::Time::unscaledDeltaTime();
    if (m_NotificationTimer >= kNotificationCheckSeconds) {
        // Starts again from zero, so one long frame causes a single check and not several.
        m_NotificationTimer = 0;
        for (const Notification& n : LocalNotifications::DeliverDue(engine::DateTime::Now().Ticks()))
            engine::NativeCalls::Send("NotificationReceiver", "OnNotificationReceived", std::to_string(n.id));
    }
}

void DevicePump::OnApplicationPause(bool paused) {
    if (paused) return;
    ++foregroundCount;
    engine::NativeCalls::Send("NativeReceiver", "OnApplicationForeground", std::to_string(foregroundCount));
}

} // namespace device
