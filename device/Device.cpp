/*
 * Keeps the settings and profile of the simulated phone, writes its event record, opens links and
 * runs queued tasks on one worker thread. Start reads the new profile, stops the earlier run and
 * then brings up the worker, the native parts and the notifications; Stop takes them down again.
 * Record holds a lock of its own around the record's text, while settings and profile have none.
 */
#include "device/Device.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include "device/AdNetwork.h"
#include "device/DeviceInternal.h"
#include "device/LocalNotifications.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/host/NativeCalls.h"

// POSIX leaves this declaration to the program; posix_spawnp needs it to pass the environment on
// to the child.
extern char** environ;

namespace device {
namespace {

namespace fs = std::filesystem;

// Past this size the analytics record starts a new file, keeping the one before.
constexpr std::size_t kRotateBytes = 512 * 1024;

// The device's own thread: tasks run in the order they were queued.
class Worker {
public:
    void Start() {
        std::lock_guard lock(m_Lock);
        if (m_Thread.joinable()) return;
        m_Stopping = false;
        m_Thread = std::thread([this] { Run(); });
        // A stepped run lets the phone answer before each frame, as it would between two frames of a real one.
        m_SettlingQuery = engine::BackgroundWork::AddSettling([this] {
            std::lock_guard lock(m_Lock);
            return m_Thread.joinable() && (!m_Tasks.empty() || m_Busy);
        });
    }
    // Lets the task in hand finish but drops those still queued; call Drain first if they must
    // run.
    void Stop() {
        {
            std::lock_guard lock(m_Lock);
            if (!m_Thread.joinable()) return;
            m_Stopping = true;
        }
        engine::BackgroundWork::RemoveSettling(m_SettlingQuery);
        m_Wake.notify_all();
        // m_Lock must be free here: Run needs it to see m_Stopping and return, so joining while
        // holding it would wait forever.
        m_Thread.join();
        std::lock_guard lock(m_Lock);
        m_Tasks.clear();
    }
    // A task posted while the thread is not running is dropped without notice.
    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(m_Lock);
            if (!m_Thread.joinable()) return;
            m_Tasks.push_back(std::move(task));
        }
        m_Wake.notify_all();
    }
    // Returns at once when no thread runs. It must not be called from a task, whose own m_Busy
    // would keep it waiting forever.
    void Drain() {
        std::unique_lock lock(m_Lock);
        m_Idle.wait(lock, [this] { return !m_Thread.joinable() || (m_Tasks.empty() && !m_Busy); });
    }

private:
    void Run() {
        std::unique_lock lock(m_Lock);
        while (true) {
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Tasks.empty(); });
            if (m_Stopping) break;
            auto task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
            // Set under the same lock as the pop, so Drain cannot find an empty queue and an idle
            // worker while a task is about to run.
            m_Busy = true;
            // The lock is released while the task runs, so the task may itself post more.
            lock.unlock();
            try {
                task();
            } catch (const std::exception& error) {
                engine::Log::Exception(error);
            }
            lock.lock();
            m_Busy = false;
            m_Idle.notify_all();
            engine::BackgroundWork::Notify();
        }
        m_Busy = false;
        m_Idle.notify_all();
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake, m_Idle;
    std::deque<std::function<void()>> m_Tasks;
    std::thread m_Thread;
    bool m_Stopping = false;
    bool m_Busy = false;
    int m_SettlingQuery = 0;
};

// recordText mirrors the whole current record file once recordLoaded is set; recordLock guards
// these two.
struct State {
    std::mutex recordLock;
    std::string recordText;
    bool recordLoaded = false;
    DeviceSettings settings;
    DeviceProfile profile;
    bool started = false;
};

State& S() {
    static State state;
    return state;
}

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

bool IsOpenableLink(std::string_view link) {
    for (std::string_view scheme : {"http://", "https://", "mailto:", "market://"})
        if (engine::StartsWithIgnoreCase(link, scheme)) return true;
    // The device's own files (a share in the outbox), never anything else on the disk.
    const std::string own = "file://" + Device::Folder() + "/";
    return link.starts_with(own) && link.find("/../") == std::string_view::npos;
}

} // namespace

