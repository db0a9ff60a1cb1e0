/*
 * Measures GameUtil's canvas, camera and layout helpers, the label translation helper and the
 * colour ramp baker inside a running window. Tests that depend on the screen first set its size
 * through the fixture, which also steps the program, and only then read sizes or convert points.
 * Manager() decides which half of GameUtil is exercised: without it there is no UI camera and the
 * helpers fall back to raw pixels. Expected numbers are worked out by hand or taken from the
 * camera itself.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/util/ColorRampCreator.h"
#include "game/core/util/GameUtil.h"
#include "game/screens/common/GameExtention.h"
#include "game/screens/common/LocalizationAgent.h"
#include "tests/framework/runtime/GlTestSupport.h"
#include "tests/framework/ui/windows/WindowTestSupport.h"

namespace pv::test {
namespace {

// Screen size and top inset are static state that outlives a test, so the fixture clears both
// before the window teardown; a leftover notch would shift heights measured by a later test.
class GameUtilScreen : public WindowTest {
protected:
    void TearDown() override {
        engine::Screen::SetTopInset(0);
        engine::Screen::Set(nullptr, {0, 0});
        WindowTest::TearDown();
    }
    // The camera and Screen are each told the size, so both calls are needed for them to agree.
    // The step comes last, so that what is measured afterwards has seen the new size.
    static void Screen(glm::ivec2 size) {
        engine::Camera::SetScreenSize(size);
        engine::Screen::Set(nullptr, size);
        Step();
    }
};

// Manager() is not called here, so design resolution and canvas size are both the screen and their
// proportion is 1. Going to the screen just drops z, while the way back has no camera to use and
// yields zero.
TEST_F(GameUtilScreen, WithoutTheUISizesAreTheScreensPixels) {
    Screen({540, 960});
    EXPECT_EQ(GameUtil::GetUICanvasSize(), glm::vec2(540, 960));
    EXPECT_EQ(GameUtil::GetUICanvasDesignResolution(), glm::vec2(540, 960));
    EXPECT_FLOAT_EQ(GameUtil::GetProportion_DesignSizeAndCanvasSize(), 1);
    EXPECT_EQ(GameUtil::GetUICamera(), nullptr);
    EXPECT_EQ(GameUtil::TransformUIWorldPos_To_ScreenPos({3, 4, 5}), glm::vec2(3, 4));
    EXPECT_EQ(GameUtil::TransformScreenPos_To_UIWorldPos({3, 4}), glm::vec3(0));
    engine::Screen::SetTopInset(60);
    EXPECT_FLOAT_EQ(GameUtil::GetNotchHeight(), 60) << "pixels without the UI";
}

// The canvas keeps 1080 units of width on tall screens and 1920 of height on wide ones. 1536x2048
// is wider than 9:16, so its width becomes 1536 * 1920 / 2048 = 1440; 1080x2340 is taller, so its
// height grows to 2340.
TEST_F(GameUtilScreen, CanvasSizesNotchAndTabletFollowTheScreen) {
    Manager();
    struct Case {
        glm::ivec2 screen;
        glm::vec2 canvas;
        bool pad;
    };
    // The 540x960 case has to stay last: the aspect and notch checks after the loop read the
    // screen it leaves behind.
    for (const Case& c : {Case{{1080, 1920}, {1080, 1920}, false}, Case{{1080, 2340}, {1080, 2340}, false},
                          Case{{1536, 2048}, {1440, 1920}, true}, Case{{540, 960}, {1080, 1920}, false}}) {
        Screen(c.screen);
        EXPECT_NEAR(GameUtil::GetUICanvasSize().x, c.canvas.x, 0.5f) << c.screen.x;
        EXPECT_NEAR(GameUtil::GetCanvasRatio().y, c.canvas.y / 1920, 1e-3f) << c.screen.x;
        EXPECT_NEAR(GameUtil::GetPadCanvasRatio().x, c.canvas.x / 1536, 1e-3f) << c.screen.x;
        // The proportion is design width over canvas width, the inverse of a canvas ratio: 1080 /
        // 1440 = 0.75 on the tablet.
        EXPECT_NEAR(GameUtil::GetProportion_DesignSizeAndCanvasSize(), 1080 / c.canvas.x, 1e-3f) << c.screen.x;
        EXPECT_EQ(GameUtil::IsPad(), c.pad) << c.screen.x;
    }
    EXPECT_FLOAT_EQ(GameUtil::GetCurAspect(), 0.5625f);
    EXPECT_FLOAT_EQ(GameUtil::GetNotchHeight(), 0) << "no notch";
    // A notch of 45 pixels on a half-size screen is 90 canvas units.
    engine::Screen::SetTopInset(45);
    EXPECT_NEAR(GameUtil::GetNotchHeight(), 90, 1e-3f);
}

// Goes from the world to the UI and on to the screen, then compares with where the scene camera
// itself puts the point. Placing the camera off the origin makes a conversion that ignores its
// position fail.
TEST_F(GameUtilScreen, AWorldPointLandsOnTheUIWhereTheCameraShowsIt) {
    Manager();
    Screen({540, 960});
    engine::Object* cameraObject = engine::Object::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->depth = -10;
    camera->orthographicSize = 8;
    cameraObject->transform().SetPosition({3, 1, -10});
    // Without a UI camera the conversions fall back to other results, so the test stops here
    // instead of reporting misleading distances.
    ASSERT_NE(GameUtil::GetUICamera(), nullptr);
    for (const glm::vec3 world : {glm::vec3(3, 1, 0), glm::vec3(-1, 6, 0), glm::vec3(7.5f, -4, 0)}) {
        const glm::vec3 ui = GameUtil::TransformWorldPos_To_UIWorldPos(world, nullptr);
        const glm::vec2 screen = GameUtil::TransformUIWorldPos_To_ScreenPos(ui);
        const glm::vec3 expected = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.x, expected.x, 0.05f) << world.x;
        EXPECT_NEAR(screen.y, expected.y, 0.05f) << world.x;
    }
    // Canvas local positions are measured from the canvas centre, so the middle of a 540x960
    // screen, (270, 480), comes out as zero.
    const glm::vec3 middle =
        GameUtil::UIWorldPos_To_UICanvasLocalPos(GameUtil::TransformScreenPos_To_UIWorldPos({270, 480}));
    EXPECT_NEAR(middle.x, 0, 0.05f);
    EXPECT_NEAR(middle.y, 0, 0.05f);
}

// The first call adds a LocalizationAgent to the label's object and later calls find it again. The
// list overload fills the numbered placeholders; the bool overload sets m_replaceSpace.
TEST_F(GameUtilScreen, TranslatedTextsGoThroughTheLabelsAgent) {
    engine::Object* object = engine::Object::Create("Caption");
    auto* label = object->AddComponent<engine::ui::Label>();
    GameExtention::SetLocalizationText(label, "Version {0}", std::vector<std::string>{"1.2"});
    auto* agent = object->GetComponent<LocalizationAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(label->text(), "Version 1.2") << "without translations the key is the text";
    GameExtention::SetLocalizationText(label, "Daily", true);
    EXPECT_EQ(object->GetComponents<LocalizationAgent>().size(), 1u) << "the one agent is reused";
    EXPECT_TRUE(agent->m_replaceSpace);
    EXPECT_EQ(label->text(), "Daily");
    // A null label is accepted; the check is simply that the call returns.
    GameExtention::SetLocalizationText(nullptr, "Daily", true);
}

// The three active cells and two gaps take 100 + 200 + 50 + 2 * 10 = 370, so the row starts at
// -185. The centres follow: -185 + 50 = -135, then -75 + 100 = 25, then 135 + 25 = 160.
TEST_F(GameUtilScreen, ChildrenLineUpCentredOnTheirParent) {
    engine::Object* parent = engine::Object::CreateWith<engine::ui::RectTransform>("Row");
    std::vector<engine::ui::RectTransform*> rects;
    for (const float size : {100.0f, 200.0f, 50.0f, 999.0f}) {
        engine::Object* child = engine::Object::CreateWith<engine::ui::RectTransform>("Cell", &parent->transform());
        auto& rect = static_cast<engine::ui::RectTransform&>(child->transform());
        rect.SetSizeDelta({size, size});
        rects.push_back(&rect);
    }
    // An inactive child takes neither space nor a gap; counted, its 999 would change the total and
    // every position.
    rects.back()->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(GameUtil::LayoutAllChildWithHorizontal(&parent->transform(), false, 10), 370);
    EXPECT_FLOAT_EQ(rects[0]->anchoredPosition().x, -135);
    EXPECT_FLOAT_EQ(rects[1]->anchoredPosition().x, 25);
    EXPECT_FLOAT_EQ(rects[2]->anchoredPosition().x, 160);
    // The column runs downwards from +185, so the first cell is at 185 - 50 = 135 and the signs
    // mirror the row's.
    EXPECT_FLOAT_EQ(GameUtil::LayoutAllChildWithVertical(&parent->transform(), false, 10), 370);
    EXPECT_FLOAT_EQ(rects[0]->anchoredPosition().y, 135);
    EXPECT_FLOAT_EQ(rects[2]->anchoredPosition().y, -160);
    engine::Object* plain = engine::Object::Create("Plain");
    EXPECT_EQ(GameUtil::LayoutAllChildPos(&plain->transform(), true, false, 10), 0);
}

TEST_F(GameUtilScreen, ARowScrollsJustFarEnoughToShowATarget) {
    // A 300 wide view over a 1000 wide row, with cells 100 wide at 0, 450 and 900.
    engine::Object* view = engine::Object::CreateWith<engine::ui::RectTransform>("View");
    static_cast<engine::ui::RectTransform&>(view->transform()).SetSizeDelta({300, 100});
    engine::Object* row = engine::Object::CreateWith<engine::ui::RectTransform>("Row", &view->transform());
    auto& content = static_cast<engine::ui::RectTransform&>(row->transform());
    // Both anchors sit on the view's left edge, so the width is exactly 1000, while the height
    // stretches with the view and a delta of 0 keeps it at 100.
    content.SetAnchors({0, 0}, {0, 1});
    content.SetPivot({0, 0.5f});
    content.SetSizeDelta({1000, 0});
    auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
    scroll->content = engine::Handle<engine::ui::RectTransform>(&content);
    scroll->vertical = false;
    std::vector<engine::ui::RectTransform*> cells;
    for (const float x : {0.0f, 450.0f, 900.0f}) {
        engine::Object* cell = engine::Object::CreateWith<engine::ui::RectTransform>("Cell", &row->transform());
        auto& rect = static_cast<engine::ui::RectTransform&>(cell->transform());
        // With anchor and pivot on the left, x is the distance from the row's left edge to the
        // cell's.
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({0, 0.5f});
        rect.SetSizeDelta({100, 50});
        rect.SetAnchoredPosition({x, 0});
        cells.push_back(&rect);
    }
    float position = -1;
    EXPECT_FALSE(GameUtil::CalcHorizontalNormalizedPositionToShowTarget(*scroll, *cells[0], position)) << "in view";
    // The cell ends at 550 and the view shows 300, so the row must move 250 of the 700 it can
    // scroll, about 0.357. The last cell ends at 1000 and needs all 700, which is 1.
    ASSERT_TRUE(GameUtil::CalcHorizontalNormalizedPositionToShowTarget(*scroll, *cells[1], position));
    EXPECT_NEAR(position, (550.0f - 300) / 700, 1e-3f) << "its right edge at the view's";
    ASSERT_TRUE(GameUtil::CalcHorizontalNormalizedPositionToShowTarget(*scroll, *cells[2], position));
    EXPECT_NEAR(position, 1, 1e-3f);
    // The cell at 900 is still outside the view, but a scroll range of 250 - 300 is negative and
    // cannot serve as a divisor.
    content.SetSizeDelta({250, 0});
    EXPECT_FALSE(GameUtil::CalcHorizontalNormalizedPositionToShowTarget(*scroll, *cells[2], position))
        << "a row no wider than its view never scrolls";
}

// Baking creates textures, hence the GL context. A key gets its own texture and keeps it, and an
// empty key gets none.
TEST_F(GameUtilScreen, ColourRampsAreBakedOncePerKey) {
    ASSERT_TRUE(EnsureGlContext());
    auto* ramp = engine::Object::Create("Ramp")->AddComponent<ColorRampCreator>();
    ramp->colorGradient = engine::Gradient::Between({0, 0, 0, 1}, {1, 1, 1, 0});
    EXPECT_EQ(ramp->GetTexture(""), nullptr);
    engine::Texture* sky = ramp->GetTexture("sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->Size(), glm::ivec2(256, 1));
    EXPECT_EQ(ramp->GetTexture("sky"), sky);
    EXPECT_NE(ramp->GetTexture("sea"), sky);
    // Four bytes a texel, so texel i starts at i * 4 and its alpha is at i * 4 + 3. Colour rises
    // from 0 while alpha falls from 255.
    const auto pixels = sky->Pixels();
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[3], 255);
    // The last texel is the gradient at 255/256, short of its end.
    EXPECT_EQ(pixels[255 * 4], 254);
    // Values round to the nearest byte: alpha here is 255 / 256, about 0.996, giving 1, and the
    // middle texel's 127.5 gives 128.
    EXPECT_EQ(pixels[255 * 4 + 3], 1);
    EXPECT_EQ(pixels[128 * 4], 128);

    auto fixed = engine::Texture::Create(4, 4, engine::TextureFormat::RGBA8);
    // A set tempTexture wins over the key, even one already baked or empty. The test owns the
    // texture through fixed, and the ramp holds only a handle.
    ramp->tempTexture = engine::Handle<engine::Texture>(fixed.get());
    EXPECT_EQ(ramp->GetTexture("sky"), fixed.get());
    EXPECT_EQ(ramp->GetTexture(""), fixed.get());
}

} // namespace
} // namespace pv::test
