#include "game/paint/canvas/PaintProcessor.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/Image.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paint/processing/TextureRoomFinder.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/game/paint/PaintGpu.h"

namespace pv {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

/// Four rooms of 8 pixels split by lines, row 0 at the bottom: 0 bottom left (red), 1 bottom right (blue), 2 top left
/// (not valid), 3 top right (red). Red is group 1, blue group 2.
std::shared_ptr<PaintTextureData> Quarters(TextureRoomFinder& finder) {
    const std::vector<std::string> rows = {"....#....", "....#....", "#########", "....#....", "....#...."};
    engine::Image image(9, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            image.Pixel(x, y)[3] = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? 255 : 0;
    auto package = std::make_shared<ImageData>();
    package->imageBytes = engine::EncodePng(image);
    const auto room = [](int id, int x, int y, Color32 color, int valid) {
        return RoomData{.id = id, .valid = valid, .px = x, .py = y, .R = color.r, .G = color.g, .B = color.b};
    };
    package->metaData.roomDatas = std::vector<RoomData>{room(0, 0, 0, kRed, 1), room(1, 5, 0, kBlue, 1),
                                                        room(2, 0, 3, kBlue, 0), room(3, 5, 3, kRed, 1)};
    GridCoreData::ClearCurrent();
    TextureProcessTask task(package, "quarters", RoomGroupSortType::RoomDesc, false, true);
    task.SetRoomFinder(&finder);
    EXPECT_TRUE(task.TryMakeGridDataCurrent());
    EXPECT_TRUE(task.Decode());
    task.Run();
    auto data = task.GetResult();
    task.Dispose();
    return data;
}

class PaintProcessorThreaded : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        test::PaintGpu::Ensure();
        data = Quarters(finder);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->roomGroups.size(), 2u);
    }
    void TearDown() override {
        processor.Destroy();
        GridCoreData::ClearCurrent();
        RuntimeTest::TearDown();
    }
    void CreateAndWait() {
        processor.Create(data, [this] { ++filled; });
        EXPECT_FALSE(processor.Tick()) << "nothing goes up while the worker fills";
        for (int frame = 0; frame < 100000 && filled == 0; ++frame) {
            Step();
            std::this_thread::yield();
        }
        ASSERT_EQ(filled, 1);
    }
    Color32 Paint(int x, int y) const {
        const auto* pixels = reinterpret_cast<const Color32*>(processor.GetPaintTexture()->Pixels().data());
        return pixels[x + y * data->width];
    }
    /// R, G, B, A of the mask at (x, y).
    std::array<int, 4> Mask(int x, int y) const {
        const auto bytes = processor.GetSpecialMaskTexture()->Pixels();
        const std::size_t at = static_cast<std::size_t>(x + y * data->width) * 2;
        return {bytes[at + 1] >> 4, bytes[at + 1] & 15, bytes[at] >> 4, bytes[at] & 15};
    }

    TextureRoomFinder finder;
    std::shared_ptr<PaintTextureData> data;
    PaintProcessor processor;
    int filled = 0;
};

TEST_F(PaintProcessorThreaded, TheFillHoldsEveryColourUnshownAndShowsRoomsThatAreNotValid) {
    CreateAndWait();
    EXPECT_EQ(processor.GetPaintTexture()->Format(), engine::TextureFormat::RGBA8);
    EXPECT_EQ(Paint(1, 1), (Color32{255, 0, 0, 0})) << "a room's colour waits with alpha 0";
    EXPECT_EQ(Paint(6, 0), (Color32{0, 0, 255, 0}));
    EXPECT_EQ(Paint(1, 4), (Color32{0, 0, 0, 255})) << "a room that is not valid is shown";
    EXPECT_EQ(Paint(4, 0).a, 0) << "lines go with the rooms whose outline they are";
    EXPECT_EQ(Mask(1, 1), (std::array{0, 0, 0, 0}));
    EXPECT_TRUE(processor.Tick());
    EXPECT_FALSE(processor.Tick());
}

