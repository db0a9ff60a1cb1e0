#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine {
class Object;
class Texture;
class VideoPlayer;
namespace ui {
class Label;
class RawImage;
} // namespace ui
} // namespace engine

namespace pv {

/// A reusable video player: plays a file into a texture, silently, without looping. Lives on a persistent object.
/// Main thread.
class PlayVideoController : public engine::Component {
public:
    static PlayVideoController& Instance();

    /// `onFinish(true)` once the first frame is ready; false when the file cannot be played.
    void PrepareInnerVideo(const std::string& videoName, const std::function<void(bool)>& onFinish);
    void PrepareWithURL(const std::string& url, const std::function<void(bool)>& onFinish);
    void Play(engine::Delegate<void()> onFinish);
    void Stop();
    void ShowFirstFrame();
    engine::Texture* GetVideoTexture() const;
    /// (aspect × width, height); (0, 0) while nothing is prepared.
    glm::vec2 GetVideoSize() const;
    /// The play position while playing, else -1.
    double GetVideoCurrentlyTime() const;
    /// The length once prepared, else -1.
    double GetVideoTotalTime() const;

    float videoAspect = 1;
    double videoLength = 0;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UploadFrame();

    std::unique_ptr<engine::VideoPlayer> vPlayer;
    std::unique_ptr<engine::Texture> m_VideoRT;
    engine::Delegate<void()> m_OnPlayFinish;
    std::uint64_t m_ShownSerial = 0;
    bool m_Prepared = false;
};

/// The house video window: one promotional video full screen with the countdown "Reward in {0}s"; only when it has
/// played to its end does the close button appear, and closing then counts as watched. A tap on the video opens the
/// promoted app's link. A video that cannot be played closes the window and counts as not watched. It sits above
/// every other window of the game and takes every touch. Main thread.
class Panel_PlayVideoView : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Ads/Panel_PlayVideoView.yaml";
    enum class VideoStatusEnum { none = 0, prepareIng = 1, playIng = 2, playEnd = 3 };

    struct PlayVideoViewData {
        PlayVideoViewData() = default;
        PlayVideoViewData(std::string name, std::string url, engine::Delegate<void(const std::string&, bool)> finish)
            : videoName(std::move(name)), jumpUrl(std::move(url)), onfinish(std::move(finish)) {}
        std::string videoName, jumpUrl;
        engine::Delegate<void(const std::string&, bool)> onfinish;
        engine::Delegate<void()> onClickAD, onClickClose;
    };

    /// With an empty name, or while a video is already shown, `onfinish(name, false)` and nothing else.
    static void ShowView(const std::string& videoName, const std::string& jumpUrl,
                         engine::Delegate<void(const std::string&, bool)> onfinish,
                         engine::Delegate<void()> onClickAD = {}, engine::Delegate<void()> onClickClose = {});
    /// The window while it is shown, else null.
    static Panel_PlayVideoView* Current();
    static bool IsShown();

    engine::Handle<engine::Object> loadingObj, uicontent, closeBtn, countDownPanel;
    engine::Handle<engine::ui::RawImage> rawImage;
    engine::Handle<engine::ui::Label> countDowntxt;

    VideoStatusEnum videoStatus = VideoStatusEnum::none;
    double videoTotalTime = -1;

    void OnClickClose();
    void OnClickVideo();
    /// The countdown's whole seconds left for a play position.
    static int SecondsLeft(double total, double position);
    /// The size that fits a video of w × h inside the canvas, aspect kept.
    static glm::vec2 AdaptTexture(glm::vec2 canvas, float w, float h);

    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnHide(const UIWindowContextData* hideData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnUpdate() override;

private:
    void SetUIWithStatus();
    void TryToPrepareVideo();
    void OnPrepareFinish(bool prepared);
    void PlayVideo();
    void OnVideoPlayFinish();

    std::unique_ptr<PlayVideoViewData> viewData;
    bool m_AfterShown = false;
};

} // namespace pv
