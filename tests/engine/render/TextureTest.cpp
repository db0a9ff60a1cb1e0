/*
 * Checks textures end to end on a GPU: bytes are written into a texture, uploaded, drawn into a
 * small target and read back, so an expected colour has passed through both upload and sampler.
 * Some tests change the kept copy, mark it dirty and send it with Apply or ApplyPart; others use
 * SetPixels or TextureUpload, which leave nothing dirty behind. Upload sizes come from a counter
 * in RenderStats that adds up, so it is reset before the upload being measured.
 */
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureUpload.h"
#include "tests/engine/render/GpuTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Stepping.h"

namespace engine::test {
namespace {

class TextureTest : public GpuTest {};

// One pixel's raw bytes in memory order and the colour a shader should read from them. The length
// of `pixel` doubles as the bytes per pixel.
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
        // No MarkDirty is needed after writing: a new texture counts as dirty all over, so its
        // first Apply sends everything.
        EXPECT_TRUE(texture->Apply());
        auto target = MakeTarget(3, 1);
        Graphics::Blit(*texture, *target);
        // The last pixel is read because it also depends on the stride: for RGB24 it lies at bytes
        // 6 to 8 of a 9 byte row. Four-bit channels widen by 17, so B 3 reads as 51 and A 7 as
        // 119.
        EXPECT_EQ(target->ReadPixel(2, 0), c.sampled) << static_cast<int>(c.format);
    }
}

TEST_F(TextureTest, ApplyUploadsOnlyTheDirtyRectangleOnce) {
    auto texture = Texture::Create(8, 8, TextureFormat::RGBA8, {.filter = FilterMode::Point});
    EXPECT_TRUE(texture->Apply());
    // The first Apply cleared the dirty rectangle, so a second one finds nothing to send and
    // returns false.
    EXPECT_FALSE(texture->Apply());
    RenderStats::Reset();

    auto pixels = texture->Pixels();
    // Sets red and alpha, leaving green and blue at zero. Pixel (2, 3) starts at byte (3 * 8 + 2)
    // * 4 = 104. Writing through the span tells the texture nothing, which is why a change needs
    // its own MarkDirty to be uploaded.
    const auto paint = [&](int x, int y, std::uint8_t red) {
        pixels[(y * 8 + x) * 4] = red, pixels[(y * 8 + x) * 4 + 3] = 255;
    };
    paint(1, 1, 200);
    paint(2, 3, 100);
    texture->MarkDirty({1, 1, 1, 1});
    texture->MarkDirty({2, 3, 1, 1});
    // Written but not marked: stays as it was on the GPU.
    paint(7, 7, 50);
    // Marks merge into one bounding box of x, y, width and height: columns 1 to 2 and rows 1 to 3.
    // The four unpainted pixels inside it go up as well, hence 24 bytes and not 8.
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
    // The dirty square covers four pixels of level 0, one of the 2 x 2 level and the single last
    // one: six pixels, 24 bytes. Sending whole levels would take 21 pixels.
    EXPECT_EQ(RenderStats::uploadedBytes, (4u + 1u + 1u) * 4u);
    Graphics::Blit(*texture, *target);
    const glm::u8vec4 mean = target->ReadPixel(0, 0);
    // Twelve of sixteen pixels are white, so red is 255 * 12 / 16 = 191.25; the tolerance leaves
    // room for rounding. The fill skipped the alpha byte of each pixel, so that mean stays exact.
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
        // SetPixels uploads at once, mips included, so no Apply follows and nothing is left dirty.
        EXPECT_FALSE(texture->IsDirty());
        EXPECT_EQ(texture->KeepsPixels(), keep);
        auto target = MakeTarget(1, 1);
        Graphics::Blit(*texture, *target);
        const glm::u8vec4 mean = target->ReadPixel(0, 0);
        // Each nibble is averaged alone: red and blue are (15 + 0) / 2 = 7.5, rounded up to 8, and
        // 8 * 17 = 136.
        EXPECT_EQ(mean, (glm::u8vec4{136, 0, 136, 255})) << "keep " << keep;
    }
}

