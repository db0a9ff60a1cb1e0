/*
 * Gives the pop-up sheets their shared window settings and motion: a dimmed mask behind, and
 * content that moves up on entering and down on leaving.
 */
#include "game/screens/popups/PopupSheet.h"

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/UITweenHelper.h"

namespace pv {

// Derived sheets call this from their own Describe; without that call content would not be
// described for them.
void PopupSheet::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("content", content);
}

void PopupSheet::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup2;
    property.bgMaskMode = UIWindowBgMaskMode::Black;
    property.bgMaskColor = kDimColour;
    property.allowBecomeTopWindow = true;
}

void PopupSheet::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    UITweenHelper::PopViewMoveUp(content.Get(), BgMask(), std::move(onComplete), true);
}

void PopupSheet::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    UITweenHelper::PopViewMoveDown(content.Get(), BgMask(), std::move(onComplete));
}

} // namespace pv
