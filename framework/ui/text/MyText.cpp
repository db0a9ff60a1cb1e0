/*
 * Keeps an underline's rectangle as wide as its text. Each mesh build of MyText raises
 * onWidthChange, MyUnderLine stores the limited width, and SetWidth applies it a frame later.
 */
#include "framework/ui/text/MyText.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "framework/runtime/core/CoroutineController.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, MyText);
ENGINE_REGISTER_CLASS(engine::Component, MyUnderLine);

void MyText::BuildParts(std::vector<Part>& parts, float pixelsPerUnit) {
    Label::BuildParts(parts, pixelsPerUnit);
    onWidthChange.Invoke(preferredWidth());
}

void MyUnderLine::Awake() {
    rect = engine::Handle<engine::ui::RectTransform>(dynamic_cast<engine::ui::RectTransform*>(&transform()));
    if (MyText* text = myText.Get()) {
        rect_myText = engine::Handle<engine::ui::RectTransform>(&text->rectTransform());
        text->onWidthChange.Add({this, &MyUnderLine::OnWidthChange});
    }
}

void MyUnderLine::OnDestroy() {
    // The text may outlive the underline, so its list must not keep a target that is gone.
    if (MyText* text = myText.Get()) text->onWidthChange.RemoveTarget(this);
}

void MyUnderLine::OnWidthChange(float width) {
    engine::ui::RectTransform* textRect = rect_myText.Get();
    if (!textRect) return;
    // A natural width of 300 in a box of 200 gives 200.
    recordWidth = std::min(width, textRect->rect().width);
    // This runs inside the text's BuildParts, so the resize waits until that build is over.
    CoroutineController::DelayDoActionNextFrame({this, &MyUnderLine::SetWidth});
}

void MyUnderLine::SetWidth() {
    if (engine::ui::RectTransform* own = rect.Get())
        own->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, recordWidth);
}

void MyUnderLine::Describe(engine::Fields& fields) {
    fields("myText", myText);
}

} // namespace pv
