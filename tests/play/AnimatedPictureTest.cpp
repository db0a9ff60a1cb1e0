// An animated picture whose scene bundle cannot be had, played through prismvale-drive against a content server
// of its own: missing on the server, cut off on the way, or changed on the way. The picture opens and paints all the
// same, only without its animation.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "server/TlsIdentity.h"
#include "tests/play/DriveProgram.h"
#include "tests/server/TestServer.h"

namespace pv::test {
namespace {

constexpr const char* kPicture = "anim_pond";
constexpr const char* kScenePath = "/pictures/anim_pond/anim_pond.aba";
constexpr int kRoomsPainted = 3;

class AnimatedPictureThreaded : public ::testing::TestWithParam<server::testing::Fault> {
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

    std::shared_ptr<server::testing::FaultTap> m_Faults = std::make_shared<server::testing::FaultTap>();
    std::unique_ptr<server::ContentServer> m_Server;

private:
    const fs::path m_Folder = fs::temp_directory_path() / fmt::format("pv-animated-{}", ::getpid());
};

TEST_P(AnimatedPictureThreaded, WithoutItsSceneFromTheServerThePictureStillPaints) {
    m_Faults->Inject(kScenePath, GetParam());
    Drive game(DataDir(), "540x960", Online());
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    game.Do(std::string("open ") + kPicture);
    game.Do("wait Panel_PaintView 60");
    game.Do("gone Panel_Loading 30");
    EXPECT_EQ(game.Do("state")["picture"], kPicture);
    game.PaintRooms(kRoomsPainted);
    EXPECT_EQ(game.Painted(), kRoomsPainted);
    EXPECT_EQ(game.Quit(), 0);
    bool asked = false;
    for (const auto& request : m_Faults->Requests())
        asked = asked || request.path == kScenePath;
    EXPECT_TRUE(asked) << "the scene was never asked for";
}

INSTANTIATE_TEST_SUITE_P(Faults, AnimatedPictureThreaded,
                         ::testing::Values(server::testing::Fault::NotFound, server::testing::Fault::Cut,
                                           server::testing::Fault::Corrupt),
                         [](const auto& info) {
                             switch (info.param) {
                             case server::testing::Fault::NotFound:
                                 return "Missing";
                             case server::testing::Fault::Cut:
                                 return "Cut";
                             default:
                                 return "Changed";
                             }
                         });

} // namespace
} // namespace pv::test
