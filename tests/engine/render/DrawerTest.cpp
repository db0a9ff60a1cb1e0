/*
 * Draws rectangles, triangles and meshes into small off-screen targets, then checks the pixels
 * read back along with the counts of draw calls, hidden draws and covered pixels. A round is
 * Begin, some Add calls and End, which returns the number of draw calls. Where the drawer may
 * leave out, cut or regroup work, tests draw the same scene again without that and expect equal
 * pixels. The statistics and the switch for drawing everything are static, so they have to be
 * reset between rounds.
 */
#include "engine/render/Drawer.h"

#include <span>
#include <utility>

#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/GpuTest.h"

namespace engine::test {
namespace {

class DrawerTest : public GpuTest {
protected:
    // Leaves a round open on the 16 x 16 target. A test can add draws straight away, but one that
    // begins rounds of its own first ends or discards this one.
    void SetUp() override {
        GpuTest::SetUp();
        m_Target = MakeTarget(16, 16);
        m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
    }

    std::unique_ptr<Texture> Solid(glm::u8vec4 color) {
        auto texture = Texture::Create(1, 1, TextureFormat::RGBA8);
        const std::uint8_t pixel[] = {color.r, color.g, color.b, color.a};
        texture->SetPixels(pixel);
        return texture;
    }

    std::unique_ptr<RenderTarget> m_Target;
    Drawer m_Drawer;
};

// Texture coordinates that span the whole texture.
constexpr glm::vec4 kAll{0, 0, 1, 1};
constexpr glm::u8vec4 kWhite{255, 255, 255, 255};

TEST_F(DrawerTest, MatchingNeighboursShareOneDrawCall) {
    auto red = Solid({255, 0, 0, 255});
    auto blue = Solid({0, 0, 255, 255});
    for (int i = 0; i < 3; ++i)
        m_Drawer.AddRect({.texture = red.get()}, {i * 4.0f, 0, 4, 4}, kAll, kWhite);
    m_Drawer.AddRect({.texture = blue.get()}, {12, 0, 4, 4}, kAll, kWhite);
    m_Drawer.AddRect({.texture = red.get()}, {0, 8, 4, 4}, kAll, kWhite);
    // The three red neighbours share a call, blue needs a second, and the last red a third: it has
    // the first run's texture, but blue stands between them in the order.
    EXPECT_EQ(m_Drawer.End(), 3);
    EXPECT_EQ(RenderStats::drawCalls, 3);
    EXPECT_EQ(m_Target->ReadPixel(9, 1), (glm::u8vec4{255, 0, 0, 255}));
    EXPECT_EQ(m_Target->ReadPixel(13, 1), (glm::u8vec4{0, 0, 255, 255}));
    EXPECT_EQ(m_Target->ReadPixel(1, 9), (glm::u8vec4{255, 0, 0, 255}));
}

TEST_F(DrawerTest, LayersAndOrdersDecideWhatIsOnTop) {
    // Added top first; sorted, the higher layer is drawn last, and equal keys keep the order they came in.
    m_Drawer.AddRect({.sort = {.layer = 1}}, {0, 0, 16, 16}, kAll, {0, 255, 0, 255});
    m_Drawer.AddRect({.sort = {.order = 5}}, {0, 0, 16, 16}, kAll, {255, 0, 0, 255});
    m_Drawer.AddRect({.sort = {.order = 5}}, {0, 0, 8, 8}, kAll, {0, 0, 255, 255});
    m_Drawer.AddRect({.sort = {.order = -1}}, {0, 0, 16, 16}, kAll, {9, 9, 9, 255});
    m_Drawer.AddRect({.sort = {.layer = 1}}, {8, 8, 8, 8}, kAll, {255, 255, 0, 255});
    m_Drawer.End();
    // The layer outranks the order: green on layer 1 covers red and blue with order 5, although
    // they were added later.
    EXPECT_EQ(m_Target->ReadPixel(2, 2), (glm::u8vec4{0, 255, 0, 255}));
    // Yellow has the same key as green and was added after it, so it lies on top.
    EXPECT_EQ(m_Target->ReadPixel(12, 12), (glm::u8vec4{255, 255, 0, 255}));

    // The same without layer 1, so that the order decides. The grey with order -1 goes to the
    // bottom although it is added last, and blue stays above red because both have order 5 and
    // blue came second.
    m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
    m_Drawer.AddRect({.sort = {.order = 5}}, {0, 0, 16, 16}, kAll, {255, 0, 0, 255});
    m_Drawer.AddRect({.sort = {.order = 5}}, {0, 0, 8, 8}, kAll, {0, 0, 255, 255});
    m_Drawer.AddRect({.sort = {.order = -1}}, {0, 0, 16, 16}, kAll, {9, 9, 9, 255});
    m_Drawer.End();
    EXPECT_EQ(m_Target->ReadPixel(2, 2), (glm::u8vec4{0, 0, 255, 255}));
    EXPECT_EQ(m_Target->ReadPixel(12, 12), (glm::u8vec4{255, 0, 0, 255}));
}

TEST_F(DrawerTest, ClipRectanglesAndGroupAlphaApplyPerDraw) {
    m_Drawer.AddRect({.clip = IntRect{0, 0, 4, 16}}, {0, 0, 16, 16}, kAll, {255, 0, 0, 255});
    m_Drawer.AddRect({.alpha = 0.5f}, {8, 0, 8, 16}, kAll, {0, 0, 255, 255});
    // The two rectangles differ in clip and group alpha, so each takes a call of its own.
    EXPECT_EQ(m_Drawer.End(), 2);
    const Bytes pixels = m_Target->ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 16, 3, 8), (glm::u8vec4{255, 0, 0, 255}));
    // The clip ends at x = 4, so column 3 is red and column 5 keeps the cleared colour.
    EXPECT_EQ(PixelAt(pixels, 16, 5, 8), (glm::u8vec4{0, 0, 0, 0}));
    const glm::u8vec4 half = PixelAt(pixels, 16, 12, 8);
    // Half of 255 is about 128. Alpha has the same value, so the blend does not multiply the
    // source alpha by itself, which would leave about 64.
    EXPECT_NEAR(half.b, 128, 1);
    EXPECT_NEAR(half.a, 128, 1);
}

