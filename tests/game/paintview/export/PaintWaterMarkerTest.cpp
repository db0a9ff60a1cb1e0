/*
 * Checks the size, the place and the drawing of the watermark. The scale follows from the
 * picture's width, the rectangle from that scale and fixed margins, and the stamping tests then
 * read pixels in and around that rectangle. Both ways of stamping, in place on a texture and from
 * a render target into a new one, must give the same bytes.
 */
#include "game/paintview/export/PaintWaterMarker.h"

#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoad.h"
#include "game/paintview/export/PicSaver.h"
#include "tests/game/paintview/export/ExportTestSupport.h"

namespace pv::test {
namespace {

using PaintWaterMarkerTest = ExportTest;

TEST_F(PaintWaterMarkerTest, TheMarkScalesWithTheWidthBetweenHalfAndFullSize) {
    // The scale is width / 1024 held between 0.5 and 1: 800 gives 0.78125, 256 would give 0.25 and
    // is raised, 2048 would give 2 and is lowered.
    const std::pair<float, float> cases[] = {{512, 0.5f}, {256, 0.5f}, {800, 0.78125f}, {1024, 1.0f}, {2048, 1.0f}};
    for (const auto& [width, scale] : cases)
        EXPECT_FLOAT_EQ(PaintWaterMarker::GetSizeScale(width), scale) << width;
}

TEST_F(PaintWaterMarkerTest, TheMarkSitsFivePixelsFromTheRightAndTwoAboveTheBottomWhateverTheHeight) {
    for (const auto& [width, height] : {std::pair{700.0f, 1400.0f}, std::pair{700.0f, 700.0f}}) {
        const TextureRect rect = PaintWaterMarker::Instance().CalcMarkPosRect(width, height);
        // At 700 wide the scale is about 0.684, so the mark measures about 27.3 x 13.7 and ends at
        // x = 695 for both heights.
        const float scale = 700.0f / 1024.0f;
        EXPECT_FLOAT_EQ(rect.width, kMarkWidth * scale);
        EXPECT_FLOAT_EQ(rect.height, kMarkHeight * scale);
        EXPECT_FLOAT_EQ(rect.xMax(), width - 5);
        EXPECT_FLOAT_EQ(rect.yMin(), 2);
    }
}

TEST_F(PaintWaterMarkerTest, StampingDrawsTheMarkInTheCornerAndLeavesTheRestOfThePicture) {
    constexpr glm::u8vec4 kPaper{250, 247, 242, 255};
    auto tex = engine::TextureFromImage(Solid(512, 256, kPaper));
    PaintWaterMarker::Instance().PaintOnTexture2D(tex.get());
    const engine::Image stamped = TextureToImage(*tex);
    // At half size the 40 x 20 mark covers x 487..507 and y 2..12.
    EXPECT_EQ(At(stamped, 497, 7), kMark);
    // The three paper pixels lie left of the mark, above it and in the five-pixel margin at its
    // right, so a mark too large or out of place is noticed.
    EXPECT_EQ(At(stamped, 480, 7), kPaper);
    EXPECT_EQ(At(stamped, 497, 20), kPaper);
    EXPECT_EQ(At(stamped, 510, 7), kPaper);

    auto target = engine::RenderTarget::Create(512, 256);
    // A fresh sheet of paper, since the first texture already carries the mark.
    auto source = engine::TextureFromImage(Solid(512, 256, kPaper));
    engine::Graphics::Blit(*source, *target);
    auto fromTarget = PaintWaterMarker::Instance().PaintFromRT(target.get());
    ASSERT_TRUE(fromTarget);
    EXPECT_EQ(TextureToImage(*fromTarget).pixels, stamped.pixels);
    // Without a target there is nothing to stamp, and the result is empty.
    EXPECT_FALSE(PaintWaterMarker::Instance().PaintFromRT(nullptr));
}

} // namespace
} // namespace pv::test
