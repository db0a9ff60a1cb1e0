#include "engine/ui/CanvasDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/Drawer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Redraw.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

class CanvasDrawingTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_Canvas = MakeCanvas();
    }
    glm::u8vec4 Pixel(int x, int y) const { return m_Screen->ReadPixel(x, y); }
    // An image whose bottom-left corner is at a screen point, under a parent centred on the screen.
    Image* Box(Object* parent, glm::vec2 bottomLeft, glm::vec2 size, glm::vec4 color) {
        Object* object = Object::CreateWith<RectTransform>("Box", &parent->transform());
        auto& rect = Rect(object);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        const glm::vec2 parentMin = glm::vec2(kWidth, kHeight) * 0.5f - Rect(parent).size() * 0.5f;
        rect.SetAnchoredPosition(bottomLeft - parentMin);
        auto* image = object->AddComponent<Image>();
        image->color = color;
        return image;
    }
    // One frame drawn whole, with every draw drawn (hidden or not) or with the hidden ones cut; its pixels.
    Bytes Draw(bool everything) {
        Drawer::SetDrawEverything(everything);
        RenderStats::Reset();
        Redraw::Mark();
        Step();
        Drawer::SetDrawEverything(false);
        return m_Screen->ReadPixels();
    }
    Object* m_Canvas = nullptr;
};

TEST_F(CanvasDrawingTest, RoundedCornersAndShadowsAreCutByTheShader) {
    Image* card = Box(m_Canvas, {100, 100}, {200, 200}, {1, 0, 0, 1});
    card->cornerRadius = 40;
    card->shadowColor = {0, 0, 0, 0.5f};
    card->shadowBlur = 12;
    card->shadowOffset = {0, -30};
    Step();

    EXPECT_EQ(Pixel(200, 200), glm::u8vec4(255, 0, 0, 255)); // inside
    EXPECT_EQ(Pixel(101, 101).r, 0);                         // the corner is cut away
    EXPECT_EQ(Pixel(101, 150).r, 255);                       // the straight edge is not
    EXPECT_GT(Pixel(200, 85).a, 0);                          // the shadow shows below
    EXPECT_EQ(Pixel(200, 85).r, 0);
    EXPECT_EQ(Pixel(200, 40).a, 0); // and fades out
}

