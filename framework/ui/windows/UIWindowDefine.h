#pragma once

// What windows, their callers and the window manager share: the layers, the mask modes, the property record that a
// window fills in, the data handed to a show or hide, the listener interface of a window's parts, the interface of
// windows that animate their own entry and exit, and the description of a window class. Main thread only.

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "framework/runtime/assets/GameAssetPackage.h"

namespace pv {

class BaseWindow;
using Action = engine::Delegate<void()>;

/// A window's layer; the value is also the layer's base drawing order.
ENGINE_ENUM(UIWindowType, std::int32_t, Bottom = 2, Fixed = 10, Normal = 100, Normal2 = 200, Normal3 = 300, Popup = 400,
            SpecialEffect = 500, Popup2 = 600, Top = 700, Top2 = 1000, Top3 = 2000, Debug = 5000)

ENGINE_ENUM(UIWindowBgMaskMode, std::int32_t, None = 0, Normal = 1, Black = 2)

/// What a window says about itself in OnInitProperty: its layer and its background mask.
struct UIWindowProperty {
    UIWindowType windowType = UIWindowType::Normal;
    UIWindowBgMaskMode bgMaskMode = UIWindowBgMaskMode::None;
    glm::vec4 bgMaskColor{0, 0, 0, 0.8f};
    bool allowBecomeTopWindow = true;
};

/// Named values and actions that a caller hands to a window's show or hide. Reading a missing or empty key gives an
/// empty value; writing one with an empty key does nothing. Iterating gives the values in key order.
class UIWindowContextData {
public:
    UIWindowContextData() = default;
    explicit UIWindowContextData(std::string dataName) : name(std::move(dataName)) {}
    UIWindowContextData(std::string dataName, std::any value) : name(std::move(dataName)), data(std::move(value)) {}
    /// Named "hello".
    explicit UIWindowContextData(const std::map<std::string, std::any>& dataDic);
    UIWindowContextData(std::string dataName, std::any value, const std::map<std::string, std::any>& dataDic);

    std::string name;
    std::any data;

    std::any operator[](std::string_view key) const;
    void Set(std::string_view key, std::any value);
    void Add(std::string_view key, std::any value) { Set(key, std::move(value)); }
    void Remove(std::string_view key);
    bool ContainsKey(std::string_view key) const;

    void AddAction(std::string_view key, Action action);
    void RemoveAction(std::string_view key);
    bool ContainsActionKey(std::string_view key) const;
    /// Empty when absent.
    Action GetAction(std::string_view key) const;

    auto begin() const { return m_DicDatas.begin(); }
    auto end() const { return m_DicDatas.end(); }

private:
    std::map<std::string, std::any, std::less<>> m_DicDatas;
    std::map<std::string, Action, std::less<>> m_DicActions;
};

/// A part of a window that follows the window's life cycle. The window finds its listeners once, in Init; ones added
/// later hear nothing. OnWindowReset belongs to the contract, but the window never calls it.
class IWindowListener {
public:
    virtual ~IWindowListener() = default;
    virtual BaseWindow* window() const = 0;
    virtual void SetWindow(BaseWindow* window) = 0;
    virtual void OnWindowInit() = 0;
    virtual void OnWindowInitEnd() = 0;
    virtual void OnWindowBeforeShow(const UIWindowContextData* showData) = 0;
    virtual void OnWindowShow(const UIWindowContextData* showData) = 0;
    virtual void OnWindowAfterShow(const UIWindowContextData* showData) = 0;
    virtual void OnWindowBeforeHide(const UIWindowContextData* hideData) = 0;
    virtual void OnWindowHide(const UIWindowContextData* hideData) = 0;
    virtual void OnWindowAfterHide(const UIWindowContextData* hideData) = 0;
    virtual void OnWindowReset(const UIWindowContextData* data) = 0;
};

/// A window that animates its own entry and exit. Each call must call `onComplete` exactly once, when its animation
/// ends; the manager finishes the show or hide only then.
class IWindowAnimation {
public:
    virtual ~IWindowAnimation() = default;
    virtual void EnterAnimation(const UIWindowContextData* showData, Action onComplete) = 0;
    virtual void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) = 0;
};

/// A window class as the manager knows it at run time. A class names its template with
/// `static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/App/AttentionWindow";` and its package with
/// `static constexpr GameAssetPackage kPackage`; without them the template path is the class's full name
/// ("pv.AttentionWindow") and the package the default one.
struct WindowClass {
    std::type_index id = typeid(void);
    /// As registered with ENGINE_REGISTER_CLASS, which the manager adds to a template that lacks it.
    std::string className;
    std::string packagePath;
    GameAssetPackage package = GameAssetPackage::DefaultPackage;

    template <class T>
    static WindowClass Of() {
        WindowClass type{typeid(T), std::string(engine::TypeNameOf<T>()), {}, GameAssetPackage::DefaultPackage};
        if constexpr (requires { T::kPackagePath; })
            type.packagePath = std::string(T::kPackagePath);
        else
            type.packagePath = "pv." + type.className;
        if constexpr (requires { T::kPackage; }) type.package = T::kPackage;
        return type;
    }
};

/// The attribute readers: the template path and the package of a window class, and the resource path that a class
/// may name with `static constexpr std::string_view kResPath` (empty without one; windows load from packages).
struct UIAttributeTools {
    template <class T>
    static std::string GetResourcePathFromAttribute() {
        if constexpr (requires { T::kResPath; })
            return std::string(T::kResPath);
        else
            return {};
    }
    template <class T>
    static std::string GetPackagePathFromAttribute() {
        return WindowClass::Of<T>().packagePath;
    }
    template <class T>
    static GameAssetPackage GetPackageFromAttribute() {
        return WindowClass::Of<T>().package;
    }
};

struct UIResourceDefine {
    static constexpr bool usePathAttribute = true;
    static constexpr std::string_view uiRootResourcePath = "UI/App/UI Root";
    static constexpr std::string_view packageRootPath = "Assets/BundleRes/UI/App/UI Root";
    /// The name of the packed template behind a package path: "Assets/BundleRes/UI/App/UI Root.yaml" is
    /// "UI/App/UI Root".
    static std::string TemplateNameOfPath(std::string_view packagePath);
};

} // namespace pv
