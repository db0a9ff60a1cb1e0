/*
 * Turns a scene change event into a scene load one frame later and tells subscribers before and
 * after it. The handler announces the old scene's end and records the new name at once; the
 * routine then loads the scene and announces its entry.
 */
#include "framework/runtime/assets/CSceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "framework/runtime/core/AppEventManager.h"

namespace pv {

void CSceneManager::LoadScene(const std::string& sceneName) {
    // The manager has to exist first, since its handler is registered in OnInit.
    Instance();
    AppEventManager::DispatchEvent(AppEventType::RequestChangeScene_, sceneName);
}

void CSceneManager::OnInit() {
    if (engine::Scene* active = engine::SceneManager::GetActiveScene()) m_CurrentScene = active->name();
    act_onSceneChange_Enter(m_CurrentScene);
    AppEventManager::RegistEvent(AppEventType::RequestChangeScene_, {this, &CSceneManager::OnRequestChangeScene});
}

void CSceneManager::OnDestroy() {
    AppEventManager::RemoveEvent(AppEventType::RequestChangeScene_, {this, &CSceneManager::OnRequestChangeScene});
    ComponentSingleton<CSceneManager>::OnDestroy();
}

void CSceneManager::OnRequestChangeScene(const std::any& value) {
    const std::string* name = std::any_cast<std::string>(&value);
    if (!name || name->empty() || *name == m_CurrentScene) return;
    act_onSceneChange_Quit(m_CurrentScene);
    // Recorded before the load, so a repeated request during the waiting frame is dropped.
    m_CurrentScene = *name;
    StartRoutine(Load(engine::Handle<CSceneManager>(this), *name));
}

engine::Routine CSceneManager::Load(engine::Handle<CSceneManager> self, std::string sceneName) {
    ++self->m_LoadCount;
    co_await engine::NextFrame();
    if (!engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Single))
        engine::Log::Error("CSceneManager: scene {} could not be loaded", sceneName);
    // The manager may have been destroyed during the wait; nothing since then has touched it.
    if (!self) co_return;
    --self->m_LoadCount;
    self->act_onSceneChange_Enter(self->m_CurrentScene);
}

} // namespace pv
