#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/Delegate.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/Singleton.h"
#include "game/services/analytics/StatisticsHelper.h"

namespace pv {

/// What screens call for an ad. For a reward it shows the best ready kind (rewarded video, else interstitial
/// ignoring the cooldown, else a house video) and hands back one result; between screens it shows an interstitial
/// only. It keeps the any-ad-ready flag for the UI (announced by UI_TotalAdVideoUIStatusChanged_) and the banner's
/// show balance. Main thread.
class UIAdLogicCtrl : public Singleton<UIAdLogicCtrl> {
public:
    using Finish = engine::Delegate<void(bool)>;

    bool CanUIWatchVideoAd() const { return m_CanWatchVideoAd; }
    /// The network and availability checks with their messages, then WatchAllAd; `finishAct(false)` when they fail.
    void WatchAllAdWithCheckTip(Scenes_ShowAd scenes, const std::string& picName, Finish finishAct);
    bool CheckADWithTip();
    void WatchAllAd(Scenes_ShowAd scenes, const std::string& picName, Finish finishAct);
    void DOWatchVideoAd(Scenes_ShowAd scenes, const std::string& picName, Finish onFinish);
    void DoWatchInterstitialAD(Scenes_ShowAd scenes, const std::string& picName, Finish onFinish,
                               bool isIgnoreCooldown);
    void DoWatchInnerVideoAD(Scenes_ShowAd scenes, const std::string& picName, Finish onFinish);
    /// One banner request more or less; the banner shows while the balance is above 0.
    void ShowBanner();
    void HideBanner();
    bool CheckNetConnect() const;

    /// The picture the player last tapped in a list.
    std::string adPicName;
    int bannerShowRef = 0;

protected:
    void OnInit() override;

private:
    void OnAdStatusChanged(const std::any& payload);
    void OnInnerAdStatusChanged(bool ready);
    void WhenAdStatusChanged();
    bool AnyReady() const;
    void ReportPlayFail(AdsLoadingFail_AdType type, Scenes_ShowAd scenes, const AppEventArgs::Ad_Fail_Event& fail);

    bool m_CanWatchVideoAd = false;
};

} // namespace pv
