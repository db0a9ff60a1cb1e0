// The ending-frame pack: unpacking into the two folders, and the completeness test that decides whether to fetch it.
#include "game/paintview/playback/EndingFrameHelper.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "framework/runtime/core/MainLoop.h"
#include "framework/runtime/net/NetUrl.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "server/Files.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/core/net/ApiTestSupport.h"

namespace pv {
namespace {

// Writes the lowest byte first: 40 becomes 28 00 00 00 in hex. The cast to unsigned keeps the
// shifts well defined for negative values, so -1 becomes four FF bytes.
void PutInt32(engine::Bytes& bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

/// A pack of `count` frames a set; frame k of the square set holds {k}, of the wallpaper set {100 + k}.
engine::Bytes Pack(int count) {
    // The layout is one frame count for both sets, then the square frames, then the wallpaper
    // frames, each with its length in front. A frame here takes 5 bytes, so Pack(40) is 4 + 2 * 40
    // * 5 = 404 bytes.
    engine::Bytes bytes;
    PutInt32(bytes, count);
    for (const int base : {0, 100})
        for (int k = 0; k < count; ++k) {
            PutInt32(bytes, 1);
            bytes.push_back(static_cast<std::uint8_t>(base + k));
        }
    return bytes;
}

// Counts the entries directly in the folder, whatever their names. The folder must exist, as the
// iterator throws otherwise.
std::size_t Count(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Works on the real folder paths of the game, which both have to exist before the frames are
// counted.
class EndingFrameHelperTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        normal = GamePathDefine::GetNetVideoFrameEndingFolderPath(false);
        wallpaper = GamePathDefine::GetNetVideoFrameEndingFolderPath(true);
        std::filesystem::create_directories(normal);
        std::filesystem::create_directories(wallpaper);
    }
    void Save(const engine::Bytes& pack) { EndingFrameHelper::SaveEndingFrameBytes(pack, normal, wallpaper); }
    // True means that the pack still has to be loaded, so a complete pair of folders gives false.
    bool Missing() const { return EndingFrameHelper::CheckCurrentIsNeedLoadEndingFrame(normal, wallpaper); }

    std::string normal, wallpaper;
};

TEST_F(EndingFrameHelperTest, AWholePackFillsBothFoldersFrameByFrame) {
    EXPECT_TRUE(Missing());
    Save(Pack(40));
    EXPECT_EQ(Count(normal), 40u);
    EXPECT_EQ(Count(wallpaper), 40u);
    EXPECT_FALSE(Missing());
    // Frame numbers in the file names start at 0 with five digits. Frame 7 of the square set holds
    // 7, and the last wallpaper frame holds 100 + 39 = 139, which shows that the sets were not
    // swapped.
    EXPECT_EQ(engine::ReadFile(normal + "VF1_00007.jpg"), engine::Bytes{7});
    EXPECT_EQ(engine::ReadFile(wallpaper + "VF1_00039.jpg"), engine::Bytes{139});

    // The square set is still whole here, so the check has to look into both folders.
    std::filesystem::remove(wallpaper + "VF1_00012.jpg");
    EXPECT_TRUE(Missing()) << "one wallpaper frame gone";
}

TEST_F(EndingFrameHelperTest, PacksThatAreNotWholeLeaveTheSetsIncomplete) {
    engine::Bytes cut = Pack(40);
    // Takes off the last 20 frames of 5 bytes while the count in front still says 40. The square
    // set is read first and stays whole; the wallpaper set stops after 20.
    cut.resize(cut.size() - 5 * 20);
    engine::Bytes huge;
    // Only the count and one length are written, with no frame data behind them. The reader must
    // compare the length with the bytes left before it copies anything.
    PutInt32(huge, 40);
    PutInt32(huge, 0x7FFFFFFF);
    engine::Bytes negative;
    PutInt32(negative, 40);
    PutInt32(negative, -1);
    // A short pack is not the same as a broken one: no frames or three frames are unpacked without
    // an error line, yet the sets still count as missing. Too high a count is refused before any
    // file is written.
    const struct {
        const char* what;
        engine::Bytes pack;
        std::size_t normalFiles, wallpaperFiles;
        bool logged;
    } cases[] = {
        {"no frames", Pack(0), 0, 0, false},
        {"cut in the wallpaper set", cut, 40, 20, true},
        {"a length beyond the end", huge, 0, 0, true},
        {"a negative length", negative, 0, 0, true},
        {"three frames", Pack(3), 3, 3, false},
        {"more frames than a pack may hold", Pack(EndingFrameHelper::kMaxPackFrameCount + 1), 0, 0, true},
    };
    for (const auto& c : cases) {
        // The cases share the folders and the error list, so both are emptied first; otherwise the
        // 40 files of the cut pack would be counted in the next case.
        EndingFrameHelper::ClearNetEndingFrameFloderContent();
        errors.clear();
        Save(c.pack);
        EXPECT_EQ(Count(normal), c.normalFiles) << c.what;
        EXPECT_EQ(Count(wallpaper), c.wallpaperFiles) << c.what;
        EXPECT_TRUE(Missing()) << c.what;
        const bool logged = std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
            return line.find("save ending frame bytes error") != std::string::npos;
        });
        EXPECT_EQ(logged, c.logged) << c.what;
    }
}

