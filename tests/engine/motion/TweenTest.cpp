/*
 * Drives tweens, shakes and sequences by hand with Advance, so each test sets the exact time steps
 * and needs no frame loop. A tween reads its target through a getter and writes it through a
 * setter; a Probe supplies both and logs the callbacks. A Sequence takes ownership of its tweens,
 * places them on one timeline and advances them itself. Many checks take one large step over
 * several loop ends or children, since callbacks and final values must come out the same as with
 * small steps.
 */
#include "engine/motion/Tween.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// A value that tweens read and write, and a log of the callbacks they fire.
struct Probe {
    float value = 0;
    std::vector<std::string> calls;

    // The getter and setter hold a pointer to this probe, so it has to outlive the tween and stay
    // in place.
    std::unique_ptr<Tweener<float>> To(float to, float duration) {
        return std::make_unique<Tweener<float>>([this] { return value; }, [this](const float& v) { value = v; }, to,
                                                duration);
    }
    // The name is copied into each callback, so passing a temporary string works.
    void Watch(Tween& tween, const std::string& name) {
        tween.OnStart([this, name] { calls.push_back(name + ":start"); })
            .OnStepComplete([this, name] { calls.push_back(name + ":step"); })
            .OnComplete([this, name] { calls.push_back(name + ":complete"); })
            .OnKill([this, name] { calls.push_back(name + ":kill"); });
    }
};

using Calls = std::vector<std::string>;

TEST(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
    Probe probe;
    probe.value = 2;
    auto tween = probe.To(6, 1);
    tween->Advance(0.5f);
    // Out-quad at half the time is 1 - 0.5 * 0.5 = 0.75 of the way, from 2 to 6.
    EXPECT_FLOAT_EQ(probe.value, 2 + 4 * 0.75f);
    // 1.2 s overshoots the duration of 1 s; the value stops at the target, and the finished tween
    // kills itself by default.
    tween->Advance(0.7f);
    EXPECT_FLOAT_EQ(probe.value, 6);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_TRUE(tween->IsKilled());
}

TEST(TweenTest, DelayHoldsThenStartValueIsReadAtTheStart) {
    Probe probe;
    auto tween = probe.To(10, 2);
    tween->SetDelay(0.5f).SetEase(Ease::Linear);
    probe.Watch(*tween, "t");
    tween->Advance(0.4f);
    EXPECT_TRUE(probe.calls.empty());
    probe.value = 4; // changed during the delay: the tween starts from here
    // One second in total, less the delay of 0.5, is a quarter of the 2 s duration. The start
    // callback, too, waits for the delay to pass.
    tween->Advance(0.6f);
    EXPECT_FLOAT_EQ(probe.value, 4 + 6 * 0.25f);
    EXPECT_EQ(probe.calls, Calls{"t:start"});
}

TEST(TweenTest, FromAndRelative) {
    Probe probe;
    probe.value = 1;
    auto from = probe.To(3, 1);
    // From writes the start value at once, before any Advance. Half of the way from -1 to 3 is
    // then 1.
    from->From(-1).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(probe.value, -1);
    from->Advance(0.5f);
    EXPECT_FLOAT_EQ(probe.value, 1);

    probe.value = 5;
    auto by = probe.To(2, 1);
    by->SetRelative().SetEase(Ease::Linear);
    by->Advance(1);
    // Relative makes the target an offset: 5 + 2.
    EXPECT_FLOAT_EQ(probe.value, 7);
}

TEST(TweenTest, LoopTypes) {
    struct Case {
        LoopType type;
        std::vector<float> expected; // at 0.5 s steps of a 1 s tween from 0 to 1 with three loops
    };
    // A time on a loop boundary belongs to the next loop, so Restart shows 0 at 1 s; only the last
    // boundary shows the end value. Incremental starts each loop where the last one ended. The
    // values are exact in binary, so they can be compared with ==.
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 0, 0.5f, 0, 0.5f, 1}},
        {LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1}},
        {LoopType::Incremental, {0.5f, 1, 1.5f, 2, 2.5f, 3}},
    };
    for (const Case& c : cases) {
        Probe probe;
        auto tween = probe.To(1, 1);
        tween->SetLoops(3, c.type).SetEase(Ease::Linear);
        std::vector<float> seen;
        for (int i = 0; i < 6; ++i) {
            tween->Advance(0.5f);
            seen.push_back(probe.value);
        }
        EXPECT_EQ(seen, c.expected) << static_cast<int>(c.type);
        EXPECT_TRUE(tween->IsKilled());
    }
}

