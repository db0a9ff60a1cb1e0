// Connects the calls that the lower folders of the game make upward (docs/architecture.md lists them): each lower
// folder offers an interface or a hook, and this file fills it with the upper folder's answer. It runs when the
// program loads, before anything else of the game, so that a test or tool that never boots plays the same game.

#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataSaver.h"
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

namespace pv {
namespace {

class HomeScreens final : public IHomeScreens {
public:
    void ShowHomeWindow() override {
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
        Panel_ShareAndSaveView::ShowView(picName, watermark, share ? Action::share : Action::save,
                                         PaintPlaybackType::OnPaintFinish, {}, {}, std::move(customData));
    }
    void RemoveWaterMark(const std::string& picNameId) override { UILogicCtrl::Instance().RemoveWaterMark(picNameId); }
};

HomeScreens homeScreens;

[[maybe_unused]] const bool kWired = [] {
    DataSaver::savePaintingInProgress = [] {
        if (PaintController* paint = PaintController::InstanceNotAutoCreate()) paint->CheckSave();
    };
    IPaintGameStarter::instance = []() -> IPaintGameStarter& { return GameStartController::Instance(); };
    IAnimatedPictureScene::find = [](bool create) -> IAnimatedPictureScene* {
        return create ? &APAnimationController::Instance() : APAnimationController::InstanceNotAutoCreate();
    };
    IHomeScreens::instance = &homeScreens;
    return true;
}();

} // namespace
} // namespace pv
