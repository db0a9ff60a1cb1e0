/*
 * Checks that a still scene draws no frame, that a change within a known part redraws just that
 * part, and that a layer's kept texture can stand in for drawing the layer. A test makes a change,
 * steps a frame, asks the redraw and cache counters what was done, and often reads the screen back
 * to confirm it. The fixtures build on a scene with a blue box, to which one adds a masked window
 * and another a cached sky. The counters run on between frames, so tests compare them with a value
 * taken just before, once the scene is at rest.
 */
#include "engine/scene/Redraw.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/motion/ClipPlayer.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/Tweens.h"
#include "engine/render/Drawer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderChanges.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture.h"
#include "engine/ui/DrawCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

int g_Updates = 0;

struct UpdateCounter : Component {
    void Update() override { ++g_Updates; }
};

// Clears a target of its own every frame, as a mask kept for effects would be, and draws into it when asked, as a
// routine rendering an offscreen picture would.
struct OffscreenPainter : Component {
    // Not owned, and used without a check: it has to be set before the first Update and stay alive
    // while the component updates.
    RenderTarget* target = nullptr;
    // Asks for one drawing. Update resets it as it reads it, so the frame after goes back to
    // clearing alone.
    bool paint = false;
    void Update() override {
        // Clearing comes first, so a painted picture lasts until the next Update, whose clear is
        // then a real change and costs one more drawn frame.
        target->Clear({0, 0, 0, 0});
        if (std::exchange(paint, false)) Graphics::Blit(Texture::White(), *target);
    }
};

class RedrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_Canvas = MakeCanvas();
        m_Group = m_Canvas->AddComponent<CanvasGroup>();
        m_Box = MakeRect("Box", m_Canvas, {0, 0}, {100, 100});
        m_Image = m_Box->AddComponent<Image>();
        m_Image->color = {0, 0, 1, 1};
        // Takes in the frames that show the new objects, so that a test starts from a scene at
        // rest.
        Step(2);
    }
    // Steps a frame on each call, so two calls in a row ask about two different frames. That is
    // how the tests check that a change draws once and then rests.
    bool StepDrew() {
        Step();
        return Redraw::LastFrameDrew();
    }
    glm::u8vec4 Centre() const { return m_Screen->ReadPixel(kWidth / 2, kHeight / 2); }

    Object* m_Canvas = nullptr;
    Object* m_Box = nullptr;
    Image* m_Image = nullptr;
    CanvasGroup* m_Group = nullptr;
};

