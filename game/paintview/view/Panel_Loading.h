#pragma once

// The full-screen window shown while a picture opens: a progress bar with its percentage and, when loading is slow,
// a tip and a way back. It stays up at least `minShowTime` and then gives way to the paint view. Main thread only.

#include <any>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Label;
class RectTransform;
} // namespace engine::ui

namespace pv {

class SliceSlider;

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

    engine::Handle<engine::ui::RectTransform> rect_root;
    engine::Handle<SliceSlider> slider;
    engine::Handle<engine::ui::Label> lb_percent, lb_networkTip;
    engine::Handle<engine::ui::Button> btn_back;
    engine::Handle<engine::ui::CanvasGroup> group_content;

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

    Panel_LoadingState curState = Panel_LoadingState::Begin;
    bool m_isNetworkSlow = false;
    float openTime = 0;
    bool haveSendProgressEndEvent = false;
    Action onHideHandler;
    Action m_RealAct;
    engine::RoutineHandle m_SlowRoutine;
};

} // namespace pv
