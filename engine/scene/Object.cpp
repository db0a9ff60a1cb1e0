/*
 * Creates, finds, activates and destroys scene objects, and sends their components the matching
 * hooks. The world's object map owns objects and each object owns its components. Changes of state
 * go through SceneHooks::Refresh, which works out the active flag from parent to child and lets
 * RefreshComponent send Awake, OnEnable or OnDisable; while World().building is above zero this is
 * left to whoever is building. Destruction runs its hooks at once but hands the memory to
 * ReleaseAtEndOfFrame, so pointers on the stack stay usable until then.
 */
#include "engine/scene/Object.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Assert.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Redraw.h"
#include "engine/scene/SceneWorld.h"

namespace engine {
namespace {

constexpr int LayerCount = 32;

// The object's tree, parents before children, in sibling order.
std::vector<Object*> Tree(const Object& object) {
    std::vector<Object*> tree;
    tree.push_back(const_cast<Object*>(&object));
    // Walks by index because the vector grows. The order is level by level: a root with children A
    // and B, where A has child C, gives root, A, B, C.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (Transform* child : tree[i]->transform().children())
            tree.push_back(&child->gameObject());
    }
    return tree;
}

} // namespace

Object::~Object() = default;

Object* Object::Create(std::string name, Transform* parent) {
    return Make(std::move(name), std::make_unique<Transform>(), parent);
}

Object* Object::Make(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
    ENGINE_ASSERT_MAIN_THREAD();
    SceneWorld& world = World();
    auto owned = std::unique_ptr<Object>(new Object(std::move(name)));
    Object* object = owned.get();
    world.objects.emplace(object, std::move(owned));
    object->m_Scene = parent ? parent->gameObject().m_Scene : SceneManager::GetActiveScene();
    // Attached without waking, since the object has no place in the hierarchy yet. Hooks run only
    // from the Refresh below, when scene, Transform and parent are all set.
    object->m_Transform = static_cast<Transform*>(object->Attach(std::move(transform), false));
    object->m_Transform->Attach(parent, -1);
    if (!world.building) SceneHooks::Refresh(*object);
    return object;
}

Component* Object::Attach(std::unique_ptr<Component> component, bool wake) {
    ENGINE_ASSERT_MAIN_THREAD();
    Component* raw = component.get();
    raw->m_Object = this;
    m_Components.push_back(std::move(component));
    // This list does not own the component; Prune drops the entry once the component is no longer
    // alive.
    World().components.push_back(raw);
    Redraw::Mark();
    if (wake && !World().building) SceneHooks::RefreshComponent(*raw);
    return raw;
}

Component* Object::AddComponent(std::string_view className) {
    auto component = ClassRegistry<Component>::Create(className);
    if (!component) {
        Log::Error("no component class named {} (object {})", className, m_Name);
        return nullptr;
    }
    if (auto* transform = dynamic_cast<Transform*>(component.get())) {
        // The class is compared exactly: the same class gives back the present Transform, and any
        // other goes on to ReplaceTransform.
        if (typeid(*transform) == typeid(*m_Transform)) return m_Transform;
        return ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(component.release())));
    }
    return Attach(std::move(component), true);
}