TEST_F(RedrawTest, AStillFrameDrawsNothingAndTheScreenKeepsTheLastPicture) {
    // The single step below and the nine after it make up the ten skipped frames.
    const std::int64_t drawn = Redraw::FramesDrawn(), skipped = Redraw::FramesSkipped();
    EXPECT_FALSE(StepDrew());
    Step(9);
    EXPECT_EQ(Redraw::FramesDrawn(), drawn);
    EXPECT_EQ(Redraw::FramesSkipped(), skipped + 10);
    EXPECT_EQ(Centre(), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(RedrawTest, EveryKindOfChangeDrawsOneFrameAndThenRestsAgain) {
    // The material and the texture go onto the image before the cases run, so that later changes
    // to them are changes to something the image draws with.
    auto material = Material::Create("UI/Shape");
    ASSERT_TRUE(material);
    m_Image->material = Handle<Material>(material.get());
    auto texture = Texture::Create(4, 4, TextureFormat::RGBA8, "Pixels");
    std::ranges::fill(texture->Pixels(), std::uint8_t{255});
    texture->MarkDirty();
    texture->Apply();
    m_Image->texture = Handle<Texture>(texture.get());
    Step(2);

    // The cases run in order on one scene and lean on each other: enabling needs the disabling
    // before it, showing needs the hiding, and the new object is both the sibling that the box is
    // moved behind and the one destroyed at the end.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a colour written into the field", [&] { m_Image->color = {1, 0, 0, 1}; }},
        {"a tint", [&] { m_Image->tint = {0.5f, 0.5f, 0.5f, 1}; }},
        {"a corner radius", [&] { m_Image->cornerRadius = 12; }},
        {"a moved transform", [&] { m_Box->transform().SetLocalPosition({10, 0, 0}); }},
        {"a resized rectangle", [&] { Rect(m_Box).SetSizeDelta({120, 100}); }},
        {"a mesh marked dirty", [&] { m_Image->SetVerticesDirty(); }},
        {"a faded group", [&] { m_Group->alpha = 0.5f; }},
        {"a material's value", [&] { material->SetFloat("_Anything", 2); }},
        {"a global value", [&] { Material::SetGlobalFloat("_AnythingGlobal", 3); }},
        {"a texture's pixels",
         [&] {
             texture->Pixels()[0] = 0;
             // Marks a single pixel, so even the smallest partial upload has to count as a change.
             texture->MarkDirty({0, 0, 1, 1});
             texture->Apply();
         }},
        {"a disabled graphic", [&] { m_Image->SetEnabled(false); }},
        {"an enabled graphic", [&] { m_Image->SetEnabled(true); }},
        {"a hidden object", [&] { m_Box->SetActive(false); }},
        {"a shown object", [&] { m_Box->SetActive(true); }},
        {"a new object", [&] { MakeRect("Other", m_Canvas, {100, 100}, {10, 10})->AddComponent<Image>(); }},
        {"a sibling order", [&] { m_Box->transform().SetAsLastSibling(); }},
        {"a destroyed object",
         [&] {
             // Gone at the end of the frame, which still shows it.
             Destroy(Object::Find("Canvas/Other"));
             // The deferred destruction shows from the next frame on, so this step takes the frame
             // before it and leaves the one without the object to the check.
             Step();
         }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(StepDrew()) << c.what;
        EXPECT_FALSE(StepDrew()) << c.what << " keeps drawing";
    }
    // Global values belong to no object of the scene, so they are cleared by hand to keep them out
    // of later tests.
    Material::ClearGlobal("_AnythingGlobal");
}

TEST_F(RedrawTest, SettingWhatIsThereAlreadyChangesNothing) {
    m_Box->transform().SetLocalPosition(m_Box->transform().localPosition());
    Rect(m_Box).SetSizeDelta(Rect(m_Box).sizeDelta());
    m_Image->color = {0, 0, 1, 1};
    m_Image->SetEnabled(true);
    m_Box->SetActive(true);
    m_Box->transform().SetSiblingIndex(m_Box->transform().GetSiblingIndex());
    // The first set brings in a new value and may draw, so a step takes that frame before the same
    // value is set again.
    Material::SetGlobalFloat("_Same", 1);
    Step();
    Material::SetGlobalFloat("_Same", 1);
    EXPECT_FALSE(StepDrew());
    Material::ClearGlobal("_Same");
}

TEST_F(RedrawTest, TheChangedPictureIsDrawnAndKeptThroughTheFramesAfter) {
    m_Image->color = {1, 0, 0, 1};
    Step(3);
    EXPECT_EQ(Centre(), glm::u8vec4(255, 0, 0, 255));
    m_Box->SetActive(false);
    Step(3);
    // Nothing else covers the centre, so with the box hidden the pixel falls back to the cleared
    // background, whose alpha is 0.
    EXPECT_EQ(Centre().a, 0);
}

TEST_F(RedrawTest, TheGameRunsOnInFramesThatDrawNothing) {
    m_Canvas->AddComponent<UpdateCounter>();
    float value = 0;
    Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 0.5f);
    Step();
    // Zeroed after the step, so that the count holds exactly the forty frames of the loop.
    g_Updates = 0;
    // Forty frames at sixty a second are about 0.67 seconds, more than the tween's 0.5, so it
    // reaches its end value inside the loop, although no frame is drawn.
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(StepDrew()) << "a tween of a plain number draws nothing";
    EXPECT_EQ(g_Updates, 40);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(RedrawTest, ParticlesRedrawWhilePlayingAndRestOnceGone) {
    auto* system = m_Canvas->AddComponent<ParticleSystem>();
    system->Stop(false);
    // With no emission over time, the particles come from Emit alone, and the equal bounds give
    // each a lifetime of 0.1 seconds.
    system->rateOverTime = 0;
    system->startLifetime = {0.1f, 0.1f};
    Step(2);
    EXPECT_FALSE(StepDrew()) << "stopped and empty";
    system->Play();
    system->Emit(5);
    EXPECT_TRUE(StepDrew());
    EXPECT_TRUE(StepDrew());
    // Twenty frames are about 0.33 seconds, well past that lifetime. The system has not been
    // stopped again, so it is the lack of particles that lets the screen rest.
    Step(20);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(StepDrew());
}

TEST_F(RedrawTest, ASlowLoopRedrawsAtItsOwnFrameRate) {
    auto clip = AnimationClip::Parse(R"({"name": "drift", "wrap": "Loop", "frameRate": 12, "tracks": [
        {"path": "Box", "property": "localPosition.x", "curve": {"keys": [{"time": 0, "value": 0},
                                                                          {"time": 2, "value": 100}]}}]})");
    ASSERT_TRUE(clip);
    auto* player = m_Canvas->AddComponent<ClipPlayer>();
    player->clips = {*clip};
    ASSERT_TRUE(player->Play("drift"));
    Step();
    const std::int64_t drawn = Redraw::FramesDrawn();
    // Sixty frames are one second, in which a clip of 12 frames a second moves the box 12 times.
    // The margin of one allows for where the steps fall in that second.
    Step(60);
    EXPECT_NEAR(static_cast<double>(Redraw::FramesDrawn() - drawn), 12, 1);
}

TEST_F(RedrawTest, AClipAndParticlesOfOneRateStepInTheSameFrames) {
    // At sixty frames a second a rate of 12 steps once every 5 frames, and neither 7 nor the 3
    // frames between the two starts is a multiple of that. Steps counted from each one's own start
    // would therefore fall in different frames.
    Step(7); // neither starts on a step of the clock
    auto clip = AnimationClip::Parse(R"({"name": "drift", "wrap": "Loop", "length": 2, "frameRate": 12, "tracks": [
        {"path": "Box", "property": "localPosition.x", "curve": {"keys": [{"time": 0, "value": 0},
                                                                          {"time": 2, "value": 100}]}}]})");
    ASSERT_TRUE(clip);
    auto* player = m_Canvas->AddComponent<ClipPlayer>();
    player->clips = {*clip};
    ASSERT_TRUE(player->Play("drift"));
    Step(3);
    auto* system = m_Canvas->AddComponent<ParticleSystem>();
    system->Stop(false);
    system->rateOverTime = 0;
    // Ten seconds outlast the two measured below, so the particles keep asking for redraws
    // throughout.
    system->startLifetime = {10, 10};
    system->frameRate = 12;
    system->Play();
    system->Emit(3);
    Step(2);
    const std::int64_t drawn = Redraw::FramesDrawn();
    Step(120);
    // Two seconds at 12 a second give 24 drawn frames if both step together; stepping apart they
    // would draw about 48.
    EXPECT_NEAR(static_cast<double>(Redraw::FramesDrawn() - drawn), 24, 2) << "not twice as many";
}

