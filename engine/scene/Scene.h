#pragma once

// Scenes: sets of root objects that load and unload together. Scenes load additively or alone (which unloads every
// other scene); objects marked with DontDestroyOnLoad live in a scene of their own that nothing unloads. A scene's
// content comes from the loader that the asset layer installs (a template of that name). Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

class Object;
class Transform;

class Scene {
public:
    const std::string& name() const { return m_Name; }
    /// Root objects in their order.
    std::vector<Object*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(m_Roots.size()); }

private:
    friend class SceneManager;
    friend class Object;
    friend class Transform;
    friend struct SceneHooks;
    friend struct SceneWorld& World();

    explicit Scene(std::string name) : m_Name(std::move(name)) {}

    std::string m_Name;
    std::vector<Transform*> m_Roots;
    bool m_Loaded = true;
};

enum class LoadSceneMode : std::uint8_t { Single, Additive };

class SceneManager {
public:
    /// Fills a new scene (creates its objects in it); false when there is no scene of that name.
    using Loader = Delegate<bool(Scene& scene)>;
    static void SetLoader(Loader loader);

    /// Loads a scene now: its objects are awake when the call returns and Start in the next frame. Single unloads
    /// every other scene first. Null, with an error, when the loader does not know the name (a single load then
    /// leaves an empty scene of that name).
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// An empty scene, loaded additively.
    static Scene* CreateScene(std::string_view name);
    /// Destroys the scene's objects now; false when no scene of that name is loaded. The last scene cannot go.
    static bool UnloadScene(std::string_view name);

    /// Where new objects go. A scene named "Main" exists from the start.
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    /// Loaded scenes, without the one of DontDestroyOnLoad.
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    /// The scene of objects that survive scene changes.
    static Scene* PersistentScene();
};

} // namespace engine
