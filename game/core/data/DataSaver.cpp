/*
 * Puts the data held in memory on disk by two routes: SaveData does it all in one call, QuitSave
 * spreads it over frames. Both raise m_IsSaving, which keeps a second save from starting, and both
 * keep the order painting, queued writes, proxies, preferences, because an earlier step can still
 * change what a later one stores.
 */
#include "game/core/data/DataSaver.h"

#include <exception>

#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "framework/runtime/core/TotalGameCtrl.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/FileWriter.h"
#include "game/core/data/DataManager.h"
#include "game/core/util/IGameServices.h"

namespace pv {

void DataSaver::OnInit() {
    // The callback outlives this call, so it holds a handle and tests it before use; the id lets
    // OnDestroy take it off the list.
    m_WillQuitId = CAppStateCtrl::onApplicationWillQuitCallback.Add([self = engine::Handle<DataSaver>(this)] {
        if (self) self->OnWillQuit();
    });
}

void DataSaver::OnDestroy() {
    CAppStateCtrl::onApplicationWillQuitCallback.Remove(m_WillQuitId);
    ComponentSingleton<DataSaver>::OnDestroy();
}

void DataSaver::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

// Looks the manager up without creating it, so asking before there is one just gives false.
bool DataSaver::CanSaveData() const {
    const DataManager* data = DataManager::InstanceNotAutoCreate();
    return data && data->LoadDataFinished() && !m_IsSaving;
}

void DataSaver::WriteProxy(IDataProxy* proxy) {
    // A proxy that is not a BaseDataProxy has no file to write here and is passed over.
    auto* fileBacked = dynamic_cast<BaseDataProxy*>(proxy);
    if (!fileBacked) return;
    try {
        fileBacked->WriteToFile();
    } catch (const std::exception& e) {
        engine::Log::Error("DataSaver: {} could not be saved: {}", fileBacked->ClassName(), e.what());
    }
}

void DataSaver::SavePainting() {
    if (!savePaintingInProgress) return;
    try {
        savePaintingInProgress();
    } catch (const std::exception& e) {
        engine::Log::Error("DataSaver: the picture in progress could not be saved: {}", e.what());
    }
}

void DataSaver::FlushWrites() {
    try {
        // With the writes' listeners: a download whose write failed takes its digest record back before the
        // records are saved, so that it is fetched again rather than trusted.
        FileWriter::Instance().FlushWriteProcess(true);
    } catch (const std::exception& e) {
        engine::Log::Error("DataSaver: queued writes failed: {}", e.what());
    }
}

void DataSaver::SaveData() {
    if (!CanSaveData()) return;
    m_IsSaving = true;
    SavePainting();
    FlushWrites();
    for (IDataProxy* proxy : DataManager::Instance().DataArray())
        WriteProxy(proxy);
    GamePrefs::RealSave();
    m_IsSaving = false;
}

void DataSaver::OnWillQuit() {
    if (m_IsSaving) return;
    StartRoutine(QuitSave(engine::Handle<DataSaver>(this)));
}

// Static and given a handle because the component can be destroyed while the routine waits; self
// is tested again after every wait before a member is touched.
engine::Routine DataSaver::QuitSave(engine::Handle<DataSaver> self) {
    if (!self || !self->CanSaveData()) co_return;
    self->m_IsSaving = true;
    // The picture being painted is saved too: its images and step file join the queue that the flush writes.
    SavePainting();
    FlushWrites();
    // A copy, since the loop spans frames and a proxy registered meanwhile could invalidate
    // iterators into the manager's own vector.
    const std::vector<IDataProxy*> proxies = DataManager::Instance().DataArray();
    for (IDataProxy* proxy : proxies) {
        WriteProxy(proxy);
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    co_await engine::NextFrame();
    if (!self) co_return;
    GamePrefs::RealSave();
    self->m_IsSaving = false;
    self->ForceExit();
}

void DataSaver::ForceExit() {
    if (IGameServices* services = IGameServices::instance) services->ForceExit();
}

void DataSaver::SaveGameData(const ExitGameInfo* info) {
    if (info)
        engine::Log::Info("Try SaveGameData by ExitGame<{}> : {} ", engine::EnumName(info->_curGame),
                          engine::EnumName(info->_reason));
}

} // namespace pv
