#pragma once

// The window manager: the one way screens are made, shown, stacked, hidden and destroyed. Each window class has at
// most one instance, made from its template on first show or preload and cached until destroyed. The manager owns
// the UI root (root canvas, scaler, UI camera), one layer node per UIWindowType under the root canvas, the depth
// rule that stacks a newly shown window above the others of its layer, the background masks, the top window that
// takes the back key, and the canvas-size queries.
//
// Show, in order: prepare (create, stack, mask; an already shown window is returned and nothing else runs), the
// caller's action, BeforeShow, activate, _Internal_OnShow, the enter animation or AfterShow and the completion, then
// onWindowShowImmediate. Hide: BeforeHide, out of the shown set, the exit animation or _Internal_OnHide, deactivate,
// AfterHide and the completion, then onWindowHideImmediate and RequestPopManagerCheckImmediately, so the next pop-up
// shows within the hide. An animation completion that arrives after the window was shown or hidden again is dropped.
// Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <typeindex>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/ui/windows/BaseWindow.h"
#include "framework/ui/windows/UIWindowDefine.h"

namespace engine {
class Camera;
class Transform;
namespace ui {
class Canvas;
class CanvasScaler;
} // namespace ui
} // namespace engine

namespace pv {

class UICamera;
using WindowAction = engine::Delegate<void(BaseWindow*)>;

/// The generic part: the cache, the shown set, the immediate callbacks and the top window.
template <class T>
class BaseUIManager : public ComponentSingleton<T> {
public:
    engine::DelegateList<void(BaseWindow*)> onWindowShowImmediate;
    engine::DelegateList<void(BaseWindow*)> onWindowHideImmediate;
    engine::DelegateList<void(BaseWindow*)> onWindowDestroyImmediate;

    int GetShownWindowCount() const { return static_cast<int>(m_ShownWindowsDic.size()); }
    int GetShownWindowCount(UIWindowType windowType) const {
        int count = 0;
        for (const auto& [id, window] : m_ShownWindowsDic)
            if (window && window->WindowProperty().windowType == windowType) ++count;
        return count;
    }

protected:
    /// Keyed by class. The shown set keeps the order in which windows were shown.
    std::map<std::type_index, engine::Handle<BaseWindow>> m_AllWindowsDic;
    std::vector<std::pair<std::type_index, engine::Handle<BaseWindow>>> m_ShownWindowsDic;
    bool m_CheckTopWindowFlag = true;
    engine::Handle<BaseWindow> m_TopWindowCache;
};

class UIManager : public BaseUIManager<UIManager> {
public:
    struct WindowRootInfo {
        engine::Handle<engine::Transform> root;
        int startDepth = 1;
    };

    template <class W>
    W* ShowWindow(const UIWindowContextData* showData = nullptr, const WindowAction& finishedAct = {}) {
        return ShowWindow<W>(true, showData, finishedAct);
    }
    template <class W>
    W* ShowWindow(bool animate, const UIWindowContextData* showData = nullptr, const WindowAction& finishedAct = {}) {
        return static_cast<W*>(Base_ShowWindow(WindowClass::Of<W>(), animate, {}, showData, finishedAct));
    }
    BaseWindow* ShowWindow(const std::optional<WindowClass>& type, const UIWindowContextData* showData = nullptr,
                           const WindowAction& finishedAct = {});

    template <class W>
    void HideWindow(bool animate = true, const UIWindowContextData* hideData = nullptr) {
        Base_HideWindow(typeid(W), animate, {}, hideData);
    }
    template <class W>
    void HideWindow(Action onComplete, const UIWindowContextData* hideData = nullptr) {
        Base_HideWindow(typeid(W), true, std::move(onComplete), hideData);
    }
    void HideWindow(const std::optional<WindowClass>& type);
    void HideWindow(BaseWindow* window, bool animate, const UIWindowContextData* hideData);
    void HideWindow(BaseWindow* window, Action onComplete, const UIWindowContextData* hideData);
    template <class W>
    void HideWindowAndDestroy() {
        HideWindowAndDestroy(typeid(W));
    }
    /// Every shown window is hidden at once, without animation, callbacks or events. `includeFixed` changes nothing.
    void HideAllWindow(bool includeFixed = false);

