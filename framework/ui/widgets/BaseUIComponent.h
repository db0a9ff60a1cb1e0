#pragma once

// The base of reusable parts of a screen: initialised once by its owner, shown and hidden (animated through
// IUIComponentAnimation when it implements it), locked while a transition runs, and released by destroying its
// object. Overriding hooks call the base's, which hold the lock. Main thread only.

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class RectTransform;
}

namespace pv {

class IUIComponentAnimation {
public:
    virtual ~IUIComponentAnimation() = default;
    /// Each calls `onFinish` once, when done.
    virtual void EnterAnimation(engine::Delegate<void()> onFinish) = 0;
    virtual void ExitAnimation(engine::Delegate<void()> onFinish) = 0;
};

class BaseUIComponent : public engine::Component {
public:
    using Action = engine::Delegate<void()>;

    /// None when the object has no rectangle.
    engine::ui::RectTransform* rectTransform();
    virtual bool isShown() const;
    virtual bool isLock() const { return m_isLock; }
    virtual void SetIsLock(bool lock) { m_isLock = lock; }

    void Init();
    void SetActive(bool active, bool isAnimate);
    void Show(bool isAnimate);
    void Show(Action onFinish);
    virtual void Hide(bool isAnimate);
    virtual void Hide(Action onFinish);
    void Release() { OnRelease(); }

protected:
    virtual void OnInit() {}
    virtual void OnBeforeShow() { m_isLock = true; }
    virtual void OnAfterShow() { m_isLock = false; }
    virtual void OnBeforeHide() { m_isLock = true; }
    virtual void OnAfterHide() { m_isLock = false; }
    virtual void OnRelease();

private:
    engine::Handle<engine::ui::RectTransform> m_rectTransform;
    bool m_rectLooked = false;
    bool m_isInit = false;
    bool m_isLock = false;
};

} // namespace pv
