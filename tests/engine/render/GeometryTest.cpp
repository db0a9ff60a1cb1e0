#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureLoad.h"
#include "engine/render/Trail.h"
#include "tests/engine/render/GpuTest.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

constexpr glm::u8vec4 kWhite{255, 255, 255, 255};

TEST(SpriteTest, SlicedSpritesKeepTheirCornersAndStretchTheMiddle) {
    // A 100 x 50 sprite on the right half of its texture, with 10-pixel margins.
    const Sprite sprite{.uv = {0.5f, 0, 1, 1}, .size = {100, 50}, .border = {10, 10, 10, 10}};
    Mesh mesh;
    AppendSprite(mesh, sprite, {0, 0, 300, 200}, kWhite, true);
    ASSERT_EQ(mesh.vertices.size(), 9u * 4u);
    // The bottom-left corner quad: 10 units across, its texture part 10 pixels of the sprite.
    EXPECT_EQ(mesh.vertices[2].position, glm::vec3(10, 10, 0));
    EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 0.5f + 0.5f * 10 / 100);
    EXPECT_FLOAT_EQ(mesh.vertices[2].uv.y, 10.0f / 50);
    // The top-right corner ends at the rect's and the sprite's corner.
    EXPECT_EQ(mesh.vertices[8 * 4 + 2].position, glm::vec3(300, 200, 0));
    EXPECT_EQ(mesh.vertices[8 * 4 + 2].uv, glm::vec2(1, 1));

    // Narrower than both margins: they shrink together and the middle column vanishes.
    Mesh narrow;
    AppendSprite(narrow, sprite, {0, 0, 10, 200}, kWhite, true);
    EXPECT_EQ(narrow.vertices.size(), 6u * 4u);
    EXPECT_FLOAT_EQ(narrow.vertices[2].position.x, 5.0f);

    Mesh simple;
    AppendSprite(simple, sprite, {0, 0, 300, 200}, kWhite, false);
    EXPECT_EQ(simple.vertices.size(), 4u);
}

TEST(TrailTest, PointsFadeNarrowAndExpire) {
    Trail trail;
    trail.lifetime = 1.0f;
    trail.startWidth = 10;
    trail.endWidth = 0;
    trail.minVertexDistance = 5;
    trail.AddPoint({0, 0}, 0.0f);
    trail.AddPoint({20, 0}, 0.5f);
    trail.AddPoint({22, 0}, 0.55f);
    // Too close to the point that stays before it: the newest point moves along.
    trail.AddPoint({23, 0}, 0.6f);
    trail.AddPoint({40, 0}, 1.0f);
    ASSERT_EQ(trail.PointCount(), 4);

    Mesh mesh;
    trail.Build(mesh, 1.0f);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.indices.size(), 18u);
    EXPECT_FLOAT_EQ(mesh.vertices[4].position.x, 23.0f);
    // The oldest point is at the end of its life: no width, transparent. The newest is full width.
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.y, mesh.vertices[1].position.y);
    EXPECT_EQ(mesh.vertices[0].color.a, 0);
    EXPECT_FLOAT_EQ(mesh.vertices[7].position.y - mesh.vertices[6].position.y, 10.0f);

    trail.Update(1.7f);
    EXPECT_EQ(trail.PointCount(), 1);
    Mesh none;
    trail.Build(none, 1.7f);
    EXPECT_TRUE(none.vertices.empty());
}

TEST(SortingLayersTest, LayersSortInTheOrderTheyWereAdded) {
    SortingLayers::Reset();
    EXPECT_EQ(SortingLayers::Add("UI"), 1);
    EXPECT_EQ(SortingLayers::Add("Effect"), 2);
    EXPECT_EQ(SortingLayers::Add("UI"), 1);
    EXPECT_EQ(SortingLayers::ValueOf("Effect"), 2);
    EXPECT_EQ(SortingLayers::ValueOf("Nowhere"), 0);
    SortingLayers::Reset();
}

class TextureLoadTest : public GpuTest {};

TEST_F(TextureLoadTest, ABrokenImageIsAnErrorThatNamesTheFile) {
    const auto path = std::filesystem::temp_directory_path() / fmt::format("broken-{}.png", ::getpid());
    std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    std::vector<std::string> errors;
    {
        pv::test::LogCapture log;
        EXPECT_EQ(LoadTexture(path.string()), nullptr);
        EXPECT_EQ(LoadTexture(path.string() + ".missing"), nullptr);
        errors = log.errors;
    }
    std::filesystem::remove(path);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(path.string() + ".missing"), std::string::npos) << errors[1];
}

} // namespace
} // namespace engine::test
