/*
 * Averages the frame rate over short intervals and shows it in a window that Start builds from UI
 * objects. Update adds each frame's rate to a running sum, and the Reading routine turns that sum
 * into text and a colour, clears it and waits. LateUpdate then copies the text, colour and
 * rectangle to the widgets, so a drag made in Update shows in the same frame.
 */
#include "framework/ui/debug/FPSDisplay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/host/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, FPSDisplay);

namespace {
engine::Handle<FPSDisplay> s_Instance;
} // namespace

FPSDisplay* FPSDisplay::Instance() {
    return s_Instance.Get();
}

void FPSDisplay::Start() {
    // Replaces the member's default, and whatever was set before Start.
    startRect = {0, 0, 65, 30};
    // The window: an overlay canvas of its own, in screen pixels, above everything else.
    engine::Object* root = engine::Object::CreateWith<engine::ui::RectTransform>("[FPSDisplay]", &transform());
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = 32000;
    engine::Object* window = engine::Object::CreateWith<engine::ui::RectTransform>("Window", &root->transform());
    auto& rect = static_cast<engine::ui::RectTransform&>(window->transform());
    // With anchor and pivot both at the top-left corner, LateUpdate can place the window straight
    // from startRect.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    auto* image = window->AddComponent<engine::ui::Image>();
    image->cornerRadius = 4;
    // Drag reads the touches directly, so neither the image nor the label needs to be a raycast
    // target.
    image->raycastTarget = false;
    m_Window = engine::Handle<engine::ui::Image>(image);
    engine::Object* text = engine::Object::CreateWith<engine::ui::RectTransform>("Label", &window->transform());
    auto& textRect = static_cast<engine::ui::RectTransform&>(text->transform());
    textRect.SetAnchors({0, 0}, {1, 1});
    textRect.SetSizeDelta({0, 0});
    auto* label = text->AddComponent<engine::ui::Label>();
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    label->fontSize = 18;
    label->bold = true;
    label->raycastTarget = false;
    m_Label = engine::Handle<engine::ui::Label>(label);
    StartRoutine(Reading());
    s_Instance = engine::Handle<FPSDisplay>(this);
}

void FPSDisplay::OnDestroy() {
    // An older display that is destroyed must not unregister a newer one.
    if (s_Instance.Get() == this) s_Instance = {};
}

void FPSDisplay::Update() {
    const float scale = engine::Time::timeScale(), delta = engine::Time::deltaTime();
    // Dividing the scale by the delta cancels the time scale: scale 0.5 with delta 0.01 counts as
    // 50. A zero in either counts as 30, which also avoids dividing by zero while the game is
    // stopped.
    accum += scale != 0 && delta != 0 ? scale / delta : 30.0f;
    ++frames;
    if (allowDrag) Drag();
}

// The reading is the mean of the frame rates, not frames over time: one frame at 60 and one at 20
// show 40. The handle is tested after each wait because the component may be gone by then.
engine::Routine FPSDisplay::Reading() {
    engine::Handle<FPSDisplay> self(this);
    while (self) {
        // Before any frame is counted this is 0 / 0, which shows as not a number, in red.
        const float fps = self->accum / static_cast<float>(self->frames);
        self->sFPS = std::isnan(fps) ? "NaN" : fmt::format("{:.{}f}", fps, std::clamp(self->nbDecimal, 0, 10));
        // Both limits are exclusive: exactly 24 is yellow and exactly 15 is red.
        self->color = fps > 24   ? glm::vec4(0, 1, 0, 0.6f)
                      : fps > 15 ? glm::vec4(1, 235 / 255.0f, 4 / 255.0f, 0.6f)
                                 : glm::vec4(1, 0, 0, 0.6f);
        self->accum = 0;
        self->frames = 0;
        co_await engine::Seconds(self->frequency);
    }
}

void FPSDisplay::Drag() {
    const auto& touches = engine::Input::Touches();
    if (touches.empty()) {
        m_Dragging = false;
        return;
    }
    const engine::Touch& touch = touches.front();
    const float screenHeight = static_cast<float>(engine::Camera::ScreenSize().y);
    // Touches count y from the bottom and startRect from the top: on a screen 1000 high, a touch
    // at y 980 is at 20 here. The drag delta is negated for the same reason.
    const glm::vec2 gui{touch.position.x, screenHeight - touch.position.y};
    // Only a touch that begins inside the window starts a drag; after that it may leave the
    // rectangle without losing it.
    if (touch.phase == engine::TouchPhase::Began)
        m_Dragging = gui.x >= startRect.x && gui.x <= startRect.x + startRect.z && gui.y >= startRect.y &&
                     gui.y <= startRect.y + startRect.w;
    else if (m_Dragging && touch.phase == engine::TouchPhase::Moved)
        startRect += glm::vec4(touch.deltaPosition.x, -touch.deltaPosition.y, 0, 0);
    else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
        m_Dragging = false;
}

void FPSDisplay::LateUpdate() {
    engine::ui::Image* window = m_Window.Get();
    engine::ui::Label* label = m_Label.Get();
    if (!window || !label) return;
    const glm::vec4 tint = updateColor ? color : glm::vec4(1.0f);
    auto& rect = window->rectTransform();
    rect.SetAnchoredPosition({startRect.x, -startRect.y});
    rect.SetSizeDelta({startRect.z, startRect.w});
    // The background is a dark tenth of the tint; at the tint's alpha of 0.6 its own alpha is
    // 0.45, while the label stays opaque.
    window->color = {0.1f * tint.r, 0.1f * tint.g, 0.1f * tint.b, 0.75f * tint.a};
    label->color = {tint.r, tint.g, tint.b, 1};
    label->SetText(sFPS + " FPS");
}

void FPSDisplay::Describe(engine::Fields& fields) {
    fields("updateColor", updateColor)("allowDrag", allowDrag)("frequency", frequency)("nbDecimal", nbDecimal);
}

} // namespace pv