TEST_F(DrawerTest, CoveredPixelsCountOnlyWhatIsOnTheTargetAndInsideTheClip) {
    struct Case {
        const char* name;
        glm::vec4 rect;
        DrawState state;
        double pixels;
    };
    // Rectangles and clips are x, y, width, height. Half off the edge, {8, 0, 16, 16} keeps 8 x 16
    // = 128 pixels; the clip {2, 4, 6, 8} leaves 6 x 8 = 48; and the clip at 12, 12 reaches past
    // the target, so 4 x 4 = 16 remain.
    const Case cases[] = {
        {"inside", {2, 2, 4, 8}, {}, 32},
        {"four times the target, around it", {-16, -16, 48, 48}, {}, 256},
        {"half off one edge", {8, 0, 16, 16}, {}, 128},
        {"wholly off", {20, 0, 8, 8}, {}, 0},
        {"clipped", {-16, -16, 48, 48}, {.clip = IntRect{2, 4, 6, 8}}, 48},
        {"clipped beyond the target", {0, 0, 16, 16}, {.clip = IntRect{12, 12, 8, 8}}, 16},
    };
    // Closes the round that SetUp opened, before the statistics are first reset.
    m_Drawer.End();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderStats::Reset();
        m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
        m_Drawer.AddRect(c.state, c.rect, kAll, kWhite);
        m_Drawer.End();
        EXPECT_NEAR(RenderStats::coveredPixels, c.pixels, 1e-3);
    }
    // A triangle cut by two edges of the target: of the half of a 32-pixel square, what falls on the 16 x 16 target.
    RenderStats::Reset();
    m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
    // The long side runs along x + y = 32 and just touches the target's far corner at 16, 16. The
    // whole target therefore lies inside the triangle: 256 of its 512 pixels count.
    const Vertex corners[] = {{{0, 0, 0}, kWhite, {0, 0}}, {{32, 0, 0}, kWhite, {1, 0}}, {{0, 32, 0}, kWhite, {0, 1}}};
    const std::uint32_t indices[] = {0, 1, 2};
    m_Drawer.AddTriangles({}, corners, indices);
    m_Drawer.End();
    EXPECT_NEAR(RenderStats::coveredPixels, 256, 1e-3);
}