Transform* Object::ReplaceTransform(std::unique_ptr<Transform> transform) {
    Transform* old = m_Transform;
    if (typeid(*old) != typeid(Transform)) {
        Log::Error("{} has a {} already and cannot take a {}", m_Name, old->ClassName(), transform->ClassName());
        return nullptr;
    }
    // Read before the swap and set again at the end, because placing the new Transform by its
    // anchors may change these values.
    const glm::vec3 position = old->m_LocalPosition, scale = old->m_LocalScale;
    const glm::quat rotation = old->m_LocalRotation;
    Transform* fresh = transform.get();
    fresh->m_Object = this;
    // The new one stands where the old one stood: among the same siblings, over the same children.
    fresh->m_Parent = old->m_Parent;
    auto& siblings = old->Siblings();
    *std::ranges::find(siblings, old) = fresh;
    // The children change hands as a list, so their order holds; each one's parent pointer is then
    // turned to the new Transform.
    fresh->m_Children = std::move(old->m_Children);
    old->m_Children.clear();
    old->m_Parent = nullptr;
    for (Transform* child : fresh->m_Children)
        child->m_Parent = fresh;
    const auto owned =
        std::ranges::find_if(m_Components, [old](const auto& component) { return component.get() == old; });
    // Swaps within the same slot, so the component order stays as it was, while the old Transform
    // lives on for its last hooks.
    std::unique_ptr<Component> gone = std::exchange(*owned, std::move(transform));
    m_Transform = fresh;
    World().components.push_back(fresh);

    // The same farewell as in DestroyComponent, which cannot be used here because it refuses an
    // object's Transform and erases the slot.
    old->m_Destroying = true;
    if (old->m_EnableSent) {
        old->m_EnableSent = false;
        old->OnDisable();
    }
    old->StopAllRoutines();
    if (old->m_Awake) old->OnDestroy();
    ReleaseAtEndOfFrame(std::move(gone));

    if (!World().building) SceneHooks::RefreshComponent(*fresh);
    // A rectangle first places itself by its anchors; the old placement then moves it back.
    SceneHooks::ParentChanged(*fresh);
    fresh->SetLocalPosition(position);
    fresh->SetLocalRotation(rotation);
    fresh->SetLocalScale(scale);
    return fresh;
}

void Object::SetLayer(int layer) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (layer < 0 || layer >= LayerCount) {
        Log::Error("layer {} of {} is outside 0 to 31", layer, m_Name);
        return;
    }
    // Setting the layer it already has does not cause a redraw.
    if (m_Layer != layer) Redraw::Mark();
    m_Layer = layer;
}

void Object::SetActive(bool active) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    Redraw::Mark();
    // Only the object's own flag has changed so far; Refresh derives the hierarchy flag for it and
    // its descendants. Under an inactive parent that flag stays false, so no OnEnable follows.
    if (!World().building) SceneHooks::Refresh(*this);
}

void Object::SendRectTransformDimensionsChange() {
    if (!m_ActiveInHierarchy) return;
    // A hook may add or remove components, so the loop runs over a copy of the list. One destroyed
    // by an earlier hook is still in memory and is skipped.
    std::vector<Component*> snapshot;
    snapshot.reserve(m_Components.size());
    for (auto& component : m_Components)
        snapshot.push_back(component.get());
    for (Component* component : snapshot) {
        if (SceneHooks::Live(*component) && component->isActiveAndEnabled()) SceneHooks::RectResized(*component);
    }
}

void Object::CollectTree(std::vector<Object*>& out, bool includeInactive) const {
    // Stopping here also leaves out the descendants, which cannot be active under an inactive
    // object.
    if (!includeInactive && !m_ActiveInHierarchy) return;
    if (m_Destroying) return;
    out.push_back(const_cast<Object*>(this));
    for (Transform* child : m_Transform->children())
        child->gameObject().CollectTree(out, includeInactive);
}

std::vector<Object*> Object::All(bool includeInactive) {
    ENGINE_ASSERT_MAIN_THREAD();
    SceneWorld& world = World();
    std::vector<Object*> all;
    auto collect = [&](const Scene& scene) {
        for (Transform* root : scene.m_Roots)
            root->gameObject().CollectTree(all, includeInactive);
    };
    for (auto& scene : world.scenes)
        collect(*scene);
    // The persistent scene comes last, so searches that take the first match prefer the loaded
    // scenes.
    if (world.persistent) collect(*world.persistent);
    return all;
}

Object* Object::Find(std::string_view nameOrPath) {
    ENGINE_ASSERT_MAIN_THREAD();
    bool rootOnly = nameOrPath.starts_with('/');
    if (rootOnly) nameOrPath.remove_prefix(1);
    // A bare name matches at any depth, while a leading slash limits it to roots.
    // "Canvas/Home/Title" splits into the root name "Canvas" and the rest "Home/Title", which is
    // looked up below each active root of that name until one has it.
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos && !rootOnly) {
        for (Object* object : All(false)) {
            if (object->m_Name == nameOrPath) return object;
        }
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    for (Object* object : All(false)) {
        if (object->m_Transform->parent() || object->m_Name != rootName) continue;
        if (rest.empty()) return object;
        Transform* found = object->m_Transform->Find(rest);
        // The object at the end of the path must be active too; only the root is known to be so
        // from All(false).
        if (found && found->gameObject().m_ActiveInHierarchy) return &found->gameObject();
    }
    return nullptr;
}

