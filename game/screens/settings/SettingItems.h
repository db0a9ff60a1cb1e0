#pragma once

// The rows of the settings window: a switch row with its animated toggle, and a plain row that shows one of two looks.
// Main thread only.

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "framework/ui/widgets/BaseUIComponent.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class RectTransform;
} // namespace engine::ui

namespace pv {

/// The toggle of a switch row: the "on" and "off" looks cross-fade and the knob slides from side to side.
class SettingItemToggle : public engine::Component {
public:
    static constexpr float kKnobX = 50;
    static constexpr float kSeconds = 0.3f;

    engine::Handle<engine::ui::CanvasGroup> enablePanel, disablePanel;
    engine::Handle<engine::ui::RectTransform> circleIcon;

    /// A running animation ends first; with `ani` the change takes 0.3 s.
    void SetStatus(bool status, bool ani);
    void Describe(engine::Fields& fields) override;

private:
    bool m_Running = false;
};

/// One switch of the settings: a click calls `btnHandler`, which decides the new state and sets it back.
class PaintSettingItem : public engine::Component {
public:
    engine::Handle<engine::ui::Button> btn;
    engine::Handle<SettingItemToggle> itemToggle;
    engine::Delegate<void()> btnHandler;

    bool Status() const { return m_status; }
    void SetStatus(bool status, bool ani);
    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;

private:
    void OnClick();
    bool m_status = false;
};

/// A row that shows `ableObj` when enabled and `disableObj` when not.
class SimpleSettingItem : public BaseUIComponent {
public:
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<engine::ui::Button> btn;
    engine::Handle<engine::Object> disableObj, ableObj;
    engine::Delegate<void()> onClickHandle;

    void SetStatus(bool enable);
    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;

private:
    void OnClick();
};

} // namespace pv
