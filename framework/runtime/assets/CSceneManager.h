#pragma once

#include <any>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

/// Changes the scene on the app event `RequestChangeScene_` (the scene's name) and tells subscribers when a scene is
/// left and when the new one is entered. The new scene replaces the loaded ones in the next frame; a request for the
/// current scene does nothing. Main thread only.
class CSceneManager : public ComponentSingleton<CSceneManager> {
public:
    /// Initialises the manager and raises `RequestChangeScene_` with the name.
    static void LoadScene(const std::string& sceneName);

    const std::string& currentScene() const { return m_CurrentScene; }
    bool IsLoading() const { return m_LoadCount > 0; }

    engine::DelegateList<void(const std::string&)> act_onSceneChange_Quit;
    engine::DelegateList<void(const std::string&)> act_onSceneChange_Enter;

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    void OnRequestChangeScene(const std::any& value);
    static engine::Routine Load(engine::Handle<CSceneManager> self, std::string sceneName);

    std::string m_CurrentScene;
    int m_LoadCount = 0;
};

} // namespace pv