TEST_F(TextureTest, ATextureWithoutACopyRefusesToBeReadOnceInTheLogAndStillTakesItsPixels) {
    pv::test::LogCapture log;
    auto texture = Texture::Create(2, 2, TextureFormat::RGBA8, {.keepPixels = false}, "lines");
    // Read through a const reference too: that access is refused as well, under the same single
    // message.
    const Texture& constant = *texture;
    EXPECT_TRUE(texture->Pixels().empty());
    EXPECT_TRUE(constant.Pixels().empty());
    ASSERT_EQ(log.errors.size(), 1u) << "said once, not at every read";
    EXPECT_EQ(log.errors[0], "Texture 'lines' keeps no copy of its pixels to read or write");
    const std::vector<std::uint8_t> pixels(2 * 2 * 4, 200);
    EXPECT_TRUE(texture->SetPixels(pixels));
    auto target = MakeTarget(2, 2);
    Graphics::Blit(*texture, *target);
    EXPECT_EQ(target->ReadPixel(1, 1), (glm::u8vec4{200, 200, 200, 200}));

    auto kept = Texture::Create(2, 2, TextureFormat::RGBA8, {}, "kept");
    EXPECT_EQ(kept->Pixels().size(), 16u);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(TextureTest, AnUploadInSlicesGivesEveryLevelThatAWholeUploadGives) {
    // 5 x 3, odd both ways: each level's last box clamps at the edge.
    std::vector<std::uint8_t> pixels(5 * 3 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 37 % 256);
    const TextureOptions options{.mipmaps = true, .filter = FilterMode::Trilinear, .keepPixels = false};
    auto whole = Texture::Create(5, 3, TextureFormat::RGBA8, options);
    ASSERT_TRUE(whole->SetPixels(pixels));

    const auto mips = Texture::BuildMips(TextureFormat::RGBA8, pixels, 5, 3);
    // BuildMips leaves out level 0 and returns the levels below it, here 2 x 1 and 1 x 1.
    ASSERT_EQ(mips.size() + 1, static_cast<std::size_t>(whole->MipCount()));
    EXPECT_EQ(mips[0].size(), 2u * 1u * 4u);
    auto sliced = Texture::Create(5, 3, TextureFormat::RGBA8, options);
    // These are views and own nothing: `pixels` and `mips` have to stay alive and unchanged until
    // the upload is done.
    std::vector<std::span<const std::uint8_t>> levels{pixels};
    for (const auto& level : mips)
        levels.emplace_back(level);
    TextureUpload upload(*sliced, levels);
    // One row of level 0 is 20 bytes: a budget of 25 sends one row a step; a row never goes up in parts.
    std::vector<std::size_t> steps;
    pv::test::StepUntil([&] { return upload.Done(); }, [&] { steps.push_back(upload.Step(25)); }, 10);
    // Step returns the bytes it sent. A second row of level 0 would make 40, over the budget,
    // while the 8 and 4 bytes of two different levels fit together in one step.
    EXPECT_EQ(steps, (std::vector<std::size_t>{20, 20, 20, 8 + 4})) << "level 0 a row a step, then both small levels";
    EXPECT_FALSE(sliced->IsDirty());

    for (const int size : {5, 2, 1}) {
        // A target of a level's size samples that level.
        auto a = MakeTarget(size, std::max(1, size / 2)), b = MakeTarget(size, std::max(1, size / 2));
        Graphics::Blit(*whole, *a);
        Graphics::Blit(*sliced, *b);
        for (int x = 0; x < size; ++x)
            EXPECT_EQ(a->ReadPixel(x, 0), b->ReadPixel(x, 0)) << "size " << size << " x " << x;
    }
}

TEST_F(TextureTest, ApplyPartSendsWholeRowsFromTheBottomUntilNothingIsDirty) {
    auto texture = Texture::Create(4, 4, TextureFormat::RGBA8, {.filter = FilterMode::Point});
    texture->Apply();
    std::fill(texture->Pixels().begin(), texture->Pixels().end(), std::uint8_t{255});
    texture->MarkDirty({1, 0, 2, 4});
    RenderStats::Reset();
    // The budget is rounded down to whole rows of the dirty rectangle, but to no fewer than one.
    // The result says whether rows are still waiting: the four rows go as 2, 1 and 1, and the last
    // call returns false although it did upload.
    EXPECT_TRUE(texture->ApplyPart(20)) << "two rows of 8 bytes fit in 20";
    EXPECT_EQ(texture->DirtyRect(), (IntRect{1, 2, 2, 2}));
    EXPECT_EQ(RenderStats::uploadedBytes, 16u);
    EXPECT_TRUE(texture->ApplyPart(1)) << "at least one row: the last two go one by one";
    EXPECT_EQ(texture->DirtyRect(), (IntRect{1, 3, 2, 1}));
    EXPECT_FALSE(texture->ApplyPart(1));
    EXPECT_FALSE(texture->IsDirty());
    EXPECT_EQ(RenderStats::uploadedBytes, 32u);
}

TEST_F(TextureTest, ImpossibleSizesAreRefused) {
    EXPECT_EQ(Texture::Create(0, 4, TextureFormat::RGBA8), nullptr);
    EXPECT_EQ(Texture::Create(4, Texture::MaxSize + 1, TextureFormat::RGBA8), nullptr);
    auto texture = Texture::Create(2, 2, TextureFormat::RGBA8);
    const std::uint8_t tooFew[3] = {};
    // 2 x 2 RGBA8 needs 16 bytes, so a buffer of 3 is refused.
    EXPECT_FALSE(texture->SetPixels(tooFew));
}

TEST_F(TextureTest, LiveBytesCountEveryLevel) {
    const std::size_t before = Texture::LiveBytes();
    {
        auto texture = Texture::Create(4, 2, TextureFormat::Alpha8, {.mipmaps = true});
        // 4 x 2, 2 x 1 and 1 x 1 at one byte a pixel, counted from creation on, before anything is
        // uploaded. The difference is taken because other textures may be alive already.
        EXPECT_EQ(Texture::LiveBytes() - before, 8u + 2u + 1u);
    }
    EXPECT_EQ(Texture::LiveBytes(), before);
}

// Opacity is worked out from what is uploaded. One pixel short of full alpha clears it, even in a
// small part, but setting it again takes an upload of the whole level, because a part says nothing
// about the pixels outside it.
TEST_F(TextureTest, ATextureIsOpaqueOnlyWhileEveryPixelUploadedIsWhole) {
    // One pixel of each format a shade short of whole, or whole; an RGB texture is opaque before any upload.
    const struct {
        TextureFormat format;
        std::vector<std::uint8_t> whole, clear;
    } cases[] = {
        {TextureFormat::RGBA8, {9, 9, 9, 255}, {9, 9, 9, 254}},
        {TextureFormat::Alpha8, {255}, {254}},
        {TextureFormat::RGBA4444, {0x0F, 0x00}, {0x0E, 0xFF}},
    };
    EXPECT_TRUE(Texture::Create(4, 4, TextureFormat::RGB24)->Opaque());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        auto texture = Texture::Create(5, 3, c.format, {.mipmaps = true});
        EXPECT_FALSE(texture->Opaque()) << "its pixels start clear";
        const std::size_t bpp = c.whole.size();
        const auto set = [&](int x, int y, const std::vector<std::uint8_t>& pixel) {
            std::ranges::copy(pixel, texture->Pixels().begin() + static_cast<std::ptrdiff_t>((y * 5 + x) * bpp));
            texture->MarkDirty({x, y, 1, 1});
        };
        for (int i = 0; i < 15; ++i)
            set(i % 5, i / 5, c.whole);
        texture->Apply();
        EXPECT_TRUE(texture->Opaque());
        // A clear pixel in a part uploaded alone; the mip levels under it are left stale, yet it is not opaque.
        set(4, 2, c.clear);
        texture->Apply(false);
        EXPECT_FALSE(texture->Opaque());
        set(4, 2, c.whole);
        texture->Apply(false);
        EXPECT_FALSE(texture->Opaque()) << "a part alone cannot tell that the level is whole again";
        // Without a rectangle the whole texture is marked, so the next Apply sees each pixel and
        // can find it opaque again.
        texture->MarkDirty();
        texture->Apply();
        EXPECT_TRUE(texture->Opaque());
    }
    // Uploaded straight without a copy, and drawn into as a target.
    auto straight = Texture::Create(2, 2, TextureFormat::RGBA8, {.keepPixels = false});
    const std::vector<std::uint8_t> white(16, 255);
    straight->SetPixels(white);
    EXPECT_TRUE(straight->Opaque());
    EXPECT_FALSE(MakeTarget(2, 2)->ColorTexture()->Opaque());
}

} // namespace
} // namespace engine::test
