#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/services/sdk/SDKBase.h"

namespace pv {

/// The game's facade over the publisher SDK: SDKBase with the game's own settings (the ad start, the attribution
/// tokens of events, the partner package lists). Exactly one exists, made by Init at boot.
class SDKManager : public SDKBase {
public:
    /// Makes the object "SDKManager" with the facade (once); the facade installs the SDK at once.
    static void Init();
    /// Null before Init.
    static SDKManager* Instance();
    /// Starts the ads (a later boot step): the ad manager, its revenue statistics and the interstitial pacing.
    static void InitAdSDK();

    /// Sends the event on the SDK's channels, then its attribution token when it has one.
    void SendEvent(const std::string& eventName, const StatMap& properties);
    using SDKBase::SendEvent;
    /// The attribution token of the event only.
    void SendEventByAdjust(const std::string& eventName);
    /// "CheckInstall" and "InnerAd".
    static const std::vector<std::string>& CheckPackageList(const std::string& list);

    void OnInit() override;

    /// Forgets the instance (a fresh game in a test).
    static void ResetForTests();
};

} // namespace pv
