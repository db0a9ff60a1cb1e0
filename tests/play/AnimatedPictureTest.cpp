// An animated picture whose scene bundle cannot be had, played through prismvale-drive against a content server
// of its own: missing on the server, cut off on the way, changed on the way, or damaged on the disk after it was
// downloaded. Each time the picture opens, paints to its end and finishes, only without its animation.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "server/TlsIdentity.h"
#include "tests/play/DriveProgram.h"
#include "tests/server/TestServer.h"

namespace pv::test {
namespace {

constexpr const char* kPicture = "anim_pond";
constexpr const char* kScenePath = "/pictures/anim_pond/anim_pond.aba";

class AnimatedPictureThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path content =
            fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "prismvale" / "content";
        if (!fs::exists(content / "cdn" / fs::path(kScenePath).relative_path()))
            GTEST_SKIP() << "this build does not pack the animated pictures";
        fs::create_directories(m_Folder);
        const auto identity = server::MakeSelfSignedIdentity();
        ASSERT_TRUE(identity);
        ASSERT_TRUE(server::WriteTextFile(CaFile(), identity->certificatePem));
        server::ServerOptions options;
        options.folder = content;
        options.certificatePem = identity->certificatePem;
        options.privateKeyPem = identity->privateKeyPem;
        m_Server = std::make_unique<server::ContentServer>(std::move(options));
        m_Server->SetTap(m_Faults);
        ASSERT_TRUE(m_Server->Start());
    }
    void TearDown() override {
        if (m_Server) m_Server->Stop();
        fs::remove_all(m_Folder);
    }

    fs::path DataDir() const { return m_Folder / "data"; }
    fs::path CaFile() const { return m_Folder / "ca.pem"; }
    std::vector<std::string> Online() const {
        const std::string host = fmt::format("127.0.0.1:{}", m_Server->Port());
        return {"--api-host", host, "--cdn-host", host, "--ca-file", CaFile().string()};
    }

    /// Opens the picture from the home window and paints every room of it; whether it finished.
    static bool OpensAndPaintsToTheEnd(Drive& game) {
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
        game.Do("step 30");
        game.Do(std::string("open ") + kPicture);
        game.Do("wait Panel_PaintView 60");
        game.Do("gone Panel_Loading 30");
        game.Do("step 60");
        const Json state = game.Do("state");
        EXPECT_EQ(state["picture"], kPicture);
        const int rooms = game.Rooms();
        EXPECT_GT(rooms, 0);
        game.PaintRooms(rooms);
        if (game.Painted() != rooms) {
            // The first colour's zoom swallows taps; a player taps the rest again.
            game.Do("step 60");
            game.PaintRooms(rooms);
        }
        EXPECT_EQ(game.Painted(), rooms);
        return game.Try("wait Panel_PaintFinish 30")["ok"] == true;
    }

    std::shared_ptr<server::testing::FaultTap> m_Faults = std::make_shared<server::testing::FaultTap>();
    std::unique_ptr<server::ContentServer> m_Server;

private:
    const fs::path m_Folder = fs::temp_directory_path() / fmt::format("pv-animated-{}", ::getpid());
};

TEST_F(AnimatedPictureThreaded, WithoutItsSceneFromTheServerThePictureStillPaints) {
    const server::testing::Fault faults[] = {server::testing::Fault::NotFound, server::testing::Fault::Cut,
                                             server::testing::Fault::Corrupt};
    for (const auto fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        fs::remove_all(DataDir());
        m_Faults->Inject(kScenePath, fault);
        Drive game(DataDir(), "540x960", Online());
        ASSERT_TRUE(game.Started());
        EXPECT_TRUE(OpensAndPaintsToTheEnd(game));
        EXPECT_EQ(game.Quit(), 0);
        bool asked = false;
        for (const auto& request : m_Faults->Requests())
            asked = asked || request.path == kScenePath;
        EXPECT_TRUE(asked) << "the scene was never asked for";
    }
}

TEST_F(AnimatedPictureThreaded, ASceneDamagedOnTheDiskLeavesAStillPictureThatPaints) {
    {
        Drive game(DataDir(), "540x960", Online());
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
        game.Do(std::string("open ") + kPicture);
        game.Do("wait Panel_PaintView 60");
        game.Do("step 30");
        EXPECT_EQ(game.Quit(), 0);
    }
    const fs::path stored = DataDir() / "pAB" / (std::string(kPicture) + ".aba");
    const auto bytes = engine::ReadFile(stored);
    ASSERT_TRUE(bytes) << "the scene was not kept on the disk";
    struct Damage {
        const char* name;
        engine::Bytes bytes;
    };
    engine::Bytes cut(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(bytes->size() / 2));
    engine::Bytes scrambled = *bytes;
    for (std::size_t i = scrambled.size() / 3; i < scrambled.size() / 3 + 64 && i < scrambled.size(); ++i)
        scrambled[i] ^= 0xa5;
    const Damage damages[] = {{"cut", cut}, {"scrambled", scrambled}, {"empty", {}}};
    // Each damage on the data folder as the first run left it.
    const fs::path kept = DataDir().string() + "-kept";
    fs::rename(DataDir(), kept);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(DataDir());
        fs::copy(kept, DataDir(), fs::copy_options::recursive);
        ASSERT_TRUE(engine::WriteFileAtomic(stored, damage.bytes));
        Drive game(DataDir(), "540x960", Online());
        ASSERT_TRUE(game.Started());
        EXPECT_TRUE(OpensAndPaintsToTheEnd(game));
        EXPECT_EQ(game.Quit(), 0);
    }
}

} // namespace
} // namespace pv::test
