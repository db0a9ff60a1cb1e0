#pragma once

// prismvale-drive as a child process, spoken to a line at a time: the game exactly as it ships, from a test. No shell
// is involved. An answer that does not come within the wait, or a driver that is gone, fails the command.

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"

extern char** environ;

namespace pv::test {

class HostileDrive {
public:
    struct Options {
        /// Flags after the program's name.
        std::vector<std::string> arguments;
        /// Variables set or replaced in the child's environment.
        std::vector<std::pair<std::string, std::string>> environment;
        /// Where the driver's log (its standard error) goes; /dev/null when empty.
        std::filesystem::path logFile;
        /// Real time that one answer may take.
        std::chrono::seconds answerWait{240};
    };

    /// The driver beside the running test executable.
    static std::filesystem::path Program() {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "prismvale-drive";
    }

    explicit HostileDrive(Options options) : m_AnswerWait(options.answerWait) {
        std::vector<std::string> words = {Program().string()};
        words.insert(words.end(), options.arguments.begin(), options.arguments.end());
        std::vector<std::string> variables;
        for (char** at = environ; *at; ++at) {
            const std::string variable = *at;
            bool replaced = false;
            for (const auto& [name, value] : options.environment)
                replaced = replaced || variable.starts_with(name + "=");
            if (!replaced) variables.push_back(variable);
        }
        for (const auto& [name, value] : options.environment)
            variables.push_back(name + "=" + value);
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
    ~HostileDrive() {
        if (m_Pid > 0) ::kill(m_Pid, SIGKILL);
        CloseAndReap();
    }
    HostileDrive(const HostileDrive&) = delete;
    HostileDrive& operator=(const HostileDrive&) = delete;

    bool Started() const { return m_Pid > 0; }

    /// The answer to one command; a failed answer fails the test, naming the command.
    engine::Json Do(const std::string& command) {
        engine::Json answer = Try(command);
        EXPECT_TRUE(answer["ok"] == true) << command << ": " << answer.dump();
        return answer;
    }
    /// The answer, whatever it is; {"ok": false, "error": ...} when none came.
    engine::Json Try(const std::string& command) {
        const std::string line = command + "\n";
        if (m_In < 0 || ::write(m_In, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return Failure("the driver is gone before " + command);
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + m_AnswerWait;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{m_Out, POLLIN, 0};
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

    /// Closes the game as its window would and waits for it: the exit code, or -1 when it ended by a signal.
    int Quit() {
        if (m_Pid <= 0) return -1;
        Try("quit");
        CloseAndReap();
        return m_ExitCode;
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
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }
    void CloseAndReap() {
        if (m_In >= 0) ::close(m_In);
        if (m_Out >= 0) ::close(m_Out);
        m_In = m_Out = -1;
        if (m_Pid <= 0) return;
        int status = 0;
        if (::waitpid(m_Pid, &status, 0) == m_Pid) m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_Pid = -1;
    }

    pid_t m_Pid = -1;
    int m_In = -1;
    int m_Out = -1;
    int m_ExitCode = -1;
    std::chrono::seconds m_AnswerWait;
};

} // namespace pv::test
