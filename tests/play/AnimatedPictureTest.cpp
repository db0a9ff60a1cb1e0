// The animated pond, played through prismvale-drive against a content server of its own. Its pond (water, lily pads
// and a fish) is one animated area: it stands still until the last of its rooms is painted and moves from then on,
// also when the picture is opened again. Without its scene bundle (missing on the server, cut off or changed on the
// way, or cut on the disk with no network to fetch it again) the picture opens and paints all the same, and the pond
// stays still.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/media/Image.h"
#include "server/TlsIdentity.h"
#include "tests/play/DriveProgram.h"
#include "tests/server/TestServer.h"

namespace pv::test {
namespace {

constexpr const char* kPicture = "anim_pond";
constexpr const char* kScenePath = "/pictures/anim_pond/anim_pond.aba";
// The pond lies in the middle of its picture, under the trees and the sky: rooms whose middle pixel is at or above
// this row (counted from the bottom) are never under its area.
constexpr int kTreeLine = 1400;
constexpr int kPictureMiddle = 1024;
// The pond's area, in picture pixels from the bottom-left corner.
constexpr int kPondLeft = 160, kPondRight = 1888, kPondBottom = 277, kPondTop = 1399;

/// Where two screenshots differ, in window pixels; empty when they are the same.
struct Change {
    int pixels = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

class AnimatedPictureThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path content = PackedShare() / "content";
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

    static void Start(Drive& game) {
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
    }
    /// A started picture opens through its detail window.
    static void Reopen(Drive& game) {
        game.Do(std::string("open ") + kPicture);
        game.Do("wait Panel_PaintDetail 10");
        game.Do("step 60");
        game.Do("tap Panel_PaintDetail.btn_enter");
        game.Do("wait Panel_PaintView 30");
        game.Do("gone Panel_Loading 10");
    }
    static void Leave(Drive& game) {
        game.Do("tap Panel_PaintView.btn_back");
        game.Do("gone Panel_PaintView 10");
        game.Do("step 30");
    }
    /// The rooms below the tree line, the one nearest the middle of the pond (its water) last.
    static std::vector<int> PondRooms(Drive& game) {
        struct Open {
            int id;
            long long distance;
        };
        std::vector<Open> rooms;
        const Json answer = game.Do("rooms");
        for (const Json& room : answer["rooms"]) {
            const int gx = room["gx"].get<int>() - kPictureMiddle, gy = room["gy"].get<int>() - kPictureMiddle;
            if (room["gy"].get<int>() < kTreeLine)
                rooms.push_back(
                    {room["id"].get<int>(), static_cast<long long>(gx) * gx + static_cast<long long>(gy) * gy});
        }
        std::ranges::sort(rooms, std::greater{}, &Open::distance);
        std::vector<int> ids;
        for (const Open& room : rooms)
            ids.push_back(room.id);
        return ids;
    }
    /// Paints these rooms, then shows the whole picture again.
    static void Paint(Drive& game, const std::vector<int>& rooms) {
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            game.Do(fmt::format("paint {}", rooms[i]));
            if (i == 0) game.Do("step 60"); // the first colour chosen zooms in on its rooms
        }
        game.Try("tap Reset"); // only there when the view has moved
    }
    /// What changes on screen over six frames, once the fills and the view have come to rest.
    Change Motion(Drive& game) {
        game.Do("step 120");
        const fs::path a = m_Folder / "a.png", b = m_Folder / "b.png";
        game.Do("shot " + a.string());
        game.Do("step 6");
        game.Do("shot " + b.string());
        const auto first = Decode(a), second = Decode(b);
        EXPECT_TRUE(first && second);
        Change change;
        if (!first || !second || first->width != second->width || first->height != second->height) return change;
        change.left = first->width;
        change.top = first->height;
        for (int y = 0; y < first->height; ++y)
            for (int x = 0; x < first->width; ++x) {
                if (std::equal(first->Pixel(x, y), first->Pixel(x, y) + 3, second->Pixel(x, y))) continue;
                // Row 0 of an image is its bottom row; window pixels count from the top.
                const int top = first->height - 1 - y;
                ++change.pixels;
                change.left = std::min(change.left, x);
                change.right = std::max(change.right, x);
                change.top = std::min(change.top, top);
                change.bottom = std::max(change.bottom, top);
            }
        return change;
    }
    /// Every change lies on the pond.
    static void ExpectOnThePond(Drive& game, const Change& change) {
        const Json low = game.Do(fmt::format("where {} {}", kPondLeft, kPondBottom));
        const Json high = game.Do(fmt::format("where {} {}", kPondRight, kPondTop));
        constexpr double kEdge = 2;
        EXPECT_GE(change.left, low["x"].get<double>() - kEdge);
        EXPECT_LE(change.right, high["x"].get<double>() + kEdge);
        EXPECT_GE(change.top, high["y"].get<double>() - kEdge);
        EXPECT_LE(change.bottom, low["y"].get<double>() + kEdge);
    }

