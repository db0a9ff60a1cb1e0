#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/data/DataProxy.h"

namespace pv {

struct ExitGameInfo;

/// Writes what lives only in memory when the application pauses: the picture being painted, queued file writes,
/// every file-backed data proxy and the preferences. Nothing is saved before data loading has finished, and no save
/// starts while one runs. A quit request on Android runs the same save spread over frames, one proxy a frame, and
/// then ends the process. Main thread.
class DataSaver : public ComponentSingleton<DataSaver> {
public:
    /// The whole save now. A proxy whose write throws is logged, and the others are still written.
    void SaveData();
    bool CanSaveData() const;
    bool IsSaving() const { return m_IsSaving; }
    /// Asks the SDK facade to end the process.
    void ForceExit();
    /// Only logs which game asked and why; nothing calls it.
    void SaveGameData(const ExitGameInfo* info);

    /// Saves the picture being painted, if there is one and it changed (the paint controller's `CheckSave`); may
    /// throw. Filled when the program loads (game/boot); without it the save leaves the picture out.
    static inline void (*savePaintingInProgress)() = nullptr;

protected:
    void OnInit() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnWillQuit();
    static engine::Routine QuitSave(engine::Handle<DataSaver> self);
    static void WriteProxy(IDataProxy* proxy);
    static void SavePainting();
    static void FlushWrites();

    bool m_IsSaving = false;
    int m_WillQuitId = 0;
};

} // namespace pv
