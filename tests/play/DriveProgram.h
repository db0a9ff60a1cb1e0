#pragma once

// The driver program beside the play tests, spawned and spoken to as a player's script would speak to it.

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"

extern char** environ;

namespace pv::test {

namespace fs = std::filesystem;
using engine::Json;

/// One run of the driver program beside this test, spoken to a line at a time; no shell is involved.
class Drive {
public:
    /// Offline unless `network` names the flags of a server to use.
    Drive(const fs::path& dataDir, const std::string& size, std::vector<std::string> network = {"--offline"}) {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "prismvale-drive";
        std::vector<std::string> words = {program.string(), "--data-dir", dataDir.string(), "--size", size,
                                          "--seed",         "5"};
        words.insert(words.end(), network.begin(), network.end());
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
    ~Drive() { Quit(); }

    bool Started() const { return m_Pid > 0; }

    /// Ends the game as the system does when it runs out of memory: at once, saving nothing.
    void Kill() {
        if (m_Pid <= 0) return;
        ::kill(m_Pid, SIGKILL);
        ::close(m_In);
        ::close(m_Out);
        m_In = m_Out = -1;
        ::waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
    }

    /// The answer to one command; a failed answer fails the test, naming the command.
    Json Do(const std::string& command) {
        Json answer = Try(command);
        EXPECT_TRUE(answer["ok"] == true) << command << ": " << answer.dump();
        return answer;
    }
    /// The answer, whatever it is.
    Json Try(const std::string& command) {
        const std::string line = command + "\n";
        if (m_In < 0 || ::write(m_In, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            ADD_FAILURE() << "the driver is gone before " << command;
            return Json::object();
        }
        std::string answer;
        for (char c; ::read(m_Out, &c, 1) == 1 && c != '\n';)
            answer += c;
        auto json = engine::ParseJson(answer);
        return json ? *json : Json{{"ok", false}, {"error", "no answer"}};
    }
    /// Closes the game as its window would; the exit code.
    int Quit() {
        if (m_Pid <= 0) return -1;
        Do("quit");
        ::close(m_In);
        ::close(m_Out);
        m_In = m_Out = -1;
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// The active UI node whose path ends with `suffix`, or null.
    Json Node(const std::string& suffix) {
        const Json tree = Do("tree");
        for (const Json& node : tree["nodes"]) {
            const std::string path = node.value("path", "");
            if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                return node;
        }
        return nullptr;
    }
    /// Whether an active UI node shows exactly this text.
    bool ShowsText(const std::string& text) {
        const Json tree = Do("tree");
        for (const Json& node : tree["nodes"])
            if (node.value("text", "") == text) return true;
        return false;
    }
    bool Shown(const std::string& window) {
        const Json state = Do("state");
        for (const Json& name : state["windows"])
            if (name.get<std::string>() == window) return true;
        return false;
    }
    int Painted() { return Do("state")["painted"].get<int>(); }
    int Rooms() { return Do("state")["rooms"].get<int>(); }

    /// Paints rooms not yet painted until `count` more are. The first colour chosen zooms in on its rooms, so the
    /// view goes back to the whole picture first.
    void PaintRooms(int count) {
        std::vector<int> open;
        const Json rooms = Do("rooms");
        for (const Json& room : rooms["rooms"])
            if (room["painted"] == false) open.push_back(room["id"].get<int>());
        if (open.empty()) return;
        Do(fmt::format("paint {}", open.front()));
        Do("step 60");
        Try("tap Reset"); // only there when the view has moved
        Do("step 60");
        const int before = Painted();
        for (std::size_t i = 0; i < open.size() && Painted() - before < count; ++i)
            Do(fmt::format("paint {}", open[i]));
    }
    /// From the home window into the open picture, past its loading screen.
    void Open(const std::string& picture) {
        Do("open " + picture);
        EXPECT_TRUE(Shown("Panel_Loading"));
        Do("wait Panel_PaintView 30");
        Do("gone Panel_Loading 10");
        Do("step 90");
    }

    /// From the home window, a finished picture's detail window asks for its video to be saved.
    void SaveVideoFromDetail(const std::string& picture) {
        Do("open " + picture);
        Do("wait Panel_PaintDetail 10");
        // The save button shows once the time-lapse has ended; a tap on the picture ends it.
        for (int i = 0; i < 30 && Try("tap Panel_PaintDetail.btn_save")["ok"] != true; ++i) {
            Do("step 20");
            Try("tap DetailPicturePanel.btn");
        }
        Do("wait Panel_ShareAndSaveView 5");
        Do("step 40");
        Do("tap Panel_ShareAndSaveView.btn_video");
    }

private:
    pid_t m_Pid = -1;
    int m_In = -1;
    int m_Out = -1;
};

} // namespace pv::test
