/*
 * Tests animation clips from their JSON text through playback on a small scene of a root with one
 * child icon. Two clips serve nearly all tests, and their straight-line curves let the expected
 * values be worked out from the time alone. A player or animator sits on the root, is moved on by
 * explicit seconds or by frame steps, and the icon's transform and active flag show the result.
 * Events and state changes are appended to one shared list, so that their order can be compared as
 * a whole.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/motion/Animator.h"
#include "engine/motion/ClipPlayer.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine {
namespace {

// "pulse" loops the icon's x scale 1 -> 2 over a second and passes "beat" at its middle; "hide" moves the icon
// up and switches it off at 0.5 s, once; "spin" turns the root.
constexpr const char* Pulse = R"({"name": "pulse", "wrap": "Loop", "events": [{"time": 0.5, "name": "beat"}],
  "tracks": [{"path": "Icon", "property": "localScale.x",
              "curve": {"keys": [{"time": 0, "value": 1, "out": 1}, {"time": 1, "value": 2, "in": 1}]}}]})";
// Height is 10 times the time. The step key keeps the icon active until the key at 0.5 s, with no
// blend between 1 and 0. The event lies exactly on the end, where it must still fire.
constexpr const char* Hide = R"({"name": "hide", "length": 1, "events": [{"time": 1, "name": "done"}],
  "tracks": [{"path": "Icon", "property": "localPosition.y",
              "curve": {"keys": [{"time": 0, "value": 0, "out": 10}, {"time": 1, "value": 10, "in": 10}]}},
             {"path": "Icon", "property": "active",
              "curve": {"keys": [{"time": 0, "value": 1, "step": true}, {"time": 0.5, "value": 0}]}}]})";

// Builds a fresh root and icon for each test on top of the scene fixture. Clip paths are relative
// to the object holding the player, so "Icon" names the child.
class ClipTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        root = Object::Create("root");
        icon = Object::Create("Icon", &root->transform());
    }
    // A text that does not parse marks the test as failed but still returns an empty clip, so the
    // test can run on.
    static AnimationClip Load(const char* text) {
        auto clip = AnimationClip::Parse(text, "test");
        EXPECT_TRUE(clip);
        return clip.value_or(AnimationClip{});
    }
    float ScaleX() const { return icon->transform().localScale().x; }

    Object* root = nullptr;
    Object* icon = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ClipTest, ClipFilesReadStrictly) {
    AnimationClip clip = Load(Pulse);
    EXPECT_EQ(clip.wrap, ClipWrap::Loop);
    // The text gives no length, so it comes from the last key, at 1 s.
    EXPECT_FLOAT_EQ(clip.Length(), 1);
    EXPECT_FLOAT_EQ(clip.WrapTime(2.25f), 0.25f);
    // An unknown field, a field of the wrong type and text that is not JSON are each refused, with
    // one error apiece.
    EXPECT_FALSE(AnimationClip::Parse(R"({"name": "x", "speed": 3})"));
    EXPECT_FALSE(AnimationClip::Parse(R"({"name": "x", "tracks": 3})"));
    EXPECT_FALSE(AnimationClip::Parse("nope"));
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(ClipTest, AClipWithAFrameRateHoldsItsValuesBetweenFramesAndShowsItsEnd) {
    AnimationClip clip = Load(Hide);
    // Four frames a second allow the times 0, 0.25, 0.5, 0.75 and 1. A time in between shows the
    // frame before it.
    clip.frameRate = 4;
    auto* player = root->AddComponent<ClipPlayer>();
    player->clips = {clip};
    ASSERT_TRUE(player->Play("hide"));
    player->Advance(0.2f);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().y, 0) << "still the first frame";
    player->Advance(0.1f);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().y, 2.5f) << "the frame at 0.25 s";
    // 0.45 s in total, still short of the frame at 0.5 s.
    player->Advance(0.15f);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().y, 2.5f);
    // 1.05 s is past the end, so the final value shows and is held.
    player->Advance(0.6f);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().y, 10);
}

TEST_F(ClipTest, ALoopOfNoWholeNumberOfFramesKeepsSteppingOnTheClockAfterItGoesRound) {
    // 0.9 s at four frames a second: the second loop starts a tenth of a second into the clock's fourth step.
    AnimationClip clip = Load(Pulse);
    clip.length = 0.9f;
    clip.frameRate = 4;
    auto* player = root->AddComponent<ClipPlayer>();
    player->clips = {clip};
    ASSERT_TRUE(player->Play("pulse"));
    // The frame is picked on the running clock first and wrapped into the loop afterwards. 0.95 s
    // steps back to 0.75 s and shows 1.75, although the unstepped time is already in the second
    // loop.
    player->Advance(0.95f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.75f) << "the step at 0.75 s, past the end of the first loop";
    // 1.05 s steps back to 1 s, which wraps to 0.1 s. Stepping after the wrap would have shown the
    // loop's start instead.
    player->Advance(0.1f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.1f) << "the step at 1 s, a tenth into the second loop";
    player->Advance(0.15f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.1f) << "held until the next step";
    player->Advance(0.05f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.35f) << "the step at 1.25 s";
}

TEST_F(ClipTest, PlayerLoopsAndReportsEventsEachPass) {
    auto* player = root->AddComponent<ClipPlayer>();
    player->clips = {Load(Pulse), Load(Hide)};
    player->onEvent += Delegate<void(const std::string&)>([this](const std::string& e) { calls.push_back(e); });
    ASSERT_TRUE(player->Play("pulse"));
    // Play applies the clip's first values at once, before any Advance.
    EXPECT_FLOAT_EQ(ScaleX(), 1);
    player->Advance(0.25f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
    // One long advance from 0.25 s to 2.25 s passes the event at 0.5 s and at 1.5 s. Both must be
    // reported, though the icon ends where it began.
    player->Advance(2);
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"beat", "beat"}));
    EXPECT_TRUE(player->IsPlaying("pulse"));
    // An unknown name is refused and leaves the running clip alone.
    EXPECT_FALSE(player->Play("nothing"));
    EXPECT_TRUE(player->IsPlaying("pulse"));
}

TEST_F(ClipTest, OnceEndsHoldingItsLastValuesAndSpeedsApply) {
    auto* player = root->AddComponent<ClipPlayer>();
    player->clips = {Load(Pulse), Load(Hide)};
    player->onEvent += Delegate<void(const std::string&)>([this](const std::string& e) { calls.push_back(e); });
    player->onFinished +=
        Delegate<void(const std::string&)>([this](const std::string& c) { calls.push_back(c + " ended"); });
    player->SetSpeed("hide", 2);
    player->Play("hide");
    // At double speed 0.2 s counts as 0.4 s of the clip: height 4, and the switch at 0.5 s not yet
    // reached.
    player->Advance(0.2f);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().y, 4);
    EXPECT_TRUE(icon->activeSelf());
    // Another 0.6 s of clip time reaches the end exactly. The clip's own event comes before the
    // report that it finished.
    player->Advance(0.3f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_FLOAT_EQ(icon->transform().localPosition().y, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"done", "hide ended"}));
}

TEST_F(ClipTest, CrossFadeBlendsReadableValues) {
    AnimationClip wide = Load(Pulse);
    wide.name = "wide";
    // A constant that holds for good gives the fade a fixed target. The new name is needed because
    // the player finds its clips by name.
    wide.wrap = ClipWrap::ClampForever;
    wide.tracks[0].curve = Curve::Constant(5);
    auto* player = root->AddComponent<ClipPlayer>();
    player->clips = {Load(Pulse), wide};
    player->Play("pulse");
    player->CrossFade("wide", 1);
    player->Advance(0.5f);
    // Half of the way from the pulse at 0.5 s (1.5) to 5.
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f + (5 - 1.5f) * 0.5f);
    // 1.1 s is past the fade of one second, so nothing of the pulse remains.
    player->Advance(0.6f);
    EXPECT_FLOAT_EQ(ScaleX(), 5);
    EXPECT_TRUE(player->IsPlaying("wide"));
}

TEST_F(ClipTest, MissingPathsAndPropertiesAreReportedAndSkipped) {
    AnimationClip clip = Load(Pulse);
    clip.tracks.push_back({"Nowhere", "localScale.x", Curve::Constant(3)});
    clip.tracks.push_back({"Icon", "glow", Curve::Constant(3)});
    auto* player = root->AddComponent<ClipPlayer>();
    player->clips = {clip};
    ASSERT_TRUE(player->Play());
    player->Advance(0.5f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
    // One error for each bad track, not one for each time the clip is applied, while the good
    // track keeps playing.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ClipTest, AnimatorJumpsFadesAndFollowsNextStates) {
    // The last field names the state to go on to when the clip ends; empty means none.
    AnimatorState intro{"intro", Load(Hide), 1, "idle"};
    AnimatorState idle{"idle", Load(Pulse), 1, ""};
    // The root stays inactive until states, default and callback are in place, so switching it on
    // enters the default state and the callback sees it.
    root->SetActive(false);
    auto* animator = root->AddComponent<Animator>();
    animator->states = {intro, idle};
    animator->defaultState = "idle";
    animator->onStateEnter +=
        Delegate<void(const std::string&)>([this](const std::string& s) { calls.push_back("enter " + s); });
    root->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "idle");

    // Starts halfway through the clip, hence the scale of 1.5. Playing the current state again
    // counts as entering it again.
    ASSERT_TRUE(animator->Play("idle", 0.5f));
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
    EXPECT_FALSE(animator->Play("missing"));

    // Unscaled by default: it runs at time scale 0.
    Time::SetTimeScale(0);
    animator->Play("intro");
    // Eight steps of 0.125 s add up to exactly one second, the length of the clip.
    for (int i = 0; i < 8; ++i)
        FrameLoop::Step(0.125f);
    // The intro ended in the eighth frame, which went on into its next state.
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(animator->CurrentState(), "idle");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0);

    animator->CrossFade("intro", 0.5f);
    EXPECT_TRUE(animator->IsInTransition());
    // The fade and the new clip advance together, so half a second completes the fade and puts the
    // clip at its middle.
    animator->Advance(0.5f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    // Activation, the replay, the intro, its follow-up and the cross-fade. The refused name adds
    // nothing.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"enter idle", "enter idle", "enter intro", "enter idle", "enter intro"}));
}

} // namespace
} // namespace engine
