#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "device/DeviceProfile.h"

namespace device {

/// Where the device side keeps what the phone would have kept or sent away.
struct DeviceSettings {
    /// The game's data folder; the device's own files go to its `device/` folder.
    std::string dataDir;
    /// Pictures and videos saved to the album land here.
    std::string albumDir;
    /// A JSON profile file; empty for the default phone.
    std::string profilePath;
    /// Web pages, mail and store links open in the desktop's programs. Off when nobody looks (the driver, tests):
    /// they are only recorded then.
    bool openExternally = false;
};

/// The phone's side of the game on a desktop: the native extension, the publisher SDK, the ad network and the
/// local notifications. Start registers their native calls; they answer later, some from the device's own thread,
/// through messages that reach the game on the main thread.
class Device {
public:
    /// Main thread. False (and `error`) when the profile cannot be read.
    static bool Start(const DeviceSettings& settings, std::string& error);
    /// Stops the device thread and forgets every registration.
    static void Stop();
    static bool IsStarted();

    static const DeviceProfile& Profile();
    /// For tests: a changed profile applies to the calls that follow.
    static DeviceProfile& MutableProfile();
    static const DeviceSettings& Settings();
    /// The data folder's `device/` folder.
    static std::string Folder();

    /// Appends one line {"channel","event","params"} to `device/analytics.jsonl` (rotated into
    /// `analytics.1.jsonl`). `params` is JSON text, kept as a value when it parses, else as a string. Any thread.
    static void Record(std::string_view channel, std::string_view event, std::string_view params);

    /// Runs the task on the device's own thread, after the tasks queued before it. Any thread.
    static void Later(std::function<void()> task);
    /// Blocks until the device's thread has run everything queued (tests and shutdown).
    static void Drain();

    /// Opens a link with the desktop's opener when allowed; records it always. Only web, mail and store links.
    static bool OpenExternally(std::string_view what, const std::string& link);
};

} // namespace device
