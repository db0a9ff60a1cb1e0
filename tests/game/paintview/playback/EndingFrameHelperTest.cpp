// The ending-frame pack: unpacking into the two folders, and the completeness test that decides whether to fetch it.
#include "game/paintview/playback/EndingFrameHelper.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "game/core/storage/GamePathDefine.h"
#include "tests/game/core/CoreTestSupport.h"

namespace pv {
namespace {

void PutInt32(engine::Bytes& bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

/// A pack of `count` frames a set; frame k of the square set holds {k}, of the wallpaper set {100 + k}.
engine::Bytes Pack(int count) {
    engine::Bytes bytes;
    PutInt32(bytes, count);
    for (const int base : {0, 100})
        for (int k = 0; k < count; ++k) {
            PutInt32(bytes, 1);
            bytes.push_back(static_cast<std::uint8_t>(base + k));
        }
    return bytes;
}

class EndingFrameHelperTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        normal = GamePathDefine::GetNetVideoFrameEndingFolderPath(false);
        wallpaper = GamePathDefine::GetNetVideoFrameEndingFolderPath(true);
        std::filesystem::create_directories(normal);
        std::filesystem::create_directories(wallpaper);
    }
    static std::size_t Count(const std::string& folder) {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
    void Save(const engine::Bytes& pack) { EndingFrameHelper::SaveEndingFrameBytes(pack, normal, wallpaper); }
    bool Missing() const { return EndingFrameHelper::CheckCurrentIsNeedLoadEndingFrame(normal, wallpaper); }

    std::string normal, wallpaper;
};

TEST_F(EndingFrameHelperTest, AWholePackFillsBothFoldersFrameByFrame) {
    EXPECT_TRUE(Missing());
    Save(Pack(40));
    EXPECT_EQ(Count(normal), 40u);
    EXPECT_EQ(Count(wallpaper), 40u);
    EXPECT_FALSE(Missing());
    EXPECT_EQ(engine::ReadFile(normal + "VF1_00007.jpg"), engine::Bytes{7});
    EXPECT_EQ(engine::ReadFile(wallpaper + "VF1_00039.jpg"), engine::Bytes{139});

    std::filesystem::remove(wallpaper + "VF1_00012.jpg");
    EXPECT_TRUE(Missing()) << "one wallpaper frame gone";
}

TEST_F(EndingFrameHelperTest, PacksThatAreNotWholeLeaveTheSetsIncomplete) {
    engine::Bytes cut = Pack(40);
    cut.resize(cut.size() - 5 * 20);
    engine::Bytes huge;
    PutInt32(huge, 40);
    PutInt32(huge, 0x7FFFFFFF);
    engine::Bytes negative;
    PutInt32(negative, 40);
    PutInt32(negative, -1);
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

TEST_F(EndingFrameHelperTest, MoreFramesThanNeededCountAsComplete) {
    Save(Pack(41));
    EXPECT_EQ(Count(normal), 41u);
    EXPECT_FALSE(Missing());
}

} // namespace
} // namespace pv
