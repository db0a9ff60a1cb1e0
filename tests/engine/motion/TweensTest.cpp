/*
 * Starts tweens, steps the frame loop in tenths of a second and checks where the values stand and
 * which callbacks have run. Callbacks append words to one shared list, so a single comparison
 * shows both which of them ran and in what order. The tweens are kept by the engine and counted
 * there, so tests also compare the active count with what should be left over.
 */
#include "engine/motion/Tweens.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine {
namespace {

class TweensTest : public test::SceneTest {
protected:
    // Frames of a tenth of a second, so that timings read plainly.
    static void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            FrameLoop::Step(0.1f);
    }
    std::vector<std::string> calls;
    // The returned callback holds a pointer to the fixture and its own copy of the word, so it
    // must not run after the test object is gone.
    TweenCallback Note(std::string text) {
        return [this, text = std::move(text)] { calls.push_back(text); };
    }
};

TEST_F(TweensTest, ScaledTweensStandStillAtTimeScaleZeroUnscaledOnesRun) {
    Object* a = Object::Create("a");
    Object* b = Object::Create("b");
    Tweens::MoveLocalX(a->transform(), 10, 1).SetEase(Ease::Linear);
    Tweens::MoveLocalX(b->transform(), 10, 1).SetEase(Ease::Linear).SetUpdate(true);
    // At scale zero a gains nothing, while b runs on unscaled time: five frames of 0.1 take it to
    // 5 of 10.
    Time::SetTimeScale(0);
    Run(5);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);
    EXPECT_NEAR(b->transform().localPosition().x, 5, 1e-4);
    Time::SetTimeScale(1);
    // Six scaled frames take a from 0 to 6. Over the same frames b passes its end after the fifth
    // and stops at 10, which leaves a as the one active tween.
    Run(6);
    EXPECT_NEAR(a->transform().localPosition().x, 6, 1e-4);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 10);
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
}

TEST_F(TweensTest, TweenDiesWithItsTargetWithoutCompleting) {
    Object* object = Object::Create("panel");
    Tween& tween =
        Tweens::Scale(object->transform(), glm::vec3(2), 1).OnComplete(Note("complete")).OnKill(Note("kill"));
    // The handle can still be asked after the tween has ended, when the plain reference may no
    // longer be used.
    Handle<Tween> held(&tween);
    Run(3);
    Destroy(object);
    Run(2);
    EXPECT_EQ(calls, std::vector<std::string>{"kill"});
    EXPECT_FALSE(held);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweensTest, KillByTargetOrIdWithOrWithoutCompletion) {
    Object* object = Object::Create("icon");
    Transform& transform = object->transform();
    Tweens::MoveLocalY(transform, 4, 1).OnComplete(Note("y complete")).OnKill(Note("y kill"));
    Tweens::Scale(transform, glm::vec3(3), 1).SetId(7).OnComplete(Note("scale complete")).OnKill(Note("scale kill"));
    Run(1);
    EXPECT_TRUE(Tweens::IsTweening(&transform));
    // Killing by id does not complete: the scale stays short of 3 and notes just its kill.
    // KillTarget with true first puts the move at its end value of 4 and notes completion before
    // the kill.
    EXPECT_EQ(Tweens::KillById(7), 1);
    EXPECT_EQ(Tweens::KillTarget(&transform, true), 1);
    EXPECT_FLOAT_EQ(transform.localPosition().y, 4);
    EXPECT_LT(transform.localScale().x, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"scale kill", "y complete", "y kill"}));
    EXPECT_FALSE(Tweens::IsTweening(&transform));
}

// The handle is taken by value because the coroutine frame must keep it across the wait; a
// reference would dangle once the caller's temporary is gone.
Routine AwaitTween(Handle<Tween> tween, std::vector<std::string>* calls) {
    calls->push_back("waiting");
    co_await tween->WaitForEnd();
    calls->push_back("resumed");
}

TEST_F(TweensTest, RoutineAwaitsTheEndOfATween) {
    float value = 0;
    Tween& tween =
        Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1, 0.5f).OnKill(Note("kill"));
    Routines::Start(AwaitTween(Handle<Tween>(&tween), &calls));
    Run(4);
    EXPECT_EQ(calls, std::vector<std::string>{"waiting"});
    Run(2); // the tween ends in the fifth frame; the routine goes on in the next
    EXPECT_EQ(calls, (std::vector<std::string>{"waiting", "kill", "resumed"}));
}

TEST_F(TweensTest, SequenceTakesManagedTweensAndDelayedCallsRun) {
    Object* object = Object::Create("popup");
    Transform& transform = object->transform();
    Sequence& pop = Tweens::NewSequence();
    // The sequence takes over the three tweens, so two things are active: the sequence and the
    // delayed call. It lasts 0.3 + 0.2 = 0.5 seconds, with the move running beside the second
    // scale.
    pop.Append(Tweens::Scale(transform, glm::vec3(1.1f), 0.3f).SetEase(Ease::Linear))
        .Append(Tweens::Scale(transform, glm::vec3(1), 0.2f).SetEase(Ease::Linear))
        .Join(Tweens::MoveLocalX(transform, 5, 0.2f))
        .SetEase(Ease::InOutSine)
        .OnComplete(Note("popped"));
    Tweens::DelayedCall(0.25f, Note("later")).SetUpdate(true);
    EXPECT_EQ(Tweens::ActiveCount(), 2u);
    Run(3);
    EXPECT_EQ(calls, std::vector<std::string>{"later"});
    EXPECT_GT(transform.localScale().x, 1.05f);
    Run(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"later", "popped"}));
    EXPECT_EQ(transform.localScale(), glm::vec3(1));
    EXPECT_FLOAT_EQ(transform.localPosition().x, 5);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweensTest, CallbacksOfADestroyedOwnerAreSkippedAndShutdownKillsTheRest) {
    Object* owner = Object::Create("owner");
    float value = 0;
    Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1, 0.2f)
        .OnComplete(TweenCallback::Bind(owner, [this] { calls.push_back("owner's"); }));
    Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1, 5).OnKill(Note("shut"));
    // The owner goes before either tween has moved. The first tween still runs out within three
    // frames, but its bound callback stays silent; the five-second one is left for the shutdown to
    // kill.
    DestroyImmediate(owner);
    Run(3);
    EXPECT_TRUE(calls.empty());
    Singletons::Shutdown();
    EXPECT_EQ(calls, std::vector<std::string>{"shut"});
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

} // namespace
} // namespace engine
