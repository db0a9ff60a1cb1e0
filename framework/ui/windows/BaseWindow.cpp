/*
 * Runs a window's tweens frame by frame and turns each step of its life into two calls, the
 * window's own hook first and then the matching hook of its listeners. Init collects the
 * listeners, and the later steps walk that list through handles, so parts destroyed meanwhile are
 * skipped. The shown and locked flags change at fixed points around the hooks, which decides what
 * a hook sees when it asks. Hide does no work on the window itself: it asks the window manager,
 * which calls back into these steps.
 */
#include "framework/ui/windows/BaseWindow.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/UIEventListener.h"
#include "framework/ui/windows/UIManager.h"

namespace pv {
namespace {

// The parameters are taken by value because they live in the coroutine across its waits, where a
// reference to a caller's local would dangle. The target is looked up anew for each write: if it
// is destroyed midway, the writes do nothing, but the tween still runs its time and calls
// onComplete.
engine::Routine TweenRoutine(BaseWindowAnimateComponent::TweenType type, engine::Handle<engine::Transform> target,
                             glm::vec3 from, glm::vec3 to, float duration, Action onComplete,
                             std::shared_ptr<const engine::Curve> curve) {
    using TweenType = BaseWindowAnimateComponent::TweenType;
    auto apply = [&](glm::vec3 value) {
        engine::Transform* at = target.Get();
        if (!at) return;
        switch (type) {
        case TweenType::AnchorPos:
            // A transform that is not a rectangle has no anchored position and is left alone.
            if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(at))
                rect->SetAnchoredPosition({value.x, value.y});
            break;
        case TweenType::Position:
            at->SetLocalPosition(value);
            break;
        case TweenType::Scale:
            at->SetLocalScale(value);
            break;
        }
    };
    // Progress per second. A duration of 0.5 gives 2, so frames of 0.25 seconds add 0.5 each and
    // the tween ends on the second one. The lower bound keeps a zero or negative duration from
    // dividing by zero or running backwards.
    const float speed = 1.0f / std::max(duration, 0.0001f);
    float percent = 0;
    apply(from);
    co_await engine::NextFrame();
    while (true) {
        percent += engine::Time::deltaTime() * speed;
        // Only the linear case is clamped. A curve may be asked slightly past its end, for example
        // at 1.1 when a frame adds 0.2 to 0.9.
        const float t = curve && curve->Keys().size() > 1 ? curve->Evaluate(percent) : std::clamp(percent, 0.0f, 1.0f);
        apply(from + (to - from) * t);
        if (percent >= 1) break;
        co_await engine::NextFrame();
    }
    // A curve need not end at exactly 1, so the final value is written once more before the
    // completion sees it.
    apply(to);
    if (onComplete) onComplete();
}

} // namespace

engine::RoutineHandle BaseWindowAnimateComponent::StartTween(TweenType type, engine::Transform* target, glm::vec3 from,
                                                             glm::vec3 to, float duration, Action onComplete,
                                                             const engine::Curve* curve) {
    // The completion runs here, before the caller has received its handle, and the handle returned
    // is empty.
    if (!target) {
        if (onComplete) onComplete();
        return {};
    }
    // The routine outlives this call, and the caller's curve may not, so the routine shares
    // ownership of a copy.
    auto copy = curve ? std::make_shared<const engine::Curve>(*curve) : nullptr;
    return StartRoutine(TweenRoutine(type, target, from, to, duration, std::move(onComplete), std::move(copy)));
}

engine::RoutineHandle BaseWindowAnimateComponent::AnchorTo(engine::Transform* target, glm::vec2 from, glm::vec2 to,
                                                           float duration, Action onComplete,
                                                           const engine::Curve* curve) {
    return StartTween(TweenType::AnchorPos, target, {from, 0}, {to, 0}, duration, std::move(onComplete), curve);
}

engine::RoutineHandle BaseWindowAnimateComponent::MoveTo(engine::Transform* target, glm::vec3 from, glm::vec3 to,
                                                         float duration, Action onComplete,
                                                         const engine::Curve* curve) {
    return StartTween(TweenType::Position, target, from, to, duration, std::move(onComplete), curve);
}

engine::RoutineHandle BaseWindowAnimateComponent::ScaleTo(engine::Transform* target, glm::vec3 from, glm::vec3 to,
                                                          float duration, Action onComplete,
                                                          const engine::Curve* curve) {
    return StartTween(TweenType::Scale, target, from, to, duration, std::move(onComplete), curve);
}

template <class Each>
void BaseWindow::ForListeners(Each each) {
    // A copy: a hook may destroy parts of the window.
    const auto listeners = m_WindowListenerList;
    // Each handle is resolved at its turn, so a listener destroyed by the hook of an earlier one
    // gives null and is passed over.
    for (const auto& handle : listeners) {
        if (auto* listener = dynamic_cast<IWindowListener*>(handle.Get())) each(*listener);
    }
}

