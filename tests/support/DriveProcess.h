#pragma once

// One run of the prismvale-drive program beside the test executable, spoken to a line at a time over pipes; no
// shell is involved. Header-only, for the tests that play the whole game in its own process. An answer that does not
// come within the wait, or a driver that is gone, fails the command.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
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

/// How a driver process runs, beyond its flags.
struct DriveOptions {
    /// Variables set or replaced in the child's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    /// Where the driver's log (its standard error) goes; /dev/null when empty.
    std::filesystem::path logFile;
    /// Real time that one answer may take unless the command names its own.
    std::chrono::seconds answerWait{300};
};

class DriveProcess {
public:
    using Options = DriveOptions;

    /// The driver beside the running test executable.
    static std::filesystem::path Program() {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "prismvale-drive";
    }

    /// Starts the driver with these flags after its path (say `--data-dir D --seed 5`).
    explicit DriveProcess(std::vector<std::string> flags, const Options& options = {})
        : m_AnswerWait(options.answerWait) {
        // A driver that is gone turns a write into an error, not a signal that ends the test.
        std::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> words = {Program().string()};
        words.insert(words.end(), std::make_move_iterator(flags.begin()), std::make_move_iterator(flags.end()));
        std::vector<std::string> variables;
        for (char** at = environ; *at; ++at) {
            const std::string variable = *at;
            bool replaced = false;
            for (const auto& [name, value] : options.environment)
                replaced = replaced || (variable.starts_with(name) && variable.size() > name.size() &&
                                        variable[name.size()] == '=');
            if (!replaced) variables.push_back(variable);
        }
        for (const auto& [name, value] : options.environment)
            variables.push_back(std::string(name).append("=").append(value));
        std::vector<char*> argv = Pointers(words);
        std::vector<char*> envp = Pointers(variables);

        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        const std::string log = options.logFile.empty() ? "/dev/null" : options.logFile.string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_In = in[1];
        m_Out = out[0];
    }
    /// A driver that is still running is killed.
    virtual ~DriveProcess() { Kill(); }
    DriveProcess(const DriveProcess&) = delete;
    DriveProcess& operator=(const DriveProcess&) = delete;

    bool Started() const { return m_Pid > 0; }

    /// The answer to one command; a failed answer fails the test, naming the command.
    engine::Json Do(const std::string& command, int timeoutSeconds = 0) {
        engine::Json answer = Try(command, timeoutSeconds);
        EXPECT_TRUE(answer.value("ok", false)) << command << ": " << answer.dump();
        return answer;
    }
    /// The answer, whatever it is; {"ok": false, "error": ...} when none came, within `timeoutSeconds` (0: the
    /// driver's wait).
    engine::Json Try(const std::string& command, int timeoutSeconds = 0) {
        if (!Send(command)) return Failure("the driver is gone before " + command);
        const auto wait = timeoutSeconds > 0 ? std::chrono::seconds(timeoutSeconds) : m_AnswerWait;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        std::string answer;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{.fd = m_Out, .events = POLLIN, .revents = 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return Failure("no answer in time to " + command);
            char c = 0;
            if (::read(m_Out, &c, 1) != 1) return Failure("the driver ended during " + command);
            if (c == '\n') break;
            answer += c;
        }
        auto json = engine::ParseJson(answer);
        return json ? *json : Failure("an answer that is no JSON: " + answer);
    }
    /// Writes commands without reading their answers (which pile up unread): for a kill in the middle of them.
    bool Send(const std::string& commands) {
        const std::string text = commands + "\n";
        return m_In >= 0 && ::write(m_In, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    /// Closes the game as its window would and waits for it: the exit code, or -1 when it ended by a signal.
    int Quit() {
        if (m_Pid <= 0) return -1;
        Try("quit");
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

    /// The shown window classes, lowest first.
    std::vector<std::string> Windows() {
        std::vector<std::string> names;
        const engine::Json state = Try("state");
        if (state.contains("windows"))
            for (const engine::Json& name : state["windows"])
                names.push_back(name.get<std::string>());
        return names;
    }
    bool Shown(const std::string& window) {
        for (const std::string& name : Windows())
            if (name == window) return true;
        return false;
    }

private:
    static engine::Json Failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }
    static std::vector<char*> Pointers(std::vector<std::string>& texts) {
        std::vector<char*> pointers;
        pointers.reserve(texts.size() + 1);
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }
    int Reap() {
        if (m_In >= 0) ::close(m_In);
        if (m_Out >= 0) ::close(m_Out);
        m_In = m_Out = -1;
        int status = 0;
        const bool reaped = ::waitpid(m_Pid, &status, 0) == m_Pid;
        m_Pid = -1;
        return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_Pid = -1;
    int m_In = -1;
    int m_Out = -1;
    std::chrono::seconds m_AnswerWait;
};

} // namespace pv::test
