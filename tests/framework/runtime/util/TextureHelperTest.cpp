/*
 * Checks the texture helpers in two ways: the list of sizes for a stepwise reduction as plain
 * arithmetic, and the copying, stamping and cutting on real textures. The second group needs a GL
 * context and a Renderer, which the fixture makes once for the suite unless one already exists.
 * Its tests fill sources with one colour, so that scaling cannot change the expected pixel, and
 * read single pixels of the result back.
 */
#include "framework/runtime/util/TextureHelper.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/framework/runtime/GlTestSupport.h"
#include "tests/support/SourceTree.h"

namespace pv {
namespace {

TEST(TextureHelperSizeMip, HalvesOnlyWhenTheAspectHoldsAndTheTargetIsBelowHalf) {
    struct Case {
        int w, h, dw, dh;
        std::vector<glm::ivec2> steps;
    };
    // From 1024 to 300 the first half, 512, is still above the target, but the next, 256, would
    // fall below it, so the last step goes straight to 300. 2048x1024 to 256x256 changes the
    // aspect and takes a single step.
    const std::vector<Case> cases = {
        {2048, 2048, 256, 256, {{1024, 1024}, {512, 512}, {256, 256}}},
        {2048, 2048, 1500, 1500, {{1500, 1500}}},
        {2048, 1024, 256, 256, {{256, 256}}},
        {1024, 1024, 300, 300, {{512, 512}, {300, 300}}},
        // Halving never reaches a size of 0, whatever the target.
        {4, 1, 0, 0, {{0, 0}}},
        {8, 4, 1, 1, {{1, 1}}},
        {16, 8, 1, 0, {{1, 0}}},
    };
    for (const Case& c : cases) {
        const auto steps = TextureHelper::SizeMipSteps(c.w, c.h, c.dw, c.dh);
        EXPECT_EQ(steps, c.steps) << c.w << "x" << c.h << " to " << c.dw << "x" << c.dh;
        // The last step is the asked size and may be 0, so just the steps before it are checked.
        // Writing i + 1 on the left keeps an empty list from wrapping the unsigned size.
        for (std::size_t i = 0; i + 1 < steps.size(); ++i)
            EXPECT_TRUE(steps[i].x > 0 && steps[i].y > 0);
    }
}

class TextureHelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With a renderer already present s_Renderer stays null, so the teardown ends nothing that
        // this suite did not make.
        if (!test::EnsureGlContext() || engine::Renderer::Exists()) return;
        s_Renderer =
            std::make_unique<engine::Renderer>(engine::Renderer::Settings{{test::SourcePath("assets/shaders")}});
    }
    static void TearDownTestSuite() { s_Renderer.reset(); }
    // A failed assertion here skips the test body, which would otherwise draw without a renderer.
    void SetUp() override { ASSERT_TRUE(engine::Renderer::Exists()); }

    static std::unique_ptr<engine::Texture> Solid(int width, int height, glm::u8vec4 colour) {
        auto texture = engine::Texture::Create(width, height, engine::TextureFormat::RGBA8);
        auto pixels = texture->Pixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 4; ++c)
                pixels[i + c] = colour[c];
        texture->Apply(false);
        return texture;
    }
    static glm::u8vec4 At(const engine::Texture& texture, int x, int y) {
        const int bpp = engine::BytesPerPixel(texture.Format());
        const auto pixels = texture.Pixels();
        // Rows are taken as tightly packed: in a 70-pixel-wide RGB24 texture (10, 15) starts at
        // byte (15 * 70 + 10) * 3 = 3180. Formats without alpha read as opaque.
        const std::size_t at = (static_cast<std::size_t>(y) * texture.Width() + x) * bpp;
        return {pixels[at], pixels[at + 1], pixels[at + 2], bpp == 4 ? pixels[at + 3] : 255};
    }

    static inline std::unique_ptr<engine::Renderer> s_Renderer;
};

TEST_F(TextureHelperTest, ReducedCopiesKeepTheColourAtTheAskedSize) {
    auto source = Solid(64, 64, {200, 40, 10, 255});
    auto halved = TextureHelper::RenderTextureToTexture2D_UseSizeMip(source.get(), 8, 8);
    ASSERT_TRUE(halved);
    EXPECT_EQ(halved->Size(), glm::ivec2(8, 8));
    EXPECT_EQ(At(*halved, 3, 3), glm::u8vec4(200, 40, 10, 255));
    auto target = TextureHelper::RenderTextureToRT(source.get(), 16, 8, true);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Width(), 16);
    EXPECT_EQ(target->ReadPixel(5, 5), glm::u8vec4(200, 40, 10, 255));
    EXPECT_FALSE(TextureHelper::RenderTextureToTexture2D_UseSizeMip(nullptr, 8, 8));
}

TEST_F(TextureHelperTest, APatternLandsInItsRectangleOverTheSource) {
    // At three bytes a pixel a row of 70 takes 210 bytes, not a multiple of four, so row padding
    // in the RGB24 result would shift the pixels checked below.
    auto source = Solid(70, 140, {0, 0, 255, 255});
    auto pattern = Solid(4, 4, {255, 0, 0, 255});
    // The rectangle covers x 5 to 25 and y 10 to 20: the first point below lies inside, the second
    // beside it and the third past it in y.
    auto stamped = TextureHelper::PaintOnTexture2D(source.get(), pattern.get(), {5, 10, 20, 10});
    ASSERT_TRUE(stamped);
    EXPECT_EQ(stamped->Format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(At(*stamped, 10, 15), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(At(*stamped, 30, 15), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(At(*stamped, 10, 30), glm::u8vec4(0, 0, 255, 255));

    // The cut is given in fractions: 0.5 * 70 and 0.25 * 140 both make 35. It starts at the
    // origin, so the pattern keeps its coordinates.
    auto cut = TextureHelper::CutTexture(stamped.get(), {0, 0, 0.5f, 0.25f});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Size(), glm::ivec2(35, 35));
    EXPECT_EQ(At(*cut, 10, 15), glm::u8vec4(255, 0, 0, 255));
}

} // namespace
} // namespace pv
