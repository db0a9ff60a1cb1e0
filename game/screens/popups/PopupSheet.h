#pragma once

// What the pop-ups that rise from the bottom share: a sheet (`content`) that slides up over the dimmed screen and
// sinks back when it hides. The common pop-ups that ask or tell the player something keep the properties here (the
// theme's dim, and they may become the top window, so that the back key reaches them); the picture's detail and its
// share and save window set their own. Main thread only.

#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine::ui {
class Button;
class RectTransform;
} // namespace engine::ui

namespace pv {

class LocalizationAgent;

/// The dimmed screen behind the common pop-ups: the night of the theme, not plain black.
inline constexpr glm::vec4 kDimColour{0.086f, 0.071f, 0.188f, 0.6f};

class PopupSheet : public BaseWindow, public IWindowAnimation {
public:
    engine::Handle<engine::ui::RectTransform> content;

    void EnterAnimation(const UIWindowContextData* showData, Action onComplete) override;
    void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) override;
    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
};

} // namespace pv