TEST_F(RedrawTest, DrawingOutsideTheFrameRedrawsButACameraDrawingIntoItsTargetDoesNot) {
    auto offscreen = MakeTarget(8, 8);
    auto* painter = m_Canvas->AddComponent<OffscreenPainter>();
    painter->target = offscreen.get();
    Step(2);
    EXPECT_FALSE(StepDrew()) << "clearing what is clear already";
    // Switched off, so that the next check depends on the camera alone.
    painter->SetEnabled(false);
    Step();
    auto cameraTarget = MakeTarget(8, 8);
    Object* cameraObject = Object::Create("Offscreen Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetTargetTexture(Handle<Tracked>(cameraTarget.get()), {8, 8});
    // If the camera's own drawing into its target counted as a change, each drawn frame would call
    // for another and the scene would not come to rest.
    Step(2);
    EXPECT_FALSE(StepDrew()) << "the camera's own drawing into its target";

    painter->SetEnabled(true);
    Step();
    painter->paint = true;
    EXPECT_TRUE(StepDrew());
    EXPECT_TRUE(StepDrew()) << "the clear after the drawing";
    EXPECT_FALSE(StepDrew());

    camera->orthographicSize = 7;
    EXPECT_TRUE(StepDrew()) << "a camera's field";
    EXPECT_FALSE(StepDrew());
    // No value changes here: the request alone has to be enough to draw a frame.
    camera->RequestRender();
    EXPECT_TRUE(StepDrew());
}

// A masked window at the screen's lower left with a small red square inside, and a spot of green painted into the
// screen over the blue box outside it, which only a frame drawing the whole screen would paint over.
class PartialRedrawTest : public RedrawTest {
protected:
    void SetUp() override {
        RedrawTest::SetUp();
        m_Window = MakeRect("Window", m_Canvas, {-170, -380}, {200, 200}); // x 0 to 200, y 0 to 200
        m_Window->AddComponent<RectMask2D>();
        m_Square = MakeRect("Square", m_Window, {-50, 0}, {40, 40});
        m_Square->AddComponent<Image>()->color = {1, 0, 0, 1};
        Step(2);
    }
    // Paints behind the renderer's back. The draw area limits the clear to 4 by 4 pixels, x 268 to
    // 272 and y 478 to 482, which hold the pixel that Centre() reads, and it is lifted again so
    // that later frames can reach the whole screen.
    void PaintSpot() {
        m_Screen->SetDrawArea(IntRect{kWidth / 2 - 2, kHeight / 2 - 2, 4, 4});
        m_Screen->Clear({0, 1, 0, 1});
        m_Screen->SetDrawArea(std::nullopt);
        // Takes the record of this painting away. Left in place, it could count as a change of its
        // own and spoil what the next frame is checked for.
        RenderChanges::Take();
    }
    glm::u8vec4 Pixel(int x, int y) const { return m_Screen->ReadPixel(x, y); }

    Object* m_Window = nullptr;
    Object* m_Square = nullptr;
};

TEST_F(PartialRedrawTest, AChangeUnderAMaskRedrawsOnlyTheMasksRectangle) {
    EXPECT_EQ(Pixel(50, 100), glm::u8vec4(255, 0, 0, 255));
    PaintSpot();
    const std::int64_t inPart = Redraw::FramesDrawnInPart();
    // The square's centre goes from x 50 to x 150 on the screen, so it leaves x 30 to 70 and
    // covers 130 to 170. Both places lie within the mask.
    m_Square->transform().SetLocalPosition({50, 0, 0});
    ASSERT_TRUE(StepDrew());
    const auto area = Redraw::LastFrameArea();
    // An area is there only if the frame was drawn in part; a frame drawn whole gives none.
    ASSERT_TRUE(area);
    EXPECT_LE(area->x0, 0);
    EXPECT_LE(area->y0, 0);
    EXPECT_GE(area->x1, 200);
    EXPECT_GE(area->y1, 200);
    EXPECT_LE(area->x1, 204) << "no more than the mask and a margin";
    EXPECT_LE(area->y1, 204);
    EXPECT_EQ(Redraw::FramesDrawnInPart(), inPart + 1);
    EXPECT_EQ(Pixel(50, 100).a, 0) << "the square's old place is cleared";
    EXPECT_EQ(Pixel(150, 100), glm::u8vec4(255, 0, 0, 255)) << "and it shows in its new place";
    EXPECT_EQ(Centre(), glm::u8vec4(0, 255, 0, 255)) << "outside, the screen keeps its pixels, drawn over or not";
    EXPECT_FALSE(StepDrew());

    m_Square->GetComponent<Image>()->color = {1, 1, 0, 1};
    ASSERT_TRUE(StepDrew());
    EXPECT_TRUE(Redraw::LastFrameArea()) << "a graphic's colour under the mask";
    EXPECT_EQ(Pixel(150, 100), glm::u8vec4(255, 255, 0, 255));
    EXPECT_EQ(Centre(), glm::u8vec4(0, 255, 0, 255));
}

TEST_F(PartialRedrawTest, AGraphicThatKeepsChangingUnderAMaskRedrawsOnlyWhereItWasAndIs) {
    m_Square->transform().SetLocalPosition({-20, 0, 0}); // the first change: the mask's rectangle
    ASSERT_TRUE(StepDrew());
    // Each case starts where the one before left the square. Moving its centre from 80 to 110
    // covers x 60 to 100 and 90 to 130, together 60 to 130. The colour touches 90 to 130 alone.
    // Doubling its 40 units about the centre gives 70 to 150 across and 60 to 140 up.
    const struct {
        const char* what;
        std::function<void()> change;
        Redraw::Area reach; // the square from x 60 to 100 and from 80 to 120, and where it went
    } cases[] = {
        {"moved", [&] { m_Square->transform().SetLocalPosition({10, 0, 0}); }, {60, 80, 130, 120}},
        {"its colour", [&] { m_Square->GetComponent<Image>()->color = {0, 0, 1, 1}; }, {90, 80, 130, 120}},
        {"grown", [&] { m_Square->transform().SetLocalScale({2, 2, 1}); }, {70, 60, 150, 140}},
    };
    for (const auto& c : cases) {
        // Painted anew for each case, so that a whole redraw in any of them would show at the
        // centre.
        PaintSpot();
        c.change();
        ASSERT_TRUE(StepDrew()) << c.what;
        const auto area = Redraw::LastFrameArea();
        ASSERT_TRUE(area) << c.what;
        // An edge may lie up to 3 pixels outside the expected reach, but not inside it, since that
        // would leave stale pixels at the rim.
        EXPECT_GE(area->x0, c.reach.x0 - 3) << c.what;
        EXPECT_LE(area->x0, c.reach.x0) << c.what;
        EXPECT_GE(area->y0, c.reach.y0 - 3) << c.what;
        EXPECT_LE(area->y1, c.reach.y1 + 3) << c.what;
        EXPECT_GE(area->x1, c.reach.x1) << c.what;
        EXPECT_LE(area->x1, c.reach.x1 + 3) << c.what;
        EXPECT_EQ(Centre(), glm::u8vec4(0, 255, 0, 255)) << c.what;
    }
    EXPECT_EQ(Pixel(65, 100).a, 0) << "its first places are cleared";
    EXPECT_EQ(Pixel(75, 65), glm::u8vec4(0, 0, 255, 255)) << "and it shows whole where it is";
    EXPECT_EQ(Pixel(145, 135), glm::u8vec4(0, 0, 255, 255));

    // A list's worth of graphics moving together is not followed: each of its moves redraws the mask's rectangle.
    Object* list = MakeRect("List", m_Window, {0, -80}, {200, 20});
    for (int i = 0; i < 30; ++i)
        MakeRect("Row", list, {static_cast<float>(i * 6 - 90), 0}, {4, 4})->AddComponent<Image>();
    Step(2);
    // Two moves, because the first change under a mask redraws the mask's rectangle anyway and the
    // second shows that the list is still not followed. The rows reach from y 18 to 22, so an area
    // from 0 to 200 is the mask's and not theirs.
    for (const float x : {2.0f, 4.0f}) {
        list->transform().SetLocalPosition({x, -80, 0});
        ASSERT_TRUE(StepDrew());
        const auto area = Redraw::LastFrameArea();
        ASSERT_TRUE(area);
        EXPECT_LE(area->y0, 0) << "a move of the list";
        EXPECT_GE(area->y1, 200) << "a move of the list";
    }
}

TEST_F(PartialRedrawTest, ChangesThatReachBeyondAMaskRedrawTheWholeScreen) {
    // Moving the window from x 0 to x 10 uncovers a strip that its new rectangle does not hold.
    // The third case pairs a change that could be drawn in part with one that could not, and the
    // wider has to win.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the mask's own object moved", [&] { m_Window->transform().SetLocalPosition({-160, -380, 0}); }},
        {"something outside the mask", [&] { m_Image->color = {0, 1, 1, 1}; }},
        {"a change under the mask and one outside",
         [&] {
             m_Square->transform().SetLocalPosition({0, 0, 0});
             m_Box->transform().SetLocalPosition({5, 0, 0});
         }},
        {"an object under the mask hidden", [&] { m_Square->SetActive(false); }},
    };
    for (const auto& c : cases) {
        PaintSpot();
        c.change();
        ASSERT_TRUE(StepDrew()) << c.what;
        // Checked twice over: no area is reported, and the green spot at the centre is gone from
        // the pixels.
        EXPECT_FALSE(Redraw::LastFrameArea()) << c.what;
        EXPECT_NE(Centre(), glm::u8vec4(0, 255, 0, 255)) << c.what << ": the whole screen is drawn again";
    }
}

