/*
 * Covers the screen with a still of the painted canvas and slides it out to the right. The whole
 * effect lives in the enter animation: a coroutine takes the snapshot, puts it on the image, holds
 * the paint view and waits for the tween. When that animation is reported complete the window
 * hides itself, so showing it is all a caller has to do.
 */
#include "game/paintview/shortcut/Panel_PaintShootcut.h"

#include <memory>

#include "engine/core/Fields.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/UITweenHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/view/PaintDragCtrl.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/services/ads/UIAdLogicCtrl.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_PaintShootcut);

void Panel_PaintShootcut::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("img_bg", img_bg);
}

void Panel_PaintShootcut::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Normal2;
    property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_PaintShootcut::OnInit() {
    m_CanvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
    m_MyRect = dynamic_cast<engine::ui::RectTransform*>(&transform());
}

void Panel_PaintShootcut::OnBeforeShow(const UIWindowContextData*) {
    // The slide leaves the window off to the right with alpha 0, so both are put back for a window
    // that is shown again.
    if (engine::ui::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 1;
    if (engine::ui::RectTransform* rect = m_MyRect.Get()) rect->SetAnchoredPosition({0, 0});
    UIAdLogicCtrl::Instance().HideBanner();
}

void Panel_PaintShootcut::OnAfterShow(const UIWindowContextData*) {
    // By now the slide has played as the enter animation, and nothing remains to be shown.
    Hide();
}

void Panel_PaintShootcut::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    StartRoutine(OnPaint_UI_DoBackToHomeAnimation(std::move(onComplete)));
}

void Panel_PaintShootcut::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    // The window has already slid out, so closing completes at once.
    if (onComplete) onComplete();
}

void Panel_PaintShootcut::OnBeforeHide(const UIWindowContextData*) {
    GameEvetnCtrl::Instance().RemoveAllEvent<Panel_PaintShootcut>();
    UIAdLogicCtrl::Instance().ShowBanner();
}

engine::RenderTarget* Panel_PaintShootcut::PopRtFromPaintCamera() {
    // The camera over the picture; the start scene's camera only clears the screen.
    const PaintCameraCtrl* control = engine::Object::FindObjectOfType<PaintCameraCtrl>();
    engine::Camera* camera = control ? control->paintCamera() : nullptr;
    const glm::ivec2 size = engine::Camera::ScreenSize();
    if (!camera || size.x <= 0 || size.y <= 0) return nullptr;
    engine::RenderTarget* target = engine::RenderTarget::GetTemporary(size.x, size.y);
    if (!target) return nullptr;
    // The camera is turned to the temporary target for a single render and then back to its
    // default output; left as it was, it would keep drawing there and not on the screen. The
    // caller owns the result and returns it through PushBackRtToPaintCamera.
    camera->SetTargetTexture(engine::Handle<engine::Tracked>(target), size);
    camera->Render();
    camera->SetTargetTexture({}, {});
    return target;
}

void Panel_PaintShootcut::PushBackRtToPaintCamera(engine::RenderTarget* target) {
    if (target) engine::RenderTarget::ReleaseTemporary(target);
}

engine::Routine Panel_PaintShootcut::OnPaint_UI_DoBackToHomeAnimation(Action finished) {
    // Given back however the routine ends, also when the window goes before the slide has ended.
    struct Hold {
        // Taken while `hold` is being built, before the image is touched and before the first
        // wait.
        engine::RenderTarget* snapshot = PopRtFromPaintCamera();
        engine::Handle<engine::ui::RawImage> image;
        // The image lets go of the texture before the target returns to the pool, which may hand
        // it to another user. As a local of the coroutine, this also runs when the routine is
        // destroyed while waiting.
        ~Hold() {
            if (image) image->texture = {};
            Panel_PaintView::HideView();
            PushBackRtToPaintCamera(snapshot);
        }
    } hold{.image = img_bg};
    if (engine::ui::RawImage* image = img_bg.Get())
        image->texture = engine::Handle<engine::Texture>(hold.snapshot ? hold.snapshot->ColorTexture() : nullptr);
    // Held, so that the paint view's own exit does not hide it before the slide ends.
    Panel_PaintView::ShowView(nullptr);

    // Shared between the tween's callback and the wait, so the flag stays valid for whichever of
    // the two lasts longer.
    auto ended = std::make_shared<bool>(false);
    const engine::Handle<engine::ui::CanvasGroup> group = m_CanvasGroup;
    UITweenHelper::ScreenCenterToRight(m_MyRect.Get(), nullptr, Action::Bind(this, [ended, group] {
                                           if (group) group->alpha = 0;
                                           *ended = true;
                                       }));
    co_await engine::Until([ended] { return *ended; });
    // Runs while `hold` still stands; the paint view is let go and the snapshot given back as the
    // routine leaves.
    if (finished) finished();
}

} // namespace pv