    template <class W>
    W* GetWindow() const {
        return dynamic_cast<W*>(Find(typeid(W)));
    }
    template <class W>
    bool IsWindowShown() const {
        return IsShown(typeid(W));
    }
    bool IsWindowShown(const BaseWindow* window) const;
    /// Creates the window if needed and leaves it inactive; a shown one is returned untouched.
    template <class W>
    W* PreLoadWindow() {
        return static_cast<W*>(PreLoadWindow(WindowClass::Of<W>()));
    }
    BaseWindow* PreLoadWindow(const WindowClass& type);
    template <class W>
    void DestroyWindow() {
        DestroyWindow(typeid(W), std::string(engine::TypeNameOf<W>()));
    }
    void DestroyWindow(BaseWindow* window);
    void DestroyAllWindow();

    /// None when nothing is shown.
    std::optional<std::vector<BaseWindow*>> GetAllShownWindows() const;
    /// The shown window with the greatest MinPanelDepth that may become top; the first met wins a tie.
    BaseWindow* GetCurrentTopWindow();
    BaseWindow* Base_GetCurrentFocusWindow() { return GetCurrentTopWindow(); }
    /// The cached window of a class, or null.
    BaseWindow* Base_GetWindow(std::type_index id) const;

    glm::vec2 GetCanvasSize() const { return GetCanvasActiveSize(); }
    /// In canvas units; the screen's pixels without a root canvas.
    glm::vec2 GetCanvasActiveSize() const;
    glm::vec2 GetCanvasDesignResolution() const;
    /// The UI camera component, on the root's child "UICamera" (or its first child that has one).
    pv::UICamera* uiCamera() const { return m_uiCamera.Get(); }
    engine::ui::Canvas* Root() const { return m_uiRootCanvas.Get(); }
    engine::Transform* uiRootTrans() const { return m_uiRootTrans.Get(); }

    void SetRootShowStateExceptWindow(UIWindowType windowType, bool showFlag);
    void UICameraShark();
    void UICameraShark_Bomb();

    /// The layer node of a type, made on first use; null for a type that has no entry.
    engine::Transform* GetTargetWindowRoot(UIWindowType windowType);
    int GetTargetWindowBaseDepth(UIWindowType windowType) const;
    /// Forgets the parsed template of a destroyed window, so that it is not kept for the rest of the run.
    void RemoveTemplateCache(const std::string& templatePath);

    /// Makes a window's template object; by default the packed template named after the package path.
    using TemplateLoader = engine::Delegate<engine::Object*(const WindowClass& type, engine::Transform* parent)>;
    static void SetTemplateLoader(TemplateLoader loader);

    // The steps, reachable for the pop-up queue and tests.
    BaseWindow* Base_ShowWindow(const WindowClass& type, bool animate, Action onComplete,
                                const UIWindowContextData* showData, const WindowAction& action);
    void Base_HideWindow(std::type_index id, bool animate, Action onComplete, const UIWindowContextData* hideData);

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    BaseWindow* Find(std::type_index id) const;
    bool IsShown(std::type_index id) const;
    void RemoveShown(std::type_index id);
    BaseWindow* CreateWindow(const WindowClass& type);
    /// The window, and whether to go on showing it.
    std::pair<BaseWindow*, bool> PrepareToShowWindow(const WindowClass& type);
    void AdoptWindow(BaseWindow* window);
    void AdjustWindowDepth(BaseWindow* window);
    void AddColliderBgForWindow(BaseWindow* window);
    void FindUIRoot();
    void OnAndroidBackKey(const std::any&);
    void HideWindowAndDestroy(std::type_index id);
    void DestroyWindow(std::type_index id, const std::string& className);
    void Shake(glm::vec3 strength, float duration);

    engine::Handle<engine::Transform> m_uiRootTrans;
    engine::Handle<engine::ui::Canvas> m_uiRootCanvas;
    engine::Handle<engine::ui::CanvasScaler> m_uiRootCanvasScaler;
    engine::Handle<pv::UICamera> m_uiCamera;
    std::map<UIWindowType, WindowRootInfo> m_WindowRootDic;
    std::map<std::type_index, std::string> m_TemplatePaths;
};

} // namespace pv
