/*
 * Runs PaintProcessor on the small four-room picture, with a real worker fill and real textures.
 * The fixture finds rooms and groups first, then Create starts the fill and the program is stepped
 * until the callback reports. From there tests paint or highlight, read the textures' pixels back,
 * and use Tick and the dirty state to see what was uploaded. Colours lie in the paint texture from
 * the start, and painting a room makes them visible.
 */
#include "game/paint/canvas/PaintProcessor.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/Image.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paint/processing/TextureRoomFinder.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/paint/QuartersPicture.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

using test::kBlue;
using test::kRed;

class PaintProcessorThreaded : public test::RuntimeTest {
protected:
    // The runtime and GL context must be up before any texture is made. The red and blue rooms
    // form the two groups.
    void SetUp() override {
        RuntimeTest::SetUp();
        test::PaintGpu::Ensure();
        data = test::ProcessQuarters(finder);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->roomGroups.size(), 2u);
    }
    // The processor goes first, while the runtime it works with is still up. Processing the
    // picture made its grid data current, so that is cleared as well.
    void TearDown() override {
        processor.Destroy();
        GridCoreData::ClearCurrent();
        RuntimeTest::TearDown();
    }
    // The callback counts instead of setting a flag, so a fill that reported twice would be
    // noticed.
    void CreateAndWait() {
        processor.Create(data, [this] { ++filled; });
        EXPECT_FALSE(processor.Tick()) << "nothing goes up while the worker fills";
        test::StepUntil([this] { return filled != 0; }, [] { Step(); }, 100000);
        ASSERT_EQ(filled, 1);
    }
    Color32 Paint(int x, int y) const {
        const auto* pixels = reinterpret_cast<const Color32*>(processor.GetPaintTexture()->Pixels().data());
        return pixels[x + y * data->width];
    }
    /// R, G, B, A of the mask at (x, y).
    std::array<int, 4> Mask(int x, int y) const {
        // Two bytes a pixel, four bits a channel: the second byte holds R and G, the first B and
        // A. Pixel (6, 0) starts at byte 12, so 0xFF in byte 13 reads as R 15, G 15.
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
    EXPECT_FALSE(processor.GetPaintTexture()->IsDirty()) << "the fill is up before it reports";
    EXPECT_FALSE(processor.GetSpecialMaskTexture()->IsDirty());
    // The fill's upload is already done, so Tick has nothing left to send.
    EXPECT_FALSE(processor.Tick());
}

TEST_F(PaintProcessorThreaded, PaintingARoomWritesItsOutlineAndMarksOnlyItsRectangle) {
    CreateAndWait();
    // Starts from textures with nothing pending, so the rectangle below comes from the painted
    // room alone.
    processor.Tick();
    const auto room = data->GetRoom(0);
    processor.PaintRoom(*room);
    EXPECT_EQ(Paint(0, 0), kRed);
    EXPECT_EQ(Paint(4, 1), kRed) << "its outline";
    EXPECT_EQ(Paint(5, 0).a, 0) << "the room beyond the line";
    // The room covers x 0 to 3 and y 0 to 1; its outline adds column 4 and row 2, making 5 by 3.
    EXPECT_EQ(processor.GetPaintTexture()->DirtyRect(), (engine::IntRect{0, 0, 5, 3}));
    EXPECT_FALSE(processor.GetSpecialMaskTexture()->IsDirty());
    EXPECT_TRUE(processor.Tick());
}

// The highlight uses the mask's R channel and the fill here uses G, so either can change without
// erasing the other. Full strength, 255, is stored as 15 in four bits.
TEST_F(PaintProcessorThreaded, HighlightsMoveBetweenGroupsAndKeepTheFillChannels) {
    CreateAndWait();
    processor.Tick();
    processor.PaintRoomAndPaintMaskWithChannel(*data->GetRoom(1), 255, ColorChannel::G);
    processor.ShowHighlightRoomGroup(1, {0.7f, 0.7f, 0.7f, 1});
    EXPECT_EQ(Mask(0, 0), (std::array{15, 0, 0, 0}));
    EXPECT_EQ(Mask(6, 4), (std::array{15, 0, 0, 0})) << "both rooms of the group";
    // Clears the dirty mark, so that the repeated call can be seen to write nothing.
    processor.Tick();
    processor.ShowHighlightRoomGroup(1, {0.7f, 0.7f, 0.7f, 1});
    EXPECT_FALSE(processor.GetSpecialMaskTexture()->IsDirty()) << "the same group again changes nothing";

    processor.ShowHighlightRoomGroup(2, {0.7f, 0.7f, 0.7f, 1});
    EXPECT_EQ(Mask(0, 0), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(Mask(6, 0), (std::array{15, 15, 0, 0})) << "the running fill's channel stays";
    processor.HideHighlightRoomGroup();
    EXPECT_EQ(Mask(6, 0), (std::array{0, 15, 0, 0}));
    // Only the mask channel is cleared; the paint texture keeps the room's alpha.
    processor.ClearRoomMaskWithChannel(*data->GetRoom(1), ColorChannel::G);
    EXPECT_EQ(Mask(6, 0), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(Paint(6, 0), kBlue) << "the room stays painted";

    // An unknown id is accepted and leaves nothing highlighted.
    processor.ShowHighlightRoomGroup(9, {0.7f, 0.7f, 0.7f, 1});
    EXPECT_EQ(Mask(0, 0), (std::array{0, 0, 0, 0})) << "no group has that id";
}

TEST_F(PaintProcessorThreaded, OnlyPaintableRoomsAreFoundAndNotOnLinesOrBeyondTheEdges) {
    CreateAndWait();
    EXPECT_EQ(processor.FindPaintTargetRoom(2, 1), data->GetRoom(0));
    EXPECT_EQ(processor.FindPaintTargetRoom(8, 4), data->GetRoom(3));
    // In turn: two line pixels, a room that is not valid, and three points outside the 9 by 5
    // picture. Each axis needs its own check, as (9, 0) would otherwise become index 9, which is
    // pixel (0, 1) in room 0.
    for (const auto [gx, gy] : {std::pair{4, 0}, {0, 2}, {1, 4}, {9, 0}, {0, 5}, {-1, 0}})
        EXPECT_FALSE(processor.FindPaintTargetRoom(gx, gy)) << gx << ", " << gy;
}

// Reset comes while the first fill may still be running on the worker. That fill may finish, but
// its callback must not run and its texture must not appear.
TEST_F(PaintProcessorThreaded, AResetDuringTheFillDropsItsCallbackAndLetsTheFillEnd) {
    processor.Create(data, [this] { ++filled; });
    processor.Reset(true);
    EXPECT_FALSE(processor.Tick());
    EXPECT_EQ(processor.GetPaintTexture(), nullptr);
    CreateAndWait();
    EXPECT_EQ(filled, 1) << "only the second picture's fill reports";
    // Extra steps give a late callback from the dropped fill the chance to show itself.
    Step(3);
    EXPECT_EQ(filled, 1);
}

// The callback runs inside Create, with no step in between, so a caller must be ready for it
// before Create returns.
TEST_F(PaintProcessorThreaded, WithoutAPictureTheCallbackRunsAtOnceAndNothingIsMade) {
    processor.Create(nullptr, [this] { ++filled; });
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(processor.GetPaintTexture(), nullptr);
    EXPECT_FALSE(processor.Tick());
}

} // namespace
} // namespace pv
