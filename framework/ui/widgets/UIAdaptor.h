#pragma once

// Small pieces of UI: the canvas adaptor that matches the design width on screens narrower than the design and the
// height otherwise, an image that draws nothing but takes taps, and a sliced progress bar. Main thread only.

#include <glm/vec2.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace engine::ui {
class Canvas;
class CanvasScaler;
class RectTransform;
} // namespace engine::ui

namespace pv {

/// On a root canvas with a scaler: a phone (narrower than the design) keeps the design width, a tablet the height.
class UIAdaptor : public engine::Component {
public:
    void DoAdapt();
    void DebugAttribute() {}

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Handle<engine::ui::CanvasScaler> m_CanvasScaler;
    engine::Handle<engine::ui::Canvas> ca;
    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
};

/// Invisible, and still hit by the pointer: a touch blocker or a hit area.
class EmptyImage : public engine::ui::Image {
protected:
    void BuildParts(std::vector<Part>& parts, float pixelsPerUnit) override { parts.clear(); }
};

/// A bar whose front part is as wide as its value; a tiny positive value shows as `m_minSliderValue`.
class SliceSlider : public engine::Component {
public:
    float normalizedValue = 0;
    float m_minSliderValue = 0.05f;
    engine::Handle<engine::ui::RectTransform> m_frontRect;
    float m_totalLength = 0;
    /// Every slider's changes.
    static inline engine::Delegate<void(float)> OnValueChanged;

    float Value() const { return normalizedValue; }
    void SetValue(float value) { Set(value); }
    void Set(float value);
    void ChangeDisplay();

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
};

} // namespace pv
