// Connects the calls that the lower folders of the game make upward (docs/architecture.md lists them): each lower
// folder offers an interface or a hook, and this file fills it with the upper folder's answer. It runs when the
// program loads, before anything else of the game, so that a test or tool that never boots plays the same game.

#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/DataSaver.h"
#include "game/core/util/IGameServices.h"
#include "game/core/util/IPaintGameStarter.h"
#include "game/paint/control/IAnimatedPictureScene.h"
#include "game/paint/control/PaintController.h"
#include "game/paintview/animated/APAnimationController.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"
#include "game/paintview/start/GameStartController.h"
#include "game/paintview/view/IHomeScreens.h"
#include "game/screens/detail/Panel_ShareAndSaveView.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/rating/CheckToShowPopWindowCtrl.h"
#include "game/screens/tap/UILogicCtrl.h"
#include "game/services/Services.h"
#include "game/services/ads/AdEventManager.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/InnerVideoDataProxy.h"
#include "game/services/analytics/LiquidityStatisticsProxy.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/analytics/StatisticsProxy.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

// Holds no state: each call looks up its target at that moment, so the object can be handed out at
// load time, before any window or controller exists.
class HomeScreens final : public IHomeScreens {
public:
    void ShowHomeWindow() override {
        // Does nothing when there is no UIManager, rather than creating one just to show a window;
        // hiding follows the same rule.
        if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->ShowWindow<GameMainWindow>();
    }
    void HideHomeWindow() override {
        if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->HideWindow<GameMainWindow>(true);
    }
    void ShowInterstitialAdOnExit(const std::string& picName, bool isFinish) override {
        UILogicCtrl::Instance().ShowInterstitialAdOnExit(picName, isFinish);
    }
    void CheckToShowCommentWindow() override { CheckToShowPopWindowCtrl::Instance().CheckToShowCommentWindow(); }
    void ShowShareAndSaveView(const std::string& picName, bool watermark, bool share,
                              std::shared_ptr<HVAEnterGameCustomData> customData) override {
        using Action = ShareAndSaveViewData::ActionType;
        // `share` only chooses between the share and save actions; the playback type is
        // OnPaintFinish either way. Ownership of `customData` moves on to the view.
        Panel_ShareAndSaveView::ShowView(picName, watermark, share ? Action::share : Action::save,
                                         PaintPlaybackType::OnPaintFinish, {}, {}, std::move(customData));
    }
    void RemoveWaterMark(const std::string& picNameId) override { UILogicCtrl::Instance().RemoveWaterMark(picNameId); }
};

// Must be defined above kWired, which publishes its address. It has static storage, so the
// interface pointer stays valid while the game runs.
HomeScreens homeScreens;

// Answers through whichever manager exists at the time of the call. Where the SDK, ad or data
// manager is looked up and may be absent, a fallback value or no action takes its place, so
// callers need no check of their own for a missing manager.
class GameServices final : public IGameServices {
public:
    // Each call makes a new proxy and passes its ownership to the caller; nothing is cached here.
    std::unique_ptr<IDataProxy> MakeProxy(Proxy proxy) override {
        switch (proxy) {
        case Proxy::Statistics:
            return std::make_unique<StatisticsProxy>();
        case Proxy::InnerVideo:
            return std::make_unique<InnerVideoDataProxy>();
        case Proxy::LiquidityStatistics:
            return std::make_unique<LiquidityStatisticsProxy>();
        case Proxy::AdEarningStatistics:
            return std::make_unique<AdEarningStatisticsDataProxy>();
        }
        // Reached only for a value outside the cases above. With no default label, compilers can
        // warn when a new Proxy value lacks a case.
        return nullptr;
    }

