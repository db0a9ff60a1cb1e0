#pragma once

// The base of every window. The window manager makes it, fills its property record and calls its hooks in a fixed
// order:
//   Init (once): OnInitProperty, OnInit, then each listener's OnWindowInit;  InitEnd: OnInitEnd, listeners
//   show:  BeforeShow (OnBeforeShow, listeners, then shown and locked), _Internal_OnShow (OnShow, listeners),
//          [enter animation], AfterShow (unlocked, then OnAfterShow, listeners)
//   hide:  BeforeHide (OnBeforeHide, listeners, then locked), [exit animation], _Internal_OnHide (OnHide,
//          listeners), AfterHide (not shown and unlocked, then OnAfterHide, listeners)
// IsLock holds for the whole of a transition: buttons test it. The window's template carries a canvas with its own
// sorting order, which the manager numbers from MinPanelDepth. Main thread only.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/RequestToken.h"
#include "engine/motion/Curve.h"
#include "engine/scene/Component.h"
#include "framework/ui/windows/UIWindowDefine.h"

namespace engine {
class Object;
namespace ui {
class Canvas;
class GraphicRaycaster;
class Image;
struct PointerEventData;
} // namespace ui
} // namespace engine

namespace pv {

class BaseWindowComponent : public engine::Component {
public:
    engine::ui::Canvas* PanelCanvas() const { return m_panelCanvas.Get(); }
    engine::ui::GraphicRaycaster* PanelRaycaster() const { return m_panelRaycaster.Get(); }

protected:
    engine::Handle<engine::ui::Canvas> m_panelCanvas;
    engine::Handle<engine::ui::GraphicRaycaster> m_panelRaycaster;
};

/// Small tweens that a window runs as routines of its own (they stop when the window is deactivated or destroyed).
class BaseWindowAnimateComponent : public BaseWindowComponent {
public:
    enum class TweenType { AnchorPos = 0, Position = 1, Scale = 2 };

    /// Animates a rectangle's anchored position, a local position or a local scale from `from` to `to` over
    /// `duration` seconds (at least 0.0001), along `curve` when it has more than one key (its value is not
    /// clamped), linearly otherwise; ends exactly at `to` and then calls `onComplete`. A missing target completes
    /// at once.
    engine::RoutineHandle AnchorTo(engine::Transform* target, glm::vec2 from, glm::vec2 to, float duration,
                                   Action onComplete = {}, const engine::Curve* curve = nullptr);
    engine::RoutineHandle MoveTo(engine::Transform* target, glm::vec3 from, glm::vec3 to, float duration,
                                 Action onComplete = {}, const engine::Curve* curve = nullptr);
    engine::RoutineHandle ScaleTo(engine::Transform* target, glm::vec3 from, glm::vec3 to, float duration,
                                  Action onComplete = {}, const engine::Curve* curve = nullptr);

private:
    engine::RoutineHandle StartTween(TweenType type, engine::Transform* target, glm::vec3 from, glm::vec3 to,
                                     float duration, Action onComplete, const engine::Curve* curve);
};

class BaseWindow : public BaseWindowAnimateComponent {
public:
    UIWindowProperty& WindowProperty() { return m_windowProperty; }
    const UIWindowProperty& WindowProperty() const { return m_windowProperty; }
    bool IsShown() const { return m_isShown; }
    bool IsLock() const { return m_IsLock; }
    void SetIsLock(bool lock) { m_IsLock = lock; }
    engine::ui::Image* BgMask() const { return m_BgMaskObj.Get(); }
    bool HasColliderBg() const { return static_cast<bool>(m_BgMaskObj); }

    /// The lowest drawing order of the window: 1 after Init, then set by the manager when it stacks the window.
    int MinPanelDepth = 1;

    // Called by the window manager.
    void Init();
    void InitEnd();
    void BeforeShow(const UIWindowContextData* showData);
    void _Internal_OnShow(const UIWindowContextData* showData);
    void AfterShow(const UIWindowContextData* showData);
    void BeforeHide(const UIWindowContextData* hideData);
    void _Internal_OnHide(const UIWindowContextData* hideData);
    void AfterHide(const UIWindowContextData* hideData);
    /// A newly made background mask: its taps reach OnClickBgMask.
    void AfterAddBgMask(engine::Object* maskObject);
    void OnAndroidBackKey() { OnAndroidBackDown(); }

    // For the window's own code and its callers; nothing when there is no window manager (none is made).
    virtual void Hide() { Hide(true); }
    void Hide(bool animate);
    void Hide(Action onComplete);
    virtual void Close() { Hide(); }
    void Lock() { m_IsLock = true; }
    void Unlock() { m_IsLock = false; }
    void InputKeyUpdate() {}

    /// Starts a transition: the manager drops the animation completions of older ones, whose tickets lapse here.
    engine::RequestToken::Ticket NextTransition() { return m_Transitions.Renew(); }

protected:
    void Awake() override { OnAwake(); }
    void Start() override { OnStart(); }
    void Update() override { OnUpdate(); }
    void LateUpdate() override { OnLateUpdate(); }
    void OnDestroy() override { OnDestroyWindow(); }

    virtual void OnInitProperty(UIWindowProperty& property) = 0;
    virtual void OnInit() {}
    virtual void OnInitEnd() {}
    virtual void OnAddBgMask(engine::Object* maskObject) {}
    virtual void OnBeforeShow(const UIWindowContextData* showData) {}
    virtual void OnShow(const UIWindowContextData* showData) {}
    virtual void OnAfterShow(const UIWindowContextData* showData) {}
    virtual void OnBeforeHide(const UIWindowContextData* hideData) {}
    virtual void OnHide(const UIWindowContextData* hideData) {}
    virtual void OnAfterHide(const UIWindowContextData* hideData) {}
    virtual void OnClickBgMask() {}
    virtual void OnAndroidBackDown() {}
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDestroyWindow() {}

private:
    template <class Each>
    void ForListeners(Each each);
    void OnClickMask(engine::Object* object, engine::ui::PointerEventData& data);

    UIWindowProperty m_windowProperty;
    bool m_isShown = false;
    bool m_IsLock = false;
    engine::Handle<engine::ui::Image> m_BgMaskObj;
    std::vector<engine::Handle<engine::Component>> m_WindowListenerList;
    engine::RequestToken m_Transitions;
};

/// A part of a window that follows its life cycle: override the hooks you need.
class WindowListener : public engine::Component, public IWindowListener {
public:
    BaseWindow* window() const override { return m_Window.Get(); }
    void SetWindow(BaseWindow* window) override { m_Window = window; }
    void OnWindowInit() override {}
    void OnWindowInitEnd() override {}
    void OnWindowBeforeShow(const UIWindowContextData*) override {}
    void OnWindowShow(const UIWindowContextData*) override {}
    void OnWindowAfterShow(const UIWindowContextData*) override {}
    void OnWindowBeforeHide(const UIWindowContextData*) override {}
    void OnWindowHide(const UIWindowContextData*) override {}
    void OnWindowAfterHide(const UIWindowContextData*) override {}
    void OnWindowReset(const UIWindowContextData*) override {}

private:
    engine::Handle<BaseWindow> m_Window;
};

} // namespace pv
