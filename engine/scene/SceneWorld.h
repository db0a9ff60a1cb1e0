#pragma once

// Inside the scene layer only: the state behind objects, scenes and the frame loop, and the hook calls.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

struct SceneWorld {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::unordered_map<const Object*, std::unique_ptr<Object>> objects;
    /// Every live component in creation order, for the per-frame hooks; pruned at the end of each frame.
    std::vector<Component*> components;
    struct PendingDestroy {
        Handle<Tracked> target;
        Object* object;
        Component* component;
        float at;
    };
    std::vector<PendingDestroy> pending;
    SceneManager::Loader loader;
    /// While above zero (a tree being built), no hooks run; the builder activates the finished tree.
    int building = 0;
};

SceneWorld& World();

/// Calls the protected hooks of components and keeps their flags.
struct SceneHooks {
    /// Brings the tree's active flags and every component's Awake/OnEnable/OnDisable up to date.
    static void Refresh(Object& object);
    static void RefreshComponent(Component& component);
    static void Start(Component& component);
    static void Update(Component& component) { component.Update(); }
    static void LateUpdate(Component& component) { component.LateUpdate(); }
    static void Pause(Component& component, bool paused) { component.OnApplicationPause(paused); }
    static void Quit(Component& component) { component.OnApplicationQuit(); }
    static void RectResized(Component& component) { component.OnRectTransformDimensionsChange(); }
    static void ParentChanged(Component& component) { component.OnTransformParentChanged(); }
    static bool Live(const Component& component) { return component.IsAlive() && !component.m_Destroying; }
    static bool Started(const Component& component) { return component.m_Started; }
    static void DestroyObject(Object* object);
    static void DestroyComponent(Component* component);
    static void MakePersistent(Object* object);
    /// While building a tree: no hooks run until the builder refreshes its root.
    static Object* MakeObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
        return Object::Make(std::move(name), std::move(transform), parent);
    }
    static Component* AddSilently(Object& object, std::unique_ptr<Component> component) {
        return object.Attach(std::move(component), false);
    }
    /// A component's fields (its virtual Describe) as a record the field walkers take.
    static FieldRef ComponentFields(Component& component);
    static void RunDeferredDestroys();
    static void Prune();
    static void Reset();
};

} // namespace engine