TEST_F(DrawerTest, MeshesAreMovedByTheirModelMatrix) {
    Mesh mesh;
    mesh.AddQuad({{0, 0, 0}, kWhite}, {{0, 2, 0}, kWhite}, {{2, 2, 0}, kWhite}, {{2, 0, 0}, kWhite});
    glm::mat4 model(1.0f);
    // Doubles the quad's size, and the last column then moves it by 10 and 12: corners 0 to 2 end
    // up at x 10 to 14 and y 12 to 16. Columns 11 and 13 are therefore filled, while column 9
    // stays empty.
    model[0][0] = model[1][1] = 2.0f;
    model[3] = glm::vec4(10, 12, 0, 1);
    m_Drawer.AddMesh({}, mesh, model);
    m_Drawer.End();
    // Row 0 of the read-back is the bottom of the target.
    const Bytes pixels = m_Target->ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 16, 11, 13).a, 255);
    EXPECT_EQ(PixelAt(pixels, 16, 13, 15).a, 255);
    // The quad mirrored top to bottom would fill this pixel, so it checks the direction of y.
    EXPECT_EQ(PixelAt(pixels, 16, 11, 2).a, 0);
    EXPECT_EQ(PixelAt(pixels, 16, 9, 13).a, 0);
}

TEST_F(DrawerTest, IndicesOutsideTheVerticesDropTheDraw) {
    const Vertex vertices[3] = {};
    // With three vertices the highest valid index is 2, so 3 points just past the end. The whole
    // draw is dropped, not only the bad corner, and End reports no calls.
    const std::uint32_t indices[3] = {0, 1, 3};
    m_Drawer.AddTriangles({}, vertices, indices);
    EXPECT_EQ(m_Drawer.End(), 0);
}

TEST_F(DrawerTest, TemporaryTargetsAreReusedThenFreed) {
    m_Drawer.End();
    auto& pool = Renderer::Instance().TargetPool();
    RenderTarget* first = RenderTarget::GetTemporary(32, 16);
    RenderTarget::ReleaseTemporary(first);
    // The released target is free again, so a request for the same size gets it back. While it is
    // in use, the next request has to be given another one.
    RenderTarget* again = RenderTarget::GetTemporary(32, 16);
    EXPECT_EQ(again, first);
    RenderTarget* other = RenderTarget::GetTemporary(32, 16);
    EXPECT_NE(other, first);
    RenderTarget::ReleaseTemporary(again);
    RenderTarget::ReleaseTemporary(other);
    EXPECT_EQ(pool.FreeCount(), 2);
    // Free targets are kept for reuse for a while; three ended frames without use are enough for
    // the pool to let both go.
    for (int frame = 0; frame < 3; ++frame)
        Renderer::Instance().EndFrame();
    EXPECT_EQ(pool.FreeCount(), 0);
}

