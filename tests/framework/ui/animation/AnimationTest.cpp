/*
 * Drives the animation components with simulated frames and checks what they show, when they
 * finish and how they follow the global clock. Two recording subclasses note down the frames or
 * curve values they are given, so whole plays can be examined afterwards, while the other kinds
 * are checked through the property they change. Play applies its first value at once, which is why
 * many checks follow it without a frame between. Frame advances by 1/60 s unless told otherwise,
 * so the frame counts are durations: 30 frames are half a second. The clock settings are static
 * and have to be put back after each test.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "framework/ui/animation/AnimationKinds.h"
#include "framework/ui/animation/AnimationTool.h"
#include "framework/ui/animation/MatPropertyAnimation.h"
#include "framework/ui/effects/CircleImage.h"
#include "tests/framework/ui/UiScreenTest.h"

namespace pv::test {
namespace {

// A flip-book of `count` frames that records what it shows.
class RecordedFrames : public FrameAnimation {
public:
    // Read by LoadFrame, so a test that changes it while playing has to call ReloadFrame for the
    // new length to count.
    int count = 10;
    std::vector<int> shown;

protected:
    // The length of a flip-book is its number of frames, not a time in seconds.
    void LoadFrame() override { SetLength(static_cast<float>(count)); }
    void PlayIntervarl() override { shown.push_back(currentFrame()); }
};

// A tween that records the curve values it applies.
class RecordedTween : public TTweenAnimation {
public:
    std::vector<float> values;

protected:
    void TweenPlayIntervarl(float v) override { values.push_back(v); }
};

class AnimationTest : public UiScreenTest {
protected:
    // These settings are static and outlive the test; a pause or time scale left behind would
    // change the timing of the tests that follow.
    void TearDown() override {
        AnimationTool::isPaused = false;
        AnimationTool::timeScale = 1;
        AnimationTool::isRealTime = true;
        AnimationTool::isFixedUnRealTime = false;
        UiScreenTest::TearDown();
    }
    template <class T>
    T* Add(const char* name = "Animated") {
        return engine::Object::Create(name)->AddComponent<T>();
    }
    // The curve the tests expect when none is set. It runs from 0 to 1 and is ahead of a straight
    // line in between: at 0.5 it gives 0.85 - 0.175 = 0.675.
    static float DefaultCurve(float t) { return 1.7f * t - 0.7f * t * t; }
};

TEST_F(AnimationTest, AFrameAnimationShowsEachFrameAndEndsOnTheLastOnce) {
    auto* frames = Add<RecordedFrames>();
    int finished = 0;
    bool playingInCallback = true;
    // Besides counting, the callback notes whether the play still counts as running; the flag has
    // to be cleared before the callback is made.
    frames->finishedCallBack = [&](FrameAnimation& a) {
        ++finished;
        playingInCallback = a.isPlaying();
    };
    frames->Play(0);
    // Ten frames at 30 a second take 20 steps. The other 20 would reveal a second finish or a
    // frame shown after the end.
    Frame(40);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(playingInCallback);
    EXPECT_EQ(frames->shown.back(), 9);
    EXPECT_EQ(frames->shown.front(), 0);
    // At 30 frames a second and 60 steps a second, each frame shows twice in a pass.
    const auto onePass = std::count(frames->shown.begin(), frames->shown.end(), 5);
    EXPECT_EQ(onePass, 2);

    // Three passes with two repeats; the next play has one again.
    frames->shown.clear();
    // Repeats come on top of the first pass and are used up by the next play: 2 gives three
    // passes, or 60 steps, well within the 100 below.
    frames->SetRepeat(2);
    frames->Play(0);
    Frame(100);
    EXPECT_EQ(std::count(frames->shown.begin(), frames->shown.end(), 5), 3 * onePass);
    frames->shown.clear();
    frames->Play(0);
    Frame(40);
    EXPECT_EQ(std::count(frames->shown.begin(), frames->shown.end(), 5), onePass);

    // Backwards from the end down to frame 0.
    frames->shown.clear();
    frames->isClock = false;
    frames->Play(0);
    // Play has already shown the last frame, count - 1, before any time passes.
    EXPECT_EQ(frames->shown.front(), 9);
    Frame(40);
    EXPECT_EQ(frames->shown.back(), 0);
    EXPECT_FALSE(frames->isPlaying());

    // Frames that vanish while playing end the play; none to begin with never start.
    frames->isClock = true;
    frames->Play(0);
    // The new count has no effect until ReloadFrame sets the length to 0; the next frames then
    // find nothing to show and end the play.
    frames->count = 0;
    frames->ReloadFrame();
    Frame(2);
    EXPECT_FALSE(frames->isPlaying());
    frames->Play(0);
    EXPECT_FALSE(frames->isPlaying());
}

TEST_F(AnimationTest, TweensHoldTheirDelayTurnAtTheEndsAndFinishExactly) {
    auto* tween = Add<RecordedTween>();
    tween->delay = 0.5f;
    tween->duration = 1;
    tween->Play(0);
    // The delay is part of the length: 0.5 + 1 = 1.5 s.
    EXPECT_FLOAT_EQ(tween->length(), 1.5f);
    EXPECT_FLOAT_EQ(tween->values.front(), 0) << "the start value shows during the delay";
    Frame(20); // a third of a second: still in the delay
    // The one value is the start value from Play; nothing more is applied while the delay runs.
    EXPECT_EQ(tween->values.size(), 1u);
    // Together with the 20 frames before, this is 100 / 60 = 1.67 s, past the length of 1.5 s.
    Frame(80);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_FLOAT_EQ(tween->values.back(), 1);

    // Played from 0.7 s in; backwards the argument is ignored and it runs from the end to exactly curve(0).
    tween->values.clear();
    tween->delay = 0;
    tween->Play(0.7f);
    // On the default curve 0.7 gives 1.19 - 0.343 = 0.847.
    EXPECT_NEAR(tween->values.front(), DefaultCurve(0.7f), 1e-5);
    tween->values.clear();
    tween->isClock = false;
    tween->Play(0.7f);
    EXPECT_FLOAT_EQ(tween->values.front(), 1);
    Frame(80);
    EXPECT_FLOAT_EQ(tween->values.back(), 0);

    // A ping-pong without loop goes 0 -> 1 -> 0 and finishes at its start.
    tween->values.clear();
    tween->isClock = true;
    tween->tweenType = TweenPlayType::PingPong;
    tween->Play(0);
    // There and back takes 2 s; 150 frames are 2.5 s.
    Frame(150);
    EXPECT_FALSE(tween->isPlaying());
    // Frame times need not land on the turning point, yet the full value 1 has to be applied
    // there.
    EXPECT_FLOAT_EQ(*std::max_element(tween->values.begin(), tween->values.end()), 1);
    EXPECT_FLOAT_EQ(tween->values.back(), 0);
    EXPECT_FLOAT_EQ(tween->elapsed(), 0);

    // No duration: the end value, not a division by zero.
    tween->values.clear();
    tween->tweenType = TweenPlayType::Normal;
    tween->duration = 0;
    tween->Play(0);
    Frame(3);
    // back() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(tween->values.empty());
    for (float v : tween->values)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(tween->values.back(), 1);
    EXPECT_FALSE(tween->isPlaying());
}

TEST_F(AnimationTest, TheClockFollowsTheGlobalPauseScaleAndFixedStep) {
    auto* paused = Add<RecordedTween>("Paused");
    auto* free = Add<RecordedTween>("Free");
    free->isReceivePause = false;
    paused->Play(0);
    free->Play(0);
    auto waited = std::make_shared<bool>(false);
    // The flag is passed as a parameter and not captured. A coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object, which is a temporary here and gone
    // before the wait ends. Sharing ownership also keeps the flag valid for whichever side lasts
    // longer.
    AnimationTool::instance()->StartRoutine([](std::shared_ptr<bool> done) -> engine::Routine {
        co_await AnimationTool::Wait(0.2f);
        *done = true;
    }(waited));
    AnimationTool::isPaused = true;
    // Half a second passes, more than the wait of 0.2 s, so only the pause can be holding the wait
    // back.
    Frame(30);
    EXPECT_FLOAT_EQ(paused->elapsed(), 0);
    EXPECT_GT(free->elapsed(), 0.4f);
    EXPECT_FALSE(*waited) << "waits stand still while paused";
    AnimationTool::isPaused = false;
    // 15 frames are 0.25 s, enough for the full 0.2 s to run after the pause.
    Frame(15);
    EXPECT_TRUE(*waited);

    // Fixed steps, limited to the frame time: short frames count their own length, long ones the gap.
    AnimationTool::isRealTime = false;
    AnimationTool::isFixedUnRealTime = true;
    paused->Play(0);
    Frame(1, 0.005f);
    const float afterShort = paused->elapsed();
    // A frame of 0.05 s is longer than the fixed step, so it adds just 0.017 s; the 0.005 s frame
    // before it counted in full.
    Frame(1, 0.05f);
    EXPECT_NEAR(afterShort, 0.005f, 1e-6);
    EXPECT_NEAR(paused->elapsed() - afterShort, 0.017f, 1e-6);

    // The global time scale doubles each step.
    AnimationTool::isRealTime = true;
    // isFixedUnRealTime is still on but has no effect in real time: the frame of 0.1 s counts as
    // 0.1 * 2 = 0.2 s and is not cut to the fixed step.
    AnimationTool::timeScale = 2;
    paused->Play(0);
    Frame(1, 0.1f);
    EXPECT_NEAR(paused->elapsed(), 0.2f, 1e-5);
}

TEST_F(AnimationTest, EachKindDrivesItsProperty) {
    // Alpha, half-way along the default curve.
    engine::Object* faded = MakeRect("Faded", {0, 0}, {10, 10});
    auto* group = faded->AddComponent<engine::ui::CanvasGroup>();
    auto* alpha = faded->AddComponent<AlphaAnimation>();
    alpha->from = 0;
    alpha->to = 1;
    alpha->Play(0);
    Frame(30, 1.0f / 60);
    // Half a second in, the curve is at 0.675 and rises by 1 per second, so the tolerance of 0.02
    // allows for being one frame (0.0167) off.
    EXPECT_NEAR(group->alpha, DefaultCurve(0.5f), 0.02f);

    // A curve that overshoots: colours hold the target, scales and rotations go past it.
    const engine::Curve overshoot({{.time = 0, .value = 0}, {.time = 0.5f, .value = 1.4f}, {.time = 1, .value = 1}});
    engine::Object* painted = MakeRect("Painted", {0, 0}, {10, 10});
    auto* image = painted->AddComponent<engine::ui::Image>();
    auto* color = painted->AddComponent<ColorAnimation>();
    color->from = {0, 0, 0, 1};
    color->to = {1, 0.5f, 0, 1};
    color->animationCurve = overshoot;
    auto* scale = painted->AddComponent<ScaleAnimation>();
    scale->from = {1, 1, 1};
    scale->to = {2, 2, 1};
    scale->animationCurve = overshoot;
    color->Play(0.5f);
    scale->Play(0.5f);
    // At 0.5 the curve gives 1.4. Red would be 1.4 and green 0.7, but both stop at the target; the
    // scale below does not and reaches 1 + 1.4 = 2.4.
    EXPECT_FLOAT_EQ(image->color.r, 1);
    EXPECT_FLOAT_EQ(image->color.g, 0.5f);
    EXPECT_NEAR(painted->transform().localScale().x, 2.4f, 1e-5);

    // A line keeps the locked z; a Bezier curve passes its control point's pull.
    auto* line = Add<LineAnimation>("Line");
    line->transform().SetLocalPosition({0, 0, 7});
    line->from = {0, 0, 0};
    line->to = {10, 20, 30};
    line->animationCurve = engine::Curve::Linear(0, 0, 1, 1);
    line->Play(0.5f);
    // Half-way between 0 and 30 z would be 15; it stays at the 7 the object had before Play.
    EXPECT_EQ(line->transform().localPosition(), glm::vec3(5, 10, 7));
    auto* bezier = Add<BezierLineAnimation>("Bezier");
    bezier->from = {0, 0, 0};
    bezier->cross = {1, 2, 0};
    bezier->to = {2, 0, 0};
    bezier->animationCurve = engine::Curve::Linear(0, 0, 1, 1);
    bezier->Play(0.5f);
    // Half-way, a quadratic curve weighs start, control point and end by 1/4, 1/2 and 1/4: x = 0.5
    // + 0.5 = 1 and y = 1.
    EXPECT_EQ(bezier->transform().localPosition(), glm::vec3(1, 1, 0));

    // A flat swing moves straight and, facing its way, turns 0 forwards and -180 backwards.
    auto* fantasy = Add<FantasyLineAnimation>("Fantasy");
    fantasy->to = {10, 0, 0};
    fantasy->isLockAxes = {0, 0, 0};
    fantasy->IsLineDirection = true;
    fantasy->animationCurve = engine::Curve::Linear(0, 0, 1, 1);
    fantasy->Play(0.25f);
    EXPECT_NEAR(fantasy->transform().localPosition().y, 0, 1e-5);
    EXPECT_NEAR(fantasy->transform().localEulerAngles().z, 0, 1e-3);
    fantasy->isClock = false;
    fantasy->Play(0);
    const float z = fantasy->transform().localEulerAngles().z;
    // A half turn may be reported as -180 or 180; adding 360 and taking the remainder makes both
    // 180.
    EXPECT_NEAR(std::fmod(z + 360, 360), 180, 1e-3);

    // A shake with y held moves along x only, within its range, and stops where it began.
    auto* shake = Add<ShakeAnimation>("Shake");
    shake->transform().SetLocalPosition({3, 4, 0});
    shake->shakeRange = 2;
    shake->lookY = true;
    shake->Play();
    for (int i = 0; i < 10; ++i) {
        Frame();
        const glm::vec3 p = shake->transform().localPosition();
        EXPECT_FLOAT_EQ(p.y, 4);
        // The small excess over the range of 2 allows for rounding.
        EXPECT_LE(std::abs(p.x - 3), 2.0001f);
    }
    shake->Stop();
    EXPECT_EQ(shake->transform().localPosition(), glm::vec3(3, 4, 0));

    // Texts aligned to the clock pick up where the clock is.
    for (int i = 0; i < 192; ++i)
        Frame(); // 3.2 s
    engine::Object* counter = MakeRect("Counter", {0, 0}, {100, 40});
    // The object stays inactive while it is set up, so that automatic play starts with texts, fps
    // and clockAlign already in place.
    counter->SetActive(false);
    auto* label = counter->AddComponent<engine::ui::Label>();
    auto* texts = counter->AddComponent<TextAnimation>();
    texts->text = engine::Handle<engine::ui::Label>(label);
    texts->texts = {"a", "b", "c", "d"};
    texts->fps = 2;
    texts->isAutoPlay = true;
    texts->clockAlign = true;
    // No frame runs between this reading and the activation, so both see the same clock.
    const float clock = engine::Time::realtimeSinceStartup();
    counter->SetActive(true);
    // The position is clock times fps, wrapped at the four texts: a clock of 3.2 s, for instance,
    // gives 6.4 and so 2.4, within the third text.
    EXPECT_NEAR(texts->framePosition(), std::fmod(clock * 2, 4.0f), 1e-3);
}

TEST_F(AnimationTest, MaterialValuesPlayFromTheirInitialValueAndSnapBack) {
    engine::Object* object = MakeRect("Glow", {0, 0}, {10, 10});
    object->AddComponent<engine::ui::Image>();
    auto* property = object->AddComponent<MatPropertyAnimation>();
    engine::Material* material = property->material();
    ASSERT_NE(material, nullptr);
    // This is the initial value that the property has to return to when an entry runs out.
    material->SetFloat("_Amount", 0);

    // The default curve is at its target at once, and the value goes back when its time is up.
    property->UpdateMaterialProperty(1, "_Amount", 1.0f, 2, false, false);
    EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 1);
    Frame(60);
    EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 1);
    // 121 frames in all are 2.02 s, just past the duration of 2 s.
    Frame(61);
    EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 0);
    EXPECT_FALSE(property->isPlaying());

    // With a linear curve it is half-way after half the duration.
    property->UpdateMaterialProperty(1, "_Amount", 1.0f, 2, false, false, engine::Curve::Linear(0, 0, 1, 1));
    Frame(60);
    EXPECT_NEAR(material->GetFloat("_Amount"), 0.5f, 0.01f);

    // Two entries of one name: the newer wins; when it runs out the older takes over and nothing is restored.
    property->Clear();
    property->UpdateMaterialProperty(1, "_Amount", 0.25f, 100, true, false);
    property->UpdateMaterialProperty(2, "_Amount", 0.75f, 0.1f, false, false);
    EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 0.75f);
    // 10 frames are 0.17 s: the newer entry, with 0.1 s, has run out, while the older has 100 s.
    Frame(10);
    EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 0.25f);
    // Taking out the last entry by its id ends the play but leaves the value where it is, unlike
    // an entry whose time runs out.
    property->Remove(1);
    EXPECT_FALSE(property->isPlaying());
    EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 0.25f);
}

TEST_F(AnimationTest, ToolFadesAndScalesObjectsAndThenHidesOrShowsThem) {
    engine::Object* panel = MakeRect("Panel", {0, 0}, {100, 100});
    auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
    AnimationTool::HideObjectWithScale(panel, 0.3f, 1, 0);
    // 5 frames are 0.08 s of the 0.3 s, so the panel is still shrinking; the 20 after them take it
    // past the end.
    Frame(5);
    EXPECT_LT(panel->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(panel->transform().localScale().z, 1);
    Frame(20);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(1, 1, 1)) << "ready for the next show";

    AnimationTool::ShowObjectWithAlpha(panel, 0.2f);
    // The object has to be active from the start of the fade, or nothing of it would be seen.
    EXPECT_TRUE(panel->activeSelf());
    Frame(20);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    AnimationTool::HideObjectWithAlpha(panel, 0.2f);
    Frame(20);
    EXPECT_FALSE(panel->activeSelf());
    // Unlike the scale, the alpha is not put back after hiding; showing the panel again fades it
    // up from 0.
    EXPECT_FLOAT_EQ(group->alpha, 0);
    AnimationTool::ShowObjectWithAlpha(panel, 0.2f);
    EXPECT_FLOAT_EQ(group->alpha, 0) << "a fade in starts from nothing";

    // From its current x scale, for both axes.
    engine::Object* badge = MakeRect("Badge", {0, 0}, {10, 10});
    badge->transform().SetLocalScale({0.5f, 0.8f, 1});
    AnimationTool::Scale(badge, 0.2f, 1.2f);
    // The call itself already sets y to the x scale, 0.5, so the former 0.8 is lost before the
    // first frame.
    EXPECT_EQ(badge->transform().localScale(), glm::vec3(0.5f, 0.5f, 1));
    Frame(20);
    EXPECT_EQ(badge->transform().localScale(), glm::vec3(1.2f, 1.2f, 1));

    AnimationTool::DestroyObjectWithAlpha(badge, 0.1f);
    Frame(12);
    EXPECT_EQ(engine::Object::Find("Canvas/Badge"), nullptr);
    // A null object is accepted and ignored.
    AnimationTool::HideObjectWithAlpha(nullptr, 1);
    // The calls above share a single AnimationTool instead of making one per object.
    EXPECT_EQ(engine::Object::FindObjectsOfType<AnimationTool>(true).size(), 1u);
}

// Every kind at work, one frame of each, to look at.
TEST_F(AnimationTest, EveryKindDrawsMidWay) {
    auto square = MakeTexture(16, 16, [](int x, int y) {
        return (x / 4 + y / 4) % 2 ? glm::u8vec4(60, 140, 230, 255) : glm::u8vec4(240, 240, 250, 255);
    });
    // Objects are handed out inactive, so that components can be added and set up before they
    // start; the caller activates them.
    auto place = [&](const char* name, glm::vec2 at) {
        engine::Object* object = MakeRect(name, at, {70, 70});
        object->SetActive(false);
        auto* image = object->AddComponent<engine::ui::Image>();
        image->texture = engine::Handle<engine::Texture>(square.get());
        return object;
    };
    auto linear = engine::Curve::Linear(0, 0, 1, 1);
    // The curve is set and the object activated before Play, because Play applies the half-way
    // value at once.
    auto mid = [&](TTweenAnimation* tween) {
        tween->animationCurve = linear;
        tween->gameObject().SetActive(true);
        tween->Play(0.5f);
    };
    engine::Object* o = place("Alpha", {-160, 160});
    o->AddComponent<engine::ui::CanvasGroup>();
    mid(o->AddComponent<AlphaAnimation>());
    o = place("Color", {-50, 160});
    auto* color = o->AddComponent<ColorAnimation>();
    color->from = {1, 1, 1, 1};
    color->to = {1, 0.2f, 0.1f, 1};
    mid(color);
    o = place("Rotate", {60, 160});
    auto* rotate = o->AddComponent<RotateAnimation>();
    rotate->to = {0, 0, 90};
    mid(rotate);
    o = place("Scale", {170, 160});
    mid(o->AddComponent<ScaleAnimation>());
    o = place("Line", {-160, 50});
    auto* line = o->AddComponent<RTLineAnimation>();
    // Both ends are canvas positions around this cell's centre at x = -160, so the object stays
    // near its place in the grid.
    line->from = {-200, 50, 0};
    line->to = {-120, 90, 0};
    mid(line);
    o = place("Bezier", {-50, 50});
    auto* bezier = o->AddComponent<BezierLineAnimation>();
    bezier->from = {-80, 20, 0};
    bezier->cross = {-50, 100, 0};
    bezier->to = {-20, 20, 0};
    bezier->angleFollow = true;
    mid(bezier);
    o = place("Fantasy", {60, 50});
    auto* fantasy = o->AddComponent<FantasyLineAnimation>();
    fantasy->from = {30, 30, 0};
    fantasy->to = {90, 30, 0};
    // The curve peaks half-way and is back at 0 at the end, so the picture catches the swing at
    // its widest.
    fantasy->fantasyCurve =
        engine::Curve({{.time = 0, .value = 0}, {.time = 0.5f, .value = 0.5f}, {.time = 1, .value = 0}});
    mid(fantasy);
    o = place("MatColor", {170, 50});
    auto* tint = o->AddComponent<MatColorAnimation>();
    tint->from = {1, 1, 1, 1};
    tint->to = {0.2f, 0.9f, 0.3f, 1};
    mid(tint);
    o = place("TileUV", {-160, -60});
    auto* tile = o->AddComponent<ImageTileUVAnimation>();
    tile->uSpeed = 0.25f;
    tile->vSpeed = 0.25f;
    mid(tile);
    o = place("Flipbook", {-50, -60});
    auto* flip = o->AddComponent<ImageAnimation>();
    flip->image = engine::Handle<engine::ui::Image>(o->GetComponent<engine::ui::Image>());
    engine::Sprite quarter = engine::Sprite::Of(*square);
    // Half of the texture in both directions is 8 of its 16 pixels, which the size has to match.
    quarter.uv = {0, 0, 0.5f, 0.5f};
    quarter.size = {8, 8};
    flip->sprites = {engine::Sprite::Of(*square), quarter};
    o->SetActive(true);
    flip->Play(1);
    o = place("Shake", {60, -60});
    auto* shake = o->AddComponent<ShakeAnimation>();
    shake->shakeRange = 6;
    o->SetActive(true);
    shake->Play();
    engine::Object* textObject = MakeRect("Text", {170, -60}, {100, 50});
    auto* label = textObject->AddComponent<engine::ui::Label>();
    label->fontSize = 30;
    label->color = {0.1f, 0.1f, 0.1f, 1};
    auto* text = textObject->AddComponent<TextAnimation>();
    text->text = engine::Handle<engine::ui::Label>(label);
    text->texts = {"3", "2", "1", "Go!"};
    // Play takes a frame position here: 3 is the index of the last text, which must still be
    // showing after the frames below.
    text->Play(3);
    o = place("Shader", {-160, -170});
    auto* circle = o->AddComponent<CircleImage>();
    auto* shader = o->AddComponent<ShaderAnimation>();
    // Despite its name, shaderName takes the name of a material property, which is moved from 0.2
    // to 0.6.
    shader->shaderName = "_Radius";
    shader->fromF = 0.2f;
    shader->toF = 0.6f;
    (void)circle;
    mid(shader);
    o = place("Sprite", {-60, -170});
    auto* sprite = o->AddComponent<SpriteAnimation>();
    sprite->image = engine::Handle<engine::ui::Image>(o->GetComponent<engine::ui::Image>());
    sprite->sprites = {engine::Sprite::Of(*square), quarter};
    o->SetActive(true);
    sprite->Play(1);
    o = place("MatProperty", {170, -170});
    o->SetActive(true);
    auto* property = o->AddComponent<MatPropertyAnimation>();
    // The 3 frames below are 0.05 s, half of the duration of 0.1 s, so the colour is caught part
    // of the way.
    property->UpdateMaterialProperty(1, "_Color", glm::vec4(1, 0.6f, 0.1f, 1), 0.1f, true, false,
                                     engine::Curve::Linear(0, 0, 1, 1));
    o = place("Popup", {60, -170});
    // Nothing calls Play for this one; activating the object has to start it.
    o->AddComponent<PopupAnim>();
    o->SetActive(true);
    Frame(3);
    Shot("animation-kinds");
    // Two frames into a popup of 0.3 s are 0.11 of its time, where the curve gives 0.18 and the
    // scale is 0.5 + 0.09 = 0.59. With the third frame counted it would be 0.63, still within the
    // tolerance.
    EXPECT_NEAR(engine::Object::Find("Canvas/Popup")->transform().localScale().x,
                0.5f + 0.5f * DefaultCurve(2 / 60.0f / 0.3f), 0.05f);
    EXPECT_EQ(label->text(), "Go!");
}

} // namespace
} // namespace pv::test
