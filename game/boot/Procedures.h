#pragma once

#include <any>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/CEventManager.h"
#include "framework/runtime/core/CSimulateUpdater.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/core/StateMachine.h"

namespace pv {

class SplashCtrl;

/// A step of the start-up. Each does its work in OnEnter and then asks the machine for the node added after it.
class ProcedureBase : public IStateNode {
public:
    /// Writes a line per hook when set.
    bool ShowDebug = false;

    void OnCreate(StateMachine& machine) override;
    void OnEnter() override;
    void OnExit() override;
    void OnUpdate() override;

protected:
    void ChangeToNextState();
    template <class T>
    void ChangeState() {
        if (machine) machine->ChangeState<T>();
    }
    /// Moves on in the next frame.
    void ChangeToNextStateNextFrame();

    StateMachine* machine = nullptr;
    /// Hosts the step's routines: they end when the step is destroyed.
    engine::RoutineHost m_Routines;
};

/// The SDK facade and the error reporter.
class Procedure_Init : public ProcedureBase {
public:
    void OnCreate(StateMachine& machine) override;
    void OnEnter() override;
};

/// Starts the splash and its progress display; moves on when the intro has played (0.1 s without a splash). The
/// splash stays beside the later steps, showing the progress as "N%", until loading has finished and the shown
/// progress has reached 100 %; then it fades out over the home window and is destroyed.
class Procedure_Splash : public ProcedureBase {
public:
    void OnEnter() override;

    float curProcess = 0;
    float defaultProcess = 0.9f;
    float targetProcess = 0.9f;
    /// The splash of the start scene while it is on screen; none without one and once it fades.
    engine::Handle<SplashCtrl> splashCtrl;

    /// The splash intro takes this long when there is nothing to show.
    static constexpr float kNoSplashIntroSeconds = 0.1f;
    static constexpr float kProgressPerSecond = 0.5f;
    static constexpr float kExitDelaySeconds = 0.5f;

    /// Whether a splash is on screen (shown progress is tracked only then).
    bool HasSplash() const { return m_HasSplash; }
    /// Set once the splash has gone.
    bool IsSplashDestroyed() const { return m_Destroyed; }

private:
    void OnProcessCallBack(const std::any& args);
    void UpdateProcess(float deltaTime);
    void DestroySplash();
    static engine::Routine WaitForAnimationEnd(Procedure_Splash* self);
    static engine::Routine WaitForAllFinished(Procedure_Splash* self);

    bool m_HasSplash = false;
    bool m_Destroyed = false;
    EventHandler m_ProcessHandler;
    CSimulateUpdater::UpdateAction m_UpdateHandler;
    /// What the handlers are bound to: they are skipped once the step is destroyed.
    engine::RequestToken m_Alive;
};

/// Empties the temporary folder and creates every data folder.
class Procedure_ClearCache : public ProcedureBase {
public:
    void OnEnter() override;
};

/// Initialises the default asset package, which is built in; the boot goes on once it reports success and stays
/// here when it fails.
class Procedure_Download : public ProcedureBase {
public:
    void OnEnter() override;

    /// Set when the package failed; the splash then shows `kFailureText` in place of its progress.
    static inline bool failed = false;
    static constexpr std::string_view kFailureText = "The game's files could not be read. Please reinstall the game.";

private:
    /// What the package's answer is bound to: it is dropped once the step is destroyed.
    engine::RequestToken m_Alive;
};

class Procedure_DownloadOver : public ProcedureBase {
public:
    void OnEnter() override;
};

class Procedure_PrepareRes : public ProcedureBase {
public:
    void OnEnter() override;
};

/// Initialises the game's singletons in their fixed order.
class Procedure_BootTools : public ProcedureBase {
public:
    void OnEnter() override;
};

/// Makes sure the player has a group id: the server's on the first run (within 3 s), else one drawn at random.
class Procedure_RequestGroupId : public ProcedureBase {
public:
    void OnEnter() override;
    bool WaitResponse_GroupId = false;

private:
    static engine::Routine GroupRoutine(Procedure_RequestGroupId* self);
    /// What the server's answer is bound to: it is dropped once the step is destroyed.
    engine::RequestToken m_Alive;
};

/// Adds the paint scene beside the start scene.
class Procedure_AddScene : public ProcedureBase {
public:
    void OnEnter() override;
};

/// The three data passes: each times itself and moves on when every proxy has done its phase.
class Procedure_LoadingProxy : public ProcedureBase {
public:
    void OnEnter() override;
};
class Procedure_DecodeProxy : public ProcedureBase {
public:
    void OnEnter() override;
};
class Procedure_ParseProxy : public ProcedureBase {
public:
    void OnEnter() override;
};

/// The home window; the last node.
class Procedure_ShowHomePage : public ProcedureBase {
public:
    void OnEnter() override;
};

/// The holder of the debug console.
class DebugConsoleManager : public ComponentSingleton<DebugConsoleManager> {};

/// One line of a debug console panel.
struct PanelInfo {
    std::string ShowKey;
    std::any ShowValue;
};

} // namespace pv