bool Object::FindComponentField(std::string_view classAndPath, FieldRef& field) {
    // Splits at the first dot: "Player.stats.health" gives the class "Player" and the path
    // "stats.health".
    auto dot = classAndPath.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view className = classAndPath.substr(0, dot);
    for (Object* object : All(true)) {
        for (auto& component : object->m_Components) {
            if (!SceneHooks::Live(*component) || component->ClassName() != className) continue;
            auto found = FindField(SceneHooks::ComponentFields(*component), classAndPath.substr(dot + 1));
            // The first live component of the class decides; later ones are not tried, and `field`
            // is left untouched.
            if (!found) return false;
            field = *found;
            return true;
        }
    }
    return false;
}

// Destruction

void SceneHooks::DestroyComponent(Component* component) {
    if (!component || !SceneHooks::Live(*component)) return;
    Object& object = component->gameObject();
    if (component == &object.transform()) {
        Log::Error("the Transform of {} goes only with its object", object.name());
        return;
    }
    // Set before the hooks, so GetComponent no longer returns this component from inside OnDisable
    // and OnDestroy.
    component->m_Destroying = true;
    Redraw::Mark();
    if (component->m_EnableSent) {
        component->m_EnableSent = false;
        component->OnDisable();
    }
    component->StopAllRoutines();
    if (component->m_Awake) component->OnDestroy();
    auto& components = object.m_Components;
    // Looked up only after the hooks, which may have changed the list and made an earlier iterator
    // stale.
    auto found = std::ranges::find_if(components, [component](const auto& owned) { return owned.get() == component; });
    if (found == components.end()) return;
    std::unique_ptr<Component> owned = std::move(*found);
    components.erase(found);
    ReleaseAtEndOfFrame(std::move(owned));
}

void SceneHooks::DestroyObject(Object* object) {
    if (!object || !object->IsAlive() || object->m_Destroying) return;
    std::vector<Object*> tree = Tree(*object);
    Redraw::Mark();
    // Disable first, while the whole tree is still in place, then destroy.
    for (Object* member : tree) {
        for (auto& component : member->m_Components) {
            if (!component->m_EnableSent) continue;
            component->m_EnableSent = false;
            component->OnDisable();
        }
    }
    // The whole tree is marked before the first OnDestroy, so such a hook finds no sibling or
    // child through GetComponent, and destroying a member again returns at the top.
    for (Object* member : tree) {
        member->m_Destroying = true;
        member->m_ActiveInHierarchy = false;
        for (auto& component : member->m_Components)
            component->m_Destroying = true;
    }
    for (Object* member : tree) {
        for (auto& component : member->m_Components) {
            component->StopAllRoutines();
            // A component that never woke, because its object was never active, gets no OnDestroy.
            if (component->m_Awake) component->OnDestroy();
        }
    }
    // Only the top is unlinked from its surroundings; the links inside the tree go with it.
    object->m_Transform->Detach();
    SceneWorld& world = World();
    for (Object* member : tree) {
        for (auto& component : member->m_Components)
            ReleaseAtEndOfFrame(std::move(component));
        member->m_Components.clear();
        // Taking the node out moves ownership without deleting the object, which erasing it would
        // do.
        auto owned = world.objects.extract(member);
        if (!owned.empty()) ReleaseAtEndOfFrame(std::move(owned.mapped()));
    }
}

namespace {

// Exactly one of `object` and `component` is set, and the handle tells later whether the target
// still exists. A negative delay counts as zero; a delay of 2 at time 10 falls due at 12.
void Defer(Tracked* target, Object* object, Component* component, float delay) {
    ENGINE_ASSERT_MAIN_THREAD();
    World().pending.push_back({Handle<Tracked>(target), object, component, Time::time() + std::max(delay, 0.0f)});
}

} // namespace

void DestroyImmediate(Object* object) {
    ENGINE_ASSERT_MAIN_THREAD();
    SceneHooks::DestroyObject(object);
}

void DestroyImmediate(Component* component) {
    ENGINE_ASSERT_MAIN_THREAD();
    SceneHooks::DestroyComponent(component);
}

void DontDestroyOnLoad(Object* object) {
    SceneHooks::MakePersistent(object);
}

