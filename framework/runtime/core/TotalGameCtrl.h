#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/EnumNames.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

/// Independent play modes of the application. This one has none besides painting, which starts elsewhere.
ENGINE_ENUM(CGame, std::int32_t, None = 0);
ENGINE_ENUM(ExitGameReason, std::int32_t, ReturnMenu = 0, Finish = 1);

struct EnterGameProcess {
    ENGINE_NESTED_ENUM(EnterGameStatus, std::int32_t, None = 0, Inloading = 1, Finished = 2);
    float process = 0;
    EnterGameStatus status = EnterGameStatus::None;
    bool isSuccess = false;
    void _Reset() { *this = {}; }
};

/// The argument of the app event RequestExitGame.
struct ExitGameInfo {
    CGame _curGame = CGame::None;
    ExitGameReason _reason = ExitGameReason::ReturnMenu;
};

class ICGame {
public:
    virtual ~ICGame() = default;
    virtual ICGame* OnInit() = 0;
    /// False: the entry fails at once.
    virtual bool EnterGame() = 0;
    virtual bool ExitGame(ExitGameReason reason) = 0;
    virtual void OnEnterResultGet(bool Success) = 0;
    virtual void OnExitSuccess() = 0;
    virtual bool TryAbortEnterGame() = 0;
    virtual CGame CurGame() const = 0;
    virtual bool DataLoadFinished() = 0;
    /// 0 to 1.
    virtual float GetProcess() = 0;
    virtual bool DataLoadSuccess() = 0;
};

/// The default game controller: enters at once, and on exit raises RequestExitGame.
class CBaseGameCtrl : public ICGame {
public:
    explicit CBaseGameCtrl(CGame game) : m_CurGame(game) {}
    ICGame* OnInit() override { return this; }
    bool EnterGame() override;
    bool ExitGame(ExitGameReason reason) override;
    void OnEnterResultGet(bool Success) override {}
    void OnExitSuccess() override {}
    bool TryAbortEnterGame() override { return false; }
    CGame CurGame() const override { return m_CurGame; }
    bool DataLoadFinished() override { return true; }
    float GetProcess() override { return 1; }
    bool DataLoadSuccess() override { return true; }

private:
    CGame m_CurGame;
};

/// Enters one registered game at a time through a routine that reports rising progress, and exits or aborts it.
/// Misuse is logged and changes nothing. Main thread only.
class TotalGameCtrl : public Singleton<TotalGameCtrl> {
public:
    using FinishedAction = std::function<void(const EnterGameProcess&)>;
    using ProgressAction = std::function<void(float)>;

    void Register(std::shared_ptr<ICGame> game);
    /// Starts entering; the finishing action gets the outcome, isSuccess false when the controller refused or its
    /// data did not load.
    void _TryEnterGame(CGame game, FinishedAction onFinished, ProgressAction onProgessChanged);
    void TryExitGame(ExitGameReason reason) { TryExitGame(m_CurGame, reason); }
    void TryExitGame(CGame game, ExitGameReason reason);
    bool TryAbortGame();

    template <class T>
    static std::shared_ptr<T> TryGetGameCtrl(CGame cGame) {
        auto& games = Instance().m_Dic;
        auto found = games.find(cGame);
        return found == games.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }

    CGame CurrentGame() const { return m_CurGame; }
    bool IsInEnterProcess() const { return m_IsInEnterProcess; }

protected:
    void OnInit() override { m_Dic.clear(); }

private:
    static engine::Routine EnterRoutine(std::shared_ptr<ICGame> game, std::function<void()> finish,
                                        ProgressAction progress);

    std::map<CGame, std::shared_ptr<ICGame>> m_Dic;
    CGame m_CurGame = CGame::None;
    bool m_IsInEnterProcess = false;
    EnterGameProcess m_EnterGameProcess;
};

} // namespace pv
