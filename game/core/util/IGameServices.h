#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/core/data/VideoInfoData.h"

namespace pv {

class IDataProxy;

/// What the game core asks of the ads, analytics and SDK above it (game/services): the registry's proxies that live
/// there, a few facts of the device, the analytics events of the core's own steps, the house videos that the data
/// facade hands out and the pop-up of no network. Main thread.
class IGameServices {
public:
    /// The registry's proxies that the services keep, in the registry's order.
    enum class Proxy { Statistics, InnerVideo, LiquidityStatistics, AdEarningStatistics };

    virtual ~IGameServices() = default;

    /// A new proxy of that kind, not yet initialised.
    virtual std::unique_ptr<IDataProxy> MakeProxy(Proxy proxy) = 0;

    /// The native extension's answer whether the device is a tablet.
    virtual bool IsTablet() = 0;
    /// The device's total and free storage in bytes as the SDK reports them; -1 before the SDK exists.
    virtual std::int64_t TotalStorageSpace() = 0;
    virtual std::int64_t FreeStorageSpace() = 0;
    /// The version the SDK reports for this build; none before the SDK exists.
    virtual std::optional<std::string> AppVersion() = 0;
    /// Asks the SDK to end the process; nothing before the SDK exists.
    virtual void ForceExit() = 0;
    /// The ad network's banner height for the full screen width; 0 before the ads exist.
    virtual float BannerHeight() = 0;

    /// The launch's analytics once the remote settings came in time: "act_first_open" with `first_open_success`
    /// and "act_app_launch" with `launch_success`.
    virtual void SendAppFirstLaunchSuccess() = 0;
    virtual void SendAppLaunchSuccess() = 0;
    /// "act_tools" of the hint: used, or else got from a rewarded ad; by how many, and how many are left.
    virtual void SendHintCountChanged(bool used, int changeCount, int remainCount) = 0;

    /// The house-video proxy's ready lists; false, none or nothing without the proxy.
    virtual bool HasWaitVideo() = 0;
    /// The next video to play; with `remove` it leaves its list.
    virtual std::optional<VideoInfoData> GetCanPlayVideoInfo(bool remove) = 0;
    /// A watched video goes to the end of its ready list.
    virtual void UpdateWaitVideoListWhenWatchFinish(const std::string& videoName) = 0;

    /// The error pop-up of kind "no network".
    virtual void ShowNoNetworkTip() = 0;

    /// Filled when the program loads (game/boot); null until then, and the core then goes without the services.
    static inline IGameServices* instance = nullptr;
};

} // namespace pv
