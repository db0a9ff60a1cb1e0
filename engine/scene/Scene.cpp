/*
 * Owns the one SceneWorld and the life of the scenes in it. World() builds it on first use with a
 * first scene and a persistent one, and SceneManager's calls work on its list of scenes and its
 * active pointer. Scenes are emptied root by root before they are freed, and hooks run by that
 * destruction may call back in, so the order of steps in loading, unloading and reset matters.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ReleaseHooks.h"
#include "engine/core/Singletons.h"
#include "engine/scene/SceneWorld.h"

namespace engine {
namespace {

constexpr std::string_view FirstSceneName = "Main";
constexpr std::string_view PersistentSceneName = "DontDestroyOnLoad";

// An empty slot means there is no world. Code that must not create one looks here instead of
// calling World().
std::unique_ptr<SceneWorld>& WorldSlot() {
    static std::unique_ptr<SceneWorld> world;
    return world;
}

void DestroyRoots(Scene& scene) {
    // Destroying a root removes it from the list, and hooks may add roots meanwhile.
    while (!scene.GetRootGameObjects().empty())
        DestroyImmediate(scene.GetRootGameObjects().back());
}

// The world's list of components names destroyed ones until it is pruned; their memory goes only after that.
void PruneWorld() {
    // A flush after a reset finds the slot empty and must not build a new world.
    if (WorldSlot()) SceneHooks::Prune();
}

} // namespace

SceneWorld& World() {
    auto& world = WorldSlot();
    if (!world) {
        // Registered once per process, though the world may be built again after each reset.
        static bool resetRegistered =
            (Singletons::AddReset(&SceneHooks::Reset), BeforeFlushReleased(&PruneWorld), true);
        (void)resetRegistered;
        world = std::make_unique<SceneWorld>();
        world->scenes.push_back(std::unique_ptr<Scene>(new Scene(std::string(FirstSceneName))));
        world->active = world->scenes.front().get();
        // Kept outside the list of scenes, so lookups by name, the count and UnloadScene never
        // reach it.
        world->persistent = std::unique_ptr<Scene>(new Scene(std::string(PersistentSceneName)));
    }
    return *world;
}

void SceneHooks::Reset() {
    auto& slot = WorldSlot();
    if (!slot) return;
    for (auto& scene : slot->scenes)
        DestroyRoots(*scene);
    DestroyRoots(*slot->persistent);
    slot->pending.clear();
    Prune();
    // The slot is emptied last: a hook that calls World() during the destruction above gets this
    // world rather than a fresh one.
    slot.reset();
}

std::vector<Object*> Scene::GetRootGameObjects() const {
    std::vector<Object*> roots;
    roots.reserve(m_Roots.size());
    for (Transform* root : m_Roots)
        roots.push_back(&root->gameObject());
    return roots;
}

// The loader lives in the world, so a reset drops it and it must be set again.
void SceneManager::SetLoader(Loader loader) {
    World().loader = std::move(loader);
}

// Leaves the active scene as it was.
Scene* SceneManager::CreateScene(std::string_view name) {
    SceneWorld& world = World();
    if (GetSceneByName(name)) {
        Log::Error("a scene named {} is loaded already", name);
        return nullptr;
    }
    world.scenes.push_back(std::unique_ptr<Scene>(new Scene(std::string(name))));
    return world.scenes.back().get();
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneWorld& world = World();
    if (!world.loader) {
        Log::Error("no scene loader: cannot load {}", name);
        return nullptr;
    }
    // Names are copied because unloading frees the scenes that hold them.
    std::vector<std::string> others;
    if (mode == LoadSceneMode::Single) {
        for (auto& scene : world.scenes)
            others.push_back(scene->name());
    } else if (GetSceneByName(name)) {
        Log::Error("a scene named {} is loaded already", name);
        return nullptr;
    }
    auto owned = std::unique_ptr<Scene>(new Scene(std::string(name)));
    Scene* scene = owned.get();
    // Added before the others are unloaded, since UnloadScene refuses to remove the last scene.
    // When a single load repeats a loaded name, the lookup finds the older entry first, so the old
    // scene goes and this one stays.
    world.scenes.push_back(std::move(owned));
    Scene* previous = world.active;
    world.active = scene;
    // The old scenes go first, so that what the new one finds at Awake (a singleton, say) is not about to vanish.
    for (const std::string& other : others)
        UnloadScene(other);
    if (!world.loader(*scene)) {
        Log::Error("no scene named {}", name);
        // An additive load is undone entirely, along with whatever the loader had created. After a
        // single load the others are already gone, so the new scene stays as the active one.
        if (mode == LoadSceneMode::Additive) {
            world.active = previous;
            DestroyRoots(*scene);
            std::erase_if(world.scenes, [scene](const auto& entry) { return entry.get() == scene; });
        }
        return nullptr;
    }
    return scene;
}

bool SceneManager::UnloadScene(std::string_view name) {
    SceneWorld& world = World();
    Scene* scene = GetSceneByName(name);
    if (!scene) return false;
    if (world.scenes.size() == 1) {
        Log::Error("the last scene, {}, cannot be unloaded", name);
        return false;
    }
    // Cleared first, so that a hook run by the destruction cannot make this scene active again.
    scene->m_Loaded = false;
    DestroyRoots(*scene);
    // Searched for only now, as hooks may have added scenes and moved the entries.
    auto owned = std::ranges::find_if(world.scenes, [scene](const auto& entry) { return entry.get() == scene; });
    // Holds the scene until the function returns, after the list and the active pointer have let
    // go of it.
    std::unique_ptr<Scene> gone = std::move(*owned);
    world.scenes.erase(owned);
    if (world.active == scene) world.active = world.scenes.front().get();
    return true;
}

Scene* SceneManager::GetActiveScene() {
    return World().active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // Refuses null, a scene being unloaded and the persistent scene, none of which may be active.
    if (!scene || !scene->m_Loaded || scene == World().persistent.get()) return false;
    World().active = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& scene : World().scenes) {
        if (scene->name() == name) return scene.get();
    }
    return nullptr;
}

int SceneManager::sceneCount() {
    return static_cast<int>(World().scenes.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& scenes = World().scenes;
    return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[index].get() : nullptr;
}

Scene* SceneManager::PersistentScene() {
    return World().persistent.get();
}

} // namespace engine