TEST_F(DrawerTest, DrawsWhollyUnderALaterOpaqueRectangleAreLeftOut) {
    struct Case {
        const char* name;
        glm::vec4 under, over;
        DrawState state;
        bool hidden;
    };
    const DrawState opaque{.opaque = true};
    const glm::vec4 whole{0, 0, 16, 16}, middle{2, 2, 12, 12};
    // Rectangles are x, y, width, height. In "a pixel out" the lower one ends at 15 and the cover
    // at 14, so it must be drawn. A height of 20 from y = 4 ends at 24, but what lies past 16 is
    // off the target and does not count. A group alpha of 0.5 cancels the opaque mark. A clip
    // shrinks the cover: 2 to 6 fits inside 0 to 8, while 2 to 10 does not.
    const Case cases[] = {
        {"inside", {4, 4, 8, 8}, middle, opaque, true},
        {"edge to edge", middle, middle, opaque, true},
        {"a pixel out", {2, 2, 13, 12}, middle, opaque, false},
        {"only off the target beyond it", {4, 4, 8, 20}, whole, opaque, true},
        {"not marked opaque", {4, 4, 8, 8}, middle, {}, false},
        {"faded group", {4, 4, 8, 8}, middle, {.alpha = 0.5f, .opaque = true}, false},
        {"inside the clip", {2, 2, 4, 4}, whole, {.clip = IntRect{0, 0, 8, 8}, .opaque = true}, true},
        {"beyond the clip", {2, 2, 8, 8}, whole, {.clip = IntRect{0, 0, 8, 8}, .opaque = true}, false},
    };
    m_Drawer.End();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Target->Clear({0, 0, 0, 0});
        RenderStats::Reset();
        m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
        // The lower rectangle has a texture of its own, so the two cannot merge: two calls when
        // both are drawn, one when the lower is left out.
        auto red = Solid({255, 0, 0, 255});
        m_Drawer.AddRect({.texture = red.get()}, c.under, kAll, kWhite);
        m_Drawer.AddRect(c.state, c.over, kAll, {0, 0, 255, 255});
        // The comma makes End run before the pixels are read.
        const Bytes drawn = (m_Drawer.End(), m_Target->ReadPixels());
        EXPECT_EQ(RenderStats::hiddenDraws, c.hidden ? 1 : 0);
        EXPECT_EQ(RenderStats::drawCalls, c.hidden ? 1 : 2);
        // Whatever was left out, the pixels are those of drawing everything.
        m_Target->Clear({0, 0, 0, 0});
        m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
        m_Drawer.AddRect({.texture = red.get()}, c.under, kAll, kWhite);
        DrawState unmarked = c.state;
        // Without the mark the upper rectangle hides nothing, so this pass draws both and gives
        // the pixels to compare with.
        unmarked.opaque = false;
        m_Drawer.AddRect(unmarked, c.over, kAll, {0, 0, 255, 255});
        m_Drawer.End();
        EXPECT_EQ(drawn, m_Target->ReadPixels());
    }
}

TEST_F(DrawerTest, APageIsCutAroundEveryLargeCoverWhateverSmallOnesLieOnThem) {
    // A page under a panel that covers most of it, with eight badges on the panel drawn after it: cut around the
    // badges first, the page's pieces would run out before the panel. Each pixel is drawn once, by what shows there,
    // with the pixels of drawing everything.
    auto target = MakeTarget(64, 64);
    const auto draw = [&](bool everything) {
        // The switch is static, so the function turns it off again before returning; other tests
        // would otherwise run without the drawer's savings.
        Drawer::SetDrawEverything(everything);
        RenderStats::Reset();
        // Drops the round left open by SetUp, so that its target and draws do not get into this
        // one.
        m_Drawer.Discard();
        m_Drawer.Begin(*target, Graphics::PixelProjection(64, 64));
        m_Drawer.AddRect({.opaque = true}, {0, 0, 64, 64}, kAll, {240, 240, 230, 255});
        m_Drawer.AddRect({.opaque = true}, {4, 4, 56, 56}, kAll, {40, 60, 200, 255});
        // Four columns at x = 8, 20, 32 and 44 in rows at y = 10 and 40. With sides of 9 the
        // badges do not overlap and stay inside the panel, which spans 4 to 60.
        for (int i = 0; i < 8; ++i)
            m_Drawer.AddRect({.opaque = true}, {8.0f + 12.0f * static_cast<float>(i % 4), i < 4 ? 10.0f : 40.0f, 9, 9},
                             kAll, {250, 90, 90, 255});
        m_Drawer.End();
        Drawer::SetDrawEverything(false);
        return std::pair(RenderStats::coveredPixels, target->ReadPixels());
    };
    const auto [everyPixel, expected] = draw(true);
    const auto [covered, pixels] = draw(false);
    EXPECT_EQ(pixels, expected);
    // Everything drawn is 4096 for the page, 3136 for the panel and 648 for the badges, 7880 in
    // all. Cut around what covers them, they come to 4096, one for each pixel of the target.
    EXPECT_DOUBLE_EQ(everyPixel, 64.0 * 64 + 56 * 56 + 8 * 81);
    EXPECT_DOUBLE_EQ(covered, 64.0 * 64) << "the page only on its rim, the panel only around the badges";
}

