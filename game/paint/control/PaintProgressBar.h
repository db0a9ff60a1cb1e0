#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Label;
class RectTransform;
} // namespace engine::ui

namespace pv {

/// A bar across the canvas whose width follows a fraction, with the percent beside it. Main thread.
class PaintProgressBar : public engine::Component {
public:
    engine::Handle<engine::ui::RectTransform> rect_front;
    engine::Handle<engine::ui::Label> txt_percent;
    float progress = 0;

    /// 0 to 1: the front bar spans that part of the canvas width.
    void SetProgress(float value);
    void Describe(engine::Fields& fields) override;
};

} // namespace pv
