#include "engine/core/Files.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder =
            fs::temp_directory_path() / fmt::format("prismvale-files-{}-{}", ::getpid(),
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path Path(std::string_view name) const { return m_Folder / name; }
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_Folder), fs::directory_iterator()));
    }

    std::size_t Errors() const { return m_Log.errors.size(); }

private:
    fs::path m_Folder;
    pv::test::LogCapture m_Log;
};

/// Runs `body` in a child process and returns its exit code, so that limits and signals stay there.
template <class Body>
int InChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(FilesTest, WritesReplacesAndReadsBack) {
    const fs::path path = Path("save.json");
    EXPECT_TRUE(WriteFileAtomic(path, AsBytes("first")));
    EXPECT_TRUE(WriteFileAtomic(path, AsBytes("second, longer"), false));
    EXPECT_EQ(ReadText(path), "second, longer");
    EXPECT_TRUE(WriteFileAtomic(path, {}));
    EXPECT_EQ(ReadFile(path), Bytes{});
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const fs::path path = Path("save.json");
    ASSERT_TRUE(WriteFileAtomic(path, AsBytes("old and whole")));
    // A full disk: the file-size limit makes write() fail once the temporary reaches 1 kB.
    const int code = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool wrote = WriteFileAtomic(path, Bytes(64 * 1024, 'x'));
        return wrote ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadText(path), "old and whole");
    EXPECT_EQ(FilesInFolder(), 1u);

    // A target that cannot be replaced, and a folder that does not exist.
    fs::create_directory(Path("folder"));
    EXPECT_FALSE(WriteFileAtomic(Path("folder"), AsBytes("x")));
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_FALSE(WriteFileAtomic(Path("missing") / "save.json", AsBytes("x")));
    EXPECT_EQ(FilesInFolder(), 2u);
    EXPECT_EQ(Errors(), 2u);
}

TEST_F(FilesTest, KillDuringWritesLeavesOldOrNewFileWhole) {
    const fs::path path = Path("steps.pg");
    const Bytes first(4 << 20, 'a');
    const Bytes second(4 << 20, 'b');
    ASSERT_TRUE(WriteFileAtomic(path, first, false));
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            for (int i = 0;; ++i) {
                WriteFileAtomic(path, i % 2 ? first : second, false);
                const char done = 1;
                (void)!::write(ready[1], &done, 1);
            }
        }
        ::close(ready[1]);
        // Kill it while it is somewhere inside its next write, after a few finished ones.
        char done;
        for (int i = 0; i <= round; ++i)
            ASSERT_EQ(::read(ready[0], &done, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        const auto bytes = ReadFile(path);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(*bytes == first || *bytes == second) << "round " << round << ": " << bytes->size() << " bytes";
    }
}

TEST_F(FilesTest, StaleTemporariesOfKilledWritersGoAndNothingElseDoes) {
    // Above the largest process id the system gives, so that no process runs with it.
    constexpr const char* gone = "99999999";
    const std::string mine = std::to_string(::getpid());
    fs::create_directories(Path("PlayerSave"));
    const std::vector<std::string> stale = {
        std::string(".save.json.") + gone + "-0.tmp",
        std::string("PlayerSave/.Player.dat.") + gone + "-17.tmp",
        std::string("..hidden.") + gone + "-3.tmp",
    };
    const std::vector<std::string> kept = {
        ".save.json." + mine + "-0.tmp", // a write of this process, still going on
        "save.json",
        "notes.tmp",
        ".save.json.tmp",
        std::string(".save.json.") + gone + ".tmp",
        std::string(".save.json.") + gone + "-x.tmp",
        std::string(".save.json.") + gone + "-1.tmp.bak",
        std::string(".") + gone + "-1.tmp",
    };
    for (const auto& name : stale)
        ASSERT_TRUE(WriteFileAtomic(Path(name), AsBytes("half")));
    for (const auto& name : kept)
        ASSERT_TRUE(WriteFileAtomic(Path(name), AsBytes("keep")));
    // A link with a stale name is not ours to remove, nor is what it points to.
    fs::create_directory(Path("outside"));
    ASSERT_TRUE(WriteFileAtomic(Path("outside") / "target", AsBytes("keep")));
    const fs::path link = Path(std::string(".link.") + gone + "-2.tmp");
    fs::create_symlink(Path("outside") / "target", link);

    EXPECT_EQ(RemoveStaleTemporaries(Path("")), int(stale.size()));
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(Path(name))) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(Path(name))) << name;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(Path("outside") / "target"));
    EXPECT_EQ(RemoveStaleTemporaries(Path("missing")), 0);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(FilesTest, ReadRefusesWhatItCannotOrShouldNotRead) {
    const fs::path path = Path("big.bin");
    ASSERT_TRUE(WriteFileAtomic(path, Bytes(100, 7)));
    EXPECT_TRUE(ReadFile(path, 100));
    EXPECT_FALSE(ReadFile(path, 99));
    EXPECT_FALSE(ReadFile(Path("absent"))); // probing: no error line
    EXPECT_EQ(Errors(), 1u);
    EXPECT_FALSE(ReadFile(Path("")));
    // Files of /proc report no size; they are read to their end all the same.
    const auto status = ReadText("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Name:"), std::string::npos);

    ASSERT_TRUE(WriteFileAtomic(Path("bom.txt"), AsBytes("\xEF\xBB\xBF{}")));
    EXPECT_EQ(ReadText(Path("bom.txt")), "{}");
}

} // namespace
} // namespace engine
