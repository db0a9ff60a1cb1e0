/*
 * Deletes the downloaded files of finished pictures to free storage, in two ways. CleanFinshedData
 * starts a routine that deletes on the main thread and gives up the frame between steps.
 * CleanWhenDataLoading first checks the storage, then picks the pictures with the oldest stamps
 * and hands their file paths to a DeleteFileThread. The worker does not call the callbacks itself:
 * it queues closures on the main-thread queue, and these pick up the callbacks when they run. Both
 * ways end in DeleteFileThread::DeleteFile.
 */
#include "game/core/storage/PurifierManager.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/runtime/core/MainLoop.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/IGameServices.h"

namespace pv {

namespace fs = std::filesystem;

DeleteFileThread::~DeleteFileThread() {
    // Run uses the object through a raw `this`, so the members must outlive the worker; destroying
    // a joinable std::thread would also terminate the program.
    if (m_Thread.joinable()) m_Thread.join();
}

void DeleteFileThread::SetCallbacks(engine::Delegate<void(const std::string&)> fileDeleteAct,
                                    engine::Delegate<void(float)> progressAct,
                                    engine::Delegate<void(std::int64_t)> onfinishedAct) {
    std::lock_guard lock(m_CallbackLock);
    m_fileDeleteAct = std::move(fileDeleteAct);
    m_progressAct = std::move(progressAct);
    m_onfinishedAct = std::move(onfinishedAct);
}

void DeleteFileThread::Dispose() {
    SetCallbacks({}, {}, {});
}

// The error_code overloads keep a file system error from throwing. An empty path, as
// GamePathDefine gives for an unsafe name, is not a regular file and yields -1. An empty file that
// was deleted yields 0, the same as a failure.
std::int64_t DeleteFileThread::DeleteFile(const std::string& path) {
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) return -1;
    // The size has to be read before the removal, as it can't be asked for afterwards.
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

// The value is read now and travels with the closure, so a report shows the progress at queueing
// time even if the worker has moved on. The weak pointer lets a queued report outlive the object
// without keeping it alive.
void DeleteFileThread::QueueProgress() {
    std::weak_ptr<DeleteFileThread> weak = weak_from_this();
    const float value = m_progress.load();
    MainLoop::DispatchMainQueue([weak, value] {
        auto self = weak.lock();
        if (!self) return;
        engine::Delegate<void(float)> act;
        {
            // The delegate is copied under the lock and called outside it, so a callback may
            // itself call SetCallbacks or Dispose without deadlocking on this non-recursive mutex.
            std::lock_guard lock(self->m_CallbackLock);
            act = self->m_progressAct;
        }
        act(value);
    });
}

void DeleteFileThread::QueueFileDeleted(const std::string& path) {
    std::weak_ptr<DeleteFileThread> weak = weak_from_this();
    MainLoop::DispatchMainQueue([weak, path] {
        auto self = weak.lock();
        if (!self) return;
        engine::Delegate<void(const std::string&)> act;
        {
            std::lock_guard lock(self->m_CallbackLock);
            act = self->m_fileDeleteAct;
        }
        act(path);
    });
}

void DeleteFileThread::QueueFinished(std::int64_t size) {
    std::weak_ptr<DeleteFileThread> weak = weak_from_this();
    MainLoop::DispatchMainQueue([weak, size] {
        auto self = weak.lock();
        if (!self) return;
        engine::Delegate<void(std::int64_t)> act;
        {
            std::lock_guard lock(self->m_CallbackLock);
            act = self->m_onfinishedAct;
        }
        act(size);
    });
}

// Runs on the caller's thread. With an empty list the callbacks are called directly before it
// returns, so they must be set beforehand.
void DeleteFileThread::Start() {
    if (m_isRun.load()) return;
    m_deleteFileSize = 0;
    m_isfinished = false;
    if (m_deleteFileList.empty()) {
        engine::Log::Info("Delete thread list is null");
        m_progress = 1;
        m_isfinished = true;
        engine::Delegate<void(float)> progress;
        engine::Delegate<void(std::int64_t)> finished;
        {
            std::lock_guard lock(m_CallbackLock);
            progress = m_progressAct;
            finished = m_onfinishedAct;
        }
        progress(1);
        finished(0);
        return;
    }
    // A worker from an earlier run may have ended but still be joinable, and assigning over a
    // joinable std::thread terminates the program.
    if (m_Thread.joinable()) m_Thread.join();
    // Set before the thread exists, so that a second Start right after this one returns early.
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
        // With 25 files the loop reports 0.4 after the tenth and 0.8 after the twentieth; the
        // report below the loop adds the closing 1.
        if ((i + 1) % 10 == 0) QueueProgress();
    }
    m_progress = 1;
    QueueProgress();
    // Queued before m_isfinished is set, because CleanWhenDataLoading waits for that flag and then
    // clears the callbacks.
    QueueFinished(m_deleteFileSize.load());
    // Not running any more once it says it has finished.
    m_isRun = false;
    m_isfinished = true;
}

