/*
 * Sizes a bar's front rectangle and writes its percent label from one fraction, measured against
 * the root canvas's width or, where that can't be had, the screen's.
 */
#include "game/paint/control/PaintProgressBar.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Format.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintProgressBar);

namespace {

/// The width of the canvas the bar is on, else of the screen.
float CanvasWidth(const engine::Component& on) {
    if (auto* canvas = on.gameObject().GetComponentInParent<engine::ui::Canvas>())
        if (auto* root = canvas->rootCanvas())
            if (auto* rect = root->gameObject().GetComponent<engine::ui::RectTransform>()) return rect->size().x;
    return static_cast<float>(engine::Camera::ScreenSize().x);
}

} // namespace

// At 0.25 on a canvas 1080 wide the front becomes 270 wide and the label reads 25%. The value is
// kept even when the rectangle or the label is unset; each is skipped on its own.
void PaintProgressBar::SetProgress(float value) {
    progress = value;
    if (auto* front = rect_front.Get())
        front->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, CanvasWidth(*this) * value);
    // Rounded to the nearest whole percent, so 0.996 already reads 100%.
    if (auto* label = txt_percent.Get()) label->SetText(fmt::format("{}%", std::lround(value * 100)));
}

void PaintProgressBar::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("rect_front", rect_front);
    fields("txt_percent", txt_percent);
    fields("progress", progress);
}

} // namespace pv
