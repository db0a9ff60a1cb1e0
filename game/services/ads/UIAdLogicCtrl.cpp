/*
 * Chooses which kind of ad to play for a reward and keeps the UI informed whether one is
 * available. Status changes from the ad manager and the house videos both lead to
 * WhenAdStatusChanged, which recomputes one cached flag and announces it only when it flips. A
 * request goes through the optional checks with messages, then WatchAllAd picks a kind, and the
 * method for that kind sends the statistics and passes the result to the caller. The cached flag
 * serves the UI and the message check, while the choice itself asks the managers afresh. The
 * banner is handled apart from this, by a counter.
 */
#include "game/services/ads/UIAdLogicCtrl.h"

#include "engine/core/Log.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/Services.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/InnerAdManager.h"
#include "game/services/analytics/StatisticsLiquidity.h"

namespace pv {
namespace {

constexpr float kLoadingToastSeconds = 2;
constexpr const char* kLoadingToast = "Loading ads, please try again later";

// Does not create the manager, so the result can be null and callers check it.
AdManager* Ads() {
    return AdManager::InstanceNotAutoCreate();
}

} // namespace

void UIAdLogicCtrl::OnInit() {
    AppEventManager::RegistEvent(AppEventType::Ad_Ready_,
                                 SingletonHandler<UIAdLogicCtrl>(&UIAdLogicCtrl::OnAdStatusChanged));
    // The listener looks the singleton up on each call instead of capturing this, so it does
    // nothing once the singleton is gone.
    InnerAdManager::Instance().AddInnerVideoListener([](bool ready) {
        if (UIAdLogicCtrl* self = InstanceNotAutoCreate()) self->OnInnerAdStatusChanged(ready);
    });
    // Sets the starting value directly, without an event. Screens read it through
    // CanUIWatchVideoAd, and later changes are announced.
    m_CanWatchVideoAd = AnyReady();
}

// Must accept the same kinds as WatchAllAd, including the interstitial with its cooldown ignored.
// If the two differed, the UI could offer an ad that cannot be played, or hide one that can.
bool UIAdLogicCtrl::AnyReady() const {
    AdManager* ads = Ads();
    return (ads && (ads->CanWatchVideoAD() || ads->CanShowInterstitialAD(true))) ||
           InnerAdManager::Instance().CanWatchVideoAD();
}

void UIAdLogicCtrl::WhenAdStatusChanged() {
    const bool ready = AnyReady();
    if (ready == m_CanWatchVideoAd) return;
    // Stored before the event goes out, so a handler that reads CanUIWatchVideoAd sees the new
    // value.
    m_CanWatchVideoAd = ready;
    GameEventManager::DispatchEvent(GameEventType::UI_TotalAdVideoUIStatusChanged_,
                                    GameEventArgs::AdVideoUIStatusChangedArgs{ready});
}

void UIAdLogicCtrl::OnAdStatusChanged(const std::any& payload) {
    const auto* event = std::any_cast<AppEventArgs::Ad_Event>(&payload);
    // Banners play no part in AnyReady, so their events are skipped, as is a payload of another
    // type.
    if (!event || event->adType == AdType::Banner) return;
    WhenAdStatusChanged();
}

// The argument is not used: when house videos run out, a rewarded video or an interstitial may
// still be ready, so the whole flag is computed again.
void UIAdLogicCtrl::OnInnerAdStatusChanged(bool) {
    WhenAdStatusChanged();
}

bool UIAdLogicCtrl::CheckNetConnect() const {
    return Services::NetworkReachable();
}

bool UIAdLogicCtrl::CheckADWithTip() {
    // The network comes first, so an offline player gets the network message even when an ad is
    // ready. This holds for house videos too.
    if (!CheckNetConnect()) {
        Services::ShowNoNetworkTip();
        return false;
    }
    // Reads the cached flag, which can be out of date. WatchAllAd checks again and may still
    // answer false after this returned true.
    if (m_CanWatchVideoAd) return true;
    Services::ShowToast(kLoadingToast, kLoadingToastSeconds);
    return false;
}

void UIAdLogicCtrl::WatchAllAdWithCheckTip(Scenes_ShowAd scenes, const std::string& picName, Finish finishAct) {
    if (!CheckADWithTip()) {
        if (finishAct) finishAct(false);
        return;
    }
    WatchAllAd(scenes, picName, std::move(finishAct));
}

void UIAdLogicCtrl::WatchAllAd(Scenes_ShowAd scenes, const std::string& picName, Finish finishAct) {
    AdManager* ads = Ads();
    if (ads && ads->CanWatchVideoAD()) return DOWatchVideoAd(scenes, picName, std::move(finishAct));
    // The true here ignores the cooldown, because the interstitial stands in for a rewarded video
    // the player asked for.
    if (ads && ads->CanShowInterstitialAD(true))
        return DoWatchInterstitialAD(scenes, picName, std::move(finishAct), true);
    if (InnerAdManager::Instance().CanWatchVideoAD()) return DoWatchInnerVideoAD(scenes, picName, std::move(finishAct));
    // Nothing was ready although the flag may have said so. Refreshing it now lets the UI withdraw
    // its offer before the caller hears of the failure.
    WhenAdStatusChanged();
    if (finishAct) finishAct(false);
}

void UIAdLogicCtrl::ReportPlayFail(AdsLoadingFail_AdType type, Scenes_ShowAd scenes,
                                   const AppEventArgs::Ad_Fail_Event& fail) {
    StatisticsHelper::Send_Ads_PlayFail(type, scenes, fail.adUnitId, fail.errorCode, fail.errorMessage,
                                        fail.failureInfo, fail.mediatedCode, fail.mediatedMessage);
}

void UIAdLogicCtrl::DOWatchVideoAd(Scenes_ShowAd scenes, const std::string& picName, Finish onFinish) {
    // The attempt is recorded before the availability check and the show after it, so the
    // difference between the two counts shows requests that found no ad.
    StatisticsHelper::Send_ShowAd(Action_ShowAd::try_to_show, Object_ShowAd::reward, scenes, picName);
    StatisticsHelper::Liquidity::AdTryShow();
    AdManager* ads = Ads();
    if (!ads || !ads->CanWatchVideoAD()) {
        if (onFinish) onFinish(false);
        return;
    }
    StatisticsHelper::Send_ShowAd(Action_ShowAd::show, Object_ShowAd::reward, scenes, picName);
    // Made first: both answers hold the caller's callback, and the other one takes it over.
    auto onFail = [scenes, onFinish](const AppEventArgs::Ad_Fail_Event& fail) {
        // Only the statistics need the singleton. The caller gets its false even when the
        // singleton is gone.
        if (UIAdLogicCtrl* self = InstanceNotAutoCreate())
            self->ReportPlayFail(AdsLoadingFail_AdType::rv, scenes, fail);
        if (onFinish) onFinish(false);
    };
    ads->WatchVideoAD(
        [scenes, picName, onFinish = std::move(onFinish)](bool success) {
            if (success) {
                StatisticsHelper::Send_ShowAd(Action_ShowAd::show_success, Object_ShowAd::reward, scenes, picName);
                StatisticsHelper::Liquidity::WatchVideoComplete();
            }
            // The result is passed on as it comes: a false here reaches the caller without a
            // show_success record.
            if (onFinish) onFinish(success);
        },
        std::move(onFail));
}

// Same course as DOWatchVideoAd, except that the caller decides about the cooldown. With false, an
// interstitial still cooling down is refused and answered with false.
void UIAdLogicCtrl::DoWatchInterstitialAD(Scenes_ShowAd scenes, const std::string& picName, Finish onFinish,
                                          bool isIgnoreCooldown) {
    StatisticsHelper::Send_ShowAd(Action_ShowAd::try_to_show, Object_ShowAd::inter, scenes, picName);
    StatisticsHelper::Liquidity::AdTryShow();
    AdManager* ads = Ads();
    if (!ads || !ads->CanShowInterstitialAD(isIgnoreCooldown)) {
        if (onFinish) onFinish(false);
        return;
    }
    StatisticsHelper::Send_ShowAd(Action_ShowAd::show, Object_ShowAd::inter, scenes, picName);
    // Made first: both answers hold the caller's callback, and the other one takes it over.
    auto onFail = [scenes, onFinish](const AppEventArgs::Ad_Fail_Event& fail) {
        if (UIAdLogicCtrl* self = InstanceNotAutoCreate())
            self->ReportPlayFail(AdsLoadingFail_AdType::iv, scenes, fail);
        if (onFinish) onFinish(false);
    };
    ads->ShowInterstitialAD(
        [scenes, picName, onFinish = std::move(onFinish)](bool success) {
            if (success) {
                StatisticsHelper::Send_ShowAd(Action_ShowAd::show_success, Object_ShowAd::inter, scenes, picName);
                StatisticsHelper::Liquidity::WatchInner();
            }
            if (onFinish) onFinish(success);
        },
        std::move(onFail));
}

void UIAdLogicCtrl::DoWatchInnerVideoAD(Scenes_ShowAd scenes, const std::string& picName, Finish onFinish) {
    StatisticsHelper::Send_ShowAd(Action_ShowAd::try_to_show, Object_ShowAd::inner_ad, scenes, picName);
    StatisticsHelper::Liquidity::AdTryShow();
    // Checked again here because this method is public and can be called without going through
    // WatchAllAd.
    if (!InnerAdManager::Instance().CanWatchVideoAD()) {
        engine::Log::Error("Try To Watch Inner Vieor Fail");
        if (onFinish) onFinish(false);
        return;
    }
    StatisticsHelper::Send_ShowAd(Action_ShowAd::show, Object_ShowAd::inner_ad, scenes, picName);
    // There is no failure report for this kind: the result arrives through the first callback, and
    // the two text callbacks are left empty.
    InnerAdManager::Instance().WatchVideoAD(
        [scenes, picName, onFinish = std::move(onFinish)](bool success) {
            if (success)
                StatisticsHelper::Send_ShowAd(Action_ShowAd::show_success, Object_ShowAd::inner_ad, scenes, picName);
            if (onFinish) onFinish(success);
        },
        [](const std::string&) {}, [](const std::string&) {});
}

// Reaches the ad manager only when the balance goes from 0 to 1; further requests just count.
void UIAdLogicCtrl::ShowBanner() {
    if (bannerShowRef == 0)
        if (AdManager* ads = Ads()) ads->ShowOrHideBannerAD(true);
    ++bannerShowRef;
}

// The balance may go below 0, and each extra hide then needs its own show. From 1, two hides give
// -1; the first ShowBanner only brings it back to 0, and the second one shows the banner.
void UIAdLogicCtrl::HideBanner() {
    --bannerShowRef;
    if (bannerShowRef <= 0)
        if (AdManager* ads = Ads()) ads->ShowOrHideBannerAD(false);
}

} // namespace pv
