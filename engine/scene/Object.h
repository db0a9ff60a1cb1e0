#pragma once

// Object: a node of the scene: a name, a layer, its own active flag, a Transform and components. The scene owns
// objects; hold a Handle<Object> (or a Handle to a component) to refer to one. Objects are made with Object::Create,
// Instantiate or templates and go away with Destroy (at the end of the frame) or DestroyImmediate (now; the memory
// still lasts until the end of the frame). Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/FastCast.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;
struct FieldRef;

class Object : public Tracked {
public:
    /// A new active object at the root of the active scene, or under `parent`.
    static Object* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// The same with a Transform of a derived class (a UI rectangle).
    template <class TTransform>
    static Object* CreateWith(std::string name, Transform* parent = nullptr);

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    /// 0 to 31; cameras cull by layer.
    int layer() const { return m_Layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_ActiveSelf; }
    /// Active itself and every ancestor too.
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    Transform& transform() const { return *m_Transform; }
    Scene* scene() const { return m_Scene; }

    /// Runs Awake and OnEnable inside the call when this object is active in the hierarchy. An object has one
    /// Transform: asking for the kind it has gives that one, and a derived kind (a UI rectangle) takes the place of a
    /// plain one, with its parent, children, sibling index and local placement; the plain one is destroyed.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        if constexpr (std::is_base_of_v<Transform, T>) {
            if (auto* existing = dynamic_cast<T*>(m_Transform)) return existing;
            return static_cast<T*>(ReplaceTransform(std::make_unique<T>()));
        } else {
            return static_cast<T*>(Attach(std::make_unique<T>(), true));
        }
    }
    /// A registered class by name, Transforms as above; null (and an error) when the class is unknown.
    Component* AddComponent(std::string_view className);

    /// The first component of this class or interface (any base class), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : m_Components) {
            if (auto* found = Cast<T>(component.get())) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : m_Components) {
            if (auto* match = Cast<T>(component.get())) found.push_back(match);
        }
        return found;
    }
    /// Calls `visit` with each component of this class or interface, in order, as GetComponents lists them.
    template <class T, class Visit>
    void ForEachComponent(Visit&& visit) const {
        for (const auto& component : m_Components) {
            if (auto* match = Cast<T>(component.get())) visit(match);
        }
    }
    /// This object first, then its descendants depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    /// Calls OnRectTransformDimensionsChange on its active components (sent by the layout).
    void SendRectTransformDimensionsChange();

    /// The active object of this name, or of this path of names from a root ("Canvas/Home/Title").
    static Object* Find(std::string_view nameOrPath);
    /// Every object in every loaded scene, roots first in scene order, then depth-first.
    static std::vector<Object*> All(bool includeInactive);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    /// The field at "Class.field" (or "Class.record.field") of the first component of that class in any loaded
    /// scene, inactive objects included: the driver's lookup. False when there is none.
    static bool FindComponentField(std::string_view classAndPath, FieldRef& field);

    ~Object() override;

private:
    friend class Transform;
    friend struct SceneHooks;
    friend class SceneManager;

    explicit Object(std::string name) : m_Name(std::move(name)) {}

    template <class T>
    static T* Cast(Component* component) {
        if (!component->IsAlive() || component->m_Destroying) return nullptr;
        if constexpr (std::is_same_v<T, Component>)
            return component;
        else
            return FastCast<T>(component);
    }
    static Object* Make(std::string name, std::unique_ptr<Transform> transform, Transform* parent);
    Component* Attach(std::unique_ptr<Component> component, bool wake);
    // Null (and an error) unless the object's Transform is a plain one.
    Transform* ReplaceTransform(std::unique_ptr<Transform> transform);
    void CollectTree(std::vector<Object*>& out, bool includeInactive) const;

    std::string m_Name;
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_Destroying = false;
    Scene* m_Scene = nullptr;
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
};

/// Destroys at the end of the frame (after `delay` seconds of game time, when given). Null is ignored.
void Destroy(Object* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
/// Destroys now: OnDisable and OnDestroy run inside the call and handles read null; the memory lasts until the end of
/// the frame, so the caller's stack may still touch it.
void DestroyImmediate(Object* object);
void DestroyImmediate(Component* component);
/// Moves a root object (or the root of an object's tree) to the scene that survives scene changes.
void DontDestroyOnLoad(Object* object);
/// A copy of the object and its descendants with every component's fields; references that point inside the copied
/// tree are remapped to the copy. Awake and OnEnable run once the copy is complete. Under `parent` when given, else at
/// the root of the active scene, with the same local position, rotation and scale.
Object* Instantiate(const Object& original, Transform* parent = nullptr);
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    Object* copy = Instantiate(original.gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// Templates

template <class T>
T* Component::GetComponent() const {
    return m_Object->GetComponent<T>();
}

template <class TTransform>
Object* Object::CreateWith(std::string name, Transform* parent) {
    return Make(std::move(name), std::make_unique<TTransform>(), parent);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    std::vector<Object*> tree;
    CollectTree(tree, includeInactive);
    for (Object* object : tree) {
        if (auto* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Object*> tree;
    CollectTree(tree, includeInactive);
    std::vector<T*> found;
    for (Object* object : tree) {
        for (T* match : object->GetComponents<T>())
            found.push_back(match);
    }
    return found;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    for (Object* object : All(includeInactive)) {
        if (auto* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    for (Object* object : All(includeInactive)) {
        for (T* match : object->GetComponents<T>())
            found.push_back(match);
    }
    return found;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (Transform* at = m_Transform; at; at = at->parent()) {
        if (auto* found = at->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

} // namespace engine