// ---- manager ----

namespace {

/// The device's storage in bytes as the SDK reports it; -1 before the SDK exists.
std::int64_t DeviceStorage(bool total) {
    IGameServices* services = IGameServices::instance;
    if (!services) return -1;
    return total ? services->TotalStorageSpace() : services->FreeStorageSpace();
}

} // namespace

void PurifierManager::OnInit() {
    mCleanInfoArg = {false, 0, {}};
}

bool PurifierManager::CheckStorage() {
    const std::int64_t total = DeviceStorage(true);
    return total > kLargeDeviceBytes;
}

// A 64 GiB device needs cleaning with 9 GiB free but not with 12, and a 32 GiB device needs it
// whatever is free. An unknown total of -1 counts as not large and so gives true, while an unknown
// free space does not count as low.
bool PurifierManager::CheckIfNeedCleanWhenPreloading() {
    if (!CheckStorage()) return true;
    const std::int64_t free = DeviceStorage(false);
    return free >= 0 && free < kLowFreeBytes;
}

bool PurifierManager::_DoSingleLogic(const std::string& path, std::int64_t& sum) {
    const std::int64_t size = _DeleteFile(path);
    if (size > 0) sum += size;
    return size > 0;
}

const PurifierManager::CleanInfoArg& PurifierManager::_SetProcess(const std::string& path, std::int64_t size,
                                                                  bool isFinished) {
    mCleanInfoArg = {isFinished, size, path};
    return mCleanInfoArg;
}

// With nothing to clean the action gets its finished report at once, and a routine already under
// way is left alone. Otherwise the earlier routine is stopped, so a single cleaning runs at a
// time.
void PurifierManager::CleanFinshedData(std::function<void(const CleanInfoArg&)> action) {
    auto finished = DataHelper::GetAllFinishPic();
    if (finished.empty()) {
        if (action) action(CleanInfoArg{true, 0, {}});
        return;
    }
    mCurCleanList = std::move(finished);
    mCoroutine.Stop();
    mCoroutine = StartRoutine(_Clean(std::move(action)));
}

engine::Routine PurifierManager::_Clean(std::function<void(const CleanInfoArg&)> action) {
    engine::Handle<PurifierManager> self(this);
    // A copy of its own, since a later CleanFinshedData replaces mCurCleanList; it also keeps the
    // pictures, and so the `id` reference below, alive across the waits.
    const auto list = mCurCleanList;
    std::int64_t sum = 0;
    // The action receives a reference to mCleanInfoArg, which the next report overwrites, so a
    // receiver that wants to keep it must copy it. A step is reported even when its file was
    // missing; the sum then stays as it was.
    auto report = [&](const std::string& path) {
        if (action && self) action(self->_SetProcess(path, sum, false));
    };
    for (const auto& picture : list) {
        if (!picture) continue;
        const std::string& id = picture->picNameID;
        const std::string package = GamePathDefine::GetDownloadedImageDataPath(id);
        _DoSingleLogic(package, sum);
        report(package);
        co_await engine::NextFrame();
        const std::string thumbnail =
            GamePathDefine::GetPicTexturePath(id, PicTextureType::NoPaint_Low, PicAspectType::Normal, false);
        _DoSingleLogic(thumbnail, sum);
        report(thumbnail);
        co_await engine::NextFrame();
        if (DataHelper::IsAPPic(id)) {
            const std::string scene = GamePathDefine::GetDownloadedAssetbundlePath(
                AssetbundleType::APScene, GamePathDefine::GetAssetbundleFileName(AssetbundleType::APScene, id));
            _DoSingleLogic(scene, sum);
            // The line and colour bundles go in the same frame as the scene and share its single
            // report, whose sum covers all three.
            for (AssetbundleType type : {AssetbundleType::FAData_Line, AssetbundleType::FAData_Color})
                _DoSingleLogic(GamePathDefine::GetDownloadedAssetbundlePath(
                                   type, GamePathDefine::GetAssetbundleFileName(type, id)),
                               sum);
            report(scene);
            co_await engine::NextFrame();
        }
    }
    if (action && self) action(CleanInfoArg{true, sum, {}});
}

