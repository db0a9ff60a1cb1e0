#pragma once

// One run of the prismvale-drive program beside the test executable, spoken to a line at a time over pipes; no
// shell is involved. Header-only, for the tests that play the whole game in its own process.

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"

extern char** environ;

namespace pv::test {

class DriveProcess {
public:
    /// Starts the driver with these flags after its path (say `--data-dir D --seed 5`).
    explicit DriveProcess(const std::vector<std::string>& flags) {
        // A driver that is gone turns a write into an error, not a signal that ends the test.
        std::signal(SIGPIPE, SIG_IGN);
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "prismvale-drive";
        std::vector<std::string> words = {program.string()};
        words.insert(words.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_In = in[1];
        m_Out = out[0];
    }
    ~DriveProcess() {
        if (m_Pid > 0) Kill();
    }
    DriveProcess(const DriveProcess&) = delete;
    DriveProcess& operator=(const DriveProcess&) = delete;

    bool Started() const { return m_Pid > 0; }

    /// The answer to one command; a failed answer fails the test, naming the command.
    engine::Json Do(const std::string& command, int timeoutSeconds = 300) {
        engine::Json answer = Try(command, timeoutSeconds);
        EXPECT_TRUE(answer.value("ok", false)) << command << ": " << answer.dump();
        return answer;
    }
    /// The answer, whatever it is; `{"ok":false,"error":"no answer"}` when the program is gone or silent too long.
    engine::Json Try(const std::string& command, int timeoutSeconds = 300) {
        if (!Send(command)) return {{"ok", false}, {"error", "the driver is gone"}};
        std::string answer;
        for (char c;;) {
            pollfd ready{.fd = m_Out, .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, timeoutSeconds * 1000) != 1 || ::read(m_Out, &c, 1) != 1) {
                return {{"ok", false}, {"error", "no answer"}};
            }
            if (c == '\n') break;
            answer += c;
        }
        auto json = engine::ParseJson(answer);
        return json ? *json : engine::Json{{"ok", false}, {"error", "no answer"}};
    }
    /// Writes commands without reading their answers (which pile up unread): for a kill in the middle of them.
    bool Send(const std::string& commands) {
        const std::string text = commands + "\n";
        return m_In >= 0 && ::write(m_In, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    /// Closes the game as its window would; the exit code, or -1 when it did not exit by itself.
    int Quit() {
        if (m_Pid <= 0) return -1;
        Do("quit");
        return Reap();
    }
    /// Ends its input (which the driver takes as `quit`) and waits for it: the exit code, or -1 after a signal.
    int Finish() {
        if (m_Pid <= 0) return -1;
        return Reap();
    }
    /// SIGKILL, as a phone ends an app it needs the memory of.
    void Kill() {
        if (m_Pid <= 0) return;
        ::kill(m_Pid, SIGKILL);
        Reap();
    }

    bool Shown(const std::string& window) {
        const engine::Json state = Do("state");
        for (const engine::Json& name : state["windows"])
            if (name.get<std::string>() == window) return true;
        return false;
    }

private:
    int Reap() {
        ::close(m_In);
        ::close(m_Out);
        m_In = m_Out = -1;
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_Pid = -1;
    int m_In = -1;
    int m_Out = -1;
};

} // namespace pv::test
