#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "engine/render/RenderStats.h"
#include "tests/engine/render/GpuTest.h"

namespace engine::test {
namespace {

class TextureTest : public GpuTest {};

struct FormatCase {
    std::vector<std::uint8_t> pixel;
    TextureFormat format;
    glm::u8vec4 sampled;
};

TEST_F(TextureTest, EveryFormatSamplesAsItsBytesSay) {
    const FormatCase cases[] = {
        {{10, 20, 30, 40}, TextureFormat::RGBA8, {10, 20, 30, 40}},
        {{10, 20, 30}, TextureFormat::RGB24, {10, 20, 30, 255}},
        {{77}, TextureFormat::Alpha8, {0, 0, 0, 77}},
        // 0xF037 little-endian: R 15, G 0, B 3, A 7.
        {{0x37, 0xF0}, TextureFormat::RGBA4444, {255, 0, 51, 119}},
    };
    for (const auto& c : cases) {
        // Three pixels wide, so that RGB24 rows are not a multiple of four bytes.
        auto texture = Texture::Create(3, 1, c.format, {.filter = FilterMode::Point});
        for (int x = 0; x < 3; ++x)
            std::copy(c.pixel.begin(), c.pixel.end(), texture->Pixels().begin() + x * c.pixel.size());
        EXPECT_TRUE(texture->Apply());
        auto target = MakeTarget(3, 1);
        Graphics::Blit(*texture, *target);
        EXPECT_EQ(target->ReadPixel(2, 0), c.sampled) << static_cast<int>(c.format);
    }
}

TEST_F(TextureTest, ApplyUploadsOnlyTheDirtyRectangleOnce) {
    auto texture = Texture::Create(8, 8, TextureFormat::RGBA8, {.filter = FilterMode::Point});
    EXPECT_TRUE(texture->Apply());
    EXPECT_FALSE(texture->Apply());
    RenderStats::Reset();

    auto pixels = texture->Pixels();
    const auto paint = [&](int x, int y, std::uint8_t red) {
        pixels[(y * 8 + x) * 4] = red, pixels[(y * 8 + x) * 4 + 3] = 255;
    };
    paint(1, 1, 200);
    paint(2, 3, 100);
    texture->MarkDirty({1, 1, 1, 1});
    texture->MarkDirty({2, 3, 1, 1});
    // Written but not marked: stays as it was on the GPU.
    paint(7, 7, 50);
    EXPECT_EQ(texture->DirtyRect(), (IntRect{1, 1, 2, 3}));
    EXPECT_TRUE(texture->Apply());
    EXPECT_EQ(RenderStats::uploadedBytes, 2u * 3u * 4u);

    auto target = MakeTarget(8, 8);
    Graphics::Blit(*texture, *target);
    EXPECT_EQ(target->ReadPixel(1, 1), (glm::u8vec4{200, 0, 0, 255}));
    EXPECT_EQ(target->ReadPixel(2, 3), (glm::u8vec4{100, 0, 0, 255}));
    EXPECT_EQ(target->ReadPixel(7, 7), (glm::u8vec4{0, 0, 0, 0}));
}

TEST_F(TextureTest, MipChainFollowsTheDirtyRectangle) {
    auto texture = Texture::Create(4, 4, TextureFormat::RGBA8, {.mipmaps = true, .filter = FilterMode::Trilinear});
    ASSERT_EQ(texture->MipCount(), 3);
    std::fill(texture->Pixels().begin(), texture->Pixels().end(), std::uint8_t{255});
    texture->Apply();
    // A 1 x 1 target samples the last level: the mean of all sixteen pixels.
    auto target = MakeTarget(1, 1);
    Graphics::Blit(*texture, *target);
    EXPECT_EQ(target->ReadPixel(0, 0), (glm::u8vec4{255, 255, 255, 255}));

    // A quarter goes black: the last level becomes three quarters white.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::fill_n(texture->Pixels().begin() + (y * 4 + x) * 4, 3, std::uint8_t{0});
    texture->MarkDirty({0, 0, 2, 2});
    RenderStats::Reset();
    texture->Apply();
    EXPECT_EQ(RenderStats::uploadedBytes, (4u + 1u + 1u) * 4u);
    Graphics::Blit(*texture, *target);
    const glm::u8vec4 mean = target->ReadPixel(0, 0);
    EXPECT_NEAR(mean.r, 191, 1);
    EXPECT_EQ(mean.a, 255);
}

TEST_F(TextureTest, FourBitMipsAverageEachChannelWithOrWithoutACopy) {
    for (const bool keep : {true, false}) {
        auto texture = Texture::Create(2, 1, TextureFormat::RGBA4444,
                                       {.mipmaps = true, .filter = FilterMode::Trilinear, .keepPixels = keep});
        // R 15 A 15 beside B 15 A 15: the level below holds R 8, B 8, A 15.
        const std::uint8_t pixels[] = {0x0F, 0xF0, 0xFF, 0x00};
        EXPECT_TRUE(texture->SetPixels(pixels));
        EXPECT_FALSE(texture->IsDirty());
        EXPECT_EQ(texture->Pixels().empty(), !keep);
        auto target = MakeTarget(1, 1);
        Graphics::Blit(*texture, *target);
        const glm::u8vec4 mean = target->ReadPixel(0, 0);
        EXPECT_EQ(mean, (glm::u8vec4{136, 0, 136, 255})) << "keep " << keep;
    }
}

TEST_F(TextureTest, ImpossibleSizesAreRefused) {
    EXPECT_EQ(Texture::Create(0, 4, TextureFormat::RGBA8), nullptr);
    EXPECT_EQ(Texture::Create(4, Texture::MaxSize + 1, TextureFormat::RGBA8), nullptr);
    auto texture = Texture::Create(2, 2, TextureFormat::RGBA8);
    const std::uint8_t tooFew[3] = {};
    EXPECT_FALSE(texture->SetPixels(tooFew));
}

TEST_F(TextureTest, LiveBytesCountEveryLevel) {
    const std::size_t before = Texture::LiveBytes();
    {
        auto texture = Texture::Create(4, 2, TextureFormat::Alpha8, {.mipmaps = true});
        EXPECT_EQ(Texture::LiveBytes() - before, 8u + 2u + 1u);
    }
    EXPECT_EQ(Texture::LiveBytes(), before);
}

} // namespace
} // namespace engine::test
