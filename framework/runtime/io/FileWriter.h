#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

class FileWriteRequest;
using FileWriteCallback = engine::Delegate<void(const std::shared_ptr<FileWriteRequest>&)>;

/// One queued write. It owns its bytes.
class FileWriteRequest : public std::enable_shared_from_this<FileWriteRequest> {
public:
    /// `useTempFile`: skip the write when the same bytes were written to the path earlier in this run.
    FileWriteRequest(std::string path, engine::Bytes bytes, bool useTempFile)
        : m_FilePath(std::move(path)), m_Bytes(std::move(bytes)), m_UseTempFile(useTempFile) {}

    /// Ignores an empty callback and one that is listed already.
    void AddFinishListener(FileWriteCallback callback);
    /// Marks it done and calls the listeners in order, also those added meanwhile.
    void OnFinish();

    const std::string& filePath() const { return m_FilePath; }
    const engine::Bytes& bytes() const { return m_Bytes; }
    bool useTempFile() const { return m_UseTempFile; }
    bool isDone() const { return m_IsDone; }

private:
    std::string m_FilePath;
    engine::Bytes m_Bytes;
    bool m_UseTempFile;
    bool m_IsDone = false;
    std::vector<FileWriteCallback> m_FinishCallbackList;
};

/// Writes downloaded files without stalling a frame: at most one queued write per frame on the main thread, in the
/// order queued, and everything at once when flushed before a pause. A failed write is logged, not retried, and its
/// request still finishes. A second path writes on a background thread, which waits on a condition variable while
/// idle and is joined when the writer goes; its callbacks reach the main thread through MainLoop.
class FileWriter : public ComponentSingleton<FileWriter> {
public:
    ~FileWriter() override;

    void WriteFile(std::string path, engine::Bytes bytes, FileWriteCallback onFinish = {});
    void WriteFile(std::string path, engine::Bytes bytes, bool useTempFile, FileWriteCallback onFinish);
    /// Writes now on the calling thread; nothing for an empty path or no bytes.
    void WriteFileImmediate(const std::string& path, engine::ByteSpan bytes, bool useTempFile = true);
    void WriteFileAsync(std::string path, engine::Bytes bytes, FileWriteCallback onFinish);
    /// Performs every queued write now, on the main thread; requests taken by the background thread already are
    /// finished by it. With `callFinishEvent` false the flushed requests are neither marked done nor called back.
    void FlushWriteProcess(bool callFinishEvent);

    std::size_t QueuedCount() const { return m_WriteRequestQueue.size(); }

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    static engine::Routine WriteRoutine(engine::Handle<FileWriter> self);
    static void Finish(const std::shared_ptr<FileWriteRequest>& request);
    void AddWriteRequest(std::shared_ptr<FileWriteRequest> request);
    void AddAsyncWriteRequest(std::shared_ptr<FileWriteRequest> request);
    /// Starts the background thread on the first asynchronous write; the queue lock is held.
    void CheckInitAsyncWriteProcess();
    /// Waits, with the queue lock held, for a request or for the thread to be stopped (none).
    std::shared_ptr<FileWriteRequest> DequeueAsyncWriteRequest(std::unique_lock<std::mutex>& lock);
    void StopWriteThread();
    void WriteLoop();

    std::deque<std::shared_ptr<FileWriteRequest>> m_WriteRequestQueue;
    std::mutex m_Lock_AsyncWriteRequestQueue;
    std::condition_variable m_AsyncWriteChanged;
    std::deque<std::shared_ptr<FileWriteRequest>> m_AsyncWriteRequestQueue;
    bool m_IsAsyncWriteProcessInit = false;
    bool m_IsWriteThreadStart = false;
    std::thread m_WriteThread;
};

} // namespace pv
