/*
 * Runs the rewarded, interstitial and banner ads on top of the device's ad network. StartAdLogic
 * configures and starts the network once; when the network reports success, AdManager creates the
 * three ads, which subscribe to the callbacks of their format and begin loading, with a bid first
 * where a slot is set. Relay turns their load and revenue callbacks into app events for the rest
 * of the game. Watch shows a full-screen ad for one caller, and its completion starts the
 * interstitial cooldown that CanShowInterstitialAD checks.
 */
#include "game/services/ads/AdManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "framework/runtime/core/AwaitHelper.h"
#include "game/services/ads/AdController.h"

namespace pv {
namespace {

using device::AdFormat;
using device::AdNetwork;

// Limits the wait between load attempts to 2^6 = 64 seconds.
constexpr int kMaxBackoffExponent = 6;
constexpr int kVideoBidWidth = 320, kVideoBidHeight = 480, kBannerBidWidth = 320, kBannerBidHeight = 50;
// Names of the extra parameters that carry the bid's answer to the ad unit: the first for a
// response, the second for an error.
constexpr const char* kBidResponse = "amazon_ad_response";
constexpr const char* kBidError = "amazon_ad_error";

} // namespace

// ---- full-screen ads ----

void FullScreenAd::Initialize() {
    // shared_from_this needs an ad that a shared_ptr already owns, so this cannot run from a
    // constructor.
    auto self = std::static_pointer_cast<FullScreenAd>(shared_from_this());
    // The callbacks belong to the format and not to one ad unit. The load, hide and reward
    // handlers ignore their first argument, so they count on a single ad object per format.
    device::AdCallbacks& events = AdNetwork::Events(m_Format);
    events.loaded.Add({self, &FullScreenAd::OnLoaded});
    events.loadFailed.Add({self, &FullScreenAd::OnLoadFailed});
    events.displayed.Add({self, &FullScreenAd::OnDisplayed});
    events.clicked.Add({self, &FullScreenAd::OnClicked});
    events.hidden.Add({self, &FullScreenAd::OnHidden});
    events.displayFailed.Add({self, &FullScreenAd::OnDisplayFailed});
    events.revenuePaid.Add({self, &FullScreenAd::OnRevenuePaid});
    if (m_Format == AdFormat::Rewarded) events.rewardReceived.Add({self, &FullScreenAd::OnRewardReceived});
    // Loading comes last, so that the handlers are in place before the network can answer.
    Load();
}

void FullScreenAd::Dispose() {
    auto self = std::static_pointer_cast<FullScreenAd>(shared_from_this());
    device::AdCallbacks& events = AdNetwork::Events(m_Format);
    events.loaded.Remove({self, &FullScreenAd::OnLoaded});
    events.loadFailed.Remove({self, &FullScreenAd::OnLoadFailed});
    events.displayed.Remove({self, &FullScreenAd::OnDisplayed});
    events.clicked.Remove({self, &FullScreenAd::OnClicked});
    events.hidden.Remove({self, &FullScreenAd::OnHidden});
    events.displayFailed.Remove({self, &FullScreenAd::OnDisplayFailed});
    if (m_Format == AdFormat::Rewarded) {
        events.rewardReceived.Remove({self, &FullScreenAd::OnRewardReceived});
        events.revenuePaid.Remove({self, &FullScreenAd::OnRevenuePaid});
    }
}

void FullScreenAd::Load() {
    // Without a bidding slot even the first load goes straight to the network.
    const bool bid = isFirstLoadRequest && !m_BiddingSlotId.empty();
    isFirstLoadRequest = false;
    if (!bid) return LoadFromNetwork();
    // Only the first load carries a bid; every later one goes straight to the network.
    _biddingAdRequest = true;
    // A weak pointer, so that an unanswered bid does not keep the ad alive. If the ad is gone by
    // then, the answer is dropped.
    std::weak_ptr<BaseAd> weak = shared_from_this();
    const AdFormat format = m_Format;
    const std::string unit = m_AdUnitId;
    // Response and error take the same path, so a failed bid delays the first load but does not
    // prevent it. The parameter has to be set before the load that is meant to use it.
    auto answered = [weak, format, unit](const char* key, const std::string& value) {
        auto self = std::static_pointer_cast<FullScreenAd>(weak.lock());
        if (!self) return;
        self->_biddingAdRequest = false;
        AdNetwork::SetLocalExtraParameter(format, unit, key, value);
        self->LoadFromNetwork();
    };
    const bool video = m_Format == AdFormat::Rewarded;
    // A rewarded ad asks for a bid with the video size, an interstitial passes 0 by 0.
    AdNetwork::Bidding::Request(
        video ? "video" : "interstitial", video ? kVideoBidWidth : 0, video ? kVideoBidHeight : 0, m_BiddingSlotId,
        [answered](const std::string& response) { answered(kBidResponse, response); },
        [answered](const std::string& error) { answered(kBidError, error); });
}

void FullScreenAd::LoadFromNetwork() {
    AdNetwork::Load(m_Format, m_AdUnitId);
}

bool FullScreenAd::IsReady() {
    return AdNetwork::IsReady(m_Format, m_AdUnitId);
}

// Does nothing when no ad is ready, and tells nobody; Watch therefore checks readiness itself and
// answers its caller.
void FullScreenAd::Show() {
    if (IsReady()) AdNetwork::Show(m_Format, m_AdUnitId);
}

void FullScreenAd::OnLoaded(const std::string&, const device::AdInfo& info) {
    // A success ends the series of failures, so the next failure waits 2 seconds again.
    _retryAttempt = 0;
    onAdLoaded(info);
}

void FullScreenAd::OnLoadFailed(const std::string&, const device::AdError& error) {
    onAdFailedToLoad(error);
    // Raised before the wait is computed: the first failure waits 2 seconds, the second 4, the
    // third 8, and from the sixth on it is 64 each time.
    ++_retryAttempt;
    const float wait = std::pow(2.0f, static_cast<float>(std::min(kMaxBackoffExponent, _retryAttempt)));
    std::weak_ptr<BaseAd> weak = shared_from_this();
    // The retry goes through Load, where the first-load flag is already used up, so it asks for no
    // bid. It does nothing if the ad has gone in the meantime.
    AwaitHelper::WaitForSeconds(wait, AwaitHelper::Action([weak] {
                                    if (auto self = weak.lock()) self->Load();
                                }));
}

void FullScreenAd::OnDisplayFailed(const std::string&, const device::AdError& error, const device::AdInfo&) {
    // The next ad is requested before the listener hears of the failure, so the replacement is
    // already on its way when the caller reacts.
    Load();
    onAdFailedToShow(error);
}

void FullScreenAd::OnHidden(const std::string&, const device::AdInfo& info) {
    // A shown ad is used up, so the next one starts loading as soon as this one closes.
    Load();
    // An interstitial is complete once it is closed. Closing a rewarded ad completes nothing,
    // because its completion comes with the reward in OnRewardReceived.
    if (m_Format == AdFormat::Interstitial) onAdComplete(info);
}

void FullScreenAd::OnRewardReceived(const std::string&, const device::AdInfo& info) {
    onAdComplete(info);
}

void FullScreenAd::OnRevenuePaid(const std::string&, const device::AdInfo& info) {
    onAdRevenuePaid(info);
}

void FullScreenAd::OnDisplayed(const std::string&, const device::AdInfo& info) {
    onAdShow(info);
}

// ---- banner ----

void BannerAd::Initialize() {
    // The handlers capture the ad weakly and lock it on each call; a strong capture would let the
    // network's callback list keep the banner alive.
    std::weak_ptr<BaseAd> weak = shared_from_this();
    device::AdCallbacks& events = AdNetwork::Events(AdFormat::Banner);
    events.loaded.Add(engine::Delegate<void(const std::string&, const device::AdInfo&)>::Bind(
        shared_from_this(), [weak](const std::string&, const device::AdInfo& info) {
            auto self = std::static_pointer_cast<BannerAd>(weak.lock());
            if (!self) return;
            // The banner tracks readiness in its own flag, set by a load and cleared by a failed
            // one, where the full-screen ads ask the network.
            self->_ready = true;
            self->onAdLoaded(info);
        }));
    events.loadFailed.Add(engine::Delegate<void(const std::string&, const device::AdError&)>::Bind(
        shared_from_this(), [weak](const std::string&, const device::AdError& error) {
            auto self = std::static_pointer_cast<BannerAd>(weak.lock());
            if (!self) return;
            // Unlike FullScreenAd, no retry is scheduled here; the failure is just passed on.
            self->_ready = false;
            self->onAdFailedToLoad(error);
        }));
    events.revenuePaid.Add(engine::Delegate<void(const std::string&, const device::AdInfo&)>::Bind(
        shared_from_this(), [weak](const std::string&, const device::AdInfo& info) {
            if (auto self = weak.lock()) self->onAdRevenuePaid(info);
        }));
    Load();
}

void BannerAd::Load() {
    isFirstLoadRequest = false;
    // With a slot, each call of Load asks for a bid, not just the first. Without one the banner is
    // created at once.
    if (m_BiddingSlotId.empty()) return Create();
    _biddingAdRequest = true;
    std::weak_ptr<BaseAd> weak = shared_from_this();
    const std::string unit = m_AdUnitId;
    auto answered = [weak, unit](const char* key, const std::string& value) {
        auto self = std::static_pointer_cast<BannerAd>(weak.lock());
        if (!self) return;
        // Set before Create, so that the banner's first request can carry the bid's answer. An
        // error also leads to Create.
        AdNetwork::SetLocalExtraParameter(AdFormat::Banner, unit, key, value);
        self->Create();
        // The request is done with once the bid has answered.
        self->_biddingAdRequest = false;
    };
    AdNetwork::Bidding::Request(
        "banner", kBannerBidWidth, kBannerBidHeight, m_BiddingSlotId,
        [answered](const std::string& response) { answered(kBidResponse, response); },
        [answered](const std::string& error) { answered(kBidError, error); });
}

void BannerAd::Create() {
    AdNetwork::CreateBanner(m_AdUnitId);
}

void BannerAd::Show() {
    AdNetwork::ShowBanner(m_AdUnitId);
    // Refreshing runs only between Show and Hide, so a hidden banner does not go on requesting
    // ads.
    AdNetwork::StartBannerAutoRefresh(m_AdUnitId);
}

void BannerAd::Hide() {
    AdNetwork::HideBanner(m_AdUnitId);
    AdNetwork::StopBannerAutoRefresh(m_AdUnitId);
}

// ---- manager ----

void AdManager::OnInit() {
    // The cooldown sits on the manager's own game object and gets its frame updates there. Its
    // length stays at -1, meaning no cooldown, until AdController sets one.
    _adCooldownControl = gameObject().AddComponent<AdCooldownControl>();
    AppEventManager::RegistEvent(AppEventType::SDK_Login_Success_, {this, &AdManager::OnLoginSuccess});
    AdNetwork::onInitialized.Add({this, &AdManager::OnMediationInitialized});
}

void AdManager::OnDestroy() {
    // Both pointers are null when the network never started successfully, hence the check.
    for (BaseAd* ad : {static_cast<BaseAd*>(_rewardAd.get()), static_cast<BaseAd*>(_interstitialAd.get())})
        if (ad) ad->Dispose();
    ComponentSingleton<AdManager>::OnDestroy();
}

void AdManager::StartAdLogic(const AdSDKSetting& setting) {
    // Just the first call counts; settings passed later are ignored.
    if (_isStartAdLogic) return;
    _isStartAdLogic = true;
    // Kept because the ad units and bidding slots are needed later, in OnMediationInitialized.
    _sdkSetting = setting;
    if (!setting.biddingAppId.empty()) {
        AdNetwork::Bidding::Initialize(setting.biddingAppId);
        AdNetwork::Bidding::Configure("useGeoLocation", "true");
        AdNetwork::Bidding::Configure("mraidPolicy", "custom");
        AdNetwork::Bidding::Configure("adNetworkInfo", "mediation");
        AdNetwork::Bidding::Configure("mraidVersions", "1.0,2.0,3.0");
    }
    AdNetwork::SetSecondNetworkStoreUrl(setting.storeURL);
    // Key and user id are set before Initialize, so the network starts with them. A later login
    // replaces the id through OnLoginSuccess.
    AdNetwork::SetSdkKey(setting.mediationSdkKey);
    AdNetwork::SetUserId(setting.userid);
    AdNetwork::Initialize();
}

void AdManager::OnMediationInitialized(bool success, bool consentRegion) {
    m_IsGDPRUser = consentRegion;
    // After a failure the three ads stay null: the readiness checks return false, Watch answers
    // false and banner requests do nothing.
    if (!success) {
        engine::Log::Error("AdManager: the ad network did not start; no ads in this run");
        return;
    }
    // The relays are set right after the first load has started: the network never answers within the call.
    _rewardAd = BaseAd::Make<RewardAd>(_sdkSetting.rewardAdUnitId, _sdkSetting.biddingRewardSlotId);
    Relay(*_rewardAd, AdType::Reward);
    _interstitialAd =
        BaseAd::Make<InterstitialAd>(_sdkSetting.interstitialAdUnitId, _sdkSetting.biddingInterstitialSlotId);
    Relay(*_interstitialAd, AdType::Interstitial);
    _bannerAd = BaseAd::Make<BannerAd>(_sdkSetting.bannerAdUnitId, _sdkSetting.biddingBannerSlotId);
    Relay(*_bannerAd, AdType::Banner);
}

void AdManager::Relay(BaseAd& ad, AdType type) {
    // Copied for the load-failure event, because the error, unlike AdInfo, is not used as a source
    // of the unit id. The lambdas hold values only and no reference to the ad.
    const std::string unit = ad.adUnitId();
    ad.onAdLoaded = [type](const device::AdInfo& info) {
        AppEventManager::DispatchEvent(AppEventType::Ad_Ready_,
                                       createAdEventFromAdInfo(AppEventType::Ad_Ready_, type, info));
    };
    ad.onAdFailedToLoad = [type, unit](const device::AdError& error) {
        AppEventManager::DispatchEvent(AppEventType::Ad_Load_Fail,
                                       createAdFaileEventFromErrorInfo(AppEventType::Ad_Load_Fail, type, unit, error));
    };
    ad.onAdRevenuePaid = [type](const device::AdInfo& info) {
        AppEventManager::DispatchEvent(AppEventType::Ad_Revenue_,
                                       createAdEventFromAdInfo(AppEventType::Ad_Revenue_, type, info));
    };
}

bool AdManager::IsInitialized() const {
    return AdNetwork::IsInitialized();
}

bool AdManager::CanWatchVideoAD() const {
    return CheckVideoStateNow();
}

bool AdManager::CanShowInterstitialAD(bool isIgnoreCooldown) const {
    // Ignoring the cooldown skips the pause but not the readiness check below. Without a cooldown
    // component the ad counts as still cooling down. AdController::AllowShowInterstitialAD is not
    // asked here.
    const bool cooled = isIgnoreCooldown || (_adCooldownControl && _adCooldownControl->IsCooldown_InterstitialAD());
    return cooled && CheckInterstitialADStateNow();
}

bool AdManager::CanShowBannerAD() const {
    return _isStartAdLogic && CheckBannerADStateNow();
}

bool AdManager::CheckVideoStateNow() const {
    return _rewardAd && _rewardAd->IsReady();
}

bool AdManager::CheckInterstitialADStateNow() const {
    return _interstitialAd && _interstitialAd->IsReady();
}

bool AdManager::CheckBannerADStateNow() const {
    return _bannerAd && _bannerAd->IsReady();
}

void AdManager::Watch(const std::shared_ptr<FullScreenAd>& ad, AdType type, FinishCallback onFinish,
                      FailCallback onDisplayFailed) {
    // The caller gets its false before this call returns, and onDisplayFailed is not used for an
    // ad that was not ready.
    if (!ad || !ad->IsReady()) {
        if (onFinish) onFinish(false);
        return;
    }
    const std::string unit = ad->adUnitId();
    // Each Watch replaces the callbacks of the one before, as the ad object has room for one
    // caller. They are set before Show, so that they are ready for whatever it triggers. A failed
    // display goes to this caller alone and not out as an app event.
    ad->onAdFailedToShow = [type, unit, onDisplayFailed = std::move(onDisplayFailed)](const device::AdError& error) {
        onDisplayFailed(createAdFaileEventFromErrorInfo(AppEventType::Ad_Show_Fail, type, unit, error));
    };
    ad->onAdComplete =
        BaseAd::InfoCallback::Bind(this, [this, type, onFinish = std::move(onFinish)](const device::AdInfo& info) {
            // Started before onFinish, so a caller that checks CanShowInterstitialAD(false) in its
            // callback already sees the pause. Rewarded ads start it too: an interstitial does not
            // follow directly on a video.
            StartCooldown_InterstitialAD();
            onFinish(true);
            AppEventManager::DispatchEvent(AppEventType::Ad_Complete_,
                                           createAdEventFromAdInfo(AppEventType::Ad_Complete_, type, info));
        });
    ad->Show();
}

void AdManager::WatchVideoAD(FinishCallback onFinish, FailCallback onDisplayFailed) {
    Watch(_rewardAd, AdType::Reward, std::move(onFinish), std::move(onDisplayFailed));
}

void AdManager::ShowInterstitialAD(FinishCallback onFinish, FailCallback onDisplayFailed) {
    Watch(_interstitialAd, AdType::Interstitial, std::move(onFinish), std::move(onDisplayFailed));
}

void AdManager::ShowOrHideBannerAD(bool active) {
    // Before the network has started there is no banner, and the request is dropped, not
    // remembered for later.
    if (!_bannerAd) return;
    if (active)
        _bannerAd->Show();
    else
        _bannerAd->Hide();
}

void AdManager::StartCooldown_InterstitialAD() {
    if (_adCooldownControl) _adCooldownControl->StartCooldown_InterstitialAD();
}

void AdManager::StartAdditionalCooldown_InterstitialAD(float cooldownTime) {
    if (_adCooldownControl) _adCooldownControl->StartCooldown_InterstitialAD_Additional(cooldownTime);
}

AdCooldownControl* AdManager::CooldownControl() const {
    return _adCooldownControl;
}

float AdManager::GetBannerHeight() const {
    return AdNetwork::AdaptiveBannerHeight(-1);
}

void AdManager::ShowCmpFlow(std::function<void(bool)> callback) {
    // The flow reports an optional error, and its absence becomes true for the caller. An empty
    // callback is allowed.
    AdNetwork::ShowConsentFlow([callback = std::move(callback)](const std::optional<std::string>& error) {
        if (callback) callback(!error.has_value());
    });
}

void AdManager::ShowMediationDebugger() {
    AdNetwork::ShowMediationDebugger();
}

void AdManager::OnLoginSuccess(const std::any& payload) {
    // A payload of another type leaves the user id unchanged.
    if (const auto* login = std::any_cast<AppEventArgs::SDK_Login_Success>(&payload)) AdNetwork::SetUserId(login->zkid);
}

// Copies the values into the event, so listeners do not depend on the lifetime of the network's
// info.
AppEventArgs::Ad_Event AdManager::createAdEventFromAdInfo(AppEventType eventType, AdType adType,
                                                          const device::AdInfo& info) {
    AppEventArgs::Ad_Event event;
    event.adEvent = eventType;
    event.adType = adType;
    event.adUnitId = info.adUnitId;
    event.adFormat = info.adFormat;
    event.networkName = info.networkName;
    event.networkPlacement = info.networkPlacement;
    event.creativeId = info.creativeId;
    event.revenue = info.revenue;
    event.revenuePrecision = info.revenuePrecision;
    event.dspName = info.dspName;
    return event;
}

// The unit id comes as an argument, because the fields read from the error do not include it.
AppEventArgs::Ad_Fail_Event AdManager::createAdFaileEventFromErrorInfo(AppEventType eventType, AdType adType,
                                                                       const std::string& adUnitId,
                                                                       const device::AdError& error) {
    AppEventArgs::Ad_Fail_Event event;
    event.adEvent = eventType;
    event.adType = adType;
    event.adUnitId = adUnitId;
    event.errorCode = error.code;
    event.errorMessage = error.message;
    event.failureInfo = error.loadFailureInfo;
    event.mediatedCode = error.mediatedCode;
    event.mediatedMessage = error.mediatedMessage;
    return event;
}

} // namespace pv
