#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {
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
    void PrepareInnerVideo(const std::string& videoName, std::function<void(bool)> onFinish);
    void PrepareWithURL(const std::string& url, std::function<void(bool)> onFinish);
    void Play(std::function<void()> onFinish);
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
    std::function<void()> m_OnPlayFinish;
    std::uint64_t m_ShownSerial = 0;
    bool m_Prepared = false;
};

/// The house video window: one promotional video full screen with the countdown "Reward in {0}s"; only when it has
/// played to its end does the close button appear, and closing then counts as watched. A tap on the video opens the
/// promoted app's link. A video that cannot be played closes the window and counts as not watched. Above every
/// other window; takes every touch. Main thread.
class Panel_PlayVideoView : public engine::Component {
public:
    enum class VideoStatusEnum { none = 0, prepareIng = 1, playIng = 2, playEnd = 3 };

    struct PlayVideoViewData {
        std::string videoName, jumpUrl;
        std::function<void(const std::string&, bool)> onfinish;
        std::function<void()> onClickAD, onClickClose;
    };

    /// With an empty name `onfinish(name, false)` and nothing is shown.
    static void ShowView(const std::string& videoName, const std::string& jumpUrl,
                         std::function<void(const std::string&, bool)> onfinish, std::function<void()> onClickAD = {},
                         std::function<void()> onClickClose = {});
    static Panel_PlayVideoView* Current();
    static bool IsShown();

    VideoStatusEnum videoStatus = VideoStatusEnum::none;
    double videoTotalTime = -1;

    void OnClickClose();
    void OnClickVideo();
    /// The countdown's whole seconds left for a play position.
    static int SecondsLeft(double total, double position);
    /// The size that fits a video of w × h inside the canvas, aspect kept.
    static glm::vec2 AdaptTexture(glm::vec2 canvas, float w, float h);

protected:
    void Update() override;

private:
    void Build();
    void SetUIWithStatus();
    void OnPrepareFinish(bool prepared);
    void OnVideoPlayFinish();
    void Close(bool watched);

    std::unique_ptr<PlayVideoViewData> viewData;
    engine::Object* loadingObj = nullptr;
    engine::Object* uicontent = nullptr;
    engine::ui::RawImage* rawImage = nullptr;
    engine::Object* closeBtn = nullptr;
    engine::Object* countDownPanel = nullptr;
    engine::ui::Label* countDowntxt = nullptr;
};

} // namespace pv