    std::shared_ptr<server::testing::FaultTap> m_Faults = std::make_shared<server::testing::FaultTap>();
    std::unique_ptr<server::ContentServer> m_Server;

private:
    static std::optional<engine::Image> Decode(const fs::path& file) {
        const auto bytes = engine::ReadFile(file);
        if (!bytes) return std::nullopt;
        return engine::DecodeImage(*bytes, file.string());
    }

    const fs::path m_Folder = fs::temp_directory_path() / fmt::format("pv-animated-{}", ::getpid());
};

TEST_F(AnimatedPictureThreaded, ThePondStandsStillUntilItsLastRoomAndMovesFromThenOn) {
    {
        Drive game(DataDir(), "540x960", Online());
        Start(game);
        game.Do(std::string("open ") + kPicture);
        game.Do("wait Panel_PaintView 60");
        game.Do("gone Panel_Loading 30");
        std::vector<int> pond = PondRooms(game);
        ASSERT_GE(pond.size(), 2u);
        const int water = pond.back();
        pond.pop_back();
        Paint(game, pond);
        EXPECT_EQ(Motion(game).pixels, 0) << "the pond moves before its water is painted";

        Leave(game);
        Reopen(game);
        EXPECT_EQ(game.Painted(), static_cast<int>(pond.size()));
        EXPECT_EQ(Motion(game).pixels, 0) << "the pond moves when opened again before its water is painted";

        Paint(game, {water});
        const Change woken = Motion(game);
        EXPECT_GT(woken.pixels, 0) << "the pond stands still with all its rooms painted";
        ExpectOnThePond(game, woken);

        Leave(game);
        Reopen(game);
        const Change reopened = Motion(game);
        EXPECT_GT(reopened.pixels, 0) << "the pond stands still when opened again in the same run";
        ExpectOnThePond(game, reopened);
        EXPECT_EQ(game.Quit(), 0);
    }
    {
        // Another run reads the scene from the disk.
        Drive game(DataDir(), "540x960", Online());
        Start(game);
        Reopen(game);
        const Change restarted = Motion(game);
        EXPECT_GT(restarted.pixels, 0) << "the pond stands still when the game has started again";
        ExpectOnThePond(game, restarted);
        EXPECT_EQ(game.Quit(), 0);
    }
    // Its copy on the disk cut in half, and no network to fetch it again: the pond stands still and the picture
    // paints on.
    const fs::path cached = DataDir() / "pAB" / fs::path(kScenePath).filename();
    ASSERT_TRUE(fs::exists(cached));
    fs::resize_file(cached, fs::file_size(cached) / 2);
    Drive game(DataDir(), "540x960");
    Start(game);
    Reopen(game);
    const int painted = game.Painted();
    EXPECT_EQ(Motion(game).pixels, 0) << "the pond moves without its scene";
    game.PaintRooms(1);
    EXPECT_EQ(game.Painted(), painted + 1);
    EXPECT_EQ(game.Quit(), 0);
}

class AnimatedPictureFaultsThreaded : public AnimatedPictureThreaded,
                                      public ::testing::WithParamInterface<server::testing::Fault> {};

TEST_P(AnimatedPictureFaultsThreaded, WithoutItsSceneFromTheServerThePictureStillPaints) {
    m_Faults->Inject(kScenePath, GetParam());
    Drive game(DataDir(), "540x960", Online());
    Start(game);
    game.Do(std::string("open ") + kPicture);
    game.Do("wait Panel_PaintView 60");
    game.Do("gone Panel_Loading 30");
    EXPECT_EQ(game.Do("state")["picture"], kPicture);
    const std::vector<int> pond = PondRooms(game);
    ASSERT_FALSE(pond.empty());
    Paint(game, pond);
    EXPECT_EQ(game.Painted(), static_cast<int>(pond.size()));
    EXPECT_EQ(Motion(game).pixels, 0) << "a pond without its scene moves";
    EXPECT_EQ(game.Quit(), 0);
    bool asked = false;
    for (const auto& request : m_Faults->Requests())
        asked = asked || request.path == kScenePath;
    EXPECT_TRUE(asked) << "the scene was never asked for";
}

INSTANTIATE_TEST_SUITE_P(Faults, AnimatedPictureFaultsThreaded,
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
