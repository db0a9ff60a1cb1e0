// prismvale-drive as a program: commands in on standard input, one JSON line out for each, and nothing else there.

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

// Handed to the spawned driver as its environment, so it sees the same variables as this test.
extern char** environ;

namespace tools::test {
namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the program could not be started or did not exit by itself, so -1 never
// matches an expected code here.
struct Outcome {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs the driver beside this test program with the given flags and input; no shell is involved.
Outcome Drive(std::vector<std::string> flags, const std::string& input) {
    // The link resolves to this test's own binary, so the driver is found whatever the working
    // directory is.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "prismvale-drive";
    flags.insert(flags.begin(), program.string());
    // The pointers lead into the strings of flags, which must therefore stay unchanged until the
    // spawn. The extra place is for the closing null.
    std::vector<char*> argv;
    argv.reserve(flags.size() + 1);
    for (std::string& flag : flags)
        argv.push_back(flag.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec keeps the parent's ends out of the child. If the child held in[1] open itself,
    // its standard input would never end.
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A descriptor made by dup2 does not carry close-on-exec, so these copies are what the child
    // keeps of the pipes.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The child has its own copies now. The parent has to drop its out[1], as the read loop below
    // ends only when no writer is left.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    Outcome outcome;
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return outcome;
    }
    // The input is small: it fits the pipe, so writing it all before reading cannot block.
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(in[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    // Waited for only after the output is drained: a child blocked on a full pipe would not exit.
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Text after the last newline is dropped: "a\nb" gives the single line "a".
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        outcome.lines.push_back(text.substr(at, end - at));
    return outcome;
}

class DriveProgramTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(m_Folder); }
    const fs::path m_Folder = fs::temp_directory_path() / fmt::format("drive-program-{}", ::getpid());
};

TEST_F(DriveProgramTest, AnswersEachLineWithOneJsonLineAndEndOfInputQuits) {
    // The input holds no quit, so exit code 0 comes from the end of input alone.
    const Outcome outcome = Drive({"--offline", "--data-dir", m_Folder.string(), "--size", "60x80", "--seed", "3"},
                                  "step 2\nnonsense\nshot " + (m_Folder / "a.png").string() + "\n");
    EXPECT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(outcome.lines.size(), 3u);
    const auto step = engine::ParseJson(outcome.lines[0]);
    const auto nonsense = engine::ParseJson(outcome.lines[1]);
    const auto shot = engine::ParseJson(outcome.lines[2]);
    ASSERT_TRUE(step && nonsense && shot);
    EXPECT_EQ((*step)["ok"], true);
    EXPECT_EQ((*nonsense)["ok"], false);
    EXPECT_EQ((*shot)["width"], 60);
    EXPECT_TRUE(fs::exists(m_Folder / "a.png"));
    EXPECT_TRUE(fs::exists(m_Folder / "game.log"));
}

TEST_F(DriveProgramTest, QuitStopsReadingAndBadFlagsExitWithTwo) {
    // The step behind quit must get no answer, so the output is exactly one line.
    const Outcome quit = Drive({"--offline", "--data-dir", m_Folder.string()}, "quit\nstep 1\n");
    EXPECT_EQ(quit.exitCode, 0);
    EXPECT_EQ(quit.lines, std::vector<std::string>{R"({"ok":true})"});
    EXPECT_EQ(Drive({"--size", "tall"}, "").exitCode, 2);
}

} // namespace
} // namespace tools::test
