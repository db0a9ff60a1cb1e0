/*
 * Checks the debug drawing aids by the vertices they produce, the pixels they leave and the state
 * they keep. DrawnBy runs a drawing function in a GLDrawer hook for one frame and hands back the
 * vertices, while the mark tests queue shapes on a camera's drawer and read the screen after a
 * frame. Later tests cover saved colours, the frame rate display, the camera's adaptation to
 * narrow screens and tap detection. Preferences, screen size and input are static state, so the
 * tests that change them also clear or restore what they need.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/host/Preferences.h"
#include "engine/scene/Object.h"
#include "framework/runtime/util/InputSystemHelper.h"
#include "framework/ui/debug/CCameraCtrl_Orth.h"
#include "framework/ui/debug/FPSDisplay.h"
#include "framework/ui/debug/GLDrawer.h"
#include "framework/ui/debug/PointDownMarkDrawer.h"
#include "tests/framework/ui/UiScreenTest.h"

namespace pv::test {
namespace {

class DebugDrawingTest : public UiScreenTest {
protected:
    // The base SetUp has to run first, because it provides the camera that is named and configured
    // here.
    void SetUp() override {
        UiScreenTest::SetUp();
        camera->gameObject().SetName("Main Camera");
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
    }
    // Runs `draw` inside the drawer's hook of the next frame; returns the last block it drew.
    std::vector<engine::Vertex> DrawnBy(std::function<void()> draw) {
        // The hook lives for exactly one frame, so a later call does not draw this shape again.
        // GLDrawer::Init must have run before, since the instance is dereferenced at the end.
        const int id = GLDrawer::AddOnDraw(std::move(draw));
        Frame();
        GLDrawer::RemoveOnDraw(id);
        return GLDrawer::Instance()->lastBlock();
    }
};

TEST_F(DebugDrawingTest, PrimitivesHaveTheirShapeAndBatchesAreKeptTidy) {
    GLDrawer::Init();
    ASSERT_NE(GLDrawer::Instance(), nullptr);

    // A line thinner than one pixel is one pixel wide; a line of no length has no width at all.
    auto thin = DrawnBy([] { GLDrawer::DrawLine({10, 10}, {110, 10}, 0.25f); });
    // Two triangles make the line's quad. The first two vertices lie on opposite sides of it, so
    // their distance in y is the width: 0.25 asked for, 1 drawn.
    ASSERT_EQ(thin.size(), 6u);
    EXPECT_FLOAT_EQ(std::abs(thin[1].position.y - thin[0].position.y), 1);
    auto point = DrawnBy([] { GLDrawer::DrawLine({10, 10}, {10, 10}, 4); });
    // The width of 4 must not show either: with no direction to widen across, all vertices fall on
    // the one point.
    for (const auto& vertex : point)
        EXPECT_EQ(glm::vec2(vertex.position), glm::vec2(10, 10));

    // A disc of 120 triangles whose last one closes at 0 degrees.
    auto disc = DrawnBy([] { GLDrawer::DrawCircle({100, 50}, 10); });
    // 120 triangles of 3 vertices each. The last vertex lies at angle 0, which is the centre's x
    // plus the radius: 100 + 10 = 110.
    ASSERT_EQ(disc.size(), 360u);
    EXPECT_NEAR(disc.back().position.x, 110, 1e-4);
    EXPECT_NEAR(disc.back().position.y, 50, 1e-4);

    // Ending a batch that was never begun is an error and changes nothing; one left open is closed after the hook.
    DrawnBy([] { GLDrawer::EndBatch(); });
    EXPECT_TRUE(Logged("you are not in batch now"));
    auto batch = DrawnBy([] {
        GLDrawer::BeginBatch();
        GLDrawer::DrawBox({50, 50}, 10, 10);
        GLDrawer::DrawTriangle({0, 0}, {5, 0}, {0, 5});
    });
    EXPECT_TRUE(Logged("you should call EndBatch()"));
    // 6 vertices for the box and 3 for the triangle, in one block because both were drawn in the
    // same batch.
    EXPECT_EQ(batch.size(), 9u);
    EXPECT_FALSE(GLDrawer::IsGLBegin());
}

TEST_F(DebugDrawingTest, EveryDebugAidDraws) {
    GLDrawer::Init();
    const int id = GLDrawer::AddOnDraw([] {
        GLDrawer::SetColor({1, 0.3f, 0.2f, 1});
        GLDrawer::DrawLine({40, 40}, {200, 120}, 6);
        GLDrawer::SetColor({0.2f, 0.7f, 1, 1});
        GLDrawer::DrawBox({340, 80}, 80, 50);
        GLDrawer::SetColor({1, 0.9f, 0.2f, 1});
        GLDrawer::DrawCircle({120, 240}, 50);
        GLDrawer::SetColor({0.3f, 1, 0.4f, 1});
        GLDrawer::DrawTriangle({300, 200}, {420, 200}, {360, 300});
    });
    camera->orthographicSize = kHeight / 2.0f;
    camera->transform().SetLocalPosition({0, 0, -10});
    auto* gizmo = camera->gameObject().AddComponent<GizmosDrawer_World>();
    gizmo->w = 200;
    gizmo->h = 100;
    gizmo->offset = {100, -150, 0};
    // An invalid width on purpose: drawing the gizmo raises it to 1, which is checked after the
    // frames have run.
    gizmo->lineWidth = 0;
    gizmo->color = {1, 0, 1, 1};
    // The hook holds a plain pointer to the gizmo, so it has to be removed while the gizmo still
    // exists.
    const int gizmoHook = GLDrawer::AddOnDraw([gizmo] { gizmo->DrawGizmos(); });
    // A tap mark on the UI camera: 20 x 20 canvas units with a 5-unit frame outside.
    camera->gameObject().AddComponent<PointDownMarkDrawer>()->Draw({-150, -150, 0});
    engine::Object* fps = engine::Object::Create("FPS");
    fps->AddComponent<FPSDisplay>();
    // Enough frames for the display to get past its first reading and show a real rate.
    Frame(40);
    Shot("debug-drawing");
    GLDrawer::RemoveOnDraw(id);
    GLDrawer::RemoveOnDraw(gizmoHook);
    ASSERT_NE(FPSDisplay::Instance(), nullptr);
    EXPECT_EQ(FPSDisplay::Instance()->sFPS, "60");
    EXPECT_EQ(gizmo->lineWidth, 1);
    // The centre of the disc drawn with {1, 0.9, 0.2}: about 255, 229 and 51 in bytes, which the
    // bounds below separate from the other shapes' colours.
    const glm::u8vec4 disc = Pixel(120, 240);
    EXPECT_GT(disc.r, 200);
    EXPECT_GT(disc.g, 200);
    EXPECT_LT(disc.b, 100);
}

TEST_F(DebugDrawingTest, TapMarksAreSquareFramesThatStayUntilCleared) {
    camera->orthographicSize = kHeight / 2.0f; // one world unit a pixel, as the canvas
    camera->transform().SetLocalPosition({0, 0, -10});
    auto* drawer = camera->gameObject().AddComponent<PointDownMarkDrawer>();
    const float u = PointDownMarkDrawer::CanvasUnit();
    EXPECT_NEAR(u, 1, 1e-5);
    drawer->Draw({100, 50, 0});
    ASSERT_EQ(drawer->marks().m_RectList.size(), 1u);
    const auto& rect = drawer->marks().m_RectList[0];
    // The inner square reaches 10 units from the tapped point, 100 - 10 = 90 and 50 - 10 = 40. The
    // outer one reaches 5 further, to 85 and 35 on one side and 115 and 65 on the other.
    EXPECT_EQ(rect.pos_inner_min, glm::vec3(90, 40, 0));
    EXPECT_EQ(rect.pos_inner_max, glm::vec3(110, 60, 0));
    EXPECT_EQ(rect.pos_outter_min, glm::vec3(85, 35, 0));
    EXPECT_EQ(rect.vertices_outter[2], glm::vec3(115, 65, 0));
    Frame();
    // The frame is red, its middle is not.
    EXPECT_GT(Pixel(kWidth / 2 + 100, kHeight / 2 + 62).r, 200);
    // Height 62 above lies between the inner edge at 60 and the outer edge at 65; height 50 is the
    // tapped point itself. Pixel (2, 2) serves as the background.
    EXPECT_EQ(Pixel(kWidth / 2 + 100, kHeight / 2 + 50), Pixel(2, 2));

    // Off, the marks stay queued but nothing is drawn; the same colour leaves queued rings alone.
    drawer->DrawCircle({0, 0, 0}, 30, 30, {0, 0, 1, 1}, 4);
    drawer->SetColor({1, 0, 0, 1});
    EXPECT_EQ(drawer->marks().m_CircleList[0].color, glm::vec4(0, 0, 1, 1));
    drawer->SetDraw(false);
    Frame();
    EXPECT_EQ(Pixel(kWidth / 2 + 100, kHeight / 2 + 62), Pixel(2, 2));
    EXPECT_EQ(drawer->marks().m_RectList.size(), 1u);
    drawer->Clear();
    EXPECT_TRUE(drawer->marks().m_RectList.empty());
}

TEST_F(DebugDrawingTest, ARingMarkIsABandAroundAnEmptyMiddle) {
    camera->orthographicSize = kHeight / 2.0f; // one world unit a pixel
    camera->transform().SetLocalPosition({0, 0, -10});
    auto* drawer = camera->gameObject().AddComponent<PointDownMarkDrawer>();
    drawer->SetDraw(true);
    drawer->DrawCircle({0, 0, 0}, 60, 60, {0, 0, 1, 1}, 8, 7);
    Frame();
    Shot("mark-ring");
    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_GT(Pixel(cx + 60, cy).b, 200); // on the first vertex
    // With 7 sides the ring is a polygon, so between vertices it runs closer than 60. The middle
    // of a side is 60 * cos(25.7 degrees) = 54.1 away, and straight up, 12.9 degrees off that
    // middle, the side is at 55.5.
    EXPECT_GT(Pixel(cx, cy + 55).b, 200); // on the side from 51.4 to 102.9 degrees
    EXPECT_EQ(Pixel(cx, cy), Pixel(2, 2));
    EXPECT_EQ(Pixel(cx + 80, cy), Pixel(2, 2));
}

// Overrides both the key and the default colour, so its stored colour is kept apart from the key
// PointDownMarkDrawer reads.
class KeptColourMarkDrawer : public cBaseMarkDrawer<KeptColourMarkDrawer> {
public:
    std::string GetSaveKey_Color() const override { return "KeptMarkColour"; }
    glm::vec4 GetInitDefaultColor() const override { return {0, 0, 1, 1}; }
};

TEST_F(DebugDrawingTest, ADrawerWithAKeyOfItsOwnKeepsItsColourAndTheSharedKeyIsOnlyRead) {
    // A value left by an earlier run would be loaded in place of the default that is checked next.
    engine::Preferences::DeleteKey("KeptMarkColour");
    auto* kept = camera->gameObject().AddComponent<KeptColourMarkDrawer>();
    EXPECT_EQ(kept->color(), glm::vec4(0, 0, 1, 1));
    kept->SetColor({0, 1, 0, 1});
    engine::DestroyImmediate(kept);
    // Stored as hex pairs in the order red, green, blue, alpha, so {0, 1, 0, 1} becomes 00FF00FF.
    EXPECT_EQ(engine::Preferences::GetString("KeptMarkColour"), "00FF00FF");
    kept = camera->gameObject().AddComponent<KeptColourMarkDrawer>();
    EXPECT_EQ(kept->color(), glm::vec4(0, 1, 0, 1));
    engine::DestroyImmediate(kept);
    engine::Preferences::DeleteKey("KeptMarkColour");

    engine::Preferences::SetString("MarkDeafaultColorKey", "FFFF00FF");
    auto* shared = camera->gameObject().AddComponent<PointDownMarkDrawer>();
    EXPECT_EQ(shared->color(), glm::vec4(1, 1, 0, 1));
    // This drawer has no key of its own: the new colour holds for the component but must not reach
    // the stored yellow.
    shared->SetColor({0, 1, 0, 1});
    engine::DestroyImmediate(shared);
    EXPECT_EQ(engine::Preferences::GetString("MarkDeafaultColorKey"), "FFFF00FF");
    engine::Preferences::DeleteKey("MarkDeafaultColorKey");
}

TEST_F(DebugDrawingTest, TheFrameRateReadsAtItsPaceAndStopsWithTheClock) {
    auto* display = engine::Object::Create("FPS")->AddComponent<FPSDisplay>();
    Frame();
    EXPECT_EQ(display->sFPS, "NaN") << "the first reading is before any frame";
    EXPECT_EQ(display->color, glm::vec4(1, 0, 0, 0.6f));
    Frame(40);
    EXPECT_EQ(display->sFPS, "60");
    EXPECT_EQ(display->color, glm::vec4(0, 1, 0, 0.6f));
    // 31 frames of 1/20 s are 1.55 s of game time, long enough for a new reading at the slower
    // rate.
    Frame(31, 1.0f / 20);
    EXPECT_EQ(display->sFPS, "20");
    EXPECT_EQ(display->color.g, 235 / 255.0f);
    // At time scale 0 every frame counts as 30, and the readings, which wait for game time, stop.
    engine::Time::SetTimeScale(0);
    // If readings still came, the text would change to 30; it stays at the last value instead.
    Frame(60);
    EXPECT_EQ(display->sFPS, "20");
}

TEST_F(DebugDrawingTest, NarrowScreensWidenTheOrthographicCamera) {
    struct Case {
        glm::ivec2 screen;
        float size;
    };
    // The width seen at 1080 x 1920 is kept. Its aspect is 0.5625 and that of 1080 x 2400 is 0.45,
    // so the size grows to 5 * 0.5625 / 0.45 = 6.25. The second screen already has the reference
    // aspect and stays at 5.
    for (const Case& c : {Case{{1080, 2400}, 6.25f}, Case{{1080, 1920}, 5}}) {
        engine::Camera::SetScreenSize(c.screen);
        engine::Object* object = engine::Object::Create("Paint Camera");
        auto* paint = object->AddComponent<engine::Camera>();
        paint->orthographicSize = 5;
        auto* control = object->AddComponent<CCameraCtrl_Orth>();
        control->ResetCamera();
        EXPECT_FLOAT_EQ(paint->orthographicSize, 5) << "nothing to go back to yet";
        control->Adapt();
        EXPECT_FLOAT_EQ(paint->orthographicSize, c.size);
        // A size set from outside shows both rules at once: the second Adapt must not compute from
        // 1, and ResetCamera must bring back the size chosen before.
        paint->orthographicSize = 1;
        control->Adapt();
        control->ResetCamera();
        EXPECT_FLOAT_EQ(paint->orthographicSize, c.size) << "adapts once, resets to what it chose";
    }
    // The screen size is static, so it would otherwise carry over into whatever runs next.
    engine::Camera::SetScreenSize({kWidth, kHeight});
}

TEST_F(DebugDrawingTest, ATapIsOneFingerDownAndItsRelease) {
    engine::Input::Queue(0, engine::TouchChange::Down, {10, 10});
    engine::Input::Queue(1, engine::TouchChange::Down, {50, 50});
    Frame();
    EXPECT_FALSE(InputSystemHelper::GetClickDown()) << "two fingers at once are no tap";
    // Drops both held fingers; otherwise the next touch would be a third one and no tap.
    engine::Input::Reset();
    Frame();
    engine::Input::Queue(3, engine::TouchChange::Down, {20, 30});
    // Steps the input by itself, so the press can be queried right after it arrives. Finger 3 is
    // used to show that the id need not be 0.
    engine::Input::BeginFrame();
    EXPECT_TRUE(InputSystemHelper::GetClickDown());
    EXPECT_EQ(InputSystemHelper::GetInputMousePosition(), glm::vec3(20, 30, 0));
    EXPECT_FALSE(InputSystemHelper::GetClickUp());
    engine::Input::Queue(3, engine::TouchChange::Cancel, {20, 30});
    engine::Input::BeginFrame();
    EXPECT_TRUE(InputSystemHelper::GetClickUp()) << "a cancelled touch is released too";
}

} // namespace
} // namespace pv::test