TEST(TweenTest, CallbacksFireOncePerLoopAndKillAfterCompletion) {
    Probe probe;
    auto tween = probe.To(1, 1);
    tween->SetLoops(2);
    probe.Watch(*tween, "t");
    tween->Advance(0.6f);
    tween->Advance(2.5f); // one step over the rest: both loop ends, the completion and the kill
    EXPECT_EQ(probe.calls, (Calls{"t:start", "t:step", "t:step", "t:complete", "t:kill"}));
    // Once killed, the tween ignores both a further Advance and a second Kill: no callback is
    // added.
    tween->Advance(1);
    tween->Kill();
    EXPECT_EQ(probe.calls.size(), 5u);
}

TEST(TweenTest, KillWithOrWithoutCompletion) {
    Probe probe;
    auto plain = probe.To(1, 1);
    probe.Watch(*plain, "a");
    plain->Advance(0.5f);
    float halfway = probe.value;
    // A plain kill leaves the value where it is and skips the step and complete callbacks.
    plain->Kill();
    EXPECT_FLOAT_EQ(probe.value, halfway);
    plain->Advance(1);
    EXPECT_FLOAT_EQ(probe.value, halfway);

    auto completed = probe.To(5, 1);
    probe.Watch(*completed, "b");
    completed->Advance(0.5f);
    // Kill(true) first jumps to the end value and raises step and complete, then kills.
    completed->Kill(true);
    EXPECT_FLOAT_EQ(probe.value, 5);
    EXPECT_EQ(probe.calls, (Calls{"a:start", "a:kill", "b:start", "b:step", "b:complete", "b:kill"}));
}

TEST(TweenTest, WithoutAutoKillItStaysCompleteAndCanRestart) {
    Probe probe;
    auto tween = probe.To(1, 1);
    tween->SetAutoKill(false).SetEase(Ease::Linear);
    probe.Watch(*tween, "t");
    tween->Advance(2);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_FALSE(tween->IsKilled());
    // Restart writes the start value back at once. The start callback is not raised a second time.
    tween->Restart();
    EXPECT_FLOAT_EQ(probe.value, 0);
    tween->Advance(0.25f);
    EXPECT_FLOAT_EQ(probe.value, 0.25f);
    // The start value was read once: a restart does not read the finished value as the new start.
    EXPECT_EQ(probe.calls, (Calls{"t:start", "t:step", "t:complete"}));
}

TEST(TweenTest, CallbackMayKillItsOwnTween) {
    Probe probe;
    auto tween = probe.To(1, 1);
    probe.Watch(*tween, "t");
    // The callback reaches the tween through a plain pointer, which is valid because the tween
    // outlives the Advance call that runs it.
    Tween* self = tween.get();
    tween->OnUpdate([&] {
        if (probe.value > 0.5f) self->Kill();
    });
    tween->SetLoops(3);
    // Out-quad at 0.9 is 0.99, so the update callback kills the tween in mid-step. No step or
    // complete may follow.
    tween->Advance(0.9f);
    EXPECT_TRUE(tween->IsKilled());
    EXPECT_EQ(probe.calls, (Calls{"t:start", "t:kill"}));
}

TEST(TweenTest, TimeScaleAndZeroDuration) {
    Probe probe;
    auto fast = probe.To(1, 1);
    fast->SetTimeScale(2).SetEase(Ease::Linear);
    // 0.25 s at double speed is half of the duration.
    fast->Advance(0.25f);
    EXPECT_FLOAT_EQ(probe.value, 0.5f);

    auto instant = probe.To(9, 0);
    // Endless loops of zero length would have no end to reach; the tween instead writes its target
    // and finishes in the first Advance, even one of 0 s.
    instant->SetLoops(Tween::Infinite);
    instant->Advance(0);
    EXPECT_FLOAT_EQ(probe.value, 9);
    EXPECT_TRUE(instant->IsKilled());
}

