#pragma once

// An X server of the test's own (Xvfb), for the tests that open the game's real window and drive it with a desktop
// tool (xdotool), as a player's mouse and keyboard would.

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pv::test {

/// Starts a program found on the path with these words; its process id, or -1.
inline pid_t Spawn(const std::vector<std::string>& words, const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

/// Waits for a child; its exit code, or -1 when it did not exit by itself.
inline int WaitFor(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// An X server on a free display, which it names on a pipe once it accepts clients. No window manager runs on it.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Start() {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's end, without close-on-exec, as descriptor 3.
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
        m_Pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "640x720x24", "-nolisten", "tcp"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        std::string number;
        char c = 0;
        while (m_Pid > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipe[0]);
        if (number.empty()) return false;
        m_Display = ":" + number;
        return true;
    }
    ~VirtualDisplay() {
        if (m_Pid <= 0) return;
        ::kill(m_Pid, SIGTERM);
        WaitFor(m_Pid);
    }
    const std::string& Name() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

} // namespace pv::test
