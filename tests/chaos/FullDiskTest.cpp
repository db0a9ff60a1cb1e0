// A data folder that fills up or turns read-only while the game runs, on a small file system of the test's own
// (a tmpfs in a mount namespace, so that even root is refused): no earlier save is destroyed, nothing crashes, and
// saving works again once there is room.

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "tests/chaos/ChaosSupport.h"
#include "tests/support/DriveProcess.h"

namespace pv::test {
namespace {

bool WriteSmallFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Puts this process, and the drivers it starts, in a mount namespace of its own (through a user namespace when it
// is not privileged); the reason when the kernel refuses. Once per process, while it has one thread.
std::string OwnMountNamespace() {
    static std::string refused = [] {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return fmt::format("unshare: {}", std::strerror(errno));
            if (!WriteSmallFile("/proc/self/setgroups", "deny") ||
                !WriteSmallFile("/proc/self/uid_map", fmt::format("0 {} 1", uid)) ||
                !WriteSmallFile("/proc/self/gid_map", fmt::format("0 {} 1", gid)))
                return std::string("cannot map the user namespace");
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return fmt::format("mount: {}", std::strerror(errno));
        return std::string();
    }();
    return refused;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasPackedContent()) GTEST_SKIP() << "this build packs no pictures";
        const std::string refused = OwnMountNamespace();
        if (!refused.empty()) GTEST_SKIP() << "no mount namespace of our own: " << refused;
        fs::create_directories(Disk());
        ASSERT_EQ(::mount("tmpfs", Disk().c_str(), "tmpfs", 0, "size=48m"), 0) << std::strerror(errno);
        m_Mounted = true;
    }
    void TearDown() override {
        m_Game.reset();
        for (const fs::path& folder : m_ReadOnly)
            ::umount2(folder.c_str(), MNT_DETACH);
        if (m_Mounted) ::umount2(Disk().c_str(), MNT_DETACH);
    }

    fs::path Disk() const { return m_Folder.Path() / "disk"; }
    fs::path Data() const { return Disk() / "data"; }

    DriveProcess& Start() {
        m_Game = std::make_unique<DriveProcess>(
            std::vector<std::string>{"--data-dir", Data().string(), "--size", "270x480", "--seed", "3"});
        EXPECT_TRUE(m_Game->Started());
        m_Game->Do("wait GameMainWindow 90");
        m_Game->Do("gone SplashCtrl 30");
        m_Game->Do("step 30");
        return *m_Game;
    }

    /// Opens the picture from home, paints a few more of its rooms and goes back home, which saves it.
    void PaintSome(DriveProcess& game, int count) {
        game.Do("open " + m_Picture);
        game.Do("step 30");
        if (game.Shown("Panel_PaintDetail")) game.Do("tap Panel_PaintDetail.btn_enter");
        game.Do("wait Panel_PaintView 60");
        game.Do("gone Panel_Loading 30");
        game.Do("step 60");
        int painted = 0;
        const engine::Json rooms = game.Do("rooms");
        for (const engine::Json& room : rooms["rooms"]) {
            if (room.value("painted", true)) continue;
            game.Do(fmt::format("paint {}", room.value("id", -1)));
            if (painted++ == 0) {
                game.Do("step 60");
                game.Try("tap Reset");
                game.Do("step 60");
            }
            if (painted == count) break;
        }
        game.Do("tap Panel_PaintView.btn_back");
        game.Do("gone Panel_PaintView 10");
        game.Do("step 30");
    }

    double Progress() { return PictureRecords(Data())[m_Picture].progress; }

    /// Fills the disk to its last byte.
    void Fill() {
        const int fd = ::open((Disk() / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {}
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    void Free() { fs::remove(Disk() / "filler"); }
    /// Turns every folder of the data folder read-only, or writable again. The folder itself stays writable: the
    /// running game holds its lock and its log open there, and a file system with files open for writing cannot
    /// turn read-only.
    void SetReadOnly(bool readOnly) {
        if (!readOnly) {
            for (const fs::path& folder : m_ReadOnly)
                EXPECT_EQ(::umount2(folder.c_str(), MNT_DETACH), 0) << folder << ": " << std::strerror(errno);
            m_ReadOnly.clear();
            return;
        }
        for (const auto& entry : fs::directory_iterator(Data())) {
            if (!entry.is_directory()) continue;
            const char* folder = entry.path().c_str();
            ASSERT_EQ(::mount(folder, folder, nullptr, MS_BIND, nullptr), 0) << folder << ": " << std::strerror(errno);
            m_ReadOnly.push_back(entry.path());
            ASSERT_EQ(::mount(nullptr, folder, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << folder << ": " << std::strerror(errno);
        }
        ASSERT_FALSE(m_ReadOnly.empty());
    }

    const std::string m_Picture = "fox_meadow";
    std::unique_ptr<DriveProcess> m_Game;

private:
    std::vector<fs::path> m_ReadOnly;
    ScratchFolder m_Folder{"full-disk"};
    bool m_Mounted = false;
};

TEST_F(FullDisk, NoSaveIsLostAndSavingResumesOnceThereIsRoom) {
    PaintSome(Start(), 3);
    EXPECT_EQ(m_Game->Quit(), 0);
    double saved = Progress();
    ASSERT_GT(saved, 0);

    DriveProcess& game = Start();
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        if (full)
            Fill();
        else
            SetReadOnly(true);
        PaintSome(game, 3);
        EXPECT_EQ(BrokenFiles(Data()), std::vector<std::string>{});
        EXPECT_EQ(Progress(), saved);
        if (full)
            Free();
        else
            SetReadOnly(false);
        PaintSome(game, 3);
        EXPECT_GT(Progress(), saved);
        saved = Progress();
    }
    EXPECT_EQ(game.Quit(), 0);
    EXPECT_EQ(BrokenFiles(Data()), std::vector<std::string>{});

    // So from the start: the game comes up, or says why it cannot, and changes nothing.
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full from the start" : "read-only from the start");
        if (full)
            Fill();
        else
            SetReadOnly(true);
        {
            DriveProcess again({"--data-dir", Data().string(), "--size", "270x480", "--seed", "3"});
            ASSERT_TRUE(again.Started());
            again.Try("wait GameMainWindow 90", 600);
            again.Try("step 60");
            EXPECT_NE(again.Finish(), -1) << "the game ended by a signal";
        }
        if (full)
            Free();
        else
            SetReadOnly(false);
        EXPECT_EQ(Progress(), saved);
        EXPECT_EQ(BrokenFiles(Data()), std::vector<std::string>{});
    }
}

} // namespace
} // namespace pv::test