bool Device::Start(const DeviceSettings& settings, std::string& error) {
    DeviceProfile profile;
    if (!settings.profilePath.empty()) {
        const auto text = engine::ReadText(settings.profilePath);
        if (!text) {
            error = "cannot read the device profile " + settings.profilePath;
            return false;
        }
        // The profile is parsed into a local before Stop is called, so a bad one leaves a running
        // device untouched.
        if (!DeviceProfile::Parse(*text, profile, error)) return false;
    }
    Stop();
    State& state = S();
    // The settings come first because Folder, used below for the directory and the notifications,
    // is built from dataDir.
    state.settings = settings;
    state.profile = std::move(profile);
    {
        std::lock_guard lock(state.recordLock);
        state.recordText.clear();
        state.recordLoaded = false;
    }
    // With an error code the call does not throw; Start goes on even if the folder cannot be made.
    std::error_code failure;
    fs::create_directories(Folder(), failure);
    TheWorker().Start();
    detail::RegisterNativeExtension();
    detail::RegisterPublisherSdk();
    LocalNotifications::Open(Folder() + "/notifications.json");
    state.started = true;
    return true;
}

void Device::Stop() {
    State& state = S();
    // The worker is joined first, so no device task is running while the rest is taken down.
    TheWorker().Stop();
    if (!state.started) return;
    state.started = false;
    // An empty dataDir turns Record off, so events raised by the resets below are not kept.
    state.settings.dataDir.clear();
    AdNetwork::Reset();
    LocalNotifications::Close();
    detail::ResetPublisherSdk();
}

bool Device::IsStarted() {
    return S().started;
}

const DeviceProfile& Device::Profile() {
    return S().profile;
}

DeviceProfile& Device::MutableProfile() {
    return S().profile;
}

const DeviceSettings& Device::Settings() {
    return S().settings;
}

std::string Device::Folder() {
    return (fs::path(S().settings.dataDir) / "device").string();
}

void Device::Record(std::string_view channel, std::string_view event, std::string_view params) {
    // Without a data folder (the device was not started) nothing is kept.
    if (S().settings.dataDir.empty()) return;
    engine::Json line = engine::Json::object();
    line["channel"] = std::string(channel);
    line["event"] = std::string(event);
    if (auto parsed = engine::ParseJson(params))
        line["params"] = std::move(*parsed);
    else
        line["params"] = std::string(params);
    // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
    const std::string text = line.dump(-1, ' ', false, engine::Json::error_handler_t::replace) + "\n";

    State& state = S();
    std::lock_guard lock(state.recordLock);
    const fs::path file = fs::path(Folder()) / "analytics.jsonl";
    if (!state.recordLoaded) {
        state.recordText = engine::ReadText(file).value_or("");
        state.recordLoaded = true;
    }
    // With 524,200 bytes held, a line of 100 would pass the limit of 524,288, so the old text
    // moves to analytics.1.jsonl, replacing what was there. An empty record takes even an
    // oversized line.
    if (state.recordText.size() + text.size() > kRotateBytes && !state.recordText.empty()) {
        engine::WriteFileAtomic(fs::path(Folder()) / "analytics.1.jsonl", engine::AsBytes(state.recordText), false);
        state.recordText.clear();
    }
    state.recordText += text;
    // The whole text is written each time. After a failed write it stays in memory and goes out
    // with the next event.
    if (!engine::WriteFileAtomic(file, engine::AsBytes(state.recordText), false))
        engine::Log::Warning("device: cannot write {}", file.string());
}

void Device::Later(std::function<void()> task) {
    TheWorker().Post(std::move(task));
}

void Device::Drain() {
    TheWorker().Drain();
}

// The attempt is recorded even if the link is refused. True means that the opener was started, or
// that opening is switched off in the settings, not that the link was shown.
bool Device::OpenExternally(std::string_view what, const std::string& link) {
    engine::Json params = {{"link", link}};
    Record("device", what, params.dump());
    if (!IsOpenableLink(link)) {
        engine::Log::Warning("device: refused to open {}", link);
        return false;
    }
    if (!S().settings.openExternally) return true;
    // The desktop's opener, started directly (no shell) and reaped on the device thread.
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(link.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Waiting here keeps the ended child from lingering as a zombie without holding up the caller,
    // but later device tasks wait until the opener exits.
    Later([child] {
        int status = 0;
        waitpid(child, &status, 0);
    });
    return true;
}

} // namespace device
