#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace device {

/// One local notification as the phone keeps it.
struct Notification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    /// The app's own data, handed back when the notification opens the app.
    std::string data;
    std::string smallIcon;
    std::string largeIcon;
    /// Local wall-clock time, in ticks of 100 ns since 0001-01-01.
    std::int64_t fireTicks = 0;
};

/// The phone's local notifications: a store in `device/notifications.json` that survives restarts, with ids that are
/// never reused, cancelling, delivery once the fire time has passed, and the notification that opened the app.
/// Main thread.
class LocalNotifications {
public:
    /// Reads the store and delivers what fell due while the game was closed; with the profile's
    /// `openFromNotification`, the latest delivered one becomes the notification that opened the app.
    static void Open(std::string path);
    static void Close();

    static void Initialize(const std::string& channelId, const std::string& name, const std::string& description);
    /// The player's answer, from the profile; recorded once.
    static bool RequestPermission();
    /// The id assigned to it (from 1 up, never reused).
    static int Schedule(Notification notification);
    static void Cancel(int id);
    static void CancelAllScheduled();
    static void CancelAllDelivered();
    /// Moves the notifications whose time has come to the delivered list; answers them.
    static std::vector<Notification> DeliverDue(std::int64_t nowTicks);

    static std::vector<Notification> Scheduled();
    static std::vector<Notification> Delivered();
    /// The notification that the player tapped to open the app, if any.
    static std::optional<Notification> LastRespondedNotification();
};

} // namespace device
