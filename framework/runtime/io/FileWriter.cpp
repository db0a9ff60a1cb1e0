/*
 * Runs two separate write queues. WriteFile feeds one that a coroutine empties by a request per
 * frame; it has no lock, so it belongs to the main thread. WriteFileAsync feeds the other, guarded
 * by a mutex and a condition variable and emptied by a thread started on first use. Both paths end
 * in FileUtil::WriteAllBytes and then Finish, which the thread posts to the main queue.
 */
#include "framework/runtime/io/FileWriter.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "framework/runtime/core/MainLoop.h"
#include "framework/runtime/io/FileUtil.h"

namespace pv {

void FileWriteRequest::AddFinishListener(FileWriteCallback callback) {
    if (!callback) return;
    if (std::find(m_FinishCallbackList.begin(), m_FinishCallbackList.end(), callback) != m_FinishCallbackList.end())
        return;
    m_FinishCallbackList.push_back(std::move(callback));
}

void FileWriteRequest::OnFinish() {
    m_IsDone = true;
    // Needs a request owned by a shared_ptr, as make_shared gives here; shared_from_this throws
    // otherwise.
    const auto self = shared_from_this();
    // Goes by index and rereads the size, because a listener may add another one, and the growing
    // vector would invalidate iterators. The callback is copied for the same reason: a reference
    // could dangle during its own call.
    for (std::size_t i = 0; i < m_FinishCallbackList.size(); ++i) {
        const FileWriteCallback callback = m_FinishCallbackList[i];
        if (callback) callback(self);
    }
}

FileWriter::~FileWriter() {
    StopWriteThread();
}

void FileWriter::OnInit() {
    // The routine gets a handle instead of a bare pointer, so its loop ends once the writer is
    // gone.
    StartRoutine(WriteRoutine(engine::Handle<FileWriter>(this)));
}

void FileWriter::OnDestroy() {
    StopWriteThread();
    ComponentSingleton<FileWriter>::OnDestroy();
}

void FileWriter::WriteFile(std::string path, engine::Bytes bytes, FileWriteCallback onFinish) {
    WriteFile(std::move(path), std::move(bytes), true, std::move(onFinish));
}

void FileWriter::WriteFile(std::string path, engine::Bytes bytes, bool useTempFile, FileWriteCallback onFinish) {
    auto request = std::make_shared<FileWriteRequest>(std::move(path), std::move(bytes), useTempFile);
    request->AddFinishListener(std::move(onFinish));
    AddWriteRequest(std::move(request));
}

void FileWriter::AddWriteRequest(std::shared_ptr<FileWriteRequest> request) {
    if (request) m_WriteRequestQueue.push_back(std::move(request));
}

void FileWriter::WriteFileImmediate(const std::string& path, engine::ByteSpan bytes, bool useTempFile) {
    if (path.empty() || bytes.empty()) return;
    FileUtil::WriteAllBytes(path, bytes, useTempFile);
}

void FileWriter::WriteFileAsync(std::string path, engine::Bytes bytes, FileWriteCallback onFinish) {
    auto request = std::make_shared<FileWriteRequest>(std::move(path), std::move(bytes), false);
    request->AddFinishListener(std::move(onFinish));
    AddAsyncWriteRequest(std::move(request));
}

// A throwing listener must not stop the writes queued behind it.
void FileWriter::Finish(const std::shared_ptr<FileWriteRequest>& request) {
    // The try surrounds the whole OnFinish, so a throwing listener also ends the calls to the
    // later listeners of the same request.
    try {
        request->OnFinish();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

engine::Routine FileWriter::WriteRoutine(engine::Handle<FileWriter> self) {
    while (self) {
        if (!self->m_WriteRequestQueue.empty()) {
            // Taken off the queue before the write, so a listener that queues more or flushes does
            // not meet this request again.
            auto request = std::move(self->m_WriteRequestQueue.front());
            self->m_WriteRequestQueue.pop_front();
            FileUtil::WriteAllBytes(request->filePath(), request->bytes(), request->useTempFile());
            Finish(request);
        }
        // Awaited even when the queue was empty, or the loop would spin within one frame. Three
        // requests queued together take three frames.
        co_await engine::NextFrame();
    }
}

void FileWriter::FlushWriteProcess(bool callFinishEvent) {
    auto drain = [&](std::deque<std::shared_ptr<FileWriteRequest>>& queue) {
        while (!queue.empty()) {
            auto request = std::move(queue.front());
            queue.pop_front();
            FileUtil::WriteAllBytes(request->filePath(), request->bytes());
            if (callFinishEvent) Finish(request);
        }
    };
    drain(m_WriteRequestQueue);
    // Held through the second drain, so the background thread cannot pop from the queue meanwhile.
    std::lock_guard lock(m_Lock_AsyncWriteRequestQueue);
    drain(m_AsyncWriteRequestQueue);
}

void FileWriter::AddAsyncWriteRequest(std::shared_ptr<FileWriteRequest> request) {
    if (!request) return;
    std::lock_guard lock(m_Lock_AsyncWriteRequestQueue);
    // Runs under the lock, so two first callers cannot start two threads. The new thread blocks on
    // that lock until the request is queued.
    CheckInitAsyncWriteProcess();
    m_AsyncWriteRequestQueue.push_back(std::move(request));
    m_AsyncWriteChanged.notify_one();
}

void FileWriter::CheckInitAsyncWriteProcess() {
    if (m_IsAsyncWriteProcessInit) return;
    m_IsAsyncWriteProcessInit = true;
    m_IsWriteThreadStart = true;
    m_WriteThread = std::thread([this] { WriteLoop(); });
}

std::shared_ptr<FileWriteRequest> FileWriter::DequeueAsyncWriteRequest(std::unique_lock<std::mutex>& lock) {
    // The wait releases the lock while asleep. Its condition covers spurious wake-ups and a
    // notification sent before the wait began.
    m_AsyncWriteChanged.wait(lock, [&] { return !m_IsWriteThreadStart || !m_AsyncWriteRequestQueue.empty(); });
    if (!m_IsWriteThreadStart) return nullptr;
    auto request = std::move(m_AsyncWriteRequestQueue.front());
    m_AsyncWriteRequestQueue.pop_front();
    return request;
}

void FileWriter::WriteLoop() {
    for (;;) {
        std::shared_ptr<FileWriteRequest> request;
        {
            // The inner scope drops the lock before the slow disk write, so other threads can
            // queue requests meanwhile.
            std::unique_lock lock(m_Lock_AsyncWriteRequestQueue);
            request = DequeueAsyncWriteRequest(lock);
        }
        if (!request) return;
        if (!FileUtil::WriteAllBytes(request->filePath(), request->bytes(), false))
            engine::Log::Error("FileWriter: _WriteAllBytesByAsyncProcess() error! msg = could not write {}",
                               request->filePath());
        // The lambda holds the request but not the writer, and Finish is static, so it can still
        // run after the writer is destroyed.
        MainLoop::DispatchMainQueue([request] { Finish(request); });
    }
}

void FileWriter::StopWriteThread() {
    {
        // The flag changes under the lock, so the thread cannot miss it between testing its
        // condition and falling asleep. The lock must be released before the join, as the thread
        // needs it to wake up and leave.
        std::lock_guard lock(m_Lock_AsyncWriteRequestQueue);
        m_IsWriteThreadStart = false;
        m_AsyncWriteChanged.notify_all();
    }
    // Not joinable when no asynchronous write ever started the thread or an earlier call joined
    // it, so both OnDestroy and the destructor can call this.
    if (m_WriteThread.joinable()) m_WriteThread.join();
}

} // namespace pv
