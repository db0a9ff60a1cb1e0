#pragma once

// Leads one picture from the loading screen to the paint view and out again, following the game events. The shown
// progress is timed rather than measured: it runs at one unit per second up to 0.9 while the picture loads and is
// processed, and on to 1 once it is ready. Main thread only.

#include <any>
#include <memory>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/RequestToken.h"
#include "framework/runtime/core/Singleton.h"
#include "game/core/events/GameEventArgs.h"
#include "game/paintview/start/GameStartLoadStateManager.h"

namespace pv {

ENGINE_ENUM(ExitLoadingReason, std::int32_t, ClickBack = 0, LoadingFinish = 1, LoadingFailed = 2);

/// Seconds of one loading phase, counted while switched on.
struct EnterTimer {
    float tempTime = 0;
    bool isOn = false;
    engine::Delegate<void()> OnStart;

    float totalTime() const { return tempTime; }
    void Reset(bool open) {
        tempTime = 0;
        isOn = open;
    }
    void Start() {
        isOn = true;
        if (OnStart) OnStart();
    }
    void Stop() { isOn = false; }
    void Tick(float seconds) {
        if (isOn) tempTime += seconds;
    }
};

class LoadingController : public Singleton<LoadingController> {
public:
    static constexpr float kLoadingHold = 0.9f;

    /// Whether the loading screen's back button may leave now; aborts nothing by itself.
    static bool CheckIsStateCanExit(GameStartLoadStateManager::LoadState state, bool processingStarted);

    float curProcess = 0;
    float targetProcess = 0;
    bool Run = false;
    EnterTimer loadTimer, serializeTimer;

    const std::shared_ptr<HVAEnterGameCustomData>& EnterGameCustomData() const { return enterGameCustomData; }
    void ExitLoadWindow(ExitLoadingReason reason);

protected:
    void OnInit() override;

private:
    void OnUpdate(const std::any& args);
    void OnPaintStartGame(const std::any& args);
    void OnPaintInitProcess(const std::any& args);
    void OnPaintInitFinish(const std::any& args);
    void OnPaintViewClose(const std::any& args);
    void OnPaintFinishClose(const std::any& args);
    /// The interstitial on the way home, and after a finished picture the rating.
    void BackToMain(const std::string& picName, bool isPaintFinish);
    void OnClickBack(const std::any& args);
    void OnFinishedCallBack(const std::any& args);

    std::shared_ptr<HVAEnterGameCustomData> enterGameCustomData;
    std::shared_ptr<GameEventArgs::Paint_InitFinish> m_entryCache;
    /// Set once the picture is handed to the paint engine for processing: from then on the loading screen waits.
    bool m_ProcessingStarted = false;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
