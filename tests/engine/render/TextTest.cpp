#include "engine/render/Text.h"

#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "tests/engine/render/GpuTest.h"

namespace engine::test {
namespace {

class TextTest : public GpuTest {
protected:
    // Ink: pixels of the read-back whose alpha is above half, counted inside [x0, x1) x [y0, y1).
    static int InkIn(const Bytes& pixels, int width, int x0, int y0, int x1, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += PixelAt(pixels, width, x, y).a > 128;
        return ink;
    }

    Bytes Render(const TextMesh& mesh, int width, int height, glm::vec2 at = {0, 0}) {
        m_Target = MakeTarget(width, height);
        Drawer drawer;
        drawer.Begin(*m_Target, Graphics::PixelProjection(static_cast<float>(width), static_cast<float>(height)));
        glm::mat4 model(1.0f);
        model[3] = glm::vec4(at, 0, 1);
        Text::Draw(drawer, mesh, model);
        drawer.End();
        return m_Target->ReadPixels();
    }

    std::unique_ptr<RenderTarget> m_Target;
};

TEST_F(TextTest, FiveScriptsDrawFromTheFallbackChain) {
    const char* lines[] = {"Prismvale", "Раскраска", "涂色游戏", "ぬりえ", "색칠하기"};
    constexpr int kWidth = 320, kLineHeight = 48;
    TextStyle style{.size = 32, .box = {kWidth, kLineHeight}};
    m_Target = MakeTarget(kWidth, kLineHeight * 5);
    Drawer drawer;
    drawer.Begin(*m_Target, Graphics::PixelProjection(kWidth, kLineHeight * 5));
    for (int i = 0; i < 5; ++i) {
        const TextMesh mesh = Text::Build(lines[i], style);
        // Every character has a glyph quad: nothing fell back to an empty box.
        EXPECT_GE(mesh.QuadCount(), 3) << lines[i];
        glm::mat4 model(1.0f);
        model[3] = glm::vec4(0, static_cast<float>(kLineHeight * (4 - i)), 0, 1);
        Text::Draw(drawer, mesh, model);
    }
    drawer.End();
    const Bytes pixels = m_Target->ReadPixels();
    for (int i = 0; i < 5; ++i) {
        const int bottom = kLineHeight * (4 - i);
        // Ink in the left part of its own band, and none past the text's end.
        EXPECT_GT(InkIn(pixels, kWidth, 0, bottom, 120, bottom + kLineHeight), 80) << lines[i];
        EXPECT_EQ(InkIn(pixels, kWidth, 200, bottom, kWidth, bottom + kLineHeight), 0) << lines[i];
    }
}

TEST_F(TextTest, AHeadingThatOneFaceHasWholeIsSetInThatFaceAlone) {
    // The first face has no Cyrillic; the next has Cyrillic, the Latin name and the mark, so it sets all of them.
    const TextStyle chain{.size = 32};
    TextStyle second = chain;
    second.font = "Inter";
    for (const char* heading : {"Нравится Prismvale?", "Раскраска 12"})
        EXPECT_FLOAT_EQ(Text::PreferredSize(heading, chain).x, Text::PreferredSize(heading, second).x) << heading;
    // Text that the first face has whole stays in it.
    EXPECT_NE(Text::PreferredSize("Prismvale?", chain).x, Text::PreferredSize("Prismvale?", second).x);
}

TEST_F(TextTest, WrappingBreaksAtSpacesAndBetweenCjkCharacters) {
    TextStyle style{.size = 20, .box = {120, 0}};
    const TextMesh words = Text::Build("one two three four five six", style);
    EXPECT_GE(words.lineCount, 2);
    EXPECT_LE(words.extent.x, 120.0f);
    // The line ends on whole words: each line's glyphs are all inside the box.
    for (const Vertex& vertex : words.vertices)
        EXPECT_LE(vertex.position.x, 121.0f);

    const TextMesh cjk = Text::Build("一二三四五六七八九十一二三四五六七八九十", style);
    EXPECT_GE(cjk.lineCount, 3);
    EXPECT_LE(cjk.extent.x, 120.0f);
    // A closing mark never starts a line: it stays with the character before it.
    const TextMesh closing = Text::Build("一二三四五六」", {.size = 20, .box = {120, 0}});
    EXPECT_EQ(closing.lineCount, 2);

    const TextMesh unbroken = Text::Build("one two three four five six", {.size = 20, .box = {120, 0}, .wrap = false});
    EXPECT_EQ(unbroken.lineCount, 1);
    EXPECT_EQ(Text::Build("a\nb\n\nc", style).lineCount, 4);
}

TEST_F(TextTest, PreferredSizeIsKnownBeforeDrawingAndMatchesTheMesh) {
    const TextStyle style{.size = 24};
    const glm::vec2 wanted = Text::PreferredSize("Daily pictures", style);
    EXPECT_GT(wanted.x, 24.0f * 4);
    EXPECT_GT(wanted.y, 24.0f);
    const TextMesh mesh = Text::Build("Daily pictures", style);
    EXPECT_FLOAT_EQ(mesh.extent.x, wanted.x);
    // Twice the size, twice the width; a wrapped preferred size keeps to its width.
    EXPECT_NEAR(Text::PreferredSize("Daily pictures", {.size = 48}).x, wanted.x * 2, 1.0f);
    EXPECT_LE(Text::PreferredSize("Daily pictures", {.size = 24, .box = {wanted.x * 0.7f, 0}}).x, wanted.x * 0.7f);
}

TEST_F(TextTest, ShrinkToFitFindsTheLargestSizeThatFits) {
    const TextStyle style{.size = 60, .box = {200, 40}, .bestFit = true, .minSize = 8};
    const TextMesh mesh = Text::Build("Switch colour automatically", style);
    EXPECT_LT(mesh.size, 60.0f);
    EXPECT_FALSE(mesh.overflows);
    TextStyle bigger = style;
    bigger.bestFit = false;
    bigger.size = mesh.size + 1;
    EXPECT_TRUE(Text::Build("Switch colour automatically", bigger).overflows);
    // What fits at its own size keeps it.
    EXPECT_EQ(Text::Build("Hi", {.size = 60, .box = {200, 80}, .bestFit = true}).size, 60.0f);
}

TEST_F(TextTest, RichTagsColourEmboldenAndSlantTheirSpans) {
    const TextStyle style{.size = 30, .color = {1, 1, 1, 1}};
    const TextMesh mesh = Text::Build("a<color=#FF0000>b</color><color=blue>c</color>", style);
    ASSERT_EQ(mesh.QuadCount(), 3);
    EXPECT_EQ(mesh.vertices[0].color, (glm::u8vec4{255, 255, 255, 255}));
    EXPECT_EQ(mesh.vertices[4].color, (glm::u8vec4{255, 0, 0, 255}));
    EXPECT_EQ(mesh.vertices[8].color, (glm::u8vec4{0, 0, 255, 255}));

    // Bold is wider; italic leans: the top of a glyph moves right of its bottom.
    EXPECT_GT(Text::Build("<b>mmmm</b>", style).extent.x, Text::Build("mmmm", style).extent.x);
    const TextMesh plain = Text::Build("l", style), slanted = Text::Build("<i>l</i>", style);
    EXPECT_FLOAT_EQ(plain.vertices[1].position.x - plain.vertices[0].position.x, 0.0f);
    EXPECT_GT(slanted.vertices[1].position.x - slanted.vertices[0].position.x, 2.0f);

    // Tags that are not known, or not closed, are text; without rich text, all tags are.
    EXPECT_EQ(Text::Build("<u>x</u>", style).QuadCount(), 8);
    EXPECT_EQ(Text::Build("<color=nope>x", style).QuadCount(), 13);
    EXPECT_EQ(Text::Build("<b>x</b>", {.size = 30, .richText = false}).QuadCount(), 8);
}

TEST_F(TextTest, OutlinesDrawBeneathTheGlyphs) {
    const TextStyle style{.size = 40, .color = {1, 1, 1, 1}, .outlineWidth = 3, .outlineColor = {1, 0, 0, 1}};
    const TextMesh mesh = Text::Build("O", style);
    ASSERT_EQ(mesh.QuadCount(), 2);
    EXPECT_EQ(mesh.firstGlyphQuad, 1);
    const Bytes pixels = Render(mesh, 64, 64, {8, 8});
    // The outline quad is larger than the glyph's, so red shows around white.
    int red = 0, white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const glm::u8vec4 p = PixelAt(pixels, 64, x, y);
            red += p.r > 200 && p.g < 60 && p.a > 200;
            white += p.r > 200 && p.g > 200 && p.a > 200;
        }
    EXPECT_GT(red, 40);
    EXPECT_GT(white, 40);
}

TEST_F(TextTest, DistanceFieldTextScalesAndCarriesItsExtraValue) {
    const TextStyle style{.size = 12, .distanceField = true, .extra = {0, 0, 0, 0.35f}};
    const TextMesh small = Text::Build("12", style);
    ASSERT_EQ(small.QuadCount(), 2);
    for (const Vertex& vertex : small.vertices)
        EXPECT_FLOAT_EQ(vertex.extra.w, 0.35f);
    // Drawn eight times larger, the digits are still solid where their strokes are.
    const Bytes pixels = Render(small, 200, 140, {10, 10});
    glm::mat4 model(1.0f);
    model[0][0] = model[1][1] = 8.0f;
    model[3] = glm::vec4(10, 10, 0, 1);
    m_Target = MakeTarget(200, 140);
    Drawer drawer;
    drawer.Begin(*m_Target, Graphics::PixelProjection(200, 140));
    Text::Draw(drawer, small, model);
    drawer.End();
    const Bytes large = m_Target->ReadPixels();
    const int ink = InkIn(large, 200, 0, 0, 200, 140);
    EXPECT_GT(ink, 1200);
    // Both digits have ink: the left half and the right half of the text.
    const float middle = 10 + small.extent.x * 4;
    EXPECT_GT(InkIn(large, 200, 10, 0, static_cast<int>(middle), 140), 300);
    EXPECT_GT(InkIn(large, 200, static_cast<int>(middle), 0, 200, 140), 300);
    EXPECT_GT(InkIn(pixels, 200, 0, 0, 200, 140), 10);
}

} // namespace
} // namespace engine::test
