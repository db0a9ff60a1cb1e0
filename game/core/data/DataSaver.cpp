#include "game/core/data/DataSaver.h"

#include <exception>

#include "engine/core/Log.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/FileWriter.h"
#include "game/core/data/DataManager.h"

namespace pv {

void DataSaver::OnInit() {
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

bool DataSaver::CanSaveData() const {
    const DataManager* data = DataManager::InstanceNotAutoCreate();
    return data && data->LoadDataFinished() && !m_IsSaving;
}

void DataSaver::WriteProxy(IDataProxy* proxy) {
    auto* fileBacked = dynamic_cast<BaseDataProxy*>(proxy);
    if (!fileBacked) return;
    try {
        fileBacked->WriteToFile();
    } catch (const std::exception& e) {
        engine::Log::Error("DataSaver: {} could not be saved: {}", fileBacked->ClassName(), e.what());
    }
}

void DataSaver::SaveData() {
    if (!CanSaveData()) return;
    m_IsSaving = true;
    // The paint controller's save of the picture in progress joins here when the paint engine lands.
    try {
        FileWriter::Instance().FlushWriteProcess(false);
    } catch (const std::exception& e) {
        engine::Log::Error("DataSaver: queued writes failed: {}", e.what());
    }
    for (IDataProxy* proxy : DataManager::Instance().DataArray())
        WriteProxy(proxy);
    GamePrefs::RealSave();
    m_IsSaving = false;
}

void DataSaver::OnWillQuit() {
    if (m_IsSaving) return;
    StartRoutine(QuitSave(engine::Handle<DataSaver>(this)));
}

engine::Routine DataSaver::QuitSave(engine::Handle<DataSaver> self) {
    if (!self || !self->CanSaveData()) co_return;
    self->m_IsSaving = true;
    try {
        FileWriter::Instance().FlushWriteProcess(false);
    } catch (const std::exception& e) {
        engine::Log::Error("DataSaver: queued writes failed: {}", e.what());
    }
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
    // Ending the process belongs to the publisher SDK's facade, which asks the native side once it lands.
}

} // namespace pv
