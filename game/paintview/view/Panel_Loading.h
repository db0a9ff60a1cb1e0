#pragma once

// The full-screen window shown while a picture opens: the picture's thumbnail filling up, a progress bar with its
// percentage and, when loading is slow, a tip and a way back. It stays up at least `minShowTime` and then gives way
// to the paint view, the thumbnail flying onto the picture there. Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "framework/runtime/core/CEventManager.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine {
class Texture;
}

namespace engine::ui {
class Button;
class RawImage;
class CanvasGroup;
class Label;
class RectTransform;
} // namespace engine::ui

namespace pv {

class SliceSlider;
class UILoadingMask;

/// Loads the opening picture's small thumbnail into its image when the loading window starts its animation, and
/// fills the image's loading mask from where it stands to full in `kRevealSeconds`. Let go when disabled.
class Panel_loading_Animation_AutoPlayer : public engine::Component {
public:
    static constexpr float kRevealSeconds = 2;

    engine::Handle<engine::ui::RawImage> rawImage;
    /// Its own component when the template sets none.
    engine::Handle<UILoadingMask> loadingMaskCmp;

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStartAnimation(const std::any& args);
    void Reveal();

    EventHandler m_OnStart;
    /// The wave along the mask's edge.
    std::unique_ptr<engine::Texture> m_Wave;
};

ENGINE_ENUM(Panel_LoadingState, std::int32_t, Begin = 0, LowConnect = 1, GameReady = 2, AutoClose = 3);

class Panel_Loading : public BaseWindow, public IWindowAnimation {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/PaintView/Panel_Loading.yaml";
    static constexpr float minShowTime = 2.5f;
    static constexpr float kSlowNetworkSeconds = 5;

    /// Hides now when the window has shown long enough, else as soon as it has; `onHideAct` runs once it is hidden.
    void SetAutoClose(Action onHideAct);
    void SetProgress(float progress);
    void ChangeState(Panel_LoadingState state);
    Panel_LoadingState CurState() const { return curState; }
    bool IsNetworkSlow() const { return m_isNetworkSlow; }

    void EnterAnimation(const UIWindowContextData* showData, Action onComplete) override;
    void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) override;
    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::RectTransform> rect_root, rect_image;
    engine::Handle<SliceSlider> slider;
    engine::Handle<engine::ui::Label> lb_percent, lb_networkTip;
    engine::Handle<engine::ui::Button> btn_back;
    engine::Handle<engine::ui::CanvasGroup> group_content;
    /// The sky behind everything, faded with the content as the thumbnail leaves.
    engine::Handle<engine::ui::CanvasGroup> group_bg;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnAndroidBackDown() override;
    void OnUpdate() override;

private:
    void OnBackClicked();
    void OnFinishLoad();
    void OnDisplayProgress(const std::any& args);
    void OnProcessStarted(const std::any& args);
    void StopSlowRoutine();
    void ShowBackAndTip(bool show);
    /// Where the paint view's picture lies in the thumbnail's parent, as centre and size; none when it is not up.
    std::optional<std::pair<glm::vec2, glm::vec2>> PictureTarget() const;
    /// Whether the sky's opaque night, as it stands now, covers every pixel of the screen at full alpha.
    bool SkyCoversScreen();
    /// Before the world camera draws: while the sky hides all of it, it draws nothing.
    void OnWorldPreRender(engine::Camera& camera);
    void WatchWorldCamera(bool watch);

    Panel_LoadingState curState = Panel_LoadingState::Begin;
    bool m_isNetworkSlow = false;
    float openTime = 0;
    bool haveSendProgressEndEvent = false;
    bool haveAdapt = false;
    std::optional<glm::vec2> m_ImagePosition;
    Action onHideHandler;
    Action m_RealAct;
    engine::RoutineHandle m_SlowRoutine;
    engine::Handle<engine::Camera> m_WorldCamera;
    /// Where the night lay on the screen (lowest and highest corner) when the world camera last drew, if it covered it.
    std::optional<glm::vec4> m_SkyAt;
};

} // namespace pv
