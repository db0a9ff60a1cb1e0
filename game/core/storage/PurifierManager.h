#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

struct MyPictureInfo;

/// Deletes a list of files on a thread of its own, reporting each file, its progress and the bytes freed through
/// the main-thread queue. The callbacks are read when each report runs on the main thread, so `Dispose` silences
/// the reports still queued. The owner keeps it (in a shared pointer) until it has finished; it is joined when it
/// goes.
class DeleteFileThread : public std::enable_shared_from_this<DeleteFileThread> {
public:
    explicit DeleteFileThread(std::vector<std::string> _list) : m_deleteFileList(std::move(_list)) {}
    ~DeleteFileThread();

    void SetCallbacks(engine::Delegate<void(const std::string&)> fileDeleteAct,
                      engine::Delegate<void(float)> progressAct, engine::Delegate<void(std::int64_t)> onfinishedAct);
    /// Nothing while it runs. Without files it reports progress 1 and 0 bytes at once.
    void Start();
    /// Clears the three callbacks.
    void Dispose();
    /// The file's size after deleting it; -1 when it does not exist, 0 when it could not be deleted.
    static std::int64_t DeleteFile(const std::string& path);
    /// Deletes and adds a positive size to the bytes deleted.
    void DoSingleLogic(const std::string& path);

    bool isFinished() const { return m_isfinished.load(); }
    bool isRun() const { return m_isRun.load(); }
    std::int64_t deleteFileSize() const { return m_deleteFileSize.load(); }
    float progress() const { return m_progress.load(); }

private:
    void Run();
    void QueueProgress();
    void QueueFileDeleted(const std::string& path);
    void QueueFinished(std::int64_t size);

    std::vector<std::string> m_deleteFileList;
    std::mutex m_CallbackLock;
    engine::Delegate<void(const std::string&)> m_fileDeleteAct;
    engine::Delegate<void(float)> m_progressAct;
    engine::Delegate<void(std::int64_t)> m_onfinishedAct;
    std::atomic<float> m_progress = 0;
    std::atomic<bool> m_isfinished = false;
    std::atomic<std::int64_t> m_deleteFileSize = 0;
    std::atomic<bool> m_isRun = false;
    std::thread m_Thread;
};

/// Frees storage by deleting the downloaded files of finished pictures (packages and, for animated pictures, their
/// bundles; step files and painted textures stay): all of them on the main thread, one file a frame, or, on low
/// storage, all but the 10 most recently finished on a background thread. Main thread only.
class PurifierManager : public ComponentSingleton<PurifierManager> {
public:
    struct CleanInfoArg {
        bool IsFinished = false;
        std::int64_t CleanSizeValue = 0;
        std::string TargetPathName;
    };
    static constexpr int m_remainDataCout = 10;
    static constexpr std::int64_t kLargeDeviceBytes = 50ll << 30;
    static constexpr std::int64_t kLowFreeBytes = 10ll << 30;

    void CleanFinshedData(std::function<void(const CleanInfoArg&)> action);
    /// A routine the caller runs.
    engine::Routine CleanWhenDataLoading(engine::Delegate<void(const std::string&)> action,
                                         engine::Delegate<void(float)> _onProgress,
                                         engine::Delegate<void(std::int64_t)> _onfinished);
    /// Free storage is low (below 10 GiB), or the device is not large (50 GiB or less).
    bool CheckIfNeedCleanWhenPreloading();
    /// The device's storage is above 50 GiB.
    bool CheckStorage();

    static std::int64_t _DeleteFile(const std::string& path) { return DeleteFileThread::DeleteFile(path); }
    static bool _DoSingleLogic(const std::string& path, std::int64_t& sum);

protected:
    void OnInit() override;

private:
    engine::Routine _Clean(std::function<void(const CleanInfoArg&)> action);
    const CleanInfoArg& _SetProcess(const std::string& path, std::int64_t size, bool isFinished);

    engine::RoutineHandle mCoroutine;
    std::vector<std::shared_ptr<MyPictureInfo>> mCurCleanList;
    CleanInfoArg mCleanInfoArg;
    std::vector<std::string> m_needDeleteInfoList;
    std::shared_ptr<DeleteFileThread> m_Thread;
};

} // namespace pv
