/*
 * Takes a registered game through entry over several frames. _TryEnterGame checks the request and
 * hands EnterRoutine the wrapped callbacks; the routine makes the game current, polls its loading
 * and records the outcome in m_EnterGameProcess. While m_IsInEnterProcess is set, further entries
 * and exits are refused, and a new entry also needs m_CurGame to be None. A refused request calls
 * neither callback.
 */
#include "framework/runtime/core/TotalGameCtrl.h"

#include "engine/core/Log.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/CoroutineController.h"

namespace pv {

bool CBaseGameCtrl::EnterGame() {
    OnEnterResultGet(true);
    return true;
}

bool CBaseGameCtrl::ExitGame(ExitGameReason reason) {
    AppEventManager::DispatchEvent(AppEventType::RequestExitGame, ExitGameInfo{m_CurGame, reason});
    OnExitSuccess();
    return true;
}

void TotalGameCtrl::Register(std::shared_ptr<ICGame> game) {
    // std::move is only a cast here, so the pointer is still valid when CurGame supplies the key.
    // Registering the same game again replaces its controller.
    if (game) m_Dic[game->CurGame()] = std::move(game);
}

void TotalGameCtrl::_TryEnterGame(CGame game, FinishedAction onFinished, ProgressAction onProgessChanged) {
    if (m_IsInEnterProcess) {
        engine::Log::Error("注意！！ 连着n次进入游戏请求 检查逻辑!");
        return;
    }
    if (game == CGame::None) {
        engine::Log::Error("TryEnterGame property cgame is none");
        return;
    }
    if (m_CurGame != CGame::None) {
        engine::Log::Error("TryEnterGame But curGame is not none, need dispose! {}", engine::EnumText(m_CurGame));
        return;
    }
    m_EnterGameProcess._Reset();
    auto found = m_Dic.find(game);
    if (found == m_Dic.end()) {
        engine::Log::Error("TryEnterGame Game is not regist! {}", engine::EnumText(game));
        return;
    }
    m_IsInEnterProcess = true;
    auto finish = [this, onFinished = std::move(onFinished)] {
        // Cleared before the callback, so that the callback can itself exit the game or, after a
        // failure, enter another. It receives the shared state by reference and should read it
        // before starting a new entry, which resets it.
        m_IsInEnterProcess = false;
        if (onFinished) onFinished(m_EnterGameProcess);
    };
    auto progress = [onProgessChanged = std::move(onProgessChanged)](float value) {
        if (onProgessChanged) onProgessChanged(value);
    };
    CoroutineController::DoCoroutine(EnterRoutine(found->second, std::move(finish), std::move(progress)));
}

// The parameters are taken by value because the coroutine outlives the call that starts it; its
// frame keeps the controller and both callbacks alive across the waits.
engine::Routine TotalGameCtrl::EnterRoutine(std::shared_ptr<ICGame> game, std::function<void()> finish,
                                            ProgressAction progress) {
    TotalGameCtrl& self = Instance();
    EnterGameProcess& state = self.m_EnterGameProcess;
    self.m_CurGame = game->CurGame();
    co_await engine::NextFrame();
    state.process = 0;
    state.status = EnterGameProcess::EnterGameStatus::Inloading;
    // A controller that refuses has failed: the outcome says so rather than reading its data state.
    const bool entered = game->EnterGame();
    progress(0);
    if (entered) {
        while (!game->DataLoadFinished()) {
            const float value = game->GetProcess();
            // Only a rise is reported: polled values of 0.3, 0.2 and 0.5 give the listener 0, 0.3,
            // 0.5 and finally 1. The final 1 comes after a failure too, so it does not mean
            // success.
            if (value > state.process) {
                state.process = value;
                progress(value);
            }
            co_await engine::NextFrame();
        }
    }
    state.status = EnterGameProcess::EnterGameStatus::Finished;
    state.isSuccess = entered && game->DataLoadSuccess();
    state.process = 1;
    progress(1);
    // Done before finish, so that a callback told of the failure can try again without meeting the
    // check for a current game.
    if (!state.isSuccess) self.m_CurGame = CGame::None;
    finish();
}

void TotalGameCtrl::TryExitGame(CGame game, ExitGameReason reason) {
    if (m_IsInEnterProcess) return;
    if (game != m_CurGame) {
        engine::Log::Error("Exit Game Failed {} {}", engine::EnumText(m_CurGame), engine::EnumText(game));
        return;
    }
    if (auto found = m_Dic.find(game); found != m_Dic.end())
        found->second->ExitGame(reason);
    else
        engine::Log::Error("Game is not regist! {}", engine::EnumText(game));
    // Cleared after ExitGame, so the game still counts as current while its controller handles the
    // exit.
    m_CurGame = CGame::None;
}

// The controller decides: if it refuses, as CBaseGameCtrl does, the current game stays as it is.
bool TotalGameCtrl::TryAbortGame() {
    auto found = m_Dic.find(m_CurGame);
    if (found == m_Dic.end() || !found->second->TryAbortEnterGame()) return false;
    m_CurGame = CGame::None;
    return true;
}

} // namespace pv
