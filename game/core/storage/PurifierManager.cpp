#include "game/core/storage/PurifierManager.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "framework/runtime/core/MainLoop.h"

namespace pv {

namespace fs = std::filesystem;

DeleteFileThread::~DeleteFileThread() {
    if (m_Thread.joinable()) m_Thread.join();
}

void DeleteFileThread::SetCallbacks(std::function<void(const std::string&)> fileDeleteAct,
                                    std::function<void(float)> progressAct,
                                    std::function<void(std::int64_t)> onfinishedAct) {
    std::lock_guard lock(m_CallbackLock);
    m_fileDeleteAct = std::move(fileDeleteAct);
    m_progressAct = std::move(progressAct);
    m_onfinishedAct = std::move(onfinishedAct);
}

void DeleteFileThread::Dispose() {
    SetCallbacks({}, {}, {});
}

std::int64_t DeleteFileThread::DeleteFile(const std::string& path) {
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) return -1;
    const auto size = fs::file_size(path, failure);
    if (failure || !fs::remove(path, failure) || failure) {
        engine::Log::Info("filepath[{}] canot be deleted. error {}", path, failure.message());
        return 0;
    }
    return static_cast<std::int64_t>(size);
}

void DeleteFileThread::DoSingleLogic(const std::string& path) {
    const std::int64_t size = DeleteFile(path);
    if (size > 0) m_deleteFileSize += size;
}

void DeleteFileThread::QueueProgress() {
    std::weak_ptr<DeleteFileThread> weak = weak_from_this();
    const float value = m_progress.load();
    MainLoop::DispatchMainQueue([weak, value] {
        auto self = weak.lock();
        if (!self) return;
        std::function<void(float)> act;
        {
            std::lock_guard lock(self->m_CallbackLock);
            act = self->m_progressAct;
        }
        if (act) act(value);
    });
}

void DeleteFileThread::QueueFileDeleted(const std::string& path) {
    std::weak_ptr<DeleteFileThread> weak = weak_from_this();
    MainLoop::DispatchMainQueue([weak, path] {
        auto self = weak.lock();
        if (!self) return;
        std::function<void(const std::string&)> act;
        {
            std::lock_guard lock(self->m_CallbackLock);
            act = self->m_fileDeleteAct;
        }
        if (act) act(path);
    });
}

void DeleteFileThread::QueueFinished(std::int64_t size) {
    std::weak_ptr<DeleteFileThread> weak = weak_from_this();
    MainLoop::DispatchMainQueue([weak, size] {
        auto self = weak.lock();
        if (!self) return;
        std::function<void(std::int64_t)> act;
        {
            std::lock_guard lock(self->m_CallbackLock);
            act = self->m_onfinishedAct;
        }
        if (act) act(size);
    });
}

void DeleteFileThread::Start() {
    if (m_isRun.load()) return;
    m_deleteFileSize = 0;
    m_isfinished = false;
    if (m_deleteFileList.empty()) {
        engine::Log::Info("Delete thread list is null");
        m_progress = 1;
        m_isfinished = true;
        std::function<void(float)> progress;
        std::function<void(std::int64_t)> finished;
        {
            std::lock_guard lock(m_CallbackLock);
            progress = m_progressAct;
            finished = m_onfinishedAct;
        }
        if (progress) progress(1);
        if (finished) finished(0);
        return;
    }
    if (m_Thread.joinable()) m_Thread.join();
    m_isRun = true;
    m_Thread = std::thread([this] { Run(); });
}

void DeleteFileThread::Run() {
    QueueProgress();
    const std::size_t total = m_deleteFileList.size();
    for (std::size_t i = 0; i < total; ++i) {
        DoSingleLogic(m_deleteFileList[i]);
        QueueFileDeleted(m_deleteFileList[i]);
        // The share of files handled so far, reported after every tenth.
        m_progress = static_cast<float>(i + 1) / static_cast<float>(total);
        if ((i + 1) % 10 == 0) QueueProgress();
    }
    m_progress = 1;
    QueueProgress();
    QueueFinished(m_deleteFileSize.load());
    m_isfinished = true;
    m_isRun = false;
}

} // namespace pv
