/*
 * Checks the UI effects in three ways: by the values their setters keep, by the parameters that
 * reach their materials and by the pixels on screen. MakeEffect puts a checkered RawImage and an
 * effect on one object; a test then calls setters and runs a frame, since parameters are written
 * to the material in the UI camera's pre-render step. The progress ring is compared pixel by pixel
 * with RingCoverage, a separate calculation of the same shape. The last test lays all the looks
 * out on one screen, then adds group alpha and a clipping mask.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/motion/Tweens.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "framework/ui/effects/CircleImage.h"
#include "framework/ui/effects/UICornerRadius.h"
#include "framework/ui/effects/UIFillAmount_RoundCorner.h"
#include "framework/ui/effects/UIGray.h"
#include "framework/ui/effects/UILoadingMask.h"
#include "tests/framework/ui/UiScreenTest.h"

namespace pv::test {
namespace {

using engine::ui::RawImage;

class EffectsTest : public UiScreenTest {
protected:
    // A checker of two colours, so that cropping and colour changes show.
    void SetUp() override {
        UiScreenTest::SetUp();
        // Squares of 8 texels. Both colours have strongly unequal channels, so greying them is
        // visible, and both are high in red and low in blue, which sets them apart from the blue
        // outline used later.
        picture = MakeTexture(32, 32, [](int x, int y) {
            return ((x / 8 + y / 8) % 2) ? glm::u8vec4(230, 60, 40, 255) : glm::u8vec4(250, 200, 40, 255);
        });
    }
    // The image is added before the effect, so the effect finds a graphic on its object from the
    // start.
    template <class Effect>
    Effect* MakeEffect(const char* name, glm::vec2 at, glm::vec2 size = {100, 100}) {
        engine::Object* object = MakeRect(name, at, size);
        auto* image = object->AddComponent<RawImage>();
        image->texture = engine::Handle<engine::Texture>(picture.get());
        return object->AddComponent<Effect>();
    }
    // Owned by the fixture, as the images made by MakeEffect get their handle from the raw
    // pointer.
    std::unique_ptr<engine::Texture> picture;
};

TEST_F(EffectsTest, SettersClampToTheirRanges) {
    auto* corner = MakeEffect<UICornerRadius>("Corner", {0, 0});
    // Each value lies outside its range, so the getter has to return the nearest limit: 1.5 gives
    // 1 here, and the negative sizes give 0.
    corner->SetCornerRadius(1.5f);
    corner->SetInnerSize(0.8f);
    corner->SetOutline_size(-2);
    auto* circle = MakeEffect<CircleImage>("Circle", {0, 0});
    circle->SetRadius(1);
    circle->SetSmooth(0.5f);
    auto* fill = MakeEffect<UIFillAmount_RoundCorner>("Fill", {0, 0});
    fill->SetRadius(2, -1);
    EXPECT_FLOAT_EQ(corner->cornerRadius(), 1);
    EXPECT_FLOAT_EQ(corner->innerSize(), 0.5f);
    EXPECT_FLOAT_EQ(corner->outline_size(), 0);
    EXPECT_FLOAT_EQ(circle->radius(), 0.708f);
    EXPECT_FLOAT_EQ(circle->smooth(), 0.01f);
    EXPECT_FLOAT_EQ(fill->outerRadius(), 1);
    EXPECT_FLOAT_EQ(fill->innerRadius(), 0);
}

TEST_F(EffectsTest, TexturesAreCroppedToFillTheGraphic) {
    // `st` holds the scale in x and y, then the offset in x and y, that map the graphic onto the
    // visible part of the texture.
    struct Case {
        bool rectangle;
        glm::vec2 size;
        int w, h;
        TextureSizeAdaptStyle style;
        glm::vec4 st;
    };
    // The scale is the share of the texture that stays visible and the offset places it. A 200 x
    // 100 texture on a square keeps 100 / 200 = 0.5 of its width, centred at (1 - 0.5) / 2 = 0.25.
    // A tall texture keeps half its height, at offset 0.5 for Top, 0 for Bottom and 0.25 for
    // Center. A zero size on either side gives no usable ratio and leaves the texture uncropped.
    const Case cases[] = {
        {false, {100, 100}, 200, 100, TextureSizeAdaptStyle::Center, {0.5f, 1, 0.25f, 0}},
        {false, {300, 100}, 100, 200, TextureSizeAdaptStyle::Top, {1, 0.5f, 0, 0.25f}}, // shape and style ignored
        {false, {100, 100}, 0, 100, TextureSizeAdaptStyle::Center, {1, 1, 0, 0}},
        {true, {100, 100}, 100, 200, TextureSizeAdaptStyle::Top, {1, 0.5f, 0, 0.5f}},
        {true, {100, 100}, 100, 200, TextureSizeAdaptStyle::Bottom, {1, 0.5f, 0, 0}},
        {true, {100, 100}, 100, 200, TextureSizeAdaptStyle::Center, {1, 0.5f, 0, 0.25f}},
        {true, {200, 100}, 100, 100, TextureSizeAdaptStyle::Top, {1, 0.5f, 0, 0.5f}},
        {true, {100, 200}, 100, 100, TextureSizeAdaptStyle::Top, {0.5f, 1, 0.25f, 0}}, // wide: always centred
        {true, {100, 100}, 100, 100, TextureSizeAdaptStyle::Top, {1, 1, 0, 0}},
        {true, {0, 100}, 100, 50, TextureSizeAdaptStyle::Center, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The two branches give different pointer types, so one is cast to the common base for the
        // conditional to compile.
        CornerEffectBase* effect =
            c.rectangle ? static_cast<CornerEffectBase*>(MakeEffect<UICornerRadius_Rectangle>("R", {0, 0}, c.size))
                        : MakeEffect<UICornerRadius>("C", {0, 0}, c.size);
        // No frame runs before the result is read, so the crop does not depend on a material
        // having been written.
        effect->AdaptTextureSize(c.w, c.h, c.style);
        const glm::vec4 st = effect->GetTexSampleST();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(st[i], c.st[i], 1e-6) << c.rectangle << " " << c.w << "x" << c.h << " component " << i;
    }
}

TEST_F(EffectsTest, ParametersAreWrittenJustBeforeTheUiCameraDraws) {
    // A hook that runs before the effect's own in the camera's pre-render step.
    float seen = -1;
    engine::Material* material = nullptr;
    // Added before the effect exists, so it runs ahead of the effect's own hook. In the first
    // frame `material` is still null and nothing is read.
    uiCamera->onPreRenderCallback.Add([&](UICamera&) {
        if (material) seen = material->GetFloat("_CornerRadius");
    });
    auto* corner = MakeEffect<UICornerRadius>("Corner", {0, 0});
    Frame();
    material = corner->material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(corner->graphic()->material.Get(), material);
    EXPECT_FLOAT_EQ(material->GetFloat("_CornerRadius"), 0.1f);

    // Two calls within one frame: the 0.4 has to win, and the 0.3 must never be seen.
    corner->SetCornerRadius(0.3f);
    corner->SetCornerRadius(0.4f);
    corner->SetOutline_enable(true);
    corner->AdaptTextureSize(200, 100, TextureSizeAdaptStyle::Center);
    EXPECT_FLOAT_EQ(material->GetFloat("_CornerRadius"), 0.1f) << "a setter wrote at once";
    EXPECT_FALSE(material->IsKeywordEnabled("USE_OUTLINE"));

    // Written in the camera's pre-render step, after the earlier hook, with the last values.
    Frame();
    // The earlier hook still read the old 0.1 in the frame that wrote 0.4, so the write happened
    // after it and not at the start of the frame.
    EXPECT_FLOAT_EQ(seen, 0.1f);
    EXPECT_FLOAT_EQ(material->GetFloat("_CornerRadius"), 0.4f);
    EXPECT_TRUE(material->IsKeywordEnabled("USE_OUTLINE"));
    EXPECT_FLOAT_EQ(material->GetVector("_TexSampleST").x, 0.5f);

    // A disabled effect writes nothing until it is enabled again.
    corner->SetEnabled(false);
    // The value is kept while the effect is off, and enabling it writes 0.9 without another setter
    // call.
    corner->SetCornerRadius(0.9f);
    Frame();
    EXPECT_FLOAT_EQ(material->GetFloat("_CornerRadius"), 0.4f);
    corner->SetEnabled(true);
    Frame();
    EXPECT_FLOAT_EQ(material->GetFloat("_CornerRadius"), 0.9f);

    // Destroyed, it hands the graphic back to the default material.
    engine::ui::Graphic* graphic = corner->graphic();
    engine::DestroyImmediate(corner);
    EXPECT_EQ(graphic->material.Get(), nullptr);
}

// A progress ring's coverage at `p` (-1 to 1 across the graphic), worked out per point from its definition: the band
// between the radii, in the turn from `start` over `fill` clockwise from the top, with rounded ends.
float RingCoverage(glm::vec2 p, float start, float fill, float innerShare) {
    // A smooth step that also works with the edges swapped, where it falls instead of rising: from
    // 1.0 to 0.96, x = 1.0 gives 0, 0.98 gives 0.5 and 0.96 gives 1.
    const auto smooth = [](float e0, float e1, float x) {
        const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    };
    constexpr float kTau = 6.2831853f, eps = 0.02f;
    // `innerShare` is the thickness of the band as a share of the radius, not the size of the
    // hole. A share of 0.4 puts the inner edge at 0.98 * 0.608 = 0.596, and a share of 1 leaves a
    // hole of just 0.02.
    const float r = glm::length(p), outer = 0.98f, inner = outer * (1 - 0.98f * innerShare);
    const float ring = smooth(outer + eps, outer - eps, r) * (inner > 0 ? smooth(inner - eps, inner + eps, r) : 1);
    const auto fract = [](float x) { return x - std::floor(x); };
    // With x and y swapped in atan2 the angle starts at the top and grows clockwise: the right is
    // 0.25 of a turn, the left -0.25, which adding 1 and taking the fraction makes 0.75. The
    // second fraction measures from `start` in the same way, so a point at 0.1 with a start of 0.6
    // lies 0.5 along.
    const float along = fract(fract(std::atan2(p.x, p.y) / kTau + 1) - fract(start) + 1);
    float filled = fill >= 1 ? 1 : (along <= fill && fill >= 1e-4f ? 1 : 0);
    // A full ring has no ends and an empty one draws nothing, so neither gets caps.
    if (fill > 0 && fill < 1) {
        const float mid = (outer + inner) / 2, halfWidth = (outer - inner) / 2;
        // The end may pass 1, as 0.6 + 0.97 = 1.57 does; sine and cosine repeat, so it needs no
        // wrapping.
        for (const float turn : {fract(start), fract(start) + fill}) {
            const glm::vec2 end = mid * glm::vec2(std::sin(turn * kTau), std::cos(turn * kTau));
            // The larger value, not the sum, so coverage stays at 1 where a cap overlaps the band
            // or the other cap.
            filled = std::max(filled, smooth(halfWidth + eps, halfWidth - eps, glm::length(p - end)));
        }
    }
    return ring * filled;
}

TEST_F(EffectsTest, ProgressRingsMatchTheirShapeAndBatchWithTheImagesAroundThem) {
    struct Case {
        float start, fill, inner;
    };
    // Besides a plain ring: one whose ends almost meet across the top of the turn, a full one, one
    // with hardly a hole, one so short that its two caps nearly coincide, and an empty one.
    const Case cases[] = {{0, 0.7f, 0.4f},  {0.6f, 0.97f, 0.17f}, {0.3f, 1, 0.3f},
                          {0.9f, 0.35f, 1}, {0, 0.004f, 0.2f},    {0.25f, 0, 0.3f}};
    engine::Object* object = MakeRect("Ring", {0, 0}, {200, 200});
    // Half clear, so that a pixel drawn twice shows.
    object->AddComponent<engine::ui::Image>()->color = {1, 1, 1, 0.6f};
    auto* ring = object->AddComponent<UIFillAmount_RoundCorner>();
    // A second graphic, clear of the ring, makes the call count meaningful: one overlay call means
    // both were drawn in the same batch.
    MakeRect("Disc", {-180, -180}, {60, 60})->AddComponent<engine::ui::Image>()->cornerRadius = 30;
    for (const Case& c : cases) {
        ring->SetAmount(c.start, c.fill);
        ring->SetRadius(1, c.inner);
        Frame();
        EXPECT_EQ(engine::ui::CanvasDrawing::LastOverlayCalls(), 1) << c.start << " " << c.fill;
        // Read once for the whole comparison. The index below steps 4 bytes per pixel and takes
        // the first, red.
        const engine::Bytes pixels = engine::Screen::Target()->ReadPixels();
        const float background = static_cast<float>(Pixel(2, kHeight - 2).r);
        int off = 0, largest = 0;
        for (int y = 130; y < 350; ++y) {
            for (int x = 130; x < 350; ++x) {
                // The half moves from the pixel's corner to its centre; dividing by 100, half the
                // ring's side, gives the range -1 to 1.
                const glm::vec2 p = (glm::vec2(x, y) + 0.5f - glm::vec2(kWidth, kHeight) * 0.5f) / 100.0f;
                // White at 0.6 alpha blended over the background, scaled by the coverage. A pixel
                // drawn twice would reach 1 - 0.4 * 0.4 = 0.84 and stand out.
                const float expected =
                    background + (255 - background) * 0.6f * RingCoverage(p, c.start, c.fill, c.inner);
                const int difference =
                    std::abs(static_cast<int>(pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4]) -
                             static_cast<int>(std::lround(expected)));
                largest = std::max(largest, difference);
                // Up to 4 levels of 255 are put down to rounding; larger differences are counted
                // and limited below.
                off += difference > 4 ? 1 : 0;
            }
        }
        // Where a rounded end meets the band's edges it is cut by its own circle alone, a little less faded there:
        // a few pixels, a quarter of the ring's colour at most.
        EXPECT_LE(off, 120) << c.start << " " << c.fill << " " << c.inner;
        EXPECT_LE(largest, 24) << c.start << " " << c.fill << " " << c.inner;
    }
}

TEST_F(EffectsTest, ANewFillAnimationFirstEndsTheRunningOneAtItsTarget) {
    auto* fill = MakeEffect<UIFillAmount_RoundCorner>("Fill", {0, 0});
    fill->SetFillAmount(0);
    fill->DOFillAmount(0.8f);
    // Few enough frames to stop in mid-animation, so the next call meets a running one.
    Frame(6);
    EXPECT_GT(fill->fillAmount(), 0);
    EXPECT_LT(fill->fillAmount(), 0.8f);

    float startedFrom = -1;
    fill->DOFillAmount(0.3f);
    // Read before any frame passes: 0.8 means the first animation was completed, not left where it
    // stood, and the new one runs down from there.
    startedFrom = fill->fillAmount();
    EXPECT_FLOAT_EQ(startedFrom, 0.8f);
    Frame();
    EXPECT_LT(fill->fillAmount(), 0.8f);
    EXPECT_GT(fill->fillAmount(), 0.3f);
    Frame(40);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.3f);
    // The ring drawn follows: filled 54 degrees clockwise from the top, empty at the bottom.
    const glm::ivec2 middle(kWidth / 2, kHeight / 2);
    // A fill of 0.3 covers 108 degrees. The point 36 right and 26 up lies at about 54 degrees,
    // halfway along it, and 44 pixels out; the point straight down is at 180 degrees, past the
    // end.
    const glm::u8vec4 background = Pixel(2, 2);
    EXPECT_NE(Pixel(middle.x + 36, middle.y + 26), background);
    EXPECT_EQ(Pixel(middle.x, middle.y - 45), background);

    // The radius animation shares the slot: starting it ends a running fill at its target.
    fill->DOFillAmount(1);
    Frame(3);
    fill->DoOutRadius(0.5f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    Frame(30);
    // Half the radius puts the ring's edge about 25 pixels from the middle of the 100-pixel
    // graphic, so 20 below is still drawn and 40 below is not.
    EXPECT_FLOAT_EQ(fill->outerRadius(), 0.5f);
    EXPECT_NE(Pixel(middle.x, middle.y - 20), background);
    EXPECT_EQ(Pixel(middle.x, middle.y - 40), background);
}

TEST_F(EffectsTest, ColourReplacementBesideARoundedImageWorksThroughIt) {
    auto* corner = MakeEffect<UICornerRadius>("Both", {0, 0});
    auto* replacement = corner->gameObject().AddComponent<UIColorReplacement>();
    auto gradient = MakeTexture(4, 1, [](int x, int) { return glm::u8vec4(0, 60 * x, 255, 255); });
    // With a UICornerRadius on the same object it makes no material; its setters pass their values
    // on to that effect, which keeps control of the graphic.
    EXPECT_EQ(replacement->material(), nullptr);
    replacement->SetReplacementEnable(true);
    replacement->SetColorReplacementTex(gradient.get());
    EXPECT_TRUE(corner->replacementEnable());
    EXPECT_EQ(corner->colorReplacementTex(), gradient.get());
    EXPECT_EQ(corner->graphic()->material.Get(), corner->material());
    Frame();
    EXPECT_TRUE(corner->material()->IsKeywordEnabled("USE_COLOR_REPLACEMENT"));

    // Alone, it has a material of its own.
    auto* alone = MakeEffect<UIColorReplacement>("Alone", {0, 0});
    ASSERT_NE(alone->material(), nullptr);
    EXPECT_EQ(alone->material()->Name(), "UIColorReplacement");
}

// Every effect on one screen: each draws its look, fades with its group and is cut by its mask.
TEST_F(EffectsTest, EveryEffectDrawsAndObeysGroupAlphaAndClipping) {
    auto gradient = MakeTexture(8, 1, [](int x, int) { return glm::u8vec4(30 * x, 80, 255 - 30 * x, 255); });
    // Two full waves over 64 texels. 127 + 127 * sin stays between 0 and 254, so the cast to a
    // byte cannot overflow.
    auto wave = MakeTexture(64, 1, [](int x, int) {
        return glm::u8vec4(static_cast<std::uint8_t>(127 + 127 * std::sin(x / 64.0 * 6.2831853 * 2)), 0, 0, 255);
    });

    // The nine effects stand in a grid with steps of 160 units. None is larger than 120 x 80 or
    // 100 x 100, so background shows between them and the pixel checks do not meet a neighbour.
    auto* corner = MakeEffect<UICornerRadius>("Corner", {-160, 160});
    corner->SetCornerRadius(0.5f);
    corner->SetOutline_enable(true);
    corner->SetOutline_size(0.08f);
    corner->SetOutline_color({0.1f, 0.2f, 0.8f, 1});
    auto* masked = MakeEffect<UICornerRadius>("CornerMask", {0, 160});
    masked->SetCornerPos_enable(true);
    masked->SetCornerPos_topRight(false);
    masked->SetCornerRadius(0.6f);
    masked->SetMask_enable(true);
    masked->SetMask_amount(0.7f);
    masked->SetReplacementEnable(true);
    masked->SetColorReplacementTex(gradient.get());
    auto* rectangle = MakeEffect<UICornerRadius_Rectangle>("Rectangle", {160, 160}, {120, 80});
    rectangle->SetCornerRadius(0.2f);
    rectangle->AdaptTextureSize(32, 64, TextureSizeAdaptStyle::Top);
    auto* fill = MakeEffect<UIFillAmount_RoundCorner>("Fill", {-160, 0});
    fill->SetAmount(0, 0.7f);
    fill->SetRadius(1, 0.4f);
    auto* circle = MakeEffect<CircleImage>("Circle", {0, 0});
    auto* hole = MakeEffect<CircleImage>("Hole", {160, 0});
    hole->m_inversion = true;
    hole->SetRadius(0.3f);
    engine::Object* grayObject = MakeRect("Gray", {-160, -160}, {100, 100});
    grayObject->AddComponent<RawImage>()->texture = engine::Handle<engine::Texture>(picture.get());
    grayObject->AddComponent<UIGray>();
    auto* loading = MakeEffect<UILoadingMask>("Loading", {0, -160});
    loading->waveTex = engine::Handle<engine::Texture>(wave.get());
    loading->SetAmount(0.5f);
    engine::Object* scanObject = MakeRect("Scan", {160, -160}, {100, 100});
    scanObject->AddComponent<RawImage>()->texture = engine::Handle<engine::Texture>(picture.get());
    auto light = MakeTexture(16, 1, [](int, int) { return glm::u8vec4(255, 255, 255, 255); });
    // Kept inactive until its light texture, scale and direction are set, so the effect starts
    // with them in place.
    scanObject->SetActive(false);
    auto* scan = scanObject->AddComponent<UIScanLine>();
    scan->scanlineLightTex = engine::Handle<engine::Texture>(light.get());
    scan->scale = 4;
    scan->dir = {1, 1};
    scanObject->SetActive(true);
    scan->SetAmount(0.5f);
    (void)circle;

    Frame();
    Shot("effects");

    const glm::ivec2 middle(kWidth / 2, kHeight / 2);
    // Turns a canvas position into a pixel; one canvas unit is one pixel here, measured from the
    // middle of the screen.
    auto centre = [middle](glm::vec2 at) { return middle + glm::ivec2(at); };
    auto background = Pixel(2, 2);
    // Rounded: the corner shows the background, the middle the picture, the edge the outline.
    glm::ivec2 c = centre({-160, 160});
    EXPECT_EQ(Pixel(c.x - 49, c.y + 49), background);
    EXPECT_NE(Pixel(c.x, c.y), background);
    // The outline's {0.1, 0.2, 0.8} is about 26 in red and 204 in blue, while the picture has at
    // least 230 in red and 40 in blue, so the two bounds tell them apart.
    const glm::u8vec4 edge = Pixel(c.x - 48, c.y);
    EXPECT_LT(edge.r, 80);
    EXPECT_GT(edge.b, 150);
    // Only the top-right corner stays square.
    c = centre({0, 160});
    EXPECT_NE(Pixel(c.x + 48, c.y + 48), background);
    EXPECT_EQ(Pixel(c.x - 48, c.y + 48), background);
    // The circle hides the corners; the inverted one shows only them.
    c = centre({0, 0});
    // 46 pixels each way is 65 from the centre, outside the largest circle that fits in the
    // graphic, whose radius is 50.
    EXPECT_EQ(Pixel(c.x + 46, c.y + 46), background);
    EXPECT_NE(Pixel(c.x, c.y), background);
    c = centre({160, 0});
    EXPECT_NE(Pixel(c.x + 46, c.y + 46), background);
    EXPECT_EQ(Pixel(c.x, c.y), background);
    // The fill covers 70 % of the turn clockwise from the top: the left quarter before the top is empty.
    c = centre({-160, 0});
    // 0.7 of a turn is 252 degrees. The right side, at 90, is filled; the upper left, at 315, is
    // not. Both points lie at a radius within the band, so the angle alone decides.
    EXPECT_NE(Pixel(c.x + 40, c.y), background);
    EXPECT_EQ(Pixel(c.x - 30, c.y + 30), background);
    EXPECT_EQ(Pixel(c.x, c.y), background) << "the ring has a hole";
    // Grey has equal channels.
    c = centre({-160, -160});
    // The checker's squares are 25 pixels wide here and four of them meet at the centre, so the
    // sample is moved 3 pixels into one of them.
    const glm::u8vec4 grey = Pixel(c.x + 3, c.y + 3);
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);

    // Half the group alpha: the middle of the rounded picture moves halfway to the background.
    const glm::u8vec4 full = Pixel(centre({-160, 160}).x, centre({-160, 160}).y);
    for (const char* name : {"Corner", "Circle", "Fill", "Loading", "Scan"}) {
        engine::Object* object = engine::Object::Find(std::string("Canvas/") + name);
        ASSERT_NE(object, nullptr) << name;
        object->AddComponent<engine::ui::CanvasGroup>()->alpha = 0.5f;
    }
    // A mask that cuts the top half of the scan line and the left half of the circle.
    engine::Object* clip = MakeRect("Clip", {240, 0}, {480, 480});
    clip->AddComponent<engine::ui::RectMask2D>();
    engine::Object* clipped = MakeRect("ClippedCircle", {-240, 0}, {100, 100}, clip);
    clipped->AddComponent<RawImage>()->texture = engine::Handle<engine::Texture>(picture.get());
    clipped->AddComponent<CircleImage>();
    // It stands in the same place as the clipped circle and would show in the half that must be
    // empty.
    engine::Object::Find("Canvas/Circle")->SetActive(false);
    Frame(2);
    Shot("effects-faded-clipped");
    const glm::u8vec4 half = Pixel(centre({-160, 160}).x, centre({-160, 160}).y);
    // Dividing by 2.0 keeps the half levels; alpha is left out, as the fade shows in the three
    // colour channels.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(half[i], (full[i] + background[i]) / 2.0, 4) << "channel " << i;
    c = centre({0, 0});
    EXPECT_EQ(Pixel(c.x - 10, c.y), background) << "the mask's left of the circle";
    EXPECT_NE(Pixel(c.x + 10, c.y), background);
}

} // namespace
} // namespace pv::test
