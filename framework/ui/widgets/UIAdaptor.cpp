/*
 * Fits a canvas scaler to the screen's shape and sizes the front part of a progress bar. UIAdaptor
 * adapts once in Awake, then compares the screen size every frame and adapts again only when it
 * changed. SliceSlider measures its full width in Awake, and Set stores a value, redraws the front
 * part and then notifies the shared callback.
 */
#include "framework/ui/widgets/UIAdaptor.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UIAdaptor);
ENGINE_REGISTER_CLASS(engine::Component, EmptyImage);
ENGINE_REGISTER_CLASS(engine::Component, SliceSlider);

void UIAdaptor::Awake() {
    m_CanvasScaler = gameObject().GetComponent<engine::ui::CanvasScaler>();
    DoAdapt();
    const glm::ivec2 screen = engine::Camera::ScreenSize();
    _lastScreenWidth = screen.x;
    _lastScreenHeight = screen.y;
    ca = gameObject().GetComponent<engine::ui::Canvas>();
}

void UIAdaptor::DoAdapt() {
    engine::ui::CanvasScaler* scaler = m_CanvasScaler.Get();
    const glm::ivec2 screen = engine::Camera::ScreenSize();
    if (!scaler || screen.x <= 0 || screen.y <= 0) return;
    const glm::vec2 reference = scaler->referenceResolution;
    scaler->screenMatchMode = engine::ui::ScreenMatchMode::MatchWidthOrHeight;
    // For a 1080x1920 reference the ratio is 0.5625: a 1080x2400 screen gives 0.45 and matches the
    // width (0), while 1536x2048 gives 0.75 and matches the height (1).
    const bool narrower = static_cast<float>(screen.x) / screen.y < reference.x / reference.y;
    scaler->matchWidthOrHeight = narrower ? 0.0f : 1.0f;
}

void UIAdaptor::Update() {
    const glm::ivec2 screen = engine::Camera::ScreenSize();
    if (screen.x == _lastScreenWidth && screen.y == _lastScreenHeight) return;
    DoAdapt();
    _lastScreenWidth = screen.x;
    _lastScreenHeight = screen.y;
}

void SliceSlider::Describe(engine::Fields& fields) {
    fields("normalizedValue", normalizedValue)("m_minSliderValue", m_minSliderValue)("m_frontRect", m_frontRect);
}

void SliceSlider::Awake() {
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&transform())) m_totalLength = rect->rect().width;
}

void SliceSlider::Set(float value) {
    normalizedValue = value;
    ChangeDisplay();
    // Listeners receive the value as set, not the raised minimum that may be on display.
    if (OnValueChanged) OnValueChanged(value);
}

void SliceSlider::ChangeDisplay() {
    engine::ui::RectTransform* front = m_frontRect.Get();
    if (!front) return;
    float shown = normalizedValue;
    // With a minimum of 0.05 and a total length of 200, a value of 0.01 is drawn 10 wide, 0.5 is
    // drawn 100 wide, and 0 leaves the bar empty.
    if (normalizedValue < 0.00001f)
        shown = 0;
    else if (normalizedValue < m_minSliderValue)
        shown = m_minSliderValue;
    front->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, shown * m_totalLength);
}

} // namespace pv
