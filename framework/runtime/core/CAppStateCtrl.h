#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/runtime/core/Singleton.h"

namespace pv {

/// A list of callbacks that any thread may add to or remove from; Invoke calls a snapshot on the calling thread.
/// Callbacks are told apart by the id that Add returns.
template <class... Args>
class SharedEvent {
public:
    int Add(std::function<void(Args...)> callback) {
        if (!callback) return 0;
        std::lock_guard lock(m_Lock);
        m_Entries.emplace_back(++m_NextId, std::move(callback));
        return m_NextId;
    }
    void Remove(int id) {
        std::lock_guard lock(m_Lock);
        std::erase_if(m_Entries, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() {
        std::lock_guard lock(m_Lock);
        m_Entries.clear();
    }
    void Invoke(Args... args) const {
        std::vector<std::pair<int, std::function<void(Args...)>>> snapshot;
        {
            std::lock_guard lock(m_Lock);
            snapshot = m_Entries;
        }
        for (const auto& entry : snapshot)
            entry.second(args...);
    }

private:
    mutable std::mutex m_Lock;
    std::vector<std::pair<int, std::function<void(Args...)>>> m_Entries;
    int m_NextId = 0;
};

/// The pause, resume and quit hub. The host's pause (minimised, closed, a signal) reaches it as the application
/// pause; pausing sets the game's time scale to 0 and resuming back to 1. The game runs as on an Android phone.
/// Main thread, except IsMainThread and the events' Add and Remove.
class CAppStateCtrl : public ComponentSingleton<CAppStateCtrl> {
public:
    void PauseGame();
    void ResumeGame();
    /// 0 for a scale of 0 or less.
    void SetTimeScale(float timeScale);
    /// Raises onApplicationWillQuitCallback, which saves the game step by step.
    void QuitGame();

    bool IsPause() const { return m_Paused; }
    bool IsInApp() const { return m_InApp; }

    /// Any thread: whether this is the thread that initialised the hub. False before it was initialised.
    static bool IsMainThread();
    /// Any thread: the hub has been initialised and knows the main thread.
    static bool HasMainThread() { return s_MainThreadID.load() != std::thread::id(); }

    /// Always reads false; setting it writes the preference "_AppConst_DebugPic" (0 for true, 1 for false).
    static bool DebugPic() { return false; }
    static void SetDebugPic(bool value);

    static inline SharedEvent<> onPauseGame;
    static inline SharedEvent<> onResumeGame;
    /// True when pausing.
    static inline SharedEvent<bool> onApplicationPauseCallback;
    static inline SharedEvent<bool> onApplicationPauseCallbackRaw;
    static inline SharedEvent<> onApplicationWillQuitCallback;

protected:
    void OnInit() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static inline std::atomic<std::thread::id> s_MainThreadID{};
    static inline bool s_DebugPic = false;

    bool m_Paused = false;
    bool m_InApp = true;
};

} // namespace pv