// The listeners are collected before OnInit runs, so a listener that OnInit adds is not in the
// list and gets no calls. The property record is filled before OnInit, which can therefore read
// it.
void BaseWindow::Init() {
    MinPanelDepth = 1;
    if (!m_panelCanvas) m_panelCanvas = gameObject().GetComponent<engine::ui::Canvas>();
    if (!m_panelCanvas) {
        engine::Log::Warning("{}: the window's template needs a canvas with its own sorting order",
                             engine::TypeNameOf(*this));
    } else if (!m_panelRaycaster) {
        auto* raycaster = gameObject().GetComponent<engine::ui::GraphicRaycaster>();
        // A raycaster that the template already carries keeps its own settings; the flag is set
        // only on one added here.
        if (!raycaster) {
            raycaster = gameObject().AddComponent<engine::ui::GraphicRaycaster>();
            raycaster->ignoreReversedGraphics = true;
        }
        m_panelRaycaster = raycaster;
    }
    // Emptied first, so that a second Init would not enter a listener twice.
    m_WindowListenerList.clear();
    for (engine::Component* component : gameObject().GetComponentsInChildren<engine::Component>(true)) {
        if (dynamic_cast<IWindowListener*>(component)) m_WindowListenerList.emplace_back(component);
    }
    OnInitProperty(m_windowProperty);
    OnInit();
    ForListeners([this](IWindowListener& listener) {
        // The window is set first, so that OnWindowInit can already use window().
        listener.SetWindow(this);
        listener.OnWindowInit();
    });
}

void BaseWindow::InitEnd() {
    OnInitEnd();
    ForListeners([](IWindowListener& listener) { listener.OnWindowInitEnd(); });
}

// The flags change after the hooks: in OnBeforeShow a window that was fully hidden still reports
// itself as not shown and unlocked.
void BaseWindow::BeforeShow(const UIWindowContextData* showData) {
    OnBeforeShow(showData);
    ForListeners([showData](IWindowListener& listener) { listener.OnWindowBeforeShow(showData); });
    m_isShown = true;
    m_IsLock = true;
}

void BaseWindow::_Internal_OnShow(const UIWindowContextData* showData) {
    OnShow(showData);
    ForListeners([showData](IWindowListener& listener) { listener.OnWindowShow(showData); });
}

// Unlocked before the hooks, so that code in OnAfterShow which tests IsLock finds the transition
// over.
void BaseWindow::AfterShow(const UIWindowContextData* showData) {
    m_IsLock = false;
    OnAfterShow(showData);
    ForListeners([showData](IWindowListener& listener) { listener.OnWindowAfterShow(showData); });
}

void BaseWindow::BeforeHide(const UIWindowContextData* hideData) {
    OnBeforeHide(hideData);
    ForListeners([hideData](IWindowListener& listener) { listener.OnWindowBeforeHide(hideData); });
    m_IsLock = true;
}

void BaseWindow::_Internal_OnHide(const UIWindowContextData* hideData) {
    OnHide(hideData);
    ForListeners([hideData](IWindowListener& listener) { listener.OnWindowHide(hideData); });
}

// The mirror of AfterShow: the hooks find the window hidden and unlocked.
void BaseWindow::AfterHide(const UIWindowContextData* hideData) {
    m_isShown = false;
    m_IsLock = false;
    OnAfterHide(hideData);
    ForListeners([hideData](IWindowListener& listener) { listener.OnWindowAfterHide(hideData); });
}

void BaseWindow::AfterAddBgMask(engine::Object* maskObject) {
    if (!maskObject || !maskObject->IsAlive()) return;
    // A mask on another object gives way to the new one; passing the same object again keeps it.
    if (auto* previous = m_BgMaskObj.Get(); previous && &previous->gameObject() != maskObject)
        engine::Destroy(previous);
    m_BgMaskObj = maskObject->GetComponent<engine::ui::Image>();
    // Assigned, not added, so wiring the same mask twice still gives one call per tap.
    if (UIEventListener* listener = UIEventListener::Get(maskObject))
        listener->onClick =
            engine::Delegate<void(engine::Object*, engine::ui::PointerEventData&)>(this, &BaseWindow::OnClickMask);
    OnAddBgMask(maskObject);
}

void BaseWindow::OnClickMask(engine::Object*, engine::ui::PointerEventData&) {
    OnClickBgMask();
}

void BaseWindow::Hide(bool animate) {
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->HideWindow(this, animate, nullptr);
}

// The manager returns early for a window that is not on its shown list, such as one whose exit
// animation is playing. In that case onComplete is not called.
void BaseWindow::Hide(Action onComplete) {
    if (UIManager* manager = UIManager::InstanceNotAutoCreate())
        manager->HideWindow(this, std::move(onComplete), nullptr);
}

} // namespace pv