TEST(TweenTest, CurveAsEaseAndQuaternions) {
    Probe probe;
    auto tween = probe.To(1, 1);
    // With slopes 1.7 at the start and 0.3 at the end, the cubic term cancels and leaves 1.7t -
    // 0.7t^2, which is 0.675 at t = 0.5.
    tween->SetEase(Curve({{0, 0, 0, 1.7f}, {1, 1, 0.3f, 0}}));
    tween->Advance(0.5f);
    EXPECT_NEAR(probe.value, 1.7f * 0.5f - 0.7f * 0.25f, 1e-5);

    // glm takes w first, so this is the identity rotation.
    glm::quat rotation(1, 0, 0, 0);
    glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    Tweener<glm::quat> turn([&] { return rotation; }, [&](const glm::quat& q) { rotation = q; }, quarter, 1);
    turn.SetEase(Ease::Linear);
    turn.Advance(0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45, 1e-3);
}

TEST(TweenTest, ShakeStaysWithinStrengthAndReturnsToStart) {
    glm::vec2 position(10, 20);
    auto make = [&](std::uint32_t seed) {
        return std::make_unique<Shaker<glm::vec2>>(
            Shaker<glm::vec2>::Kind::Shake, [&] { return position; }, [&](const glm::vec2& p) { position = p; },
            glm::vec2(3, 0), 1.0f, ShakeSettings{.seed = seed});
    };
    // Twenty steps of 0.05 s cover the whole second. The strength of (3, 0) bounds x to 3 either
    // side of 10 and keeps y still; the moved flag rules out a shake that does nothing.
    auto shake = make(7);
    std::vector<glm::vec2> path;
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        shake->Advance(0.05f);
        path.push_back(position);
        EXPECT_LE(std::abs(position.x - 10), 3 + 1e-4);
        EXPECT_FLOAT_EQ(position.y, 20);
        moved = moved || std::abs(position.x - 10) > 0.5f;
    }
    EXPECT_TRUE(moved);
    // The exact return matters for the second run as well: it reads its start from the same
    // variable and must trace the same path.
    EXPECT_EQ(position, glm::vec2(10, 20));
    // The same seed gives the same swings.
    auto again = make(7);
    for (const glm::vec2& expected : path) {
        again->Advance(0.05f);
        EXPECT_EQ(position, expected);
    }
}

TEST(TweenTest, PunchSwingsAlongItsDirectionAndBack) {
    float value = 1;
    // The punch of 2 starts from 1, so no swing may go above 3.
    Shaker<float> punch(
        Shaker<float>::Kind::Punch, [&] { return value; }, [&](const float& v) { value = v; }, 2, 1,
        {.vibrato = 2, .elasticity = 0});
    punch.SetEase(Ease::Linear);
    float highest = value;
    float lowest = value;
    for (int i = 0; i < 40; ++i) {
        punch.Advance(0.025f);
        highest = std::max(highest, value);
        lowest = std::min(lowest, value);
    }
    EXPECT_GT(highest, 2.5f);
    EXPECT_LE(highest, 3);
    EXPECT_FLOAT_EQ(lowest, 1); // no elasticity: it never swings back past the start
    EXPECT_FLOAT_EQ(value, 1);
}

TEST(SequenceTest, AppendJoinInsertAndIntervals) {
    Probe a, b, c;
    Sequence sequence;
    // Join starts b together with a, so b ends at 2. The interval follows the later of the two
    // ends and runs to 3; c, inserted at 0.5, ends at 1.5 and adds nothing to the length.
    sequence.Append(a.To(1, 1)).Join(b.To(2, 2)).AppendInterval(1).Insert(0.5f, c.To(4, 1));
    EXPECT_FLOAT_EQ(sequence.Duration(), 3);
    sequence.Advance(0);
    EXPECT_FLOAT_EQ(c.value, 0); // not reached yet: untouched
    sequence.Advance(1);
    EXPECT_FLOAT_EQ(a.value, 1);
    // b is halfway through its 2 s, and c, started at 0.5, is halfway through its 1 s: both at
    // 0.75 of their way.
    EXPECT_FLOAT_EQ(b.value, 2 * 0.75f);
    EXPECT_FLOAT_EQ(c.value, 4 * 0.75f);
    sequence.Advance(1.5f);
    EXPECT_FLOAT_EQ(b.value, 2);
    EXPECT_FLOAT_EQ(c.value, 4);
    // At 2.5 s every tween has arrived, but the trailing interval still counts.
    EXPECT_FALSE(sequence.IsComplete());
    sequence.Advance(0.5f);
    EXPECT_TRUE(sequence.IsKilled());
}