TEST_F(PaintProcessorThreaded, PaintingARoomWritesItsOutlineAndMarksOnlyItsRectangle) {
    CreateAndWait();
    processor.Tick();
    const auto room = data->GetRoom(0);
    processor.PaintRoom(*room);
    EXPECT_EQ(Paint(0, 0), kRed);
    EXPECT_EQ(Paint(4, 1), kRed) << "its outline";
    EXPECT_EQ(Paint(5, 0).a, 0) << "the room beyond the line";
    EXPECT_EQ(processor.GetPaintTexture()->DirtyRect(), (engine::IntRect{0, 0, 5, 3}));
    EXPECT_FALSE(processor.GetSpecialMaskTexture()->IsDirty());
    EXPECT_TRUE(processor.Tick());
}

TEST_F(PaintProcessorThreaded, HighlightsMoveBetweenGroupsAndKeepTheFillChannels) {
    CreateAndWait();
    processor.Tick();
    processor.PaintRoomAndPaintMaskWithChannel(*data->GetRoom(1), 255, ColorChannel::G);
    processor.ShowHighlightRoomGroup(1, {0.7f, 0.7f, 0.7f, 1});
    EXPECT_EQ(Mask(0, 0), (std::array{15, 0, 0, 0}));
    EXPECT_EQ(Mask(6, 4), (std::array{15, 0, 0, 0})) << "both rooms of the group";
    processor.Tick();
    processor.ShowHighlightRoomGroup(1, {0.7f, 0.7f, 0.7f, 1});
    EXPECT_FALSE(processor.GetSpecialMaskTexture()->IsDirty()) << "the same group again changes nothing";

    processor.ShowHighlightRoomGroup(2, {0.7f, 0.7f, 0.7f, 1});
    EXPECT_EQ(Mask(0, 0), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(Mask(6, 0), (std::array{15, 15, 0, 0})) << "the running fill's channel stays";
    processor.HideHighlightRoomGroup();
    EXPECT_EQ(Mask(6, 0), (std::array{0, 15, 0, 0}));
    processor.ClearRoomMaskWithChannel(*data->GetRoom(1), ColorChannel::G);
    EXPECT_EQ(Mask(6, 0), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(Paint(6, 0), kBlue) << "the room stays painted";

    processor.ShowHighlightRoomGroup(9, {0.7f, 0.7f, 0.7f, 1});
    EXPECT_EQ(Mask(0, 0), (std::array{0, 0, 0, 0})) << "no group has that id";
}

TEST_F(PaintProcessorThreaded, OnlyPaintableRoomsAreFoundAndNotOnLinesOrBeyondTheEdges) {
    CreateAndWait();
    EXPECT_EQ(processor.FindPaintTargetRoom(2, 1), data->GetRoom(0));
    EXPECT_EQ(processor.FindPaintTargetRoom(8, 4), data->GetRoom(3));
    for (const auto [gx, gy] : {std::pair{4, 0}, {0, 2}, {1, 4}, {9, 0}, {0, 5}, {-1, 0}})
        EXPECT_FALSE(processor.FindPaintTargetRoom(gx, gy)) << gx << ", " << gy;
}

TEST_F(PaintProcessorThreaded, AResetDuringTheFillDropsItsCallbackAndLetsTheFillEnd) {
    processor.Create(data, [this] { ++filled; });
    processor.Reset(true);
    EXPECT_FALSE(processor.Tick());
    EXPECT_EQ(processor.GetPaintTexture(), nullptr);
    CreateAndWait();
    EXPECT_EQ(filled, 1) << "only the second picture's fill reports";
    Step(3);
    EXPECT_EQ(filled, 1);
}

TEST_F(PaintProcessorThreaded, WithoutAPictureTheCallbackRunsAtOnceAndNothingIsMade) {
    processor.Create(nullptr, [this] { ++filled; });
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(processor.GetPaintTexture(), nullptr);
    EXPECT_FALSE(processor.Tick());
}

} // namespace
} // namespace pv
