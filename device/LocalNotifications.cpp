/*
 * Keeps the phone's notifications in one in-memory store that is written to its file after every
 * change to the lists. Schedule adds to the scheduled list, and DeliverDue moves entries on to the
 * delivered list. Open must run first, with the profile already in place, because it loads the
 * file, delivers what is overdue and picks the notification that opened the app. Until then the
 * path is empty and nothing is written.
 */
#include "device/LocalNotifications.h"

#include <algorithm>

#include "device/Device.h"
#include "engine/core/Dates.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace device {
namespace {

// Only nextId and the two lists reach the file. The channel and the opened notification last for
// one run.
struct Store {
    std::string path;
    int nextId = 1;
    std::vector<Notification> scheduled, delivered;
    std::optional<Notification> opened;
    std::string channel;
};

Store& S() {
    static Store store;
    return store;
}

engine::Json ToJson(const Notification& n) {
    return {{"id", n.id},     {"channel", n.channel},     {"title", n.title},         {"text", n.text},
            {"data", n.data}, {"smallIcon", n.smallIcon}, {"largeIcon", n.largeIcon}, {"fireTicks", n.fireTicks}};
}

// Missing fields take empty defaults, but an entry needs an id above 0. A field of the wrong type
// drops the whole entry, and the others still load.
std::optional<Notification> FromJson(const engine::Json& json) {
    if (!json.is_object()) return std::nullopt;
    try {
        Notification n;
        n.id = json.value("id", 0);
        n.channel = json.value("channel", "");
        n.title = json.value("title", "");
        n.text = json.value("text", "");
        n.data = json.value("data", "");
        n.smallIcon = json.value("smallIcon", "");
        n.largeIcon = json.value("largeIcon", "");
        n.fireTicks = json.value("fireTicks", std::int64_t{0});
        if (n.id <= 0) return std::nullopt;
        return n;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Rewrites the whole file each time. When writing fails, the change stays in memory and goes out
// with the next save that succeeds.
void Save() {
    Store& store = S();
    if (store.path.empty()) return;
    engine::Json json = engine::Json::object();
    json["nextId"] = store.nextId;
    json["scheduled"] = engine::Json::array();
    for (const Notification& n : store.scheduled)
        json["scheduled"].push_back(ToJson(n));
    json["delivered"] = engine::Json::array();
    for (const Notification& n : store.delivered)
        json["delivered"].push_back(ToJson(n));
    if (!engine::WriteFileAtomic(store.path, engine::AsBytes(json.dump(1, '\t')), true))
        engine::Log::Warning("device: cannot write {}", store.path);
}

} // namespace

void LocalNotifications::Open(std::string path) {
    Store& store = S();
    // Clears everything from an earlier Open, including the channel, before the new path is set.
    store = Store{};
    store.path = std::move(path);
    if (const auto text = engine::ReadText(store.path)) {
        const auto json = engine::ParseJson(*text);
        if (json && json->is_object()) {
            // The counter never starts below 1 and is then raised past each loaded id: a stored
            // nextId of 3 with an entry of id 7 gives 8.
            store.nextId = std::max(1, json->value("nextId", 1));
            for (const char* list : {"scheduled", "delivered"}) {
                const auto at = json->find(list);
                if (at == json->end() || !at->is_array()) continue;
                for (const engine::Json& item : *at)
                    if (auto n = FromJson(item)) {
                        (std::string_view(list) == "scheduled" ? store.scheduled : store.delivered).push_back(*n);
                        store.nextId = std::max(store.nextId, n->id + 1);
                    }
            }
        } else {
            engine::Log::Warning("device: {} is broken; the notifications start empty", store.path);
        }
    }
    // Runs before the choice below, so that a notification that fell due while the game was closed
    // can be the one that opened it. The result is dropped, so no message is sent from here for
    // these.
    DeliverDue(engine::DateTime::Now().Ticks());
    if (Device::Profile().openFromNotification && !store.delivered.empty()) {
        store.opened = store.delivered.back();
        Device::Record("notifications", "opened_from", ToJson(*store.opened).dump());
    }
}

// Nothing needs writing here, as each change to the lists was saved when it was made.
void LocalNotifications::Close() {
    S() = Store{};
}

void LocalNotifications::Initialize(const std::string& channelId, const std::string& name,
                                    const std::string& description) {
    S().channel = channelId;
    Device::Record("notifications", "initialize",
                   engine::Json{{"channel", channelId}, {"name", name}, {"description", description}}.dump());
}

bool LocalNotifications::RequestPermission() {
    const bool granted = Device::Profile().notificationPermission;
    Device::Record("notifications", "permission", engine::Json{{"granted", granted}}.dump());
    return granted;
}

// Any id the caller filled in is replaced. The counter is saved with the lists, so after ids 1 and
// 2, cancelling 2 still makes the next one 3, even after a restart.
int LocalNotifications::Schedule(Notification notification) {
    Store& store = S();
    notification.id = store.nextId++;
    // Uses the channel of the last Initialize. Before that call it is empty and stays so in the
    // entry.
    if (notification.channel.empty()) notification.channel = store.channel;
    store.scheduled.push_back(notification);
    Save();
    return notification.id;
}

// Touches only the scheduled list: a delivered notification stays, and an unknown id changes
// nothing.
void LocalNotifications::Cancel(int id) {
    Store& store = S();
    std::erase_if(store.scheduled, [id](const Notification& n) { return n.id == id; });
    Save();
}

void LocalNotifications::CancelAllScheduled() {
    S().scheduled.clear();
    Save();
}

// The opened notification is a separate copy and outlives this.
void LocalNotifications::CancelAllDelivered() {
    S().delivered.clear();
    Save();
}

// A fire time equal to now counts as due: with fireTicks 1000, it stays at 999 and is delivered at
// 1000. Entries keep their order from the scheduled list and are not sorted by fire time.
std::vector<Notification> LocalNotifications::DeliverDue(std::int64_t nowTicks) {
    Store& store = S();
    std::vector<Notification> due;
    std::erase_if(store.scheduled, [&](const Notification& n) {
        if (n.fireTicks > nowTicks) return false;
        due.push_back(n);
        return true;
    });
    // Leaves before Save, so the pump's regular check writes no file when nothing is due.
    if (due.empty()) return due;
    store.delivered.insert(store.delivered.end(), due.begin(), due.end());
    for (const Notification& n : due)
        Device::Record("notifications", "delivered", ToJson(n).dump());
    Save();
    return due;
}

std::vector<Notification> LocalNotifications::Scheduled() {
    return S().scheduled;
}

std::vector<Notification> LocalNotifications::Delivered() {
    return S().delivered;
}

std::optional<Notification> LocalNotifications::LastRespondedNotification() {
    return S().opened;
}

} // namespace device
