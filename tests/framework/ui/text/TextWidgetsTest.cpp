/*
 * Builds text widgets on a test screen and checks what they lay out or draw: underline widths,
 * glyph positions after mesh modifiers, link ranges and tap boxes, and inline pictures. Most tests
 * create a label with MakeText, attach a modifier or feed it markup, then either run frames or
 * read the mesh straight from Parts. Results that layout produces, such as recordWidth, link boxes
 * and pooled images, are read after Frame, while mesh checks need no frame. Link taps go through
 * the input queue, so they pass through the same screen-to-widget path as real touches.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/ui/Image.h"
#include "framework/ui/text/CText.h"
#include "framework/ui/text/LinkImageText.h"
#include "framework/ui/text/MyText.h"
#include "framework/ui/text/TextMeshModifiers.h"
#include "tests/framework/ui/UiScreenTest.h"

namespace pv::test {
namespace {

using engine::ui::TextAnchor;

// Adds two helpers to the screen fixture: one that makes a styled text component and one that
// measures glyphs after modifiers have moved them.
class TextWidgetsTest : public UiScreenTest {
protected:
    // The component goes on a new rectangle, and font size and colour are set before the text.
    // Tests that need markup parsed pass an empty string here and call SetSpecilText afterwards,
    // once the loader or link colour is in place.
    template <class T>
    T* MakeText(const char* name, glm::vec2 at, glm::vec2 size, std::string text, float fontSize = 28) {
        auto* label = MakeRect(name, at, size)->AddComponent<T>();
        label->fontSize = fontSize;
        label->color = {0.1f, 0.1f, 0.15f, 1};
        label->SetText(std::move(text));
        return label;
    }
    // The horizontal extent of a graphic's glyphs as it draws them.
    static std::pair<float, float> Extent(engine::ui::Graphic& graphic) {
        // Starting from reversed bounds lets the first vertex replace both. A graphic that draws
        // nothing keeps lo at 1e9 and hi at -1e9, so an empty mesh cannot pass for a centred line.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& part : graphic.Parts(1))
            for (const auto& vertex : part.mesh.vertices) {
                lo = std::min(lo, vertex.position.x);
                hi = std::max(hi, vertex.position.x);
            }
        return {lo, hi};
    }
};

TEST_F(TextWidgetsTest, AnUnderlineFollowsTheTextsNaturalWidthUpToItsBox) {
    auto* shortText = MakeText<MyText>("Short", {0, 100}, {400, 40}, "Terms");
    auto* longText = MakeText<MyText>("Long", {0, 0}, {200, 40}, "A much longer line than its box");
    // Overflow keeps the long line from wrapping, so its natural width really exceeds the 200-unit
    // box and the limit is what gets tested.
    longText->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    // The line object stays inactive until myText is assigned, so the underline never wakes
    // without its text. Its authored width of 10 is a placeholder that the component has to
    // replace.
    auto underline = [&](MyText* text) {
        engine::Object* line = MakeRect("Underline", {0, -20}, {10, 2}, &text->gameObject());
        line->SetActive(false);
        auto* component = line->AddComponent<MyUnderLine>();
        component->myText = engine::Handle<MyText>(text);
        line->SetActive(true);
        return component;
    };
    MyUnderLine* under = underline(shortText);
    MyUnderLine* over = underline(longText);
    Frame(3);
    // "Terms" is narrower than its 400-unit box, so the natural width is used; the long line is
    // cut to its box, 200.
    EXPECT_NEAR(under->recordWidth, shortText->preferredWidth(), 0.01f);
    EXPECT_LT(under->recordWidth, 400);
    EXPECT_FLOAT_EQ(over->recordWidth, 200);
    // The recorded width must also reach the rectangle itself, not just the field.
    EXPECT_FLOAT_EQ(static_cast<engine::ui::RectTransform&>(over->transform()).rect().width, 200);
}

TEST_F(TextWidgetsTest, AutoMiddleCentresALineOfAnyAlignment) {
    // Three horizontal alignments must give the same centred result, because the modifier moves
    // the finished glyphs rather than changing the alignment.
    for (TextAnchor alignment : {TextAnchor::MiddleRight, TextAnchor::MiddleLeft, TextAnchor::MiddleCenter}) {
        auto* label = MakeText<engine::ui::Label>("Line", {40, 0}, {400, 40}, "Centred");
        label->alignment = alignment;
        label->gameObject().AddComponent<Text_AutoMiddle>();
        const auto [lo, hi] = Extent(*label);
        const engine::ui::Rect rect = label->rectTransform().rect();
        // The middle of the glyph extent is compared with the middle of the rectangle in its own
        // local space, so the object's offset of 40 plays no part.
        EXPECT_NEAR((lo + hi) / 2, rect.x + rect.width / 2, 0.01f);
        // Removed at once, so the next pass starts without the previous label.
        engine::DestroyImmediate(&label->gameObject());
    }
    // A broken mesh is left as it is, with a warning.
    engine::Object* object = MakeRect("Broken", {0, 0}, {100, 40});
    auto* middle = object->AddComponent<Text_AutoMiddle>();
    engine::Mesh mesh;
    // Glyphs are quads of four vertices, so three cannot form one. The modifier must refuse the
    // mesh before moving anything, which is why the first vertex stays at x 10.
    mesh.vertices.resize(3);
    mesh.vertices[0].position = {10, 0, 0};
    middle->ModifyMesh(mesh);
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, 10);
    EXPECT_TRUE(Logged("VertCount % 4"));
}

TEST_F(TextWidgetsTest, CircleTextBendsTheLineSymmetricallyWithoutLosingGlyphs) {
    auto* label = MakeText<engine::ui::Label>("Arc", {0, 0}, {400, 60}, "ROUND");
    label->alignment = TextAnchor::MiddleCenter;
    auto* circle = label->gameObject().AddComponent<CircleText>();
    circle->CenterY = 100;
    std::vector<glm::vec3> bent;
    for (const auto& part : label->Parts(1))
        for (const auto& vertex : part.mesh.vertices)
            bent.push_back(vertex.position);
    // Five letters at four vertices each give 20. This must hold before the code below indexes
    // quads 0 to 4.
    ASSERT_EQ(bent.size(), 20u);
    // A bend that divides by a zero radius or angle would show up here as a NaN or infinity, which
    // would make the later comparisons meaningless.
    for (const glm::vec3& p : bent)
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // Averages the four corners of one glyph, so quad 2 covers vertices 8 to 11, the middle
    // letter.
    auto centre = [&](int quad) {
        glm::vec2 c{0};
        for (int i = 0; i < 4; ++i)
            c += glm::vec2(bent[static_cast<std::size_t>(quad) * 4 + static_cast<std::size_t>(i)]);
        return c / 4.0f;
    };
    // The outer glyphs sit lower than the middle one, at equal heights, and lean outwards.
    EXPECT_LT(centre(0).y, centre(2).y - 3);
    EXPECT_NEAR(centre(0).y, centre(4).y, 1.5f);
    // Vertices 16 and 17 open the fifth quad: a bottom corner and the top corner above it. In an
    // unbent line both share the same x, so a difference shows rotation and not just a shift.
    const glm::vec2 lastBottom = glm::vec2(bent[16]), lastTop = glm::vec2(bent[17]);
    EXPECT_GT(lastTop.x, lastBottom.x) << "the last glyph leans to the right";
}

TEST_F(TextWidgetsTest, LinksAreColouredAndTappableOnEveryLineTheySpan) {
    auto* text = MakeText<LinkImageText>("Links", {0, 0}, {300, 200}, "");
    text->alignment = TextAnchor::UpperLeft;
    // With no link colour set, the output text falls back to blue, as the next expectation shows.
    text->m_HerfColor.clear();
    text->SetSpecilText("Read the <a href=terms>terms of use and the rest</a> now");
    EXPECT_EQ(text->GetOutputText(text->text()), "Read the <color=blue>terms of use and the rest</color> now");
    ASSERT_EQ(text->hrefInfos().size(), 1u);
    EXPECT_EQ(text->hrefInfos()[0].name, "terms");
    // Indices count vertices, four per visible character, and spaces have none. "Read the" has 7
    // letters, so the link starts at 28; its own 20 letters end at 4 * 27 - 1 = 107, the last
    // vertex included.
    EXPECT_EQ(text->hrefInfos()[0].startIndex, 4 * 7);
    EXPECT_EQ(text->hrefInfos()[0].endIndex, 4 * (7 + 20) - 1);

    // The boxes come from the laid-out glyphs, so a frame has to pass before they are read. A
    // wrapped link gets one box per line.
    Frame();
    const auto& boxes = text->hrefInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u) << "the link wraps onto a second line";
    std::vector<std::string> clicks;
    text->onHrefClick().Add([&](const std::string* name) { clicks.push_back(name ? *name : "<none>"); });

    // Taps in screen pixels: the overlay canvas is in pixels with its centre in the middle of the screen.
    auto toScreen = [&](glm::vec2 local) { return local + glm::vec2(kWidth / 2.0f, kHeight / 2.0f); };
    // Taken by value, because the taps below run more frames, in which the text may rebuild its
    // boxes.
    const engine::ui::Rect first = boxes[0];
    // Press and release are queued in separate frames so the press is handled before the release;
    // the extra frame leaves time for the click to arrive. The local point needs no offset for the
    // text, whose rectangle sits at the canvas centre.
    auto tap = [&](glm::vec2 local) {
        engine::Input::Queue(0, engine::TouchChange::Down, toScreen(local));
        Frame();
        engine::Input::Queue(0, engine::TouchChange::Up, toScreen(local));
        Frame(2);
    };
    tap({first.x + first.width / 2, first.y + first.height / 2});
    tap({first.x + first.width / 2, first.y + 2}); // within the 5 units grown below the glyphs
    tap({-140, 90});                               // "Read", no link
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0], "terms");
    EXPECT_EQ(clicks[1], "terms");
    EXPECT_EQ(clicks[2], "<none>");
    Shot("link-text");
}

TEST_F(TextWidgetsTest, InlinePicturesSitInTheirPlaceholders) {
    auto coin = MakeTexture(16, 16, [](int x, int y) {
        const int dx = x - 8, dy = y - 8;
        // A filled disc around pixel (8, 8): 7 pixels out gives 49 and is painted, 8 gives 64 and
        // stays transparent.
        return dx * dx + dy * dy < 56 ? glm::u8vec4(240, 190, 30, 255) : glm::u8vec4(0, 0, 0, 0);
    });
    auto* text = MakeText<LinkImageText>("Pictures", {0, 0}, {400, 60}, "");
    std::vector<std::string> asked;
    // Records each request, so the test can tell a reused picture from one loaded again. Names
    // other than "coin" yield no sprite.
    text->funLoadSprite = [&](const std::string& name) -> std::optional<engine::Sprite> {
        asked.push_back(name);
        if (name != "coin") return std::nullopt;
        return engine::Sprite::Of(*coin);
    };
    text->SetSpecilText("Get 5 <quad name=coin size=40 width=1 /> today");
    Frame();
    ASSERT_EQ(text->imagesPool().size(), 1u);
    engine::ui::Image* image = text->imagesPool()[0].Get();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->enabled());
    // With width=1 the picture is as wide as the tag's size, so 40 here and 30 after the text
    // changes.
    EXPECT_EQ(image->rectTransform().rect().width, 40);
    EXPECT_EQ(image->texture.Get(), coin.get());
    // The same picture again is not loaded again; the pool keeps its image.
    text->SetSpecilText("Got <quad name=coin size=30 width=1 />");
    Frame();
    // Two texts have shown the coin, yet the loader was asked once; the same image component was
    // merely resized.
    EXPECT_EQ(asked, std::vector<std::string>{"coin"});
    EXPECT_EQ(image->rectTransform().rect().width, 30);
    // Plain text hides the pictures.
    text->SetNormalText("No pictures");
    Frame();
    // SetNormalText leaves the pool as it was, so the picture stays enabled until SetSpecilText
    // parses a text without a quad tag and switches it off.
    EXPECT_TRUE(image->enabled()) << "plain mode does not parse";
    text->SetSpecilText("No pictures");
    Frame();
    EXPECT_FALSE(image->enabled());
}

// Every widget on one screen, to look at.
TEST_F(TextWidgetsTest, EveryWidgetDraws) {
    auto coin = MakeTexture(16, 16, [](int x, int y) {
        const int dx = x - 8, dy = y - 8;
        return dx * dx + dy * dy < 56 ? glm::u8vec4(240, 190, 30, 255) : glm::u8vec4(0, 0, 0, 0);
    });
    auto* styled = MakeText<CTextUI>("Styled", {0, 200}, {440, 40}, "<b>Style</b> <color=#c03020>ids</color> 3/7");
    styled->fontStyleID = 3;
    styled->colorStyleID = 7;
    auto* mine = MakeText<MyText>("Natural", {0, 140}, {440, 40}, "Underlined to its width");
    mine->alignment = TextAnchor::MiddleCenter;
    engine::Object* line = MakeRect("Underline", {0, -22}, {10, 3}, &mine->gameObject());
    // Kept inactive until both the image and the underline are set up, so the underline wakes with
    // its text already assigned.
    line->SetActive(false);
    line->AddComponent<engine::ui::Image>()->color = {0.9f, 0.3f, 0.2f, 1};
    line->AddComponent<MyUnderLine>()->myText = engine::Handle<MyText>(mine);
    line->SetActive(true);
    auto* middle = MakeText<engine::ui::Label>("Middle", {0, 80}, {440, 40}, "Right-aligned, drawn centred");
    middle->alignment = TextAnchor::MiddleRight;
    middle->gameObject().AddComponent<Text_AutoMiddle>();
    auto* arc = MakeText<engine::ui::Label>("Arc", {0, 10}, {440, 60}, "BENT ONTO AN ARC", 32);
    arc->alignment = TextAnchor::MiddleCenter;
    arc->gameObject().AddComponent<CircleText>()->CenterY = 160;
    auto* links = MakeText<LinkImageText>("Links", {0, -120}, {440, 140}, "");
    // Each name gets the same coin, so the markup can name pictures freely. The loader has to be
    // set before SetSpecilText and its frames ask for a sprite.
    links->funLoadSprite = [&](const std::string&) { return std::optional(engine::Sprite::Of(*coin)); };
    links->SethasUnderLine(true, {0.2f, 0.4f, 1, 1}, -1);
    links->SetSpecilText("By playing you accept the <a href=terms>Terms of Use and the Privacy Policy</a>. "
                         "Win <quad name=coin size=32 width=1 /> coins <a href=more>daily</a>.");
    Frame(3);
    Shot("text-widgets");
    // The screenshot is for looking at; this count is the test's own check that both links in the
    // joined literal were parsed.
    EXPECT_EQ(links->hrefInfos().size(), 2u);
}

} // namespace
} // namespace pv::test
