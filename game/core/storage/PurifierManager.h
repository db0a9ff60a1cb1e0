#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pv {

/// Deletes a list of files on a thread of its own, reporting each file, its progress and the bytes freed through
/// the main-thread queue. The callbacks are read when each report runs on the main thread, so `Dispose` silences
/// the reports still queued. The owner keeps it (in a shared pointer) until it has finished; it is joined when it
/// goes.
class DeleteFileThread : public std::enable_shared_from_this<DeleteFileThread> {
public:
    explicit DeleteFileThread(std::vector<std::string> _list) : m_deleteFileList(std::move(_list)) {}
    ~DeleteFileThread();

    void SetCallbacks(std::function<void(const std::string&)> fileDeleteAct, std::function<void(float)> progressAct,
                      std::function<void(std::int64_t)> onfinishedAct);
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
    std::function<void(const std::string&)> m_fileDeleteAct;
    std::function<void(float)> m_progressAct;
    std::function<void(std::int64_t)> m_onfinishedAct;
    std::atomic<float> m_progress = 0;
    std::atomic<bool> m_isfinished = false;
    std::atomic<std::int64_t> m_deleteFileSize = 0;
    std::atomic<bool> m_isRun = false;
    std::thread m_Thread;
};

} // namespace pv