TEST_F(CanvasDrawingTest, MasksClipWithPaddingAndClippedListsStillBatch) {
    Object* mask = Object::CreateWith<RectTransform>("Mask", &m_Canvas->transform());
    Rect(mask).SetSizeDelta({200, 200}); // screen 170..370 x 380..580
    auto* clip = mask->AddComponent<RectMask2D>();
    clip->padding = {0, 0, -20, 0}; // spills 20 to the right
    Box(mask, {150, 400}, {300, 50}, {0, 1, 0, 1});
    Step();
    EXPECT_EQ(Pixel(160, 420).a, 0);
    EXPECT_EQ(Pixel(180, 420), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(Pixel(385, 420).g, 255);
    EXPECT_EQ(Pixel(395, 420).a, 0);

    // Twenty rows in two differently clipped lists and unclipped cards around them: one call.
    for (int list = 0; list < 2; ++list) {
        Object* view = Object::CreateWith<RectTransform>("View", &m_Canvas->transform());
        Rect(view).SetSizeDelta({200, 300 + 40.0f * list});
        view->AddComponent<RectMask2D>();
        for (int row = 0; row < 10; ++row)
            Box(view, {10 + 260.0f * list, 60.0f * row}, {180, 50}, {1, 1, 1, 1})->cornerRadius = 10;
        Box(m_Canvas, {0, 900}, {40, 40}, {1, 1, 1, 1});
    }
    m_Canvas->transform().Find("Mask")->gameObject().SetActive(false);
    Step();
    EXPECT_EQ(CanvasDrawing::LastOverlayCalls(), 1);
}

TEST_F(CanvasDrawingTest, GroupsFadeWhatIsBelowThem) {
    Object* panel = Object::CreateWith<RectTransform>("Panel", &m_Canvas->transform());
    Rect(panel).SetAnchors({0, 0}, {1, 1});
    Rect(panel).SetSizeDelta({0, 0});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Box(panel, {0, 0}, {100, 100}, {1, 1, 1, 1});
    Step();
    EXPECT_NEAR(Pixel(50, 50).a, 128, 2);
}

TEST_F(CanvasDrawingTest, ClearGraphicsDrawNothingAndDoNotSplitTheirNeighboursBatch) {
    auto texture = Texture::Create(4, 4, TextureFormat::RGBA8);
    Box(m_Canvas, {0, 0}, {100, 100}, {1, 0, 0, 1});
    // A hit area of another texture between two white boxes, and a clear card with a shadow that fades with it.
    Box(m_Canvas, {0, 0}, {540, 960}, {1, 1, 1, 0})->texture = Handle<Texture>(texture.get());
    Image* card = Box(m_Canvas, {200, 300}, {100, 100}, {0, 0, 0, 0});
    card->cornerRadius = 20;
    card->shadowColor = {0, 0, 1, 1};
    card->shadowBlur = 4;
    Box(m_Canvas, {0, 600}, {100, 100}, {0, 1, 0, 1});
    Step();
    EXPECT_EQ(CanvasDrawing::LastOverlayCalls(), 1);
    EXPECT_EQ(Pixel(50, 50), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(Pixel(50, 650), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(Pixel(250, 330).a, 0);
    EXPECT_EQ(Pixel(400, 500).a, 0);

    // A material of its own may draw whatever the vertex alpha says, so its clear triangles still draw.
    auto own = Material::Create("UI/Default");
    Box(m_Canvas, {300, 0}, {100, 100}, {1, 1, 1, 0})->material = Handle<Material>(own.get());
    Step();
    EXPECT_EQ(CanvasDrawing::LastOverlayCalls(), 2);
}

TEST_F(CanvasDrawingTest, AnOpaqueSharpPanelHidesWhatLiesWhollyUnderIt) {
    // A page, a card with rounded corners and a label under a full-screen panel: left out, the screen the same.
    Box(m_Canvas, {0, 0}, {540, 960}, {1, 1, 0, 1});
    Image* card = Box(m_Canvas, {100, 100}, {200, 200}, {1, 0, 0, 1});
    card->cornerRadius = 20;
    Box(m_Canvas, {300, 700}, {100, 100}, {0, 0, 1, 1});
    Object* label = MakeRect("Label", m_Canvas, {0, 0}, {400, 100});
    label->AddComponent<Label>()->SetText("Hello");
    Image* panel = Box(m_Canvas, {0, 0}, {540, 960}, {0, 1, 0, 1});
    RenderStats::Reset();
    Step();
    // The card is three draws: its middle, the bands beside it, and the bands above and below it with the corners.
    EXPECT_EQ(RenderStats::hiddenDraws, 6);
    EXPECT_EQ(Pixel(200, 200), glm::u8vec4(0, 255, 0, 255));

    // Rounded, it still hides what lies wholly inside its corners, which the page does not; a panel that shows what
    // is under it hides nothing: faded, or over a texture that may be clear.
    auto texture = Texture::Create(4, 4, TextureFormat::RGBA8);
    const auto hides = [&] {
        RenderStats::Reset();
        Step();
        return RenderStats::hiddenDraws;
    };
    panel->cornerRadius = 8;
    EXPECT_EQ(hides(), 5);
    panel->cornerRadius = 300;
    EXPECT_EQ(hides(), 5) << "the label's corner lies outside the pill's middle, but within its straight sides";
    panel->cornerRadius = 0;
    panel->color.a = 0.99f;
    EXPECT_EQ(hides(), 0);
    panel->color.a = 1;
    panel->texture = Handle<Texture>(texture.get());
    EXPECT_EQ(hides(), 0);
    EXPECT_EQ(Pixel(200, 200), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(CanvasDrawingTest, AnOpaqueBodyLeavesOutTheShadowUnderItWithoutChangingAPixel) {
    // Pills, cards, a sharp panel and a glow grown by its spread, some at half scale, so that the anti-aliased edge
    // is two units a pixel there, and clipped by a mask that cuts through some of them.
    Object* half = MakeRect("Half", m_Canvas, {0, 0}, {540, 960});
    half->transform().SetLocalScale({0.5f, 0.5f, 1});
    half->AddComponent<RectMask2D>();
    struct Case {
        Object* parent;
        glm::vec2 at, size;
        float radius, blur, spread;
        glm::vec2 offset;
    };
    const Case cases[] = {
        {m_Canvas, {40, 40}, {200, 120}, 1000, 24, 0, {0, -8}}, {m_Canvas, {300, 60}, {180, 180}, 40, 28, 0, {0, -8}},
        {m_Canvas, {40, 300}, {160, 90}, 0, 16, 0, {6, -6}},    {m_Canvas, {300, 320}, {200, 60}, 30, 80, 40, {0, 0}},
        {half, {0, 500}, {300, 300}, 60, 40, 0, {0, -20}},      {half, {400, 560}, {120, 300}, 1000, 30, 0, {0, -12}},
    };
    std::vector<Image*> cards;
    for (const Case& c : cases) {
        Image* card = Box(c.parent, c.at, c.size, {0.9f, 0.95f, 1, 1});
        card->cornerRadius = c.radius;
        card->shadowColor = {0.2f, 0.1f, 0.4f, 0.5f};
        card->shadowBlur = c.blur;
        card->shadowSpread = c.spread;
        card->shadowOffset = c.offset;
        cards.push_back(card);
    }
    // Something wholly inside the middle of the pill, drawn before it.
    Image* inside = Box(m_Canvas, {100, 80}, {60, 30}, {1, 0, 0, 1});
    inside->transform().SetSiblingIndex(1);
    RenderStats::Reset();
    Step();
    const Bytes cut = m_Screen->ReadPixels();
    const double cutPixels = RenderStats::coveredPixels;
    EXPECT_EQ(RenderStats::hiddenDraws, 1);
    // The bodies' middles, plain and opaque, are drawn in a call of their own between the shadows and the edges.
    EXPECT_EQ(CanvasDrawing::LastOverlayCalls(), 3);

    // The same bodies through a texture that may be clear (white, but drawn into as a target): every shadow drawn
    // whole, nothing hidden.
    auto white = MakeTarget(2, 2);
    white->Clear({1, 1, 1, 1});
    for (Image* card : cards)
        card->texture = Handle<Texture>(white->ColorTexture());
    RenderStats::Reset();
    Step();
    const Bytes whole = m_Screen->ReadPixels();
    EXPECT_EQ(RenderStats::hiddenDraws, 0);
    EXPECT_LT(cutPixels, RenderStats::coveredPixels * 0.9);
    ASSERT_EQ(cut.size(), whole.size());
    int largest = 0;
    for (std::size_t i = 0; i < cut.size(); ++i)
        largest = std::max(largest, std::abs(int(cut[i]) - int(whole[i])));
    EXPECT_LE(largest, 1);

    // A body that shows what is under it keeps its whole shadow: faded by a group, or with clear pixels.
    for (Image* card : cards)
        card->texture = {};
    half->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inside->gameObject().SetActive(false);
    for (std::size_t i = 0; i < 4; ++i)
        cards[i]->color.a = 0.5f;
    RenderStats::Reset();
    Step();
    const double faded = RenderStats::coveredPixels;
    for (Image* card : cards)
        card->texture = Handle<Texture>(white->ColorTexture());
    RenderStats::Reset();
    Step();
    EXPECT_DOUBLE_EQ(faded, RenderStats::coveredPixels);
}

TEST_F(CanvasDrawingTest, AnOpaqueThumbnailLeavesOutTheCardUnderItWithoutChangingAPixel) {
    // Cards as the lists draw them over a background: a white body with a soft shadow and a rounded thumbnail inset
    // over it; one at half scale, one off the pixel grid.
    Box(m_Canvas, {0, 0}, {540, 960}, {0.95f, 0.92f, 1, 1});
    Object* half = MakeRect("Half", m_Canvas, {0, 0}, {540, 960});
    half->transform().SetLocalScale({0.5f, 0.5f, 1});
    auto thumbnail = Texture::Create(8, 8, TextureFormat::RGBA8, {.filter = FilterMode::Point});
    for (std::size_t i = 0; i < thumbnail->Pixels().size(); ++i)
        thumbnail->Pixels()[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 37);
    thumbnail->Apply();
    const struct {
        Object* parent;
        glm::vec2 at, size;
    } cases[] = {
        {m_Canvas, {30, 40}, {240, 240}}, {m_Canvas, {290.4f, 50.7f}, {220, 300}}, {half, {40, 900}, {460, 460}}};
    double cores = 0;
    for (const auto& c : cases) {
        Image* card = Box(c.parent, c.at, c.size, {1, 1, 1, 1});
        card->cornerRadius = 40;
        card->shadowColor = {0.17f, 0.14f, 0.31f, 0.12f};
        card->shadowBlur = 28;
        Object* thumb = MakeRect("Thumb", &card->gameObject(), {0, 0}, {0, 0});
        Rect(thumb).SetAnchors({0, 0}, {1, 1});
        Rect(thumb).SetSizeDelta({-12, -12});
        auto* image = thumb->AddComponent<RawImage>();
        image->cornerRadius = 36;
        image->texture = Handle<Texture>(thumbnail.get());
        const float scale = c.parent == half ? 0.5f : 1.0f;
        // What the thumbnail surely covers: its core, and its straight sides between the corners' arcs.
        const ui::Rect body{0, 0, c.size.x - 12, c.size.y - 12};
        const float edge = 1.5f / scale;
        const ui::Rect core = ui::RoundedRectCore(body, 36, edge);
        const float across = body.height - 2 * 36, along = body.width - 2 * 36;
        cores += (core.width * core.height + (body.width - 2 * edge - core.width) * across +
                  (body.height - 2 * edge - core.height) * along) *
                 scale * scale;
    }
    const Bytes whole = Draw(true);
    const int calls = CanvasDrawing::LastOverlayCalls();
    const Bytes cut = Draw(false);
    const double cutPixels = RenderStats::coveredPixels;
    // The background and each thumbnail's middle, plain and opaque, are drawn apart from the shapes around them.
    EXPECT_EQ(CanvasDrawing::LastOverlayCalls(), calls + 4);
    ASSERT_EQ(cut.size(), whole.size());
    int largest = 0;
    for (std::size_t i = 0; i < cut.size(); ++i)
        largest = std::max(largest, std::abs(int(cut[i]) - int(whole[i])));
    EXPECT_LE(largest, 1);

    // One clear pixel, and the thumbnail shows the card under it: the body is drawn whole under each thumbnail.
    thumbnail->Pixels()[3] = 0;
    thumbnail->MarkDirty({0, 0, 1, 1});
    thumbnail->Apply();
    Draw(false);
    EXPECT_NEAR(RenderStats::coveredPixels - cutPixels, cores, cores * 0.03);
}

TEST_F(CanvasDrawingTest, APictureDrawnIntoATargetWithoutAlphaHidesTheCardUnderItWithoutChangingAPixel) {
    // A replayed picture as the finish window shows it: drawn into a target of its own, inset in a white card over a
    // background. Without alpha the target's every pixel samples opaque; with alpha it is known to be nothing.
    Box(m_Canvas, {0, 0}, {540, 960}, {0.3f, 0.2f, 0.6f, 1});
    Image* card = Box(m_Canvas, {40.5f, 300.25f}, {460, 460}, {1, 1, 1, 1});
    card->cornerRadius = 24;
    Object* shown = MakeRect("Picture", &card->gameObject(), {0, 0}, {0, 0});
    Rect(shown).SetAnchors({0, 0}, {1, 1});
    Rect(shown).SetSizeDelta({-24, -24});
    auto* picture = shown->AddComponent<RawImage>();
    const auto paint = [](RenderTarget& target) {
        target.Clear({0, 0, 0, 0});
        const glm::u8vec4 colours[4] = {{250, 120, 30, 255}, {40, 200, 90, 255}, {20, 30, 200, 255}, {0, 0, 0, 255}};
        Drawer drawer;
        drawer.Begin(target, glm::ortho(0.0f, 2.0f, 0.0f, 2.0f, -1.0f, 1.0f));
        for (int i = 0; i < 4; ++i)
            drawer.AddRect({.material = Renderer::Instance().OpaqueMaterial()},
                           {static_cast<float>(i % 2), i < 2 ? 0.0f : 1.0f, 1, 1}, glm::vec4(0), colours[i]);
        drawer.End();
    };
    double covered[2] = {};
    std::unique_ptr<RenderTarget> targets[2];
    for (const bool alpha : {true, false}) {
        auto& target = targets[alpha ? 0 : 1];
        target = RenderTarget::Create(96, 96, {.alpha = alpha});
        ASSERT_TRUE(target);
        paint(*target);
        EXPECT_EQ(target->ColorTexture()->Opaque(), !alpha);
        picture->texture = Handle<Texture>(target->ColorTexture());
        const Bytes whole = Draw(true);
        const Bytes cut = Draw(false);
        covered[alpha ? 0 : 1] = RenderStats::coveredPixels;
        EXPECT_EQ(cut, whole) << (alpha ? "with alpha" : "without alpha");
        // Both show the picture's opaque pixels: the replay's drawing is the same either way.
        EXPECT_EQ(m_Screen->ReadPixel(100, 400), glm::u8vec4(250, 120, 30, 255)) << (alpha ? "with alpha" : "without");
    }
    // The card's middle under the picture is left out: about the picture's 436 x 436 pixels fewer.
    EXPECT_NEAR(covered[0] - covered[1], 436.0 * 436.0, 436.0 * 436.0 * 0.05);

    // A temporary target without alpha is never handed out for one with it.
    RenderTarget* opaque = RenderTarget::GetTemporary(16, 16, {.alpha = false});
    RenderTarget::ReleaseTemporary(opaque);
    RenderTarget* blended = RenderTarget::GetTemporary(16, 16);
    EXPECT_NE(blended, opaque);
    EXPECT_FALSE(blended->ColorTexture()->Opaque());
    RenderTarget::ReleaseTemporary(blended);
    EXPECT_EQ(RenderTarget::GetTemporary(16, 16, {.alpha = false}), opaque);
    RenderTarget::ReleaseTemporary(opaque);
}

TEST(RoundedRectGeometry, ACutShapeKeepsItsAreaAndDistancesAndPutsThePiecesInsideLast) {
    const ui::Rect shape{0, 0, 200, 100};
    const struct {
        ui::Rect apart;
        float inside;
    } cases[] = {
        {{40, 20, 120, 60}, 120 * 60},   // within the shape
        {{150, -50, 200, 100}, 62 * 62}, // across its right edge, into the soft edge beyond it
        {{400, 400, 10, 10}, 0},         // apart from it
        {{-100, -100, 400, 300}, 224 * 124},
        {{}, 0},
    };
    for (const auto& c : cases) {
        Mesh mesh;
        const std::uint32_t first = ui::AppendRoundedRect(mesh, shape, glm::vec4(-2), {0, 0, 0, 255}, 30, 12, c.apart);
        ASSERT_EQ(mesh.vertices.size() % 4, 0u);
        float outside = 0, inside = 0;
        for (std::uint32_t q = 0; q < mesh.vertices.size(); q += 4) {
            const glm::vec2 lo = glm::vec2(mesh.vertices[q].position), hi = glm::vec2(mesh.vertices[q + 2].position);
            const float area = (hi.x - lo.x) * (hi.y - lo.y);
            const glm::vec2 inLo = glm::max(lo, c.apart.min()), inHi = glm::min(hi, c.apart.max());
            const bool overlaps = c.apart.width > 0 && inLo.x < inHi.x && inLo.y < inHi.y;
            if (q >= first) {
                inside += area;
                EXPECT_TRUE(c.apart.Contains(lo) && c.apart.Contains(hi));
            } else {
                outside += area;
                EXPECT_FALSE(overlaps) << "a piece before the inside ones reaches into them";
            }
            // Each piece carries the distances of the whole shape at its corners.
            for (std::uint32_t k = q; k < q + 4; ++k) {
                const glm::vec2 p(mesh.vertices[k].position);
                const glm::vec2 expected = glm::abs(p - shape.center()) - (shape.size() * 0.5f - 30.0f);
                EXPECT_NEAR(mesh.vertices[k].extra.x, expected.x, 1e-3f);
                EXPECT_NEAR(mesh.vertices[k].extra.y, expected.y, 1e-3f);
            }
        }
        EXPECT_FLOAT_EQ(inside + outside, 224 * 124) << "the pieces cover the shape and its soft edge, once";
        EXPECT_FLOAT_EQ(inside, c.inside);
    }
    // A pill's middle meets its ends at 45 degrees, an edge's width inside them.
    const ui::Rect core = ui::RoundedRectCore({0, 0, 100, 40}, 1000, 1);
    EXPECT_NEAR(core.x, 20 * (1 - std::sqrt(0.5f)) + 1, 1e-4f);
    EXPECT_NEAR(core.y, core.x, 1e-4f);
    EXPECT_NEAR(core.width, 100 - 2 * core.x, 1e-4f);
    EXPECT_EQ(ui::RoundedRectCore({0, 0, 100, 10}, 0, 5), ui::Rect{}) << "nothing left inside the edge";
}

TEST_F(CanvasDrawingTest, LabelsKnowTheirSizeBeforeTheyDrawAndThenDraw) {
    Object* object = MakeRect("Label", m_Canvas, {0, 0}, {400, 100});
    auto* label = object->AddComponent<Label>();
    label->SetText("Hello");
    label->fontSize = 48;
    const glm::vec2 preferred = label->preferredSize();
    EXPECT_GT(preferred.x, 60);
    EXPECT_LT(preferred.x, 400);
    EXPECT_GT(preferred.y, 30);

    label->color = {0, 0, 1, 1};
    Step();
    int blue = 0;
    const Bytes pixels = m_Screen->ReadPixels();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i + 2] > 128 && pixels[i + 3] > 128) ++blue;
    EXPECT_GT(blue, 200);
}

TEST_F(CanvasDrawingTest, FilledImagesDrawTheirPartAndNativeSizeTakesTheTexturePixels) {
    Image* bar = Box(m_Canvas, {0, 0}, {200, 100}, {1, 0, 0, 1});
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.5f;
    Image* dial = Box(m_Canvas, {300, 0}, {200, 200}, {0, 0, 1, 1});
    dial->type = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillAmount = 0.25f; // from the bottom, clockwise: the bottom-left quarter
    Step();
    EXPECT_EQ(Pixel(90, 50).r, 255);
    EXPECT_EQ(Pixel(110, 50).a, 0);
    EXPECT_EQ(Pixel(340, 40).b, 255);
    EXPECT_EQ(Pixel(460, 160).a, 0);
    EXPECT_EQ(Pixel(460, 40).a, 0);
    // A round dial fills its disc, not the square around it.
    dial->cornerRadius = 1000;
    dial->fillAmount = 1;
    Step();
    EXPECT_EQ(Pixel(400, 100).b, 255);
    EXPECT_EQ(Pixel(304, 4).a, 0) << "the corner outside the disc";
    EXPECT_EQ(Pixel(400, 197).b, 255) << "the edge of the disc";

    auto texture = Texture::Create(64, 32, TextureFormat::RGBA8);
    bar->texture = Handle<Texture>(texture.get());
    bar->uvRect = {0, 0, 0.5f, 1};
    bar->SetNativeSize();
    EXPECT_EQ(Rect(&bar->gameObject()).size(), glm::vec2(32, 32));
}

TEST_F(CanvasDrawingTest, NestedCanvasesWithTheirOwnOrderDrawOverLaterSiblings) {
    Object* popup = Object::CreateWith<RectTransform>("Popup", &m_Canvas->transform());
    auto* nested = popup->AddComponent<Canvas>();
    nested->overrideSorting = true;
    nested->sortingOrder = 5;
    Box(popup, {0, 0}, {100, 100}, {0, 1, 0, 1});
    Box(m_Canvas, {50, 0}, {100, 100}, {1, 0, 0, 1}); // later in the tree, but in the lower order
    Step();
    EXPECT_EQ(Pixel(75, 50), glm::u8vec4(0, 255, 0, 255));
    nested->overrideSorting = false;
    Step();
    EXPECT_EQ(Pixel(75, 50), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(CanvasDrawingTest, TheScalerKeepsTheReferenceUnits) {
    struct Case {
        glm::vec2 screen;
        ScreenMatchMode mode;
        float match;
        glm::vec2 canvas;
    };
    const Case cases[] = {
        {{1080, 2340}, ScreenMatchMode::Expand, 0, {1080, 2340}},
        {{1536, 2048}, ScreenMatchMode::Expand, 0, {1440, 1920}},
        {{540, 960}, ScreenMatchMode::Expand, 0, {1080, 1920}},
        {{1536, 2048}, ScreenMatchMode::MatchWidthOrHeight, 0, {1080, 1440}},
        {{1536, 2048}, ScreenMatchMode::MatchWidthOrHeight, 1, {1440, 1920}},
    };
    auto* scaler = m_Canvas->AddComponent<CanvasScaler>();
    for (const Case& c : cases) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        Screen::Set(m_Screen.get(), glm::ivec2(c.screen));
        Canvas::ForceUpdateCanvases();
        const glm::vec2 size = Rect(m_Canvas).size();
        EXPECT_NEAR(size.x, c.canvas.x, 0.01f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(size.y, c.canvas.y, 0.01f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(CanvasClipTest, AClippedRectangleStaysOneAndTheRestIsCutAlongTheClip) {
    // A rectangle with a texture ramp, and a triangle: clipped to the right half, the rectangle is still two
    // triangles over its part with the ramp's values there; the triangle is cut into a polygon.
    const auto at = [](float x, float y, glm::vec2 uv) { return Vertex{.position = {x, y, 0}, .uv = uv}; };
    std::vector<Vertex> vertices{at(0, 0, {0, 0}),  at(0, 10, {0, 1}),  at(20, 10, {1, 1}), at(20, 0, {1, 0}),
                                 at(0, 20, {0, 0}), at(20, 20, {0, 0}), at(20, 30, {0, 0})};
    std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3, 4, 5, 6};
    CanvasDrawing::ClipTriangles(vertices, indices, {5, -10, 100, 100});
    ASSERT_GE(indices.size(), 12u);
    const std::vector<std::uint32_t> rectangle(indices.begin(), indices.begin() + 6);
    EXPECT_EQ(rectangle, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(vertices[0].position, glm::vec3(5, 0, 0));
    EXPECT_FLOAT_EQ(vertices[0].uv.x, 0.25f);
    EXPECT_EQ(vertices[2].position, glm::vec3(20, 10, 0));
    EXPECT_EQ(vertices[2].uv, glm::vec2(1, 1));
    for (std::size_t i = 4; i < vertices.size(); ++i)
        EXPECT_GE(vertices[i].position.x, 5);
}

} // namespace
} // namespace engine::test
