#include "game/paint/processing/TextureProcessTask.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/media/Image.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paint/processing/TextureRoomFinder.h"
#include "tests/game/paint/LogCapture.h"
#include "tests/game/paint/PictureSamples.h"

namespace pv {
namespace {

class TextureProcessTaskThreaded : public ::testing::Test {
protected:
    void TearDown() override { GridCoreData::ClearCurrent(); }

    /// Processes a package the way the paint engine does, on this thread.
    std::shared_ptr<PaintTextureData> Process(std::shared_ptr<const ImageData> data, bool outline = true,
                                              RoomGroupSortType sort = RoomGroupSortType::RoomDesc, int limit = -1) {
        GridCoreData::ClearCurrent(); // as the paint controller's reset does between pictures
        TextureProcessTask task(std::move(data), "picture", sort, true, outline);
        task.SetRoomFinder(&finder);
        task.SetRoomGroupCountLimit(limit);
        EXPECT_TRUE(task.TryMakeGridDataCurrent());
        if (task.Decode()) task.Run();
        failed = task.IsFailed();
        auto result = task.GetResult();
        task.Dispose();
        return result;
    }

    TextureRoomFinder finder;
    bool failed = false;
};

TEST_F(TextureProcessTaskThreaded, SamplePicturesGiveTheRoomsGroupsAndPixelCountsOfAnIndependentPacker) {
    const auto text = test::ReadPicture("expected.json");
    const auto expected = engine::ParseJson(engine::AsText(text));
    ASSERT_TRUE(expected);
    for (const auto& [name, picture] : expected->items()) {
        SCOPED_TRACE(name);
        const auto data = ImageDataParser::ToImageData(test::ReadPicture(name + ".npic"));
        ASSERT_TRUE(data);
        const auto result = Process(data);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->width, picture["width"].get<int>());
        EXPECT_EQ(result->height, picture["height"].get<int>());
        EXPECT_EQ(result->isWallpaper, name == "dusk");
        ASSERT_EQ(result->rooms.size(), picture["rooms"].get<std::size_t>());
        EXPECT_EQ(result->roomGroups.size(), picture["groups"].get<std::size_t>());
        const auto& pixels = picture["roomPixels"];
        std::vector<int> owned(result->rooms.size(), 0);
        for (const auto id : result->gridData->roomIDs)
            if (id != GridCoreData::kNoRoom) ++owned.at(id);
        for (std::size_t id = 0; id < pixels.size(); ++id) {
            const auto room = result->GetRoom(static_cast<int>(id));
            ASSERT_TRUE(room) << id;
            EXPECT_EQ(room->GridCount(), pixels[id].get<int>()) << "room " << id;
            EXPECT_EQ(owned[id], pixels[id].get<int>()) << "room " << id;
            EXPECT_GE(room->groupID, 1);
        }
    }
}

} // namespace
} // namespace pv
