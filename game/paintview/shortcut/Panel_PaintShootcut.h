#pragma once

// The way back home from an unfinished picture. The canvas is drawn by the paint camera and cannot move with the
// interface, so this window shows a snapshot of it on a full-screen image and slides that out to the right together
// with the paint view, uncovering the home window; it keeps the paint view alive until the slide has ended and then
// closes itself. Main thread only.

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine {
class RenderTarget;
namespace ui {
class CanvasGroup;
class RawImage;
class RectTransform;
} // namespace ui
} // namespace engine

namespace pv {

class Panel_PaintShootcut : public BaseWindow, public IWindowAnimation {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/PaintView/Panel_PaintShootcut.yaml";

    /// The paint camera drawn once into a temporary target of the screen's size; null without a paint camera.
    static engine::RenderTarget* PopRtFromPaintCamera();
    /// Gives a snapshot back to the temporary pool.
    static void PushBackRtToPaintCamera(engine::RenderTarget* target);

    void EnterAnimation(const UIWindowContextData* showData, Action onComplete) override;
    void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) override;
    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::RawImage> img_bg;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;

private:
    engine::Routine OnPaint_UI_DoBackToHomeAnimation(Action finished);

    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
    engine::Handle<engine::ui::RectTransform> m_MyRect;
};

} // namespace pv