TEST_F(PartialRedrawTest, ParticlesRedrawWhereTheyWereAndAreAtTheirOwnRate) {
    Object* sparkles = MakeRect("Sparkles", m_Canvas, {100, 300}, {0, 0}); // at 370, 780
    auto* system = sparkles->AddComponent<ParticleSystem>();
    system->Stop(false);
    system->shape = ParticleShape::Point;
    system->rateOverTime = 0;
    // Equal bounds here and below take the chance out of speed, size and lifetime, so the path of
    // the one particle can be foretold.
    system->startSpeed = {60, 60};
    system->startSize = {10, 10};
    system->startLifetime = {10, 10};
    system->frameRate = 12;
    system->Play();
    system->Emit(1);
    Step(2);
    const std::int64_t drawn = Redraw::FramesDrawn(), inPart = Redraw::FramesDrawnInPart();
    // Gathers the areas of all the drawn frames, so that the bounds below hold for the whole
    // flight and not just for its last step.
    std::optional<Redraw::Area> reach;
    for (int i = 0; i < 60; ++i)
        if (StepDrew()) reach = reach ? reach->Union(*Redraw::LastFrameArea()) : *Redraw::LastFrameArea();
    EXPECT_NEAR(static_cast<double>(Redraw::FramesDrawn() - drawn), 12, 1) << "twelve steps in a second";
    EXPECT_EQ(Redraw::FramesDrawnInPart() - inPart, Redraw::FramesDrawn() - drawn) << "each of them in part";
    ASSERT_TRUE(reach);
    // One particle rising 60 pixels a second from 370, 780: about 10 pixels wide, from 775 to 845 high.
    EXPECT_GE(reach->x0, 360);
    EXPECT_LE(reach->x1, 380);
    EXPECT_GE(reach->y0, 770);
    EXPECT_LE(reach->y1, 850);
    // The particle passed this height early in the flight and is about 60 pixels above its start
    // by now.
    EXPECT_EQ(m_Screen->ReadPixel(370, 790).a, 0) << "the particle's earlier places are cleared";
}