TEST_F(DrawerTest, OnlyAnOpaqueRectangleHides) {
    // Two triangles over the same half of the square, and two split along both diagonals: neither covers it whole.
    const Vertex corners[4] = {{{0, 0, 0}, kWhite}, {{0, 16, 0}, kWhite}, {{16, 16, 0}, kWhite}, {{16, 0, 0}, kWhite}};
    // Each triangle has half the square's area, and each of the two pairs adds up to the full 256
    // with the square as its bounds. Neither area nor bounds can therefore prove a cover: the
    // first pair leaves one half bare, the second the quarter between 0, 0 and 16, 0 and the
    // centre.
    const std::uint32_t sameHalf[6] = {0, 1, 2, 0, 1, 2};
    const std::uint32_t overlapping[6] = {0, 1, 2, 1, 2, 3};
    m_Drawer.End();
    for (const std::span<const std::uint32_t> indices :
         {std::span<const std::uint32_t>(sameHalf), std::span<const std::uint32_t>(overlapping)}) {
        RenderStats::Reset();
        m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
        m_Drawer.AddRect({}, {6, 6, 4, 4}, kAll, {255, 0, 0, 255});
        m_Drawer.AddTriangles({.opaque = true}, corners, indices);
        m_Drawer.End();
        // Although marked opaque, the triangles must not hide the small rectangle, part of which
        // shows through the bare area.
        EXPECT_EQ(RenderStats::hiddenDraws, 0);
    }
}

TEST_F(DrawerTest, PlainDrawsOfARunAreDrawnWithTheirPlainMaterialWhereThatPays) {
    // The shape shader draws a zero-radius shape at its edge as half covered; the plain material draws it whole. A
    // run whose draws are all plain draws with it in one call; in a run with other draws, a plain draw of a 64th of
    // the target or more is drawn apart with it, a smaller one with the run's own.
    auto shape = Material::Create("UI/Shape");
    ASSERT_TRUE(shape);
    const Material* plain = Renderer::Instance().DefaultMaterial();
    const glm::vec4 edge(0.0f);
    auto first = Solid(kWhite), second = Solid(kWhite);
    m_Drawer.AddRect({.material = shape.get(), .texture = first.get(), .plain = plain}, {0, 0, 8, 8}, kAll, kWhite,
                     edge);
    m_Drawer.AddRect({.material = shape.get(), .texture = first.get(), .plain = plain}, {8, 0, 8, 8}, kAll, kWhite,
                     edge);
    m_Drawer.AddRect({.material = shape.get(), .texture = second.get()}, {0, 8, 8, 8}, kAll, kWhite, edge);
    m_Drawer.AddRect({.material = shape.get(), .texture = second.get(), .plain = plain}, {8, 8, 8, 8}, kAll, kWhite,
                     edge);
    m_Drawer.AddRect({.material = shape.get(), .texture = second.get(), .plain = plain}, {2, 10, 2, 2}, kAll,
                     {0, 0, 0, 255}, edge);
    // One call for the pair with the first texture, since both are plain, and two for the run with
    // the second, which is split between the shape material and the plain one.
    EXPECT_EQ(m_Drawer.End(), 3);
    const Bytes pixels = m_Target->ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 16, 2, 2).a, 255);
    EXPECT_EQ(PixelAt(pixels, 16, 12, 2).a, 255);
    // This pixel lies on the one draw that names no plain material, so it keeps the shape shader's
    // half coverage. The other three pixels lie on plain draws and are whole.
    EXPECT_NEAR(PixelAt(pixels, 16, 2, 12).a, 128, 1);
    EXPECT_EQ(PixelAt(pixels, 16, 12, 12).a, 255);
}