engine::Routine PurifierManager::CleanWhenDataLoading(engine::Delegate<void(const std::string&)> action,
                                                      engine::Delegate<void(float)> _onProgress,
                                                      engine::Delegate<void(std::int64_t)> _onfinished) {
    _onProgress(0);
    auto pictures = DataHelper::GetAllFinishPic();
    if (pictures.empty() || !CheckIfNeedCleanWhenPreloading()) {
        // The early exits also report progress 1 and 0 bytes, so a caller waiting for the finish
        // is not left hanging.
        _onProgress(1);
        _onfinished(0);
        co_return;
    }
    // A missing or unreadable stamp becomes the smallest value, so such a picture sorts as the
    // oldest and is among the first to be deleted.
    auto stamp = [](const std::shared_ptr<MyPictureInfo>& picture) -> std::int64_t {
        const std::string& text = picture ? picture->timestamp : std::string();
        if (text.empty()) return std::numeric_limits<std::int64_t>::min();
        auto value = engine::ParseInt64(text);
        if (!value) {
            engine::Log::Info("string {} parse to long error: {}", text, "not a number");
            return std::numeric_limits<std::int64_t>::min();
        }
        return static_cast<std::int64_t>(*value);
    };
    // Oldest first; equal stamps keep their order.
    std::vector<std::pair<std::int64_t, std::size_t>> order;
    order.reserve(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        order.emplace_back(stamp(pictures[i]), i);
    // The index is the second part of the pair and breaks ties, which makes the unstable std::sort
    // keep equal stamps in order.
    std::sort(order.begin(), order.end());
    std::vector<std::shared_ptr<MyPictureInfo>> sorted;
    sorted.reserve(order.size());
    for (const auto& [key, index] : order)
        sorted.push_back(pictures[index]);
    pictures = std::move(sorted);
    // Limited to the list's size so that the unsigned subtraction can't wrap. Of 25 pictures the
    // 15 oldest stay in the list to be deleted; of 7, none do.
    const std::size_t keep = std::min<std::size_t>(m_remainDataCout, pictures.size());
    pictures.resize(pictures.size() - keep);
    if (pictures.empty()) {
        _onProgress(1);
        _onfinished(0);
        co_await engine::NextFrame();
        co_return;
    }
    m_needDeleteInfoList.clear();
    std::error_code failure;
    for (const auto& picture : pictures) {
        const std::string package = GamePathDefine::GetDownloadedImageDataPath(picture->picNameID);
        // Only files that exist are listed, so progress counts real deletions. The thumbnail and
        // the line and colour bundles are not collected here, unlike in _Clean.
        if (std::filesystem::is_regular_file(package, failure)) m_needDeleteInfoList.push_back(package);
        const std::string scene = GamePathDefine::GetDownloadedAssetbundlePath(
            AssetbundleType::APScene,
            GamePathDefine::GetAssetbundleFileName(AssetbundleType::APScene, picture->picNameID));
        if (std::filesystem::is_regular_file(scene, failure)) m_needDeleteInfoList.push_back(scene);
    }
    auto thread = std::make_shared<DeleteFileThread>(m_needDeleteInfoList);
    // The member shares ownership, so the worker's object survives if this routine is dropped
    // midway.
    m_Thread = thread;
    // The three delegates are moved away here; from now on reports reach the caller only through
    // the thread object.
    thread->SetCallbacks(std::move(action), std::move(_onProgress), std::move(_onfinished));
    thread->Start();
    // Polling instead of joining leaves the main thread free to run the queued reports.
    while (!thread->isFinished())
        co_await engine::Seconds(0.1f);
    // The final reports were queued before the thread marked itself finished: let them reach the caller first.
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    thread->Dispose();
    co_await engine::NextFrame();
}

} // namespace pv