// Needs no scene or frame: it feeds rectangles one by one to the function that gathers the changed
// parts and compares the list that comes out.
TEST(RedrawAreasTest, PartsFarApartStayApartAndNearOnesJoin) {
    using Area = Redraw::Area;
    const Area sky{0, 700, 540, 960}, spinner{250, 300, 290, 340};
    const struct {
        const char* what;
        std::vector<Area> added;
        // Compared in order as well as by value, so a change in how parts are joined or moved
        // within the list fails here even if the same pixels are covered.
        std::vector<Area> parts;
    } cases[] = {
        {"a sky and a spinner far below it", {sky, spinner}, {sky, spinner}},
        {"two that overlap", {{0, 0, 100, 100}, {50, 50, 150, 150}}, {{0, 0, 150, 150}}},
        {"two side by side", {{0, 0, 100, 100}, {100, 0, 200, 100}}, {{0, 0, 200, 100}}},
        {"two small ones near each other", {{0, 0, 10, 10}, {30, 30, 40, 40}}, {{0, 0, 40, 40}}},
        {"a part that joins two others once it grew",
         {{0, 0, 100, 100}, {300, 0, 400, 100}, {100, 0, 300, 100}},
         {{0, 0, 400, 100}}},
        {"an empty part", {sky, {5, 5, 5, 50}}, {sky}},
        {"a small part inside a wide one", {sky, {100, 800, 120, 820}}, {sky}},
        {"a small part over the edge of a wide one is cut to what lies outside it",
         {sky, {100, 690, 130, 720}},
         {sky, {100, 690, 130, 700}}},
        {"a wide part added over small ones takes what it covers and leaves the rest",
         {{100, 690, 130, 720}, {400, 950, 420, 980}, sky},
         {sky, {400, 960, 420, 980}, {100, 690, 130, 700}}},
        {"two wide parts that overlap", {sky, {0, 600, 540, 800}}, {{0, 600, 540, 960}}},
    };
    // The case of a part that grew needs a second look through the list: x 100 to 300 joins 0 to
    // 100 first, and only the resulting 0 to 300 touches 300 to 400. In the cutting cases the sky
    // begins at y 700, so of a small part from 690 to 720 just 690 to 700 is left. The two wide
    // overlapping parts share their full width, so joining them adds no pixels.
    for (const auto& c : cases) {
        Redraw::Areas areas;
        for (const Area& area : c.added)
            Redraw::AddArea(areas, area);
        EXPECT_EQ(areas, c.parts) << c.what;
    }
    // Too many parts far apart: the nearest are joined until few enough are left, and none overlaps another.
    Redraw::Areas areas;
    // Twice the limit, as squares of 10 by 10 along a diagonal with gaps of 190 both ways, so that
    // only the limit can force them together.
    const int many = 2 * static_cast<int>(Redraw::kMostAreas);
    for (int i = 0; i < many; ++i)
        Redraw::AddArea(areas, {i * 200, i * 200, i * 200 + 10, i * 200 + 10});
    EXPECT_EQ(areas.size(), Redraw::kMostAreas);
    std::int64_t pixels = 0;
    for (std::size_t a = 0; a < areas.size(); ++a) {
        pixels += areas[a].Pixels();
        for (std::size_t b = a + 1; b < areas.size(); ++b)
            EXPECT_FALSE(areas[a].Overlaps(areas[b]));
    }
    // Joining may add pixels but must not lose any. As no two parts overlap, nothing is counted
    // twice, and the sum has to reach the 100 pixels of each square added.
    EXPECT_GE(pixels, many * 100);
}

TEST_F(PartialRedrawTest, ChangesFarApartRedrawEachPartAloneAndNotTheScreenBetween) {
    Object* top = MakeRect("Top", m_Canvas, {170, 380}, {200, 200}); // x 340 to 540, y 760 to 960
    top->AddComponent<RectMask2D>();
    Object* star = MakeRect("Star", top, {-50, 0}, {40, 40});
    star->AddComponent<Image>()->color = {1, 1, 1, 1};
    Step(2);
    PaintSpot();
    // Two changes in opposite corners before a single step, so one frame has to deal with both.
    m_Square->transform().SetLocalPosition({50, 0, 0});
    star->transform().SetLocalPosition({50, 0, 0});
    ASSERT_TRUE(StepDrew());
    const auto& parts = Redraw::LastFrameAreas();
    ASSERT_TRUE(parts);
    // One rectangle around both masks would run from 0 to 540 and from 0 to 960, which is the
    // whole screen, the green spot included.
    EXPECT_EQ(parts->size(), 2u);
    EXPECT_EQ(Centre(), glm::u8vec4(0, 255, 0, 255)) << "the screen between the two parts keeps its pixels";
    EXPECT_EQ(Pixel(150, 100), glm::u8vec4(255, 0, 0, 255)) << "each change shows";
    EXPECT_EQ(Pixel(490, 860), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(Pixel(50, 100).a, 0) << "and each old place is cleared";
    EXPECT_EQ(Pixel(390, 860).a, 0);
}

// A masked window at the screen's lower left whose sky (a night backdrop and a dusk with a wide soft shadow) is kept
// in a draw cache, and a star over it that twinkles.
class DrawCacheTest : public RedrawTest {
protected:
    void SetUp() override {
        RedrawTest::SetUp();
        // Drawn first, wholly under the sky's opaque night: hidden by it.
        MakeRect("Under", m_Canvas, {-170, -380}, {50, 50})->AddComponent<Image>()->color = {1, 0, 0, 1};
        m_Window = MakeRect("Window", m_Canvas, {-170, -380}, {200, 200}); // x 0 to 200, y 0 to 200
        m_Window->AddComponent<RectMask2D>();
        m_Sky = MakeRect("Sky", m_Window, {0, 0}, {200, 200});
        // The cache covers what hangs below the sky. The night and the dusk are its children and
        // go into the texture.
        m_Cache = m_Sky->AddComponent<DrawCache>();
        MakeRect("Night", m_Sky, {0, 0}, {200, 200})->AddComponent<Image>()->color = {0.17f, 0.14f, 0.38f, 1};
        m_Dusk = MakeRect("Dusk", m_Sky, {30, 40}, {80, 40})->AddComponent<Image>();
        m_Dusk->color = {0.42f, 0.24f, 0.61f, 1};
        m_Dusk->cornerRadius = 20;
        m_Dusk->shadowColor = {0.85f, 0.38f, 0.55f, 1};
        m_Dusk->shadowBlur = 120;
        m_Dusk->shadowSpread = 30;
        m_Dusk->shadowOffset = {0, 0};
        // A child of the window and not of the sky, so it is drawn over the cached texture and can
        // change without touching it.
        m_Star = MakeRect("Star", m_Window, {-50, 50}, {10, 10});
        auto* star = m_Star->AddComponent<Image>();
        star->color = {1, 1, 1, 0.9f};
        star->cornerRadius = 5;
        Step(2);
    }
    // The screen as the same layers drawn straight, without the cache.
    Bytes Straight() {
        // Steps two frames, one with the cache off and one with it on again. The switching may
        // make the cache draw itself anew, so tests that go on counting redraws take a fresh count
        // after this call.
        m_Cache->SetEnabled(false);
        Step();
        Bytes pixels = m_Screen->ReadPixels();
        m_Cache->SetEnabled(true);
        Step();
        return pixels;
    }
    // The largest difference of one channel of one pixel.
    static int MostApart(const Bytes& a, const Bytes& b) {
        // Pictures of different sizes count as wholly apart, so that one cut short cannot pass for
        // a close match.
        int most = a.size() == b.size() ? 0 : 255;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            most = std::max(most, std::abs(int{a[i]} - int{b[i]}));
        return most;
    }
    // Counts bytes, so one pixel can add up to four. Bytes that one picture has beyond the other's
    // end count as differing too.
    static std::size_t Differing(const Bytes& a, const Bytes& b) {
        std::size_t differing = 0;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) ++differing;
        return differing + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }

    Object* m_Window = nullptr;
    Object* m_Sky = nullptr;
    Object* m_Star = nullptr;
    DrawCache* m_Cache = nullptr;
    Image* m_Dusk = nullptr;
};