TEST(SequenceTest, CallbacksAndChildEventsInTimelineOrder) {
    Probe probe;
    Sequence sequence;
    auto first = probe.To(1, 1);
    probe.Watch(*first, "a");
    auto second = probe.To(2, 1);
    probe.Watch(*second, "b");
    // A callback at the same time as a tween, but added earlier, fires first. The children are
    // watched before the moves, which leave the local pointers empty.
    sequence.InsertCallback(0, [&] { probe.calls.push_back("at0"); })
        .Append(std::move(first))
        .AppendCallback([&] { probe.calls.push_back("between"); })
        .Append(std::move(second));
    probe.Watch(sequence, "s");
    sequence.Advance(0.5f);
    // The children complete in timeline order, but are killed only when the sequence itself is,
    // after its completion.
    sequence.Advance(2); // over the rest in one step
    EXPECT_EQ(probe.calls, (Calls{"s:start", "at0", "a:start", "a:step", "a:complete", "between", "b:start", "b:step",
                                  "b:complete", "s:step", "s:complete", "a:kill", "b:kill", "s:kill"}));
    EXPECT_FLOAT_EQ(probe.value, 2);
}

TEST(SequenceTest, LaterTweensOfOneValueDoNotOverwriteEarlierOnes) {
    Probe probe;
    Sequence sequence;
    auto up = probe.To(1, 1);
    up->SetEase(Ease::Linear);
    auto further = probe.To(3, 1);
    further->SetEase(Ease::Linear);
    sequence.Append(std::move(up)).Append(std::move(further));
    sequence.SetLoops(2, LoopType::Restart);
    // The second tween reads its start when its turn comes: from 1 toward 3, half done, gives 2.
    sequence.Advance(1.5f);
    EXPECT_FLOAT_EQ(probe.value, 2);
    // 2.25 s is 0.25 s into the second loop. The second tween must not write here, or its value
    // would cover the first one's.
    sequence.Advance(0.75f); // into the second loop: back on the first tween
    EXPECT_FLOAT_EQ(probe.value, 0.25f);
}

TEST(SequenceTest, YoyoAndEaseApplyToTheWholeTimeline) {
    Probe probe;
    Sequence sequence;
    auto tween = probe.To(1, 1);
    tween->SetEase(Ease::Linear);
    sequence.Append(std::move(tween)).AppendInterval(1);
    sequence.SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    sequence.Advance(1); // halfway through the timeline: eased to a quarter, half of the tween
    EXPECT_FLOAT_EQ(probe.value, 0.5f);
    // At 3.5 s the second loop has a quarter of the way left. In-quad turns 0.25 into 0.0625, and
    // of a 2 s timeline that is 0.125 s, which is also the tween's value.
    sequence.Advance(2.5f); // yoyo, three quarters of the way back
    EXPECT_FLOAT_EQ(probe.value, 0.25f * 0.25f * 2);
    sequence.Advance(0.5f);
    EXPECT_FLOAT_EQ(probe.value, 0);
    EXPECT_TRUE(sequence.IsKilled());
}

TEST(SequenceTest, KillingTheSequenceKillsItsTweensOnce) {
    Probe probe;
    Sequence sequence;
    auto child = probe.To(1, 1);
    probe.Watch(*child, "a");
    // The prepended interval shifts the child to 0.5 s, so it has not started when the sequence is
    // killed at 0.25 s.
    sequence.Append(std::move(child)).PrependInterval(0.5f);
    probe.Watch(sequence, "s");
    sequence.Advance(0.25f);
    // Completing runs the child through start, step and complete before the sequence's own; each
    // is then killed once, the child first.
    sequence.Kill(true);
    EXPECT_FLOAT_EQ(probe.value, 1);
    EXPECT_EQ(probe.calls,
              (Calls{"s:start", "a:start", "a:step", "a:complete", "s:step", "s:complete", "a:kill", "s:kill"}));
}

} // namespace
} // namespace engine
