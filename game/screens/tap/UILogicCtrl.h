#pragma once

// What a tap on a picture in a home list means: the detail window for a picture the player has a record of, an
// unlocking ad for a locked one, else straight in through the loading window. Also carries out the detail window's
// exits, the interstitials around a picture and the removal of a picture's watermark. Keeps no state between calls:
// each flow carries what it needs in the callback that continues it, so an ad that ends after its list has gone still
// enters the picture. Main thread only.

#include <any>
#include <memory>
#include <string>

#include "engine/core/RequestToken.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

class HVAEnterGameCustomData;
class IPicData;

class UILogicCtrl : public Singleton<UILogicCtrl> {
public:
    void OnPictureItemClick(const std::any& args);
    void OnDetailViewExit(const std::any& args);

    void WtachVideoToUnlockLevel(std::shared_ptr<IPicData> picData, std::shared_ptr<HVAEnterGameCustomData> customData);
    /// Records the unlock when the ad was a video, then enters with no interstitial.
    void OnWatchADSuccessToUnlockLevel(bool isVideoAd, const std::shared_ptr<IPicData>& picData,
                                       std::shared_ptr<HVAEnterGameCustomData> customData);
    /// Opens the loading window, whose action starts painting and then may show an interstitial.
    void EnterJigsawLoading(const std::shared_ptr<IPicData>& picData,
                            std::shared_ptr<HVAEnterGameCustomData> customData, bool canShowInterstitialAd);

    void ShowInterstitialAdOnEnter(const std::string& picName);
    void ShowInterstitialAdOnExit(const std::string& picName, bool isFinish);

    /// The picture's step file, painted images, cached videos and record go, and the lists hear of it.
    void DeletePicSaveData(const std::string& picName);
    /// A rewarded ad, then the watermark is gone for good; nothing for an empty name or an ad not watched through.
    void RemoveWaterMark(const std::string& picNameId);
    void WatchAdToRemoveWatermark(const std::string& picName);

    // The share and save window's commands; results come back as the share and save result events.
    void SharePicture(const std::string& picName);
    void ShareVideo(const std::string& picName, bool watermark);
    void SavePicture(const std::string& picName);
    void SaveVideo(const std::string& picName, bool watermark);

protected:
    void OnInit() override;

private:
    void OpenDetailView(std::shared_ptr<IPicData> picData, std::shared_ptr<HVAEnterGameCustomData> customData);

    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