TEST_F(DrawCacheTest, FramesWhereOnlyAStarTwinklesDrawTheCacheAndLookAsDrawnStraight) {
    ASSERT_TRUE(m_Cache->LastDrawnFromCache());
    EXPECT_EQ(Differing(m_Screen->ReadPixels(), Straight()), 0u);
    // Taken after the comparison above, whose switching of the cache may have added a redraw.
    const int redraws = m_Cache->Redraws();
    for (int i = 1; i <= 4; ++i) {
        // The scale goes 0.8, 0.6, 0.4, 0.2: the star changes in each frame and is still there in
        // the last one.
        m_Star->transform().SetLocalScale(glm::vec3(1.0f - 0.2f * static_cast<float>(i)));
        const int hidden = RenderStats::hiddenDraws;
        ASSERT_TRUE(StepDrew()) << i;
        EXPECT_GT(RenderStats::hiddenDraws, hidden)
            << "what lies under the opaque night is left out, as drawn straight";
        EXPECT_TRUE(Redraw::LastFrameArea()) << "a part of the screen";
        EXPECT_TRUE(m_Cache->LastDrawnFromCache());
        EXPECT_EQ(m_Cache->Redraws(), redraws) << "the cache is not drawn again";
    }
    // Read before Straight() steps further frames and replaces what is on the screen.
    const Bytes cached = m_Screen->ReadPixels();
    EXPECT_EQ(Differing(cached, Straight()), 0u) << "the sky under the star is the one drawn straight";
    EXPECT_FALSE(StepDrew()) << "and at rest nothing draws";
}

TEST_F(DrawCacheTest, AChangeUnderTheCacheDrawsItAgain) {
    auto texture = Texture::Create(2, 2, TextureFormat::RGBA8, "Speck");
    std::ranges::fill(texture->Pixels(), std::uint8_t{200});
    texture->MarkDirty();
    // Uploaded before the image gets it, so that giving the texture and changing its pixels are
    // two separate changes below.
    texture->Apply();
    Image* night = m_Sky->transform().Find("Night")->gameObject().GetComponent<Image>();
    auto target = MakeTarget(4, 4);
    auto material = Material::Create("UI/Default", "Night's own");
    ASSERT_TRUE(material);
    // The order matters: a texture, a target or a material has to be on the night layer before a
    // change inside it can reach the cache. The earlier changes stay in place, so the picture
    // compared grows more mixed with each case.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a colour", [&] { m_Dusk->color = {0.9f, 0.5f, 0.2f, 1}; }},
        {"a shadow", [&] { m_Dusk->shadowBlur = 60; }},
        {"a layer moved", [&] { m_Dusk->transform().SetLocalPosition({10, -20, 0}); }},
        {"a layer hidden", [&] { m_Dusk->gameObject().SetActive(false); }},
        {"a layer added", [&] { MakeRect("Moon", m_Sky, {-60, 60}, {20, 20})->AddComponent<Image>(); }},
        {"the cached object moved", [&] { m_Sky->transform().SetLocalPosition({0, 12, 0}); }},
        {"a texture given", [&] { night->texture = Handle<Texture>(texture.get()); }},
        {"the texture's pixels",
         [&] {
             std::ranges::fill(texture->Pixels(), std::uint8_t{90});
             texture->MarkDirty();
             texture->Apply();
         }},
        {"a target's texture given", [&] { night->texture = Handle<Texture>(target->ColorTexture()); }},
        {"that target drawn into", [&] { Graphics::Blit(*texture, *target); }},
        {"a material of its own", [&] { night->material = Handle<Material>(material.get()); }},
        {"that material's value", [&] { material->SetColor("_Color", {1, 1, 1, 0.5f}); }},
        {"a fade above", [&] { m_Group->alpha = 0.5f; }},
    };
    for (const auto& c : cases) {
        const int redraws = m_Cache->Redraws();
        c.change();
        ASSERT_TRUE(StepDrew()) << c.what;
        // Exactly one more: none would leave an old picture in the texture, and two would mean
        // that a single change was drawn twice.
        EXPECT_EQ(m_Cache->Redraws(), redraws + 1) << c.what;
        // Read while the cache is still on, since Straight() switches it off for a frame.
        const Bytes cached = m_Screen->ReadPixels();
        EXPECT_EQ(Differing(cached, Straight()), 0u) << c.what;
    }
}