// One frame above the needed 40 is still written and does not make the set wrong: the check asks
// for enough frames, not for an exact number.
TEST_F(EndingFrameHelperTest, MoreFramesThanNeededCountAsComplete) {
    Save(Pack(41));
    EXPECT_EQ(Count(normal), 41u);
    EXPECT_FALSE(Missing());
}

/// The pack fetched from the content server when data loading starts.
class EndingFrameDownloadThreaded : public test::ApiTest {
protected:
    // The base set-up comes first, since the content folder used below belongs to it. The pack
    // must be on disk before a test starts the download.
    void SetUp() override {
        ApiTest::SetUp();
        // The unpacking's answer comes back through the main-thread queue.
        MainLoop::Instance();
        normal = GamePathDefine::GetNetVideoFrameEndingFolderPath(false);
        wallpaper = GamePathDefine::GetNetVideoFrameEndingFolderPath(true);
        std::filesystem::create_directories(normal);
        std::filesystem::create_directories(wallpaper);
        const engine::Bytes pack = Pack(EndingFrameHelper::kVideoEnding_FrameCount);
        // The first character of the path, its slash, is dropped: joining an absolute path would
        // replace the content folder instead of adding to it.
        const auto file = ContentFolder() / "cdn" / std::filesystem::path(path.substr(1));
        std::filesystem::create_directories(file.parent_path());
        // The string is built from a range, so the zero bytes inside the pack are kept.
        server::WriteTextFile(file, std::string(pack.begin(), pack.end()));
    }
    // Counts requests for the pack alone, so other traffic to the same server does not disturb the
    // numbers.
    int Requests() const {
        const auto served = host->Faults().Requests();
        return static_cast<int>(
            std::count_if(served.begin(), served.end(), [&](const auto& request) { return request.path == path; }));
    }

    // Set when the fixture is constructed, before SetUp, which needs it to place the file.
    const std::string path = NetUrlDefine::GetEndingFrameUrl("endingFrames3")->urlContent();
    std::string normal, wallpaper;
};

TEST_F(EndingFrameDownloadThreaded, MissingFramesAreFetchedUntilThePackComesAndThenCountAsComplete) {
    // What an earlier, broken unpacking left: one old frame and a stray file.
    server::WriteTextFile(normal + "VF1_00000.jpg", "old");
    server::WriteTextFile(wallpaper + "stray", "x");
    // The fault stays in place until it is cleared below, so the first request is sure to fail.
    host->Faults().Inject(path, server::testing::Fault::ServerError);
    EndingFrameHelper& helper = EndingFrameHelper::Instance();
    EXPECT_TRUE(helper.NeedLoad);

    GameEventManager::DispatchEvent(GameEventType::LoadData_Start);
    // Checked with no frame in between: the folders are emptied during the dispatch itself, before
    // any answer from the server.
    EXPECT_FALSE(std::filesystem::exists(normal + "VF1_00000.jpg")) << "both folders are emptied first";
    EXPECT_FALSE(std::filesystem::exists(wallpaper + "stray"));
    ASSERT_TRUE(FramesUntil([&] { return Requests() >= 1; }));
    Pass(3);
    EXPECT_TRUE(helper.NeedLoad) << "nothing came";

    // A failed download is tried again until the server answers; the frames are then written on a pool thread, at
    // the disk's pace.
    host->Faults().Clear(path);
    // The limit is this high because the frames of the loop cost almost no real time, while the
    // pool thread needs real time to write 80 files. Yielding gives that thread a chance to run.
    ASSERT_TRUE(FramesUntil(
        [&] {
            std::this_thread::yield();
            return !helper.NeedLoad;
        },
        0.01f, 5'000'000));
    // The number of retries is not fixed, so the count is noted once the sets are whole and
    // compared after the second start.
    const int requests = Requests();
    EXPECT_EQ(Count(normal), 40u);
    EXPECT_EQ(Count(wallpaper), 40u);
    EXPECT_EQ(engine::ReadFile(normal + "VF1_00000.jpg"), engine::Bytes{0});
    EXPECT_EQ(engine::ReadFile(wallpaper + "VF1_00039.jpg"), engine::Bytes{139});

    // The sets are whole now: a later start of data loading fetches nothing.
    GameEventManager::DispatchEvent(GameEventType::LoadData_Start);
    Pass(1);
    EXPECT_EQ(Requests(), requests);
    EXPECT_EQ(Count(normal), 40u);
}

} // namespace
} // namespace pv
