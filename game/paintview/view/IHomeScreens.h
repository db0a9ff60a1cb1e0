#pragma once

#include <memory>
#include <string>

namespace pv {

class HVAEnterGameCustomData;

/// What the paint screen asks of the home screens above it: the home window under the picture, what may follow the
/// way back home, and the finish window's share, save and watermark buttons. Main thread.
class IHomeScreens {
public:
    virtual ~IHomeScreens() = default;

    /// The home window, shown on the way back home and hidden at once when a picture opens; nothing without a
    /// window manager.
    virtual void ShowHomeWindow() = 0;
    virtual void HideHomeWindow() = 0;
    /// Back home from a picture: the interstitial that may follow it.
    virtual void ShowInterstitialAdOnExit(const std::string& picName, bool isFinish) = 0;
    /// Back home from a finished picture: the rating pop-up, when its time has come.
    virtual void CheckToShowCommentWindow() = 0;
    /// The share-and-save window over the finished picture, to share it or (without `share`) to save it, with the
    /// watermark when `watermark`.
    virtual void ShowShareAndSaveView(const std::string& picName, bool watermark, bool share,
                                      std::shared_ptr<HVAEnterGameCustomData> customData) = 0;
    /// Offers the ad that takes the watermark off the picture.
    virtual void RemoveWaterMark(const std::string& picNameId) = 0;

    /// Filled when the program loads (game/boot); null until then, and the paint screen then goes without.
    static inline IHomeScreens* instance = nullptr;
};

} // namespace pv
