#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace device {

/// The device side's presence in the frame loop, on an object "[Device]" that survives scene changes: it turns the
/// back key and returning to the app into the phone's messages, delivers notifications when they fall due, and
/// polls the video jobs. Made on first use. Main thread.
class DevicePump : public engine::Component {
public:
    static DevicePump& Ensure();

    /// Runs every frame until it answers false.
    void AddJob(std::function<bool()> job);
    /// The phone's own back handling is off while something covers the game (a full-screen ad).
    static inline int s_BackBlocked = 0;
    /// Returns to the app so far (the native foreground count).
    int foregroundCount = 0;

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    std::vector<std::function<bool()>> m_Jobs;
    float m_NotificationTimer = 0;
};

} // namespace device
