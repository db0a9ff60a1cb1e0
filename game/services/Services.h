#pragma once

// What the services need of the rest of the game: the remote settings (kept here from their download as well), the
// finished pictures, translations, the catalogue, the network's state and the player-facing tips. The game's data is
// read from the game core; the screens fill the hooks of what they show at boot, with plain answers until they do.

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Delegate.h"
#include "framework/runtime/core/CEventManager.h"

namespace pv {

/// A handler that calls the method on the singleton's instance while there is one (never creating it).
template <class T>
EventHandler SingletonHandler(void (T::*method)(const std::any&)) {
    return EventHandler([method](const std::any& payload) {
        if (T* instance = T::InstanceNotAutoCreate()) (instance->*method)(payload);
    });
}

struct Services {
    /// The error pop-up of kind "no network".
    static inline engine::Delegate<void()> showNoNetworkTip;
    /// A toast of a translation key for some seconds.
    static inline engine::Delegate<void(const std::string& key, float seconds)> showToast;

    /// The player's vibration setting.
    static inline engine::Delegate<bool()> vibrateEnabled;
    /// The bottom two-button pop-up with a translated title; the answer: 0 OK, 1 Cancel, 2 closed.
    static inline engine::Delegate<void(const std::string& titleKey, engine::Delegate<void(int)> answer)> askTwoButtons;

    /// What the e-commerce events say of a picture: its id, category and tags; none for a picture the catalogue
    /// does not know.
    struct PictureFacts {
        std::string id, className, tags;
    };
    /// The chosen highlight texture's name, and the switches of the settings (1 auto switch, 2 vibration, 3 sound,
    /// 4 music).
    static inline engine::Delegate<std::string()> highlightTextureName;
    static inline engine::Delegate<bool(int settingType)> settingSwitch;

    /// The home window's selected tab (0 gallery, 1 daily, 2 my work); none while there is no home window.
    static inline engine::Delegate<std::optional<int>()> homeTab;
    /// The gallery's current category; none while there is no gallery window.
    static inline engine::Delegate<std::optional<std::string>()> galleryClassName;

    /// The remote setting's value; empty when missing. The settings of the last download until the game's own are
    /// there.
    static std::string RemoteConfig(std::string_view key);
    /// The number of pictures the player has finished.
    static int FinishedPictureCount();
    /// The translation of a key (the key itself without translations).
    static std::string Localize(const std::string& key);
    /// The player's hint count.
    static int HintCount();
    /// The catalogue's facts of a picture.
    static std::optional<PictureFacts> FactsOf(const std::string& picName);
    static bool NetworkReachable();
    static void ShowNoNetworkTip();
    static void ShowToast(const std::string& key, float seconds);
    static bool VibrateEnabled();
    /// Without the pop-up the answer is Cancel.
    static void AskTwoButtons(const std::string& titleKey, engine::Delegate<void(int)> answer);

    /// Keeps the remote settings of each download (registered on first use of RemoteConfig, and at boot).
    static void ListenForRemoteSettings();
    /// For tests and for callers without the download: replaces the kept settings.
    static void SetRemoteSettings(std::map<std::string, std::string> settings);
    /// Forgets the hooks and the kept settings (a fresh game in a test).
    static void Reset();
};

} // namespace pv