TEST_F(DrawerTest, SplittingARunKeepsTheOrderOfDrawsThatMeet) {
    // Translucent draws, each filling its rectangle under either material, so that only their order shows: a plain
    // one over a shape and under another is drawn between them; one apart from them needs no call of its own.
    auto shape = Material::Create("UI/Shape");
    ASSERT_TRUE(shape);
    const Material* plain = Renderer::Instance().DefaultMaterial();
    const glm::vec4 inside(-1.0e4f, -1.0e4f, 0, 0);
    // In the first set the plain rectangle spans 4 to 14 and meets both the shape ending at 10 and
    // the one starting at 8. In the second it starts at 10, clear of the shapes that end at 6 and
    // 7.
    const struct {
        glm::vec4 rect;
        bool plain;
        glm::u8vec4 color;
    } between[] = {{{0, 0, 10, 10}, false, {255, 0, 0, 160}},
                   {{4, 4, 10, 10}, true, {0, 255, 0, 160}},
                   {{8, 8, 8, 8}, false, {0, 0, 255, 160}}},
      apart[] = {{{0, 0, 6, 6}, false, {255, 0, 0, 160}},
                 {{10, 10, 6, 6}, true, {0, 255, 0, 160}},
                 {{3, 3, 4, 4}, false, {0, 0, 255, 160}}};
    for (const auto& draws : {std::span(between), std::span(apart)}) {
        int calls[2] = {};
        Bytes pixels[2];
        for (const bool everything : {true, false}) {
            Drawer::SetDrawEverything(everything);
            m_Drawer.Discard();
            m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
            m_Drawer.AddRect({.opaque = true}, {0, 0, 16, 16}, kAll, {255, 255, 255, 255});
            for (const auto& d : draws)
                m_Drawer.AddRect({.material = shape.get(), .plain = d.plain ? plain : nullptr}, d.rect, kAll, d.color,
                                 inside);
            // The flag picks the slot: 0 holds the drawer's own way, 1 the pass that draws
            // everything.
            calls[everything] = m_Drawer.End();
            pixels[everything] = m_Target->ReadPixels();
            Drawer::SetDrawEverything(false);
        }
        EXPECT_EQ(pixels[0], pixels[1]);
        // The background takes one call in both sets. When the draws meet, shape, plain and shape
        // need three more, 4 in all; when the plain one lies apart, the two shapes share a call,
        // which makes 3.
        EXPECT_EQ(calls[0], draws.data() == between ? 4 : 3);
    }
}

TEST_F(DrawerTest, DrawsWithTheWhiteTextureGiveTheSamePixelsWithoutSamplingIt) {
    // A soft rounded shape, a sharp one and a plain rectangle over a background, through the materials they name
    // and then through their colour-only counterparts: the same pixels. A texture of another colour is still
    // sampled.
    auto shape = Material::Create("UI/Shape");
    // Both materials need a colour-only counterpart; without one the two passes would take the
    // same path and the comparison would prove nothing.
    ASSERT_TRUE(shape && Renderer::Instance().ColourOf(shape.get()) &&
                Renderer::Instance().ColourOf(Renderer::Instance().DefaultMaterial()));
    m_Drawer.Discard();
    const TextureRef white(&Renderer::Instance().WhiteTexture());
    auto grey = Solid({128, 128, 128, 255});
    const auto draw = [&](bool everything, const TextureRef& texture) {
        Drawer::SetDrawEverything(everything);
        m_Drawer.Begin(*m_Target, Graphics::PixelProjection(16, 16));
        m_Drawer.AddRect({.opaque = true}, {0, 0, 16, 16}, kAll, {30, 60, 90, 255});
        m_Drawer.AddRect({.material = shape.get(), .texture = texture}, {1, 1, 9, 9}, kAll, {200, 100, 50, 180},
                         {1.5f, 1.5f, 3, 2.5f});
        m_Drawer.AddRect({.material = shape.get(), .texture = texture}, {6, 6, 9, 9}, kAll, {250, 240, 10, 255},
                         {2.0f, -1.0f, 2, 0});
        m_Drawer.AddRect({.texture = texture}, {3, 10, 5, 4}, kAll, {10, 200, 120, 100});
        m_Drawer.End();
        Drawer::SetDrawEverything(false);
        return m_Target->ReadPixels();
    };
    // The same white texture, drawn first through the named materials and then with the shortcut
    // allowed.
    EXPECT_EQ(draw(true, white), draw(false, white));
    // A draw without a texture has to look like one with the white texture.
    EXPECT_EQ(draw(true, nullptr), draw(false, white));
    // Grey must change the picture, which shows that the shortcut is not taken for a texture whose
    // colour matters.
    EXPECT_NE(draw(false, grey.get()), draw(false, white));
}

} // namespace
} // namespace engine::test