// A small layer of the cached sky breathes, as the header's glow does: the cache is drawn again only where the layer
// was and is, and comes out as the layers drawn straight; a change that reaches all of it draws all of it.
TEST_F(DrawCacheTest, ASmallLayerThatChangesIsDrawnAgainOnlyWhereItWasAndIs) {
    Object* moon = MakeRect("Moon", m_Sky, {-60, 60}, {20, 20});
    auto* image = moon->AddComponent<Image>();
    image->color = {0.9f, 0.9f, 0.7f, 1};
    image->cornerRadius = 10;
    // Takes in the frame that brings the moon, so that its appearance is not counted with the
    // first case.
    ASSERT_TRUE(StepDrew());
    // The moon is small against the sky. Growing by 1.08 makes it 21.6 wide around x 40, from 29.2
    // to 50.8, so the part drawn again has to take in pixels covered by a fraction. The night
    // fills the whole 200 by 200, so its colour leaves no part to spare.
    const struct {
        const char* what;
        std::function<void()> change;
        bool inPart;
    } cases[] = {
        {"its colour", [&] { image->color = {1, 0.8f, 0.6f, 1}; }, true},
        {"it grows", [&] { moon->transform().SetLocalScale({1.08f, 1, 1}); }, true},
        {"it moves", [&] { moon->transform().SetLocalPosition({-40, 50, 0}); }, true},
        {"the night under everything",
         [&] { m_Sky->transform().Find("Night")->gameObject().GetComponent<Image>()->color = {0.2f, 0.1f, 0.3f, 1}; },
         false},
    };
    for (const auto& c : cases) {
        const int redraws = m_Cache->Redraws(), inPart = m_Cache->RedrawsInPart();
        c.change();
        ASSERT_TRUE(StepDrew()) << c.what;
        EXPECT_EQ(m_Cache->Redraws(), redraws + 1) << c.what;
        // A redraw in part counts in both numbers; one of the whole cache raises the total alone.
        EXPECT_EQ(m_Cache->RedrawsInPart(), inPart + (c.inPart ? 1 : 0)) << c.what;
        EXPECT_EQ(Differing(m_Screen->ReadPixels(), Straight()), 0u) << c.what;
    }
}

// What the cache does not draw changes beside it (a replay drawn into its own target and shown elsewhere, a texture
// going up, another material's value): the frame draws, the cache keeps its texture.
TEST_F(DrawCacheTest, TexturesAndMaterialsItDoesNotDrawChangeBesideItAndItIsNotDrawnAgain) {
    auto replay = MakeTarget(4, 4);
    // The box at the screen's centre shows this target, well outside the window with the cached
    // sky.
    m_Image->texture = Handle<Texture>(replay->ColorTexture());
    // This texture and the material below are on no object at all. Changing them still draws a
    // frame, and the test checks that the cache does not take that as a reason to draw itself
    // again.
    auto upload = Texture::Create(2, 2, TextureFormat::RGBA8, "Elsewhere");
    auto material = Material::Create("UI/Default", "Elsewhere");
    ASSERT_TRUE(material);
    ASSERT_TRUE(StepDrew());
    const int redraws = m_Cache->Redraws();
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a target shown outside drawn into", [&] { Graphics::Blit(Texture::White(), *replay); }},
        {"a texture's pixels", [&] { upload->Apply(); }},
        {"a material's value", [&] { material->SetFloat("_Unused", 1); }},
    };
    for (const auto& c : cases) {
        c.change();
        ASSERT_TRUE(StepDrew()) << c.what;
        EXPECT_TRUE(m_Cache->LastDrawnFromCache()) << c.what;
        EXPECT_EQ(m_Cache->Redraws(), redraws) << c.what;
    }
    EXPECT_EQ(Differing(m_Screen->ReadPixels(), Straight()), 0u);
}