    bool IsTablet() override { return NativeExtensionBase::Instance().IsTablet(); }
    std::int64_t TotalStorageSpace() override {
        SDKManager* sdk = SDKManager::Instance();
        // -1 means that there is no SDK manager to ask, which keeps it distinct from a real size
        // of 0; the free space below uses the same mark.
        return sdk ? sdk->GetTotalStorageSpace() : -1;
    }
    std::int64_t FreeStorageSpace() override {
        SDKManager* sdk = SDKManager::Instance();
        return sdk ? sdk->GetFreeStorageSpace() : -1;
    }
    std::optional<std::string> AppVersion() override {
        SDKManager* sdk = SDKManager::Instance();
        // nullopt stands for a missing SDK manager, so the caller can tell that from a version it
        // was given.
        return sdk ? std::optional(sdk->GetAppVersion()) : std::nullopt;
    }
    void ForceExit() override {
        if (SDKManager* sdk = SDKManager::Instance()) sdk->ForceExit();
    }
    float BannerHeight() override {
        const AdManager* ads = AdManager::InstanceNotAutoCreate();
        // Without an ad manager the banner counts as having no height, and asking does not create
        // the manager.
        return ads ? ads->GetBannerHeight() : 0.0f;
    }

    void SendAppFirstLaunchSuccess() override {
        StatisticsHelper::Send_AppFirstLaunch(Action_AppFirstLaunch::first_open_success);
    }
    void SendAppLaunchSuccess() override { StatisticsHelper::Send_AppLaunch(Action_AppLaunch::launch_success); }
    void SendHintCountChanged(bool used, int changeCount, int remainCount) override {
        // `used` sets both the action and the source: true reports use with source none, false
        // reports get with source rewarded_ad. Any gain sent through here is therefore recorded as
        // coming from a rewarded ad.
        StatisticsHelper::Send_Act_Tools(used ? Action_Act_Tools::use : Action_Act_Tools::get, StatisticsPropType::Hint,
                                         changeCount, remainCount,
                                         used ? Source_Act_Tools::none : Source_Act_Tools::rewarded_ad);
    }

    bool HasWaitVideo() override {
        const InnerVideoDataProxy* videos = Videos();
        return videos && videos->HasWaitVideo();
    }
    std::optional<VideoInfoData> GetCanPlayVideoInfo(bool remove) override {
        InnerVideoDataProxy* videos = Videos();
        // nullopt covers a missing proxy as well as whatever case the proxy itself answers that
        // way. `remove` is passed on unchanged.
        return videos ? videos->GetCanPlayVideoInfo(remove) : std::nullopt;
    }
    void UpdateWaitVideoListWhenWatchFinish(const std::string& videoName) override {
        if (InnerVideoDataProxy* videos = Videos()) videos->UpdateWaitVideoListWhenWatchFinish(videoName);
    }

    void ShowNoNetworkTip() override { Services::ShowNoNetworkTip(); }

private:
    // Null when there is no data manager or when it yields no such proxy, so each caller tests the
    // result. It is looked up on every call because the manager may be created after load, and a
    // stored pointer could outlive the proxy.
    static InnerVideoDataProxy* Videos() {
        DataManager* data = DataManager::InstanceNotAutoCreate();
        return data ? data->GetData<InnerVideoDataProxy>() : nullptr;
    }
};

GameServices gameServices;

// The constant exists so that its initialiser runs during static initialisation; its value is not
// read. C++ fixes no order of dynamic initialisation between source files, so a hook filled here
// must not have a dynamic initialiser of its own, which could run later and overwrite the
// assignment.
[[maybe_unused]] const bool kWired = [] {
    DataSaver::savePaintingInProgress = [] {
        // With no paint controller there is no painting to save, and a save must not create one.
        if (PaintController* paint = PaintController::InstanceNotAutoCreate()) paint->CheckSave();
    };
    // Only the lambda is stored at load; the controller is first asked for when somebody calls the
    // hook.
    IPaintGameStarter::instance = []() -> IPaintGameStarter& { return GameStartController::Instance(); };
    IAnimatedPictureScene::find = [](bool create) -> IAnimatedPictureScene* {
        // With `create` false the result may be null, which lets a caller ask about a scene
        // without bringing the controller into being.
        return create ? &APAnimationController::Instance() : APAnimationController::InstanceNotAutoCreate();
    };
    IHomeScreens::instance = &homeScreens;
    IGameServices::instance = &gameServices;
    return true;
}();

} // namespace
} // namespace pv
