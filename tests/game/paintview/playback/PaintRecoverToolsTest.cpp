// Making a finished picture's step file and thumbnails again from its replay.
#include "game/paintview/playback/PaintRecoverTools.h"

#include <set>

#include "game/paint/package/ImageDataParser.h"
#include "tests/game/paintview/playback/PlaybackTestSupport.h"

namespace pv {
namespace {

// The catalogue holds a single picture, and its decoded package is kept in daisy so that a test
// can replay the same data a second time and compare.
class PaintRecoverToolsThreaded : public test::PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        daisy = ImageDataParser::ToImageData(test::ReadPicture("daisy.npic"));
        UseCatalogue({{"daisy", daisy}});
    }
    /// Recovers the picture; the answer, or none when none came.
    std::optional<bool> Recover(const std::string& picNameID) {
        // Optional, so that an answer of false can be told from no answer: a check against false
        // fails when the callback never ran.
        std::optional<bool> result;
        PaintRecoverTools::Instance().RecoverPic(picNameID, PicAspectType::Normal, [&](bool ok) { result = ok; });
        FramesUntil([&] { return result.has_value(); });
        return result;
    }
    static glm::ivec2 SizeOf(const std::string& path) {
        // A file that cannot be read is decoded as empty bytes, and a failed decode gives 0 by 0,
        // so a missing thumbnail shows up as a wrong size.
        const auto bytes = engine::ReadFile(path);
        const auto image = engine::DecodeImage(bytes ? *bytes : engine::Bytes{}, path);
        return image ? glm::ivec2(image->width, image->height) : glm::ivec2(0);
    }

    std::shared_ptr<ImageData> daisy;
};

TEST_F(PaintRecoverToolsThreaded, TheNewRecordPaintsEveryRoomOnceGroupByGroupAndTheThumbnailsShowTheWhole) {
    ASSERT_EQ(Recover("daisy"), true);
    const auto save = FileHelper::LoadPicSaveData("daisy");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->timestamp.empty()) << "the current time, as the player has no record of it";

    // The order of the groups and rooms of the processed picture, which the replay reset has disposed of.
    ASSERT_TRUE(Prepare(daisy, "again"));
    // The expected order comes from this second preparation of the same package, made under
    // another name than the recovered one.
    const auto data = playback->GetCurrentPaintTextureData();
    std::vector<int> expected;
    for (const auto& group : data->roomGroups)
        for (const auto& room : group->rooms)
            expected.push_back(room->roomID);
    std::vector<int> steps;
    for (const auto& step : save->record.steps)
        steps.push_back(step.roomID);
    EXPECT_EQ(steps, expected);
    std::set<int> unique(steps.begin(), steps.end());
    // A set drops duplicates, so equal sizes mean that no room is painted twice. Matching the
    // expected list alone would not show that, as the list itself could repeat a room.
    EXPECT_EQ(unique.size(), steps.size());
    const auto& first = save->record.steps.front();
    // A step stores a point, not a cell: the point must convert to the grid index that its own
    // room has as its centre.
    EXPECT_EQ(data->gridData->GetGridIndex(first.x, first.y), data->GetRoom(first.roomID)->centerGrid);

    const auto path = [](PicTextureType type) {
        return GamePathDefine::GetPicTexturePath("daisy", type, PicAspectType::Normal, false);
    };
    EXPECT_EQ(SizeOf(path(PicTextureType::Paint_Low)), glm::ivec2(400, 400));
    EXPECT_EQ(SizeOf(path(PicTextureType::Paint_High)), glm::ivec2(1024, 1024));
    EXPECT_EQ(GridCoreData::Current(), data->gridData) << "only the replay of this test holds the grid data";
}

TEST_F(PaintRecoverToolsThreaded, AThumbnailThatCannotBeWrittenIsAFailure) {
    // A directory now stands at the path of the larger thumbnail, so no file can be written there.
    std::filesystem::create_directories(
        GamePathDefine::GetPicTexturePath("daisy", PicTextureType::Paint_High, PicAspectType::Normal, false));
    EXPECT_EQ(Recover("daisy"), false);
    // An empty or unknown id must still be answered, and with false.
    EXPECT_EQ(Recover(""), false);
    EXPECT_EQ(Recover("unknown"), false);
    EXPECT_FALSE(FileHelper::LoadPicSaveData("unknown"));
}

} // namespace
} // namespace pv