// A soft hill wider than the window, as the header's hills are, drifting sideways: its texture is kept while it only
// moves and drawn where the hill now is; what the hill draws changing, or a move that would show what the texture
// does not hold, draws it again. Each look is held against the hill drawn straight at the same place.
TEST_F(DrawCacheTest, ALayerThatOnlyMovesDrawsItsTextureAtItsNewPlace) {
    // The hill spans x -60 to 260 of a window 200 wide, so both its rounded ends lie outside and
    // are cut off by the mask.
    Object* hill = MakeRect("Hill", m_Window, {0, -60}, {320, 120});
    auto* cache = hill->AddComponent<DrawCache>();
    auto* body = hill->AddComponent<Image>();
    body->color = {0.85f, 0.38f, 0.55f, 0.6f};
    body->cornerRadius = 60;
    body->shadowColor = {0.85f, 0.38f, 0.55f, 0.4f};
    body->shadowBlur = 30;
    Step(2);
    // Sideways and up, so that its crest moves inside the window.
    const auto moveTo = [&](float x) { Rect(hill).SetAnchoredPosition({x, -60 + x / 2}); };
    // The screen with the hill drawn straight there (and the sky).
    const auto straightAt = [&](float x) {
        // Moves first, so that the frame Straight() reads shows the hill at x with both caches
        // off, the sky's and its own. The hill stays at x afterwards, and the next move starts
        // from there.
        moveTo(x);
        cache->SetEnabled(false);
        Bytes pixels = Straight();
        cache->SetEnabled(true);
        Step();
        return pixels;
    };

    int redraws = cache->Redraws();
    moveTo(2);
    ASSERT_TRUE(StepDrew());
    EXPECT_TRUE(cache->Follows());
    EXPECT_EQ(cache->Redraws(), ++redraws) << "the first move draws the hill as it lies relative to itself";
    // Steps of 2 across are steps of 1 up, since the height goes by half of x, so both stay on
    // whole pixels.
    for (int x = 4; x <= 8; x += 2) {
        moveTo(static_cast<float>(x));
        ASSERT_TRUE(StepDrew()) << x;
        EXPECT_TRUE(cache->LastDrawnFromCache()) << x;
        EXPECT_TRUE(Redraw::LastFrameArea()) << "only the window's part of the screen";
    }
    EXPECT_EQ(cache->Redraws(), redraws) << "moves of whole pixels keep the texture";
    const Bytes moved = m_Screen->ReadPixels();
    // Within the rounding of another view onto the texture.
    EXPECT_LE(MostApart(moved, straightAt(8)), 2) << "the texture is where the hill is, clipped by the window";

    // Half a pixel up from where it was drawn: the texture is sampled between its pixels, close to the hill there.
    moveTo(10);
    // Brings the cache back to following after straightAt() switched it off and on, before the
    // count is taken.
    ASSERT_TRUE(StepDrew());
    redraws = cache->Redraws();
    // An odd x puts the height at -60 + 5.5 = -54.5, between two pixels.
    moveTo(11);
    ASSERT_TRUE(StepDrew());
    EXPECT_EQ(cache->Redraws(), redraws);
    const Bytes half = m_Screen->ReadPixels();
    EXPECT_LE(MostApart(half, straightAt(11)), 48) << "at most half of the crest's edge, half a pixel over";

    moveTo(12);
    ASSERT_TRUE(StepDrew());
    redraws = cache->Redraws();
    body->color = {0.4f, 0.7f, 0.3f, 0.6f};
    // The colour and the place change within one frame, so the cache must not take this for a mere
    // move and keep its old texture.
    moveTo(14);
    ASSERT_TRUE(StepDrew());
    EXPECT_EQ(cache->Redraws(), ++redraws) << "a new colour while it moves";
    // The hill's left end goes from x -46 to x 14, so its rounded corner comes into the window
    // from beyond the edge.
    moveTo(74);
    ASSERT_TRUE(StepDrew());
    EXPECT_EQ(cache->Redraws(), ++redraws) << "a move beyond what the texture holds";
    const Bytes far = m_Screen->ReadPixels();
    EXPECT_LE(MostApart(far, straightAt(74)), 2);
    EXPECT_FALSE(StepDrew()) << "and at rest nothing draws";
}

// The sky slides sideways inside its window, as a window's backdrop does when it comes in: while its texture follows
// it, sampled between pixels, what lies under its opaque night a pixel in from its edges is still left out, what it
// leaves uncovered is drawn, and the screen is as with every draw drawn.
TEST_F(DrawCacheTest, WhatASlidingOpaqueLayerCoversIsLeftOut) {
    const auto withEverything = [&] {
        Drawer::SetDrawEverything(true);
        // Nothing in the scene has changed, so without this mark the frame would be skipped and
        // the earlier pixels read back.
        Redraw::Mark();
        Step();
        Bytes pixels = m_Screen->ReadPixels();
        // The switch is not tied to the scene, so it has to be set back here. The second mark
        // makes the frame after it draw in the usual way again.
        Drawer::SetDrawEverything(false);
        Redraw::Mark();
        Step();
        return pixels;
    };
    // The square under it spans x 75 to 125 of the window.
    const struct {
        float x;
        // How many draws are left out. The night counts from a pixel inside its left edge: at 73.5
        // it covers from 74.5 and hides the square that begins at 75, at 74.5 it covers from 75.5
        // and does not.
        int hidden;
    } cases[] = {{0.5f, 1}, {20.25f, 1}, {73.5f, 1}, {74.5f, 0}, {90.75f, 0}};
    for (const auto& c : cases) {
        Rect(m_Sky).SetAnchoredPosition({c.x, 0});
        // The counter runs on from frame to frame, so the draws of one frame are the difference.
        // It has to be read before the step and compared before withEverything() draws more
        // frames.
        const int hidden = RenderStats::hiddenDraws;
        ASSERT_TRUE(StepDrew()) << c.x;
        EXPECT_TRUE(m_Cache->Follows()) << c.x;
        EXPECT_EQ(RenderStats::hiddenDraws - hidden, c.hidden) << c.x;
        EXPECT_EQ(Differing(m_Screen->ReadPixels(), withEverything()), 0u) << c.x;
    }
}

TEST_F(DrawCacheTest, LayersWithASortOfTheirOwnAreDrawnStraight) {
    Object* front = MakeRect("Front", m_Sky, {0, 0}, {50, 50});
    auto* canvas = front->AddComponent<Canvas>();
    // A sort of its own can lift this layer over things outside the sky, while a texture takes one
    // place in the drawing order. The layer therefore cannot be part of it, and the sky is drawn
    // without the cache.
    canvas->overrideSorting = true;
    canvas->sortingOrder = 5;
    front->AddComponent<Image>()->color = {0, 1, 0, 1};
    ASSERT_TRUE(StepDrew());
    EXPECT_FALSE(m_Cache->LastDrawnFromCache());
    // The middle of the window, where the front layer has to show over the night.
    EXPECT_EQ(m_Screen->ReadPixel(100, 100), glm::u8vec4(0, 255, 0, 255));
}

} // namespace
} // namespace engine::test
