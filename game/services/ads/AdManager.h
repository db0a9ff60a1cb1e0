#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/AdNetwork.h"
#include "engine/core/Delegate.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

class AdCooldownControl;

/// What the SDK facade hands to the ads at start: the network's key, the three ad units, the bidding network's app
/// and slots (empty: not used), the player's user id and the store page.
struct AdSDKSetting {
    std::string mediationSdkKey;
    std::string rewardAdUnitId, interstitialAdUnitId, bannerAdUnitId;
    std::string biddingAppId, biddingRewardSlotId, biddingInterstitialSlotId, biddingBannerSlotId;
    std::string userid;
    std::string storeURL;
};

/// One ad unit. Made through Make, which runs Initialize once the object is whole (it subscribes to the network's
/// notifications and starts the first load).
class BaseAd : public std::enable_shared_from_this<BaseAd> {
public:
    using InfoCallback = engine::Delegate<void(const device::AdInfo&)>;
    using ErrorCallback = engine::Delegate<void(const device::AdError&)>;

    template <class T>
    static std::shared_ptr<T> Make(std::string unitId, std::string slotId) {
        std::shared_ptr<T> ad(new T(std::move(unitId), std::move(slotId)));
        ad->Initialize();
        return ad;
    }
    virtual ~BaseAd() = default;

    const std::string& adUnitId() const { return m_AdUnitId; }
    const std::string& biddingSlotId() const { return m_BiddingSlotId; }
    bool isFirstLoadRequest = true;

    virtual void Initialize() = 0;
    virtual void Dispose() = 0;
    virtual void Load() = 0;
    virtual bool IsReady() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    InfoCallback onAdLoaded, onAdShow, onAdComplete, onAdRevenuePaid;
    ErrorCallback onAdFailedToLoad, onAdFailedToShow;

protected:
    BaseAd(std::string unitId, std::string slotId)
        : m_AdUnitId(std::move(unitId)), m_BiddingSlotId(std::move(slotId)) {}

    std::string m_AdUnitId, m_BiddingSlotId;
};

/// The rewarded video and the interstitial: loaded again whenever they were shown or failed, with a growing wait
/// after each failed load (2, 4, ... 64 s of game time).
class FullScreenAd : public BaseAd {
public:
    void Initialize() override;
    void Dispose() override;
    void Load() override;
    bool IsReady() override;
    void Show() override;
    void Hide() override {}

    int _retryAttempt = 0;
    /// The bid request of the first load, while it is out.
    bool _biddingAdRequest = false;

protected:
    FullScreenAd(std::string unitId, std::string slotId, device::AdFormat format)
        : BaseAd(std::move(unitId), std::move(slotId)), m_Format(format) {}

    void OnLoaded(const std::string& unit, const device::AdInfo& info);
    void OnLoadFailed(const std::string& unit, const device::AdError& error);
    void OnDisplayFailed(const std::string& unit, const device::AdError& error, const device::AdInfo& info);
    void OnHidden(const std::string& unit, const device::AdInfo& info);
    void OnRewardReceived(const std::string& unit, const device::AdInfo& info);
    void OnRevenuePaid(const std::string& unit, const device::AdInfo& info);
    void OnDisplayed(const std::string& unit, const device::AdInfo& info);
    void OnClicked(const std::string& unit, const device::AdInfo& info) {}
    void LoadFromNetwork();

    device::AdFormat m_Format;
};

class RewardAd : public FullScreenAd {
    friend class BaseAd;
    RewardAd(std::string unitId, std::string slotId)
        : FullScreenAd(std::move(unitId), std::move(slotId), device::AdFormat::Rewarded) {}
};

class InterstitialAd : public FullScreenAd {
    friend class BaseAd;
    InterstitialAd(std::string unitId, std::string slotId)
        : FullScreenAd(std::move(unitId), std::move(slotId), device::AdFormat::Interstitial) {}
};

/// The banner: created once (with a bid first when it has a slot); the network refreshes it while it is shown.
class BannerAd : public BaseAd {
    friend class BaseAd;

public:
    void Initialize() override;
    void Dispose() override {}
    void Load() override;
    bool IsReady() override { return _ready; }
    void Show() override;
    void Hide() override;

    bool _ready = false;
    bool _biddingAdRequest = false;

private:
    BannerAd(std::string unitId, std::string slotId) : BaseAd(std::move(unitId), std::move(slotId)) {}
    void Create();
};

/// The game's only door to paid ads: one rewarded video, one interstitial and one banner kept loaded, their results
/// relayed on the app channel (Ad_Ready_, Ad_Load_Fail, Ad_Revenue_, Ad_Complete_), shows with result callbacks,
/// consent questions. The ads exist once the network reports a successful start; until then every ad is not ready.
/// Main thread.
class AdManager : public ComponentSingleton<AdManager> {
public:
    using FinishCallback = engine::Delegate<void(bool)>;
    using FailCallback = engine::Delegate<void(const AppEventArgs::Ad_Fail_Event&)>;

    /// Once; a second call does nothing.
    void StartAdLogic(const AdSDKSetting& setting);
    bool IsInitialized() const;
    bool CanWatchVideoAD() const;
    bool CanShowInterstitialAD(bool isIgnoreCooldown) const;
    bool CanShowBannerAD() const;
    bool CheckVideoStateNow() const;
    bool CheckInterstitialADStateNow() const;
    bool CheckBannerADStateNow() const;
    /// `onFinish(true)` when the reward was granted; nothing when the player closed the ad before; `onFinish(false)`
    /// at once when no ad is ready. A display failure goes to `onDisplayFailed` only.
    void WatchVideoAD(FinishCallback onFinish, FailCallback onDisplayFailed = nullptr);
    /// The same for the interstitial (completion: the player closed it). Ignores the cooldown.
    void ShowInterstitialAD(FinishCallback onFinish, FailCallback onDisplayFailed = nullptr);
    void ShowOrHideBannerAD(bool active);
    void StartCooldown_InterstitialAD();
    void StartAdditionalCooldown_InterstitialAD(float cooldownTime);
    AdCooldownControl* CooldownControl() const;
    float GetBannerHeight() const;
    bool IsGDPRUser() const { return m_IsGDPRUser; }
    void ShowCmpFlow(std::function<void(bool)> callback);
    void ShowMediationDebugger();

    static AppEventArgs::Ad_Event createAdEventFromAdInfo(AppEventType eventType, AdType adType,
                                                          const device::AdInfo& info);
    static AppEventArgs::Ad_Fail_Event createAdFaileEventFromErrorInfo(AppEventType eventType, AdType adType,
                                                                       const std::string& adUnitId,
                                                                       const device::AdError& error);

    const std::shared_ptr<FullScreenAd>& RewardedAd() const { return _rewardAd; }
    const std::shared_ptr<FullScreenAd>& Interstitial() const { return _interstitialAd; }
    const std::shared_ptr<BannerAd>& Banner() const { return _bannerAd; }

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    void OnMediationInitialized(bool success, bool consentRegion);
    void OnLoginSuccess(const std::any& payload);
    void Relay(BaseAd& ad, AdType type);
    void Watch(const std::shared_ptr<FullScreenAd>& ad, AdType type, FinishCallback onFinish,
               FailCallback onDisplayFailed);

    AdSDKSetting _sdkSetting;
    std::shared_ptr<FullScreenAd> _rewardAd, _interstitialAd;
    std::shared_ptr<BannerAd> _bannerAd;
    AdCooldownControl* _adCooldownControl = nullptr;
    bool _isStartAdLogic = false;
    bool m_IsGDPRUser = false;
};

} // namespace pv
