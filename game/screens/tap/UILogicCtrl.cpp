/*
 * Decides what follows a tap on a picture and what follows the closing of its detail window. Both
 * arrive as events, and the routes that lead to painting, including the one through an unlocking
 * ad, meet in EnterJigsawLoading. That method opens the loading window with an action that starts
 * the game, so painting begins from the window's side rather than here. Callbacks that use this
 * object are bound to m_Alive, while those that need just a picture name capture only that.
 */
#include "game/screens/tap/UILogicCtrl.h"

#include "framework/runtime/io/FileUtil.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/GameUtil.h"
#include "game/paintview/export/PicSaver.h"
#include "game/paintview/export/ShareManager.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/paintview/view/Panel_Loading.h"
#include "game/screens/detail/Panel_PaintDetail.h"
#include "game/services/ads/AdController.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "game/services/analytics/StatisticsImageFunnel.h"
#include "game/services/analytics/StatisticsLiquidity.h"

namespace pv {

namespace {

using PicPtr = std::shared_ptr<IPicData>;
using EntryPtr = std::shared_ptr<HVAEnterGameCustomData>;

constexpr std::string_view kRealAct = "RealAct";

// Turns a missing picture into an empty name, which EnterJigsawLoading and DeletePicSaveData both
// treat as nothing to do.
std::string NameOf(const PicPtr& picData) {
    return picData ? picData->GetPicNameID() : std::string();
}

/// A video made of the old painting would otherwise be shared again after a restart.
void DeleteCachedVideos(const std::string& picName) {
    // The video with a watermark and the one without are separate files, and either may exist.
    for (const bool watermark : {true, false}) {
        const std::string file = GamePathDefine::GetVideoFileNameWithExtension(picName, watermark);
        if (file.empty()) continue;
        const std::string path = GamePathDefine::GetVideoCachePath(file);
        if (!path.empty() && FileUtil::Exists(path)) FileUtil::DeleteFile(path);
    }
}

} // namespace

void UILogicCtrl::OnInit() {
    // The returned handler copies `this` and the method pointer, so it doesn't depend on this
    // local helper; binding to m_Alive keeps it from calling into a destroyed object.
    auto bound = [this](void (UILogicCtrl::*method)(const std::any&)) {
        return EventHandler::Bind(m_Alive, [this, method](const std::any& payload) { (this->*method)(payload); });
    };
    GameEventManager::RegistEvent(GameEventType::UI_PictureItemClick_, bound(&UILogicCtrl::OnPictureItemClick));
    GameEventManager::RegistEvent(GameEventType::UI_DetailViewExit_, bound(&UILogicCtrl::OnDetailViewExit));
}

void UILogicCtrl::OnPictureItemClick(const std::any& args) {
    const auto* click = std::any_cast<GameEventArgs::PictureItemClickArgs>(&args);
    if (!click || !click->picData) return;
    const std::string picName = click->picData->GetPicNameID();
    if (picName.empty()) return;

    // A local copy whose address is handed over below; null is passed instead when the tap came
    // without custom data, so an empty struct isn't reported as real data.
    const FunnelEnterData funnel = click->customData ? click->customData->ToFunnel() : FunnelEnterData{};
    StatisticsHelper::ImageFunnel::CheckSendImageFunnle(StatisticsImageOperateType::click, picName,
                                                        click->customData ? &funnel : nullptr, 0);
    UIAdLogicCtrl::Instance().adPicName = picName;

    // Checked before the lock, so a picture the player already has a record of opens its details
    // and never asks for an ad again.
    if (const auto record = DataHelper::GetMyPic(picName)) {
        if (!record->isFinished) StatisticsHelper::Liquidity::ClickUnfinishPicture();
        OpenDetailView(click->picData, click->customData);
        return;
    }
    // Only onlyVideo asks for an ad here; any other unlock type goes straight in.
    if (DataHelper::GetPicUnlokData(click->picData).unlockType == PictureUnlockData::UnlockType::onlyVideo) {
        WtachVideoToUnlockLevel(click->picData, click->customData);
        return;
    }
    EnterJigsawLoading(click->picData, click->customData, true);
}

void UILogicCtrl::OpenDetailView(PicPtr picData, EntryPtr customData) {
    Panel_PaintDetail::ShowView(std::move(picData), std::move(customData));
}

void UILogicCtrl::WtachVideoToUnlockLevel(PicPtr picData, EntryPtr customData) {
    // Taken before picData is moved into the callback below; after the move the pointer would be
    // empty and so would the name.
    const std::string picName = NameOf(picData);
    UIAdLogicCtrl::Instance().WatchAllAdWithCheckTip(
        Scenes_ShowAd::unlock_pic, picName,
        UIAdLogicCtrl::Finish::Bind(
            m_Alive, [this, picData = std::move(picData), customData = std::move(customData)](bool watched) {
                // An ad that wasn't watched through changes nothing: no unlock is recorded and the
                // picture isn't entered.
                if (watched) OnWatchADSuccessToUnlockLevel(true, picData, customData);
            }));
}

void UILogicCtrl::OnWatchADSuccessToUnlockLevel(bool isVideoAd, const PicPtr& picData, EntryPtr customData) {
    // The unlock is recorded before entering, so it is kept even if the picture then fails to
    // start.
    if (isVideoAd) DataHelper::AddWatchUnlockVideoPic(NameOf(picData));
    // Passes false because the player has just sat through an ad for this picture.
    EnterJigsawLoading(picData, std::move(customData), false);
}

void UILogicCtrl::EnterJigsawLoading(const PicPtr& picData, EntryPtr customData, bool canShowInterstitialAd) {
    const std::string picName = NameOf(picData);
    if (picName.empty()) return;
    CGameSettings::picName = picName;
    UIWindowContextData context;
    // Bind checks the lifetime once, before the action runs. This ticket lets the action check
    // again after StartPaintGame, in case this object went away during that call, before it uses
    // `this` for the interstitial.
    const engine::RequestToken::Ticket alive = m_Alive.Lifetime();
    // Carries the name and custom data by value, since the action runs after this method's
    // arguments may be gone.
    context.AddAction(kRealAct, Action::Bind(m_Alive, [this, alive, picName, customData = std::move(customData),
                                                       canShowInterstitialAd] {
                          GameUtil::StartPaintGame(picName, customData, true);
                          if (canShowInterstitialAd && alive) ShowInterstitialAdOnEnter(picName);
                      }));
    // A detail window opened while an unlocking ad was on its way gives way: its replay holds the picture grid that
    // this picture needs to start.
    UIManager::Instance().HideWindow<Panel_PaintDetail>(false);
    UIManager::Instance().ShowWindow<Panel_Loading>(&context);
}

void UILogicCtrl::ShowInterstitialAdOnEnter(const std::string& picName) {
    if (!AdController::Instance().AllowShowInterstitialAD()) return;
    UIAdLogicCtrl::Instance().DoWatchInterstitialAD(Scenes_ShowAd::enter_pic, picName, {}, false);
}

// The scene reported with the ad tells a finished picture from one left midway; otherwise this
// works like the ad on entering.
void UILogicCtrl::ShowInterstitialAdOnExit(const std::string& picName, bool isFinish) {
    if (!AdController::Instance().AllowShowInterstitialAD()) return;
    UIAdLogicCtrl::Instance().DoWatchInterstitialAD(isFinish ? Scenes_ShowAd::finish_pic : Scenes_ShowAd::exit_pic,
                                                    picName, {}, false);
}

void UILogicCtrl::OnDetailViewExit(const std::any& args) {
    const auto* exit = std::any_cast<GameEventArgs::DetailViewExitArgs>(&args);
    if (!exit) return;
    using Reason = GameEventArgs::DetailViewExitArgs::DetailViewExitReason;
    switch (exit->exitReason) {
    case Reason::Color:
        EnterJigsawLoading(exit->picData, exit->customData, true);
        break;
    case Reason::Restart:
        // The old save goes before the picture is entered, so painting starts from nothing instead
        // of resuming.
        DeletePicSaveData(NameOf(exit->picData));
        EnterJigsawLoading(exit->picData, exit->customData, true);
        break;
    case Reason::Delete:
        DeletePicSaveData(NameOf(exit->picData));
        Panel_DeletedTipView::ShowView();
        break;
    // Other reasons need no follow-up; the window has simply been closed.
    default:
        break;
    }
}

void UILogicCtrl::DeletePicSaveData(const std::string& picName) {
    if (picName.empty()) return;
    DataHelper::DeletePicSaveData(picName, true, false);
    DeleteCachedVideos(picName);
    // Sent last, so handlers that read the record again find it already deleted.
    GameEventManager::DispatchEvent(GameEventType::Data_AfterDeletePicture_, GameEventArgs::DeletePictureArgs{picName});
}

void UILogicCtrl::RemoveWaterMark(const std::string& picNameId) {
    if (picNameId.empty()) return;
    WatchAdToRemoveWatermark(picNameId);
}

void UILogicCtrl::WatchAdToRemoveWatermark(const std::string& picName) {
    // Captures the name alone and isn't bound to m_Alive: the answer doesn't touch this object, so
    // a watched ad still removes the watermark if the object has gone.
    UIAdLogicCtrl::Instance().WatchAllAdWithCheckTip(Scenes_ShowAd::click_watermark, picName, [picName](bool watched) {
        if (watched) DataHelper::RemovePictureWatermark(picName);
    });
}

void UILogicCtrl::SharePicture(const std::string& picName) {
    // The direct answer is ignored on purpose here, as the outcome is announced by an event.
    ShareManager::Instance().SharePicToSocial(picName, [](bool) {});
}

void UILogicCtrl::ShareVideo(const std::string& picName, bool watermark) {
    ShareManager::Instance().ShareVideoToSocial(picName, watermark, [](bool) {});
}

void UILogicCtrl::SavePicture(const std::string& picName) {
    PicSaver::Instance().SavePictureToPhotoAlbumOrSetWallpaper(picName, false);
}

void UILogicCtrl::SaveVideo(const std::string& picName, bool watermark) {
    PicSaver::Instance().SaveVideoToAlbum(picName, watermark);
}

} // namespace pv
