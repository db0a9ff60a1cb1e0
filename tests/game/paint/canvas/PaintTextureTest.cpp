/*
 * Checks the textures that are written on the CPU side: a write changes the pixel buffer and
 * widens a dirty rectangle, and ApplyIfNeed uploads once and tells whether there was anything to
 * upload. The packed formats are checked for writes to one channel that leave the others alone.
 */
#include "game/paint/canvas/PaintTexture.h"

#include <gtest/gtest.h>

#include "tests/game/paint/PaintGpu.h"

namespace pv {
namespace {

class PaintTextureTest : public ::testing::Test {
protected:
    void SetUp() override { test::PaintGpu::Ensure(); }
};

TEST_F(PaintTextureTest, WritesReachTheGpuOnceAFrameAndOnlyTheirRectangle) {
    PaintTexture_Alpha8_Unsafe texture(8, 4, "paint");
    EXPECT_TRUE(texture.ApplyIfNeed()) << "a new texture is dirty";
    EXPECT_FALSE(texture.ApplyIfNeed());

    texture.SetAlpha(2, 1, 200);
    texture.SetAlpha(3, 2, 100);
    EXPECT_EQ(texture.GetPixelsReference()[2 + 1 * 8], 200) << "x + y * width";
    // The pixels (2, 1) and (3, 2) span a box from (2, 1) that is 2 wide and 2 high.
    EXPECT_EQ(texture.GetTexture()->DirtyRect(), (engine::IntRect{2, 1, 2, 2}));
    EXPECT_TRUE(texture.ApplyIfNeed());
    EXPECT_FALSE(texture.ApplyIfNeed()) << "two writes, one upload";

    // This write makes the texture dirty again, so the false below comes from Dispose and not from
    // a lack of changes.
    texture.SetAlpha(0, 1);
    texture.Dispose();
    EXPECT_FALSE(texture.ApplyIfNeed());
    EXPECT_EQ(texture.GetTexture(), nullptr);
}

TEST_F(PaintTextureTest, FourBitChannelsTakeTheLowBitsAndKeepTheOtherChannels) {
    PaintTexture_Color16_Unsafe texture(2, 1, "mask");
    // R 15, G 0, B 3, A 7.
    texture.SetPixel16(0, {0x37, 0xF0});
    const auto pixel = [&] {
        const std::uint8_t* bytes = texture.GetPixelsReference();
        // The low byte comes first, so the word reads R, G, B, A from the top four bits down:
        // {0x37, 0xF0} is 0xF037.
        return std::uint16_t(bytes[0] | bytes[1] << 8);
    };
    texture.SetPixel16WithChannel_G(0, 255);
    EXPECT_EQ(pixel(), 0xFF37);
    texture.SetPixel16WithChannel_R(0, 18);
    EXPECT_EQ(pixel(), 0x2F37) << "18 keeps its low 4 bits, 2";
    texture.SetPixel16WithChannel_B(0, 0);
    texture.SetPixel16WithChannel_A(0, 9);
    EXPECT_EQ(pixel(), 0x2F09);

    PaintTexture_Color32_Unsafe colour(2, 1, "paint");
    colour.SetPixel32(1, 0, {1, 2, 3, 4});
    colour.SetPixel32WithChannel_A(1, 255);
    EXPECT_EQ(colour.GetPixelsReference()[1], (Color32{1, 2, 3, 255}));
}

} // namespace
} // namespace pv
