/*
 * Turns the host's pause signal and the game's own pause calls into time scale changes and events.
 * Both routes meet in PauseGame and ResumeGame, which share one flag and act only when it changes.
 * The events and the main thread's id are static, so they outlive the object and are cleared by a
 * reset registered once.
 */
#include "framework/runtime/core/CAppStateCtrl.h"

#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/host/Preferences.h"

namespace pv {

void CAppStateCtrl::OnInit() {
    s_MainThreadID = std::this_thread::get_id();
    static const bool resetRegistered = (engine::Singletons::AddReset([] {
                                             s_MainThreadID = std::thread::id();
                                             onPauseGame.Clear();
                                             onResumeGame.Clear();
                                             onApplicationPauseCallback.Clear();
                                             onApplicationPauseCallbackRaw.Clear();
                                             onApplicationWillQuitCallback.Clear();
                                         }),
                                         true);
    (void)resetRegistered;
}

void CAppStateCtrl::OnDestroy() {
    onPauseGame.Clear();
    onResumeGame.Clear();
    ComponentSingleton::OnDestroy();
}

// The application events are raised on every call, even if the game was already paused; the first
// comes before the time scale changes, the raw one after.
void CAppStateCtrl::OnApplicationPause(bool paused) {
    m_InApp = !paused;
    onApplicationPauseCallback.Invoke(paused);
    if (paused)
        PauseGame();
    else
        ResumeGame();
    onApplicationPauseCallbackRaw.Invoke(paused);
}

void CAppStateCtrl::PauseGame() {
    if (m_Paused) return;
    engine::Time::SetTimeScale(0);
    // Set before the event, so callbacks see IsPause as true and a nested PauseGame returns at
    // once.
    m_Paused = true;
    onPauseGame.Invoke();
}

void CAppStateCtrl::ResumeGame() {
    if (!m_Paused) return;
    engine::Time::SetTimeScale(1);
    m_Paused = false;
    onResumeGame.Invoke();
}

void CAppStateCtrl::SetTimeScale(float timeScale) {
    // Leaves m_Paused alone and raises no event, even for 0. A NaN fails the comparison and also
    // gives 0.
    engine::Time::SetTimeScale(timeScale > 0 ? timeScale : 0);
}

void CAppStateCtrl::QuitGame() {
    onApplicationWillQuitCallback.Invoke();
}

bool CAppStateCtrl::IsMainThread() {
    const std::thread::id main = s_MainThreadID.load();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

void CAppStateCtrl::SetDebugPic(bool value) {
    s_DebugPic = value;
    engine::Preferences::SetInt("_AppConst_DebugPic", value ? 0 : 1);
}

} // namespace pv
