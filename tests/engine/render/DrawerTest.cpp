#include "engine/render/Drawer.h"

#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "tests/engine/render/GpuTest.h"

namespace engine::test {
namespace {

class DrawerTest : public GpuTest {
protected:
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

constexpr glm::vec4 kAll{0, 0, 1, 1};
constexpr glm::u8vec4 kWhite{255, 255, 255, 255};

TEST_F(DrawerTest, MatchingNeighboursShareOneDrawCall) {
    auto red = Solid({255, 0, 0, 255});
    auto blue = Solid({0, 0, 255, 255});
    for (int i = 0; i < 3; ++i)
        m_Drawer.AddRect({.texture = red.get()}, {i * 4.0f, 0, 4, 4}, kAll, kWhite);
    m_Drawer.AddRect({.texture = blue.get()}, {12, 0, 4, 4}, kAll, kWhite);
    m_Drawer.AddRect({.texture = red.get()}, {0, 8, 4, 4}, kAll, kWhite);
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
    EXPECT_EQ(m_Target->ReadPixel(2, 2), (glm::u8vec4{0, 255, 0, 255}));
    EXPECT_EQ(m_Target->ReadPixel(12, 12), (glm::u8vec4{255, 255, 0, 255}));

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
    EXPECT_EQ(m_Drawer.End(), 2);
    const Bytes pixels = m_Target->ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 16, 3, 8), (glm::u8vec4{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(pixels, 16, 5, 8), (glm::u8vec4{0, 0, 0, 0}));
    const glm::u8vec4 half = PixelAt(pixels, 16, 12, 8);
    EXPECT_NEAR(half.b, 128, 1);
    EXPECT_NEAR(half.a, 128, 1);
}

TEST_F(DrawerTest, MeshesAreMovedByTheirModelMatrix) {
    Mesh mesh;
    mesh.AddQuad({{0, 0, 0}, kWhite}, {{0, 2, 0}, kWhite}, {{2, 2, 0}, kWhite}, {{2, 0, 0}, kWhite});
    glm::mat4 model(1.0f);
    model[0][0] = model[1][1] = 2.0f;
    model[3] = glm::vec4(10, 12, 0, 1);
    m_Drawer.AddMesh({}, mesh, model);
    m_Drawer.End();
    // Row 0 of the read-back is the bottom of the target.
    const Bytes pixels = m_Target->ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 16, 11, 13).a, 255);
    EXPECT_EQ(PixelAt(pixels, 16, 13, 15).a, 255);
    EXPECT_EQ(PixelAt(pixels, 16, 11, 2).a, 0);
    EXPECT_EQ(PixelAt(pixels, 16, 9, 13).a, 0);
}

TEST_F(DrawerTest, IndicesOutsideTheVerticesDropTheDraw) {
    const Vertex vertices[3] = {};
    const std::uint32_t indices[3] = {0, 1, 3};
    m_Drawer.AddTriangles({}, vertices, indices);
    EXPECT_EQ(m_Drawer.End(), 0);
}

TEST_F(DrawerTest, TemporaryTargetsAreReusedThenFreed) {
    m_Drawer.End();
    auto& pool = Renderer::Instance().TargetPool();
    RenderTarget* first = RenderTarget::GetTemporary(32, 16);
    RenderTarget::ReleaseTemporary(first);
    RenderTarget* again = RenderTarget::GetTemporary(32, 16);
    EXPECT_EQ(again, first);
    RenderTarget* other = RenderTarget::GetTemporary(32, 16);
    EXPECT_NE(other, first);
    RenderTarget::ReleaseTemporary(again);
    RenderTarget::ReleaseTemporary(other);
    EXPECT_EQ(pool.FreeCount(), 2);
    for (int frame = 0; frame < 3; ++frame)
        Renderer::Instance().EndFrame();
    EXPECT_EQ(pool.FreeCount(), 0);
}

} // namespace
} // namespace engine::test