void Destroy(Object* object, float delay) {
    if (object) Defer(object, object, nullptr, delay);
}

void Destroy(Component* component, float delay) {
    if (component) Defer(component, nullptr, component, delay);
}

void SceneHooks::RunDeferredDestroys() {
    SceneWorld& world = World();
    float now = Time::time();
    std::vector<SceneWorld::PendingDestroy> ready;
    // Due entries leave the pending list before any hook runs, since a hook may call Destroy and
    // add to that list; such additions wait for the next run. At time 12 an entry for 12 is taken
    // and one for 12.5 stays, unless its target is already gone.
    std::erase_if(world.pending, [&](SceneWorld::PendingDestroy& entry) {
        if (entry.target && entry.at > now) return false;
        ready.push_back(std::move(entry));
        return true;
    });
    for (auto& entry : ready) {
        // An earlier entry may have destroyed this target as well, as a descendant, a component or
        // a duplicate request.
        if (!entry.target) continue;
        if (entry.object)
            DestroyImmediate(entry.object);
        else
            DestroyImmediate(entry.component);
    }
}

void SceneHooks::MakePersistent(Object* object) {
    if (!object || !SceneManager::PersistentScene()) return;
    // A child passed in takes its whole tree along, because an object shares its scene with its
    // root.
    Transform& root = *object->transform().root();
    Scene* persistent = SceneManager::PersistentScene();
    if (root.gameObject().scene() == persistent) return;
    // Detached while the members still name the old scene, and attached again only once they name
    // the new one.
    root.Detach();
    std::vector<Object*> tree = Tree(root.gameObject());
    for (Object* member : tree)
        member->m_Scene = persistent;
    root.Attach(nullptr, -1);
}

// Hooks

void SceneHooks::RefreshComponent(Component& component) {
    if (!Live(component)) return;
    Object& object = component.gameObject();
    if (!object.m_ActiveInHierarchy) {
        if (component.m_EnableSent) {
            component.m_EnableSent = false;
            component.OnDisable();
        }
        return;
    }
    if (!component.m_Awake) {
        // Set before the call, so a refresh caused by Awake itself does not run it a second time.
        component.m_Awake = true;
        component.Awake();
        // Awake may have destroyed the component or deactivated its object; OnEnable must not
        // follow then.
        if (!Live(component) || !object.m_ActiveInHierarchy) return;
    }
    if (component.m_Enabled != component.m_EnableSent) {
        component.m_EnableSent = component.m_Enabled;
        if (component.m_Enabled)
            component.OnEnable();
        else
            component.OnDisable();
    }
}

void SceneHooks::Refresh(Object& object) {
    if (object.m_Destroying) return;
    Transform* parent = object.m_Transform->parent();
    // Relies on the parent's flag being up to date, which is why the recursion below goes from
    // parent to child.
    bool active = object.m_ActiveSelf && (!parent || parent->gameObject().m_ActiveInHierarchy);
    bool was = object.m_ActiveInHierarchy;
    object.m_ActiveInHierarchy = active;
    std::vector<Component*> components;
    components.reserve(object.m_Components.size());
    for (auto& component : object.m_Components)
        components.push_back(component.get());
    // Routines stop only on the change from active to inactive, and before the OnDisable hooks are
    // sent.
    if (was && !active) {
        for (Component* component : components)
            component->StopAllRoutines();
    }
    // Any hook below may destroy this object, so the handle is checked before its members are used
    // again.
    Handle<Object> alive(&object);
    for (Component* component : components) {
        if (!alive) return;
        if (component->IsAlive()) RefreshComponent(*component);
    }
    if (!alive) return;
    // Handles rather than pointers, because refreshing one child may destroy another or change the
    // list of children.
    std::vector<Handle<Object>> children;
    for (Transform* child : object.m_Transform->children())
        children.emplace_back(&child->gameObject());
    for (auto& child : children) {
        if (child) Refresh(*child);
    }
}

void SceneHooks::Start(Component& component) {
    // Marked first, so the component already counts as started while its own Start runs.
    component.m_Started = true;
    component.Start();
}

// Reads through every listed pointer, so it has to run before the memory of destroyed components
// is released.
void SceneHooks::Prune() {
    std::erase_if(World().components, [](Component* component) { return !component->IsAlive(); });
}

} // namespace engine
