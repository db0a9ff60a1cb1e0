/*
 * Creates, stacks, shows, hides and destroys windows, with one cached window per class, keyed by
 * its type id. A cached window stays until it is destroyed, while a second list holds those on
 * screen; a window leaves that list as soon as its hide starts, before any exit animation. Hooks
 * and callbacks may destroy the window being handled, so a handle is tested again after them. Each
 * show or hide renews the window's transition ticket, which makes the completion of an overtaken
 * animation do nothing.
 */
#include "framework/ui/windows/UIManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/util/StaticTool.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/windows/WindowLayering.h"

namespace pv {
namespace {

constexpr std::string_view kUIRootName = "UI Root";

UIManager::TemplateLoader& Loader() {
    // Built on first use, so a loader can be set before a manager exists.
    static UIManager::TemplateLoader loader;
    return loader;
}

engine::Object* LoadTemplate(const WindowClass& type, engine::Transform* parent) {
    // A loader that is set replaces the normal lookup altogether: when it returns null, the
    // template store is not tried.
    if (Loader()) return Loader()(type, parent);
    return engine::Templates::Instantiate(UIResourceDefine::TemplateNameOfPath(type.packagePath), parent);
}

// Without its root or root canvas the game can show nothing at all: one line, and the program ends with a failure.
// The line is flushed as it is written; nothing else is saved, since nothing has been played yet.
[[noreturn]] void Fatal(std::string_view message) {
    engine::Log::Error("{}", message);
    // Leaves without running destructors or exit handlers.
    std::_Exit(EXIT_FAILURE);
}

bool Alive(const engine::Handle<BaseWindow>& window) {
    return static_cast<bool>(window);
}

// Waits because the completion that starts it runs inside the hide, which still uses the window
// afterwards. The manager is held by handle and the window looked up again by id, since either may
// be gone a frame later.
engine::Routine DestroyNextFrame(engine::Handle<UIManager> manager, std::type_index id, std::string className) {
    co_await engine::NextFrame();
    if (UIManager* alive = manager.Get()) {
        if (BaseWindow* window = alive->Base_GetWindow(id)) alive->DestroyWindow(window);
    }
}

} // namespace

ENGINE_REGISTER_CLASS(engine::Component, UIManager);

void UIManager::SetTemplateLoader(TemplateLoader loader) {
    Loader() = std::move(loader);
}

// The order matters: the layer table must be filled before windows found under the root are
// adopted, because AdoptWindow asks it for a layer.
void UIManager::OnInit() {
    FindUIRoot();
    // The number of the enum value is the layer's starting depth. The layer's node is left empty
    // here and made on first request.
    StaticTool::ForeachEnum<UIWindowType>(
        [this](UIWindowType type) { m_WindowRootDic[type] = WindowRootInfo{nullptr, static_cast<int>(type)}; });
    if (engine::Transform* root = m_uiRootTrans.Get()) {
        for (BaseWindow* window : root->gameObject().GetComponentsInChildren<BaseWindow>(true))
            AdoptWindow(window);
        engine::DontDestroyOnLoad(&root->gameObject());
    }
    AppEventManager::RegistEvent(AppEventType::SDK_Android_BackKey_, EventHandler(this, &UIManager::OnAndroidBackKey));
}

// Looks for the root by name, then as the parent of a root canvas, and at last loads it from its
// template. Root and canvas are required and end the program when they cannot be had; the scaler
// and the camera may stay empty, and the code that uses the scaler checks it.
void UIManager::FindUIRoot() {
    if (m_uiRootTrans) return;
    engine::Object* root = engine::Object::Find(kUIRootName);
    if (!root) {
        for (engine::ui::Canvas* canvas : engine::Object::FindObjectsOfType<engine::ui::Canvas>(true)) {
            engine::Transform* parent = canvas->transform().parent();
            if (canvas->isRootCanvas() && parent && parent->gameObject().name() == kUIRootName) {
                root = &parent->gameObject();
                break;
            }
        }
    }
    if (!root) {
        // The root is not a window, so void takes the place of a window type.
        root = LoadTemplate({typeid(void), "", std::string(UIResourceDefine::packageRootPath)}, nullptr);
        if (root)
            root->SetName(std::string(kUIRootName));
        else
            engine::Log::Error("Instantiate UI Root Error: {}", UIResourceDefine::uiRootResourcePath);
    }
    if (!root) Fatal("UIManager : Can not find UIRoot!");
    m_uiRootTrans = &root->transform();
    // Only direct children are searched, and the first one with a canvas wins.
    for (engine::Transform* child : root->transform().children()) {
        if (auto* canvas = child->gameObject().GetComponent<engine::ui::Canvas>()) {
            m_uiRootCanvas = canvas;
            break;
        }
    }
    if (!m_uiRootCanvas) Fatal("UIManager : Can not find Canvas Root!");
    m_uiRootCanvasScaler = m_uiRootCanvas->gameObject().GetComponent<engine::ui::CanvasScaler>();
    if (engine::Transform* named = root->transform().Find("UICamera"))
        m_uiCamera = named->gameObject().GetComponent<UICamera>();
    // Without a camera on the child of that name, the first direct child that has one is taken.
    if (!m_uiCamera) {
        for (engine::Transform* child : root->transform().children()) {
            if (auto* camera = child->gameObject().GetComponent<UICamera>()) {
                m_uiCamera = camera;
                break;
            }
        }
    }
}

void UIManager::OnDestroy() {
    AppEventManager::RemoveEvent(AppEventType::SDK_Android_BackKey_, EventHandler(this, &UIManager::OnAndroidBackKey));
    // Only the records are dropped here; the window objects are not destroyed.
    m_AllWindowsDic.clear();
    m_ShownWindowsDic.clear();
    m_WindowRootDic.clear();
    BaseUIManager<UIManager>::OnDestroy();
}

// ---- layers and depth

engine::Transform* UIManager::GetTargetWindowRoot(UIWindowType windowType) {
    auto entry = m_WindowRootDic.find(windowType);
    if (entry == m_WindowRootDic.end()) return nullptr;
    // Made on first use, and made again if the node has been destroyed since, because its handle
    // is then empty.
    if (!entry->second.root && m_uiRootCanvas) {
        engine::Object* node =
            engine::Object::CreateWith<engine::ui::RectTransform>(std::string(engine::EnumName(windowType)) + "Root");
        StaticTool::AddChildToTarget(&m_uiRootCanvas->gameObject(), node, true, false);
        node->SetLayer(m_uiRootCanvas->gameObject().layer());
        // The cast holds because the node was created with a RectTransform as its transform.
        WindowLayering::FillInCanvas(static_cast<engine::ui::RectTransform*>(&node->transform()));
        entry->second.root = &node->transform();
    }
    return entry->second.root.Get();
}

int UIManager::GetTargetWindowBaseDepth(UIWindowType windowType) const {
    auto entry = m_WindowRootDic.find(windowType);
    return entry == m_WindowRootDic.end() ? 1 : entry->second.startDepth;
}

// Puts the window one above the highest active window of its layer. In a layer that starts at 100
// and whose active windows reach 104 it gets 105; in an empty one, 101. Hidden windows do not
// count, so the numbers fall back once windows close.
void UIManager::AdjustWindowDepth(BaseWindow* window) {
    const UIWindowType type = window->WindowProperty().windowType;
    const int base = GetTargetWindowBaseDepth(type);
    int highest = base;
    if (engine::Transform* layer = GetTargetWindowRoot(type)) {
        for (engine::Transform* child : layer->children()) {
            // A window shown again during its exit animation is still active: it does not count itself.
            if (child == &window->transform() || !child->gameObject().activeInHierarchy()) continue;
            highest = std::max(highest, WindowLayering::GetTargetMaxPanelDepth(&child->gameObject(), true));
        }
    }
    // The lower bound of 0 matters only for a layer with a negative starting depth.
    const int depth = std::max(highest + 1, 0);
    if (depth == window->MinPanelDepth) return;
    // Stored first, since the drawing orders are numbered from it.
    window->MinPanelDepth = depth;
    WindowLayering::ReCalcRenderOrder(window);
}

void UIManager::AddColliderBgForWindow(BaseWindow* window) {
    const UIWindowProperty& property = window->WindowProperty();
    // The mask stays with the window between shows, so later shows stop here.
    if (window->HasColliderBg() || property.bgMaskMode == UIWindowBgMaskMode::None) return;
    bool isNew = false;
    engine::Object* mask = WindowLayering::AddBgColliderToTarget(
        &window->gameObject(), property.bgMaskMode == UIWindowBgMaskMode::Normal, isNew, property.bgMaskColor);
    if (!mask) {
        engine::Log::Error("AddColliderBgForWindow() failed! window = {}", window->gameObject().name());
        return;
    }
    // A mask that was already on the window is not wired again.
    if (isNew) window->AfterAddBgMask(mask);
}

// ---- the cache

BaseWindow* UIManager::Find(std::type_index id) const {
    auto found = m_AllWindowsDic.find(id);
    return found == m_AllWindowsDic.end() ? nullptr : found->second.Get();
}

BaseWindow* UIManager::Base_GetWindow(std::type_index id) const {
    return Find(id);
}

bool UIManager::IsShown(std::type_index id) const {
    return std::any_of(m_ShownWindowsDic.begin(), m_ShownWindowsDic.end(),
                       [id](const auto& entry) { return entry.first == id; });
}

bool UIManager::IsWindowShown(const BaseWindow* window) const {
    // Compares the class of the object, not the object itself. The typeid of a dereferenced
    // pointer gives the runtime class, so a pointer to the base works, but the object must be
    // alive.
    return window && IsShown(typeid(*window));
}

void UIManager::RemoveShown(std::type_index id) {
    std::erase_if(m_ShownWindowsDic, [id](const auto& entry) { return entry.first == id; });
}

// Makes the window from its template, initialises it and enters it in the cache. It returns null
// when there is no template, when the component is not a window, or when the window destroys
// itself during Init; nothing is cached in those cases.
BaseWindow* UIManager::CreateWindow(const WindowClass& type) {
    engine::Transform* parent = m_uiRootCanvas ? &m_uiRootCanvas->transform() : nullptr;
    engine::Object* object = LoadTemplate(type, parent);
    if (!object) {
        engine::Log::Error("CreateWindow: no template for the window {} at {}", type.className, type.packagePath);
        return nullptr;
    }
    // Windows wait inactive until they are shown.
    object->SetActive(false);
    engine::Component* component = nullptr;
    for (const auto& held : object->components()) {
        const engine::Component& candidate = *held;
        // Only the exact class matches, not a derived one, because the cache is keyed by the exact
        // type id as well.
        if (std::type_index(typeid(candidate)) == type.id) component = held.get();
    }
    // A template may come without its window component, which is then added by class name.
    if (!component) component = object->AddComponent(type.className);
    auto* window = dynamic_cast<BaseWindow*>(component);
    if (!window) {
        engine::Log::Error("CreateWindow: {} is not a window", type.className);
        // The object is removed at once, so a failed creation leaves nothing under the canvas.
        engine::DestroyImmediate(object);
        return nullptr;
    }
    window->Init();
    if (!window->IsAlive()) return nullptr;
    // The layer is known only now, since Init fills the property record; until then the object
    // sits directly under the root canvas.
    engine::Transform* layer = GetTargetWindowRoot(window->WindowProperty().windowType);
    if (layer) StaticTool::AddChildToTarget(&layer->gameObject(), object, true, false);
    // Cached before InitEnd, so that OnInitEnd can already find the window through the manager.
    m_AllWindowsDic[type.id] = window;
    // Remembered so that the template can be released when the window is destroyed.
    m_TemplatePaths[type.id] = type.packagePath;
    window->InitEnd();
    return window;
}

// Takes in a window that already stands under the root. No template path is recorded for it, so
// destroying it later releases no template.
void UIManager::AdoptWindow(BaseWindow* window) {
    window->Init();
    engine::Transform* layer = GetTargetWindowRoot(window->WindowProperty().windowType);
    if (layer) StaticTool::AddChildToTarget(&layer->gameObject(), &window->gameObject(), false, false);
    m_AllWindowsDic[typeid(*window)] = window;
    window->InitEnd();
    if (window->gameObject().activeSelf()) {
        AdjustWindowDepth(window);
        AddColliderBgForWindow(window);
    }
}

// The flag tells the caller whether to go on with a show. It is false both for a window already
// shown and for a failed creation; the pointer, null only on failure in the second case, tells
// them apart.
std::pair<BaseWindow*, bool> UIManager::PrepareToShowWindow(const WindowClass& type) {
    if (IsShown(type.id)) return {Find(type.id), false};
    BaseWindow* window = Find(type.id);
    if (!window) {
        // Clears an entry whose window has been destroyed, so a failed creation does not leave it
        // behind.
        m_AllWindowsDic.erase(type.id);
        window = CreateWindow(type);
        if (!window) {
            engine::Log::Error("CreateWindow() failed! window = {}", type.className);
            return {nullptr, false};
        }
    }
    // Done for a cached window too, which brings it above the others of its layer each time it is
    // shown.
    AdjustWindowDepth(window);
    AddColliderBgForWindow(window);
    return {window, true};
}

// ---- show and hide

BaseWindow* UIManager::ShowWindow(const std::optional<WindowClass>& type, const UIWindowContextData* showData,
                                  const WindowAction& finishedAct) {
    if (!type) return nullptr;
    return Base_ShowWindow(*type, true, {}, showData, finishedAct);
}

// Takes the window through its show hooks in their fixed order and returns null when it cannot be
// made or is destroyed on the way. With an animation, AfterShow and onComplete wait for its end;
// otherwise both run before this returns.
BaseWindow* UIManager::Base_ShowWindow(const WindowClass& type, bool animate, Action onComplete,
                                       const UIWindowContextData* showData, const WindowAction& action) {
    auto [window, show] = PrepareToShowWindow(type);
    // A window already shown is returned as it is: no hook runs, the new data is not delivered,
    // and neither callback is called.
    if (!show) return window;
    engine::Handle<BaseWindow> kept(window);
    // Called before the first show hook, so the caller can note the window early; PopManager fills
    // its slot here.
    if (action) action(window);
    if (!Alive(kept)) return nullptr;
    // Voids the completion of an exit animation still playing, which would otherwise deactivate
    // the window just shown again.
    const engine::RequestToken::Ticket transition = window->NextTransition();
    // Runs before the object is activated, so a hidden window can fill in its content before it is
    // seen.
    window->BeforeShow(showData);
    if (!Alive(kept)) return nullptr;
    window->gameObject().SetActive(true);
    window->_Internal_OnShow(showData);
    if (!Alive(kept)) return nullptr;
    auto* animation = animate ? dynamic_cast<IWindowAnimation*>(window) : nullptr;
    Action completeNow; // without an animation the completion runs once the window is shown
    if (animation) {
        // The data may be gone by the time the animation ends: the completion keeps a copy.
        auto data = showData ? std::make_shared<UIWindowContextData>(*showData) : nullptr;
        animation->EnterAnimation(showData,
                                  Action::Bind(kept, [kept, transition, data, onComplete = std::move(onComplete)] {
                                      BaseWindow* shown = kept.Get();
                                      // A hide during the enter animation has renewed the ticket:
                                      // then neither AfterShow nor onComplete runs.
                                      if (!shown || !transition) return;
                                      shown->AfterShow(data.get());
                                      if (onComplete) onComplete();
                                  }));
    } else {
        completeNow = std::move(onComplete);
    }
    if (!Alive(kept)) return nullptr;
    // The window is listed only here, so a hook above that shows the same class passes the earlier
    // test and may have listed it already. The check keeps it from being entered twice.
    if (IsShown(type.id))
        engine::Log::Error("The window is shown already {}", window->gameObject().name());
    else
        m_ShownWindowsDic.emplace_back(type.id, kept);
    // Comes after the listing, so that OnAfterShow may hide the window: Base_HideWindow ignores
    // one that is not listed.
    if (!animation) window->AfterShow(showData);
    m_CheckTopWindowFlag = true;
    if (completeNow) completeNow();
    // The completion may have destroyed the window, and the event is raised only for a living one.
    if (!Alive(kept)) return nullptr;
    onWindowShowImmediate(window);
    return kept.Get();
}

// Does nothing for a class that is not on the shown list, so a second hide during the exit
// animation is ignored together with its completion. Otherwise it takes the window off the list,
// plays the exit animation if there is one, and finishes the hide hooks.
void UIManager::Base_HideWindow(std::type_index id, bool animate, Action onComplete,
                                const UIWindowContextData* hideData) {
    if (!IsShown(id)) return;
    BaseWindow* window = Find(id);
    if (!window) return;
    engine::Handle<BaseWindow> kept(window);
    // Voids the completion of an enter animation that has not finished yet.
    const engine::RequestToken::Ticket transition = window->NextTransition();
    window->BeforeHide(hideData);
    // From here the window counts as hidden even while it animates, so it can be shown again at
    // once and cannot become the top window.
    RemoveShown(id);
    auto* animation = Alive(kept) && animate ? dynamic_cast<IWindowAnimation*>(window) : nullptr;
    Action completeNow; // without an animation the completion runs once the window is hidden
    if (animation) {
        auto data = hideData ? std::make_shared<UIWindowContextData>(*hideData) : nullptr;
        animation->ExitAnimation(hideData,
                                 Action::Bind(kept, [kept, transition, data, onComplete = std::move(onComplete)] {
                                     BaseWindow* hidden = kept.Get();
                                     // A new show during the exit animation has renewed the
                                     // ticket, so the window stays active and this hide's
                                     // onComplete is dropped.
                                     if (!hidden || !transition) return;
                                     hidden->_Internal_OnHide(data.get());
                                     // OnHide may have destroyed the window, in which case the
                                     // remaining steps and the completion are left out.
                                     if (!kept) return;
                                     hidden->gameObject().SetActive(false);
                                     hidden->AfterHide(data.get());
                                     if (onComplete) onComplete();
                                 }));
    } else {
        // On this path the completion runs even if a hook destroys the window, unlike after an
        // animation.
        completeNow = std::move(onComplete);
        if (Alive(kept)) {
            window->_Internal_OnHide(hideData);
            if (Alive(kept)) window->gameObject().SetActive(false);
            if (Alive(kept)) window->AfterHide(hideData);
        }
    }
    m_CheckTopWindowFlag = true;
    if (completeNow) completeNow();
    // Raised as soon as the hide is under way: with an exit animation the window may still be
    // visible.
    if (BaseWindow* still = kept.Get()) onWindowHideImmediate(still);
    // Sent last, when the window is off the list, so PopManager finds the slot free and can show
    // its next entry before this call returns.
    AppEventManager::DispatchEvent(AppEventType::RequestPopManagerCheckImmediately);
}

void UIManager::HideWindow(const std::optional<WindowClass>& type) {
    if (type) Base_HideWindow(type->id, true, {}, nullptr);
}

void UIManager::HideWindow(BaseWindow* window, bool animate, const UIWindowContextData* hideData) {
    // Tested before typeid, which reads the class from the object itself.
    if (window && window->IsAlive()) Base_HideWindow(typeid(*window), animate, {}, hideData);
}

void UIManager::HideWindow(BaseWindow* window, Action onComplete, const UIWindowContextData* hideData) {
    if (window && window->IsAlive()) Base_HideWindow(typeid(*window), true, std::move(onComplete), hideData);
}

void UIManager::HideWindowAndDestroy(std::type_index id) {
    // Runs as the completion of the hide, after AfterHide, and puts the destruction off by another
    // frame.
    Base_HideWindow(id, true, Action::Bind(this, [this, id] { StartRoutine(DestroyNextFrame(this, id, {})); }),
                    nullptr);
}

// Hides everything at once without animations. Unlike Base_HideWindow it raises no hide event and
// does not call the pop-up check, so the queue moves on at its next frame update.
void UIManager::HideAllWindow(bool) {
    if (m_ShownWindowsDic.empty()) return;
    // A copy: a hook may show or hide other windows.
    const auto shown = m_ShownWindowsDic;
    for (const auto& [id, handle] : shown) {
        BaseWindow* window = handle.Get();
        if (!window) continue;
        // The ticket itself is not needed; renewing it stops an enter animation's completion from
        // calling AfterShow on a hidden window.
        window->NextTransition();
        window->BeforeHide(nullptr);
        // Tested before each step, since any of the hooks may destroy the window.
        if (handle) window->_Internal_OnHide(nullptr);
        if (handle) window->gameObject().SetActive(false);
        if (handle) window->AfterHide(nullptr);
    }
    m_ShownWindowsDic.clear();
    m_CheckTopWindowFlag = true;
}

// ---- destroy

void UIManager::DestroyWindow(BaseWindow* window) {
    if (window && window->IsAlive()) DestroyWindow(typeid(*window), std::string(engine::TypeNameOf(*window)));
}

void UIManager::DestroyWindow(std::type_index id, const std::string& className) {
    BaseWindow* window = Find(id);
    if (!window) {
        engine::Log::Info("the window is not exist, can't destroy it! window = {}", className);
        // Removes an entry left by a window that was destroyed elsewhere.
        m_AllWindowsDic.erase(id);
        return;
    }
    // All records go before the event is raised, so a handler that asks for this class finds none,
    // and one that shows it gets a new window.
    RemoveShown(id);
    m_AllWindowsDic.erase(id);
    RemoveTemplateCache(m_TemplatePaths[id]);
    m_TemplatePaths.erase(id);
    m_CheckTopWindowFlag = true;
    engine::Handle<BaseWindow> kept(window);
    onWindowDestroyImmediate(window);
    if (BaseWindow* still = kept.Get()) {
        // Detached at once, so the layer no longer counts this window when the next depth is
        // worked out, even if the object itself goes later.
        still->transform().SetParent(nullptr, false);
        engine::Destroy(&still->gameObject());
    }
}

void UIManager::RemoveTemplateCache(const std::string& templatePath) {
    // An empty path belongs to a window that was not made from a template here, so there is
    // nothing to release.
    if (!templatePath.empty()) engine::Templates::Release(UIResourceDefine::TemplateNameOfPath(templatePath));
}

void UIManager::DestroyAllWindow() {
    // Works on a copy with both records already emptied, so handlers may create windows during the
    // loop without disturbing it; those new windows are not destroyed.
    std::vector<std::pair<std::type_index, engine::Handle<BaseWindow>>> all(m_AllWindowsDic.begin(),
                                                                            m_AllWindowsDic.end());
    m_ShownWindowsDic.clear();
    m_AllWindowsDic.clear();
    m_CheckTopWindowFlag = true;
    for (const auto& [id, handle] : all) {
        BaseWindow* window = handle.Get();
        if (!window) continue;
        RemoveTemplateCache(m_TemplatePaths[id]);
        m_TemplatePaths.erase(id);
        onWindowDestroyImmediate(window);
        // Resolved again because the handler may have destroyed the window itself.
        if (BaseWindow* still = handle.Get()) {
            still->transform().SetParent(nullptr, false);
            engine::Destroy(&still->gameObject());
        }
    }
}

// Makes the window ahead of time, with its depth and mask, and leaves it inactive. None of the
// show hooks run, and a window on screen is returned untouched.
BaseWindow* UIManager::PreLoadWindow(const WindowClass& type) {
    if (IsShown(type.id)) return Find(type.id);
    auto [window, show] = PrepareToShowWindow(type);
    if (window) window->gameObject().SetActive(false);
    return window;
}

// ---- queries

std::optional<std::vector<BaseWindow*>> UIManager::GetAllShownWindows() const {
    std::vector<BaseWindow*> shown;
    for (const auto& [id, window] : m_ShownWindowsDic)
        if (window) shown.push_back(window.Get());
    if (shown.empty()) return std::nullopt;
    return shown;
}

// The window of greatest depth among those shown that may be on top. The result is kept until a
// show, hide or destruction sets the flag.
BaseWindow* UIManager::GetCurrentTopWindow() {
    // An empty handle has two meanings. One that never pointed at a window records that there is
    // no top window and is a valid answer; one whose window has since died forces a new search.
    if (!m_CheckTopWindowFlag && (m_TopWindowCache || m_TopWindowCache.RawBlock() == nullptr))
        return m_TopWindowCache.Get();
    BaseWindow* top = nullptr;
    for (const auto& [id, handle] : m_ShownWindowsDic) {
        BaseWindow* window = handle.Get();
        if (!window || !window->WindowProperty().allowBecomeTopWindow) continue;
        // Strictly greater, so of two windows at equal depth the one shown earlier stays on top.
        if (!top || window->MinPanelDepth > top->MinPanelDepth) top = window;
    }
    m_TopWindowCache = top;
    m_CheckTopWindowFlag = false;
    return top;
}

void UIManager::OnAndroidBackKey(const std::any&) {
    if (BaseWindow* top = GetCurrentTopWindow()) top->OnAndroidBackKey();
}

// The screen size in canvas units: a screen of 1920 by 1080 with a factor of 1.5 gives 1280 by
// 720. A factor of zero or less cannot be divided by and yields the plain screen size, as does a
// root without a canvas.
glm::vec2 UIManager::GetCanvasActiveSize() const {
    const glm::vec2 screen = engine::Camera::ScreenSize();
    if (!m_uiRootCanvas) return screen;
    const float factor = m_uiRootCanvasScaler ? m_uiRootCanvasScaler->FactorFor(screen) : m_uiRootCanvas->scaleFactor();
    return factor > 0 ? screen / factor : screen;
}

glm::vec2 UIManager::GetCanvasDesignResolution() const {
    // Without a scaler there is no design size, and the screen size takes its place.
    if (!m_uiRootCanvasScaler) return engine::Camera::ScreenSize();
    return m_uiRootCanvasScaler->referenceResolution;
}

// Switches all layers but one. Asking for a layer also makes its node, so the setting holds for
// windows added to that layer later. The windows stay on the shown list, and no hide hook is
// called.
void UIManager::SetRootShowStateExceptWindow(UIWindowType windowType, bool showFlag) {
    StaticTool::ForeachEnum<UIWindowType>([&](UIWindowType type) {
        if (type == windowType) return;
        if (engine::Transform* root = GetTargetWindowRoot(type)) root->gameObject().SetActive(showFlag);
    });
}

void UIManager::Shake(glm::vec3 strength, float duration) {
    // Only the Normal layer moves; windows in other layers, such as AttentionWindow in Debug, stay
    // still.
    if (engine::Transform* normal = GetTargetWindowRoot(UIWindowType::Normal))
        engine::Tweens::ShakeLocalPosition(*normal, strength, duration,
                                           {.vibrato = 10, .randomness = 90, .fadeOut = true});
}

void UIManager::UICameraShark() {
    Shake({0, 20, 0}, 0.35f);
}

void UIManager::UICameraShark_Bomb() {
    Shake({10, 10, 10}, 0.8f);
}

} // namespace pv
