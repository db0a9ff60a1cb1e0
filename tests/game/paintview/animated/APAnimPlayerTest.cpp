/*
 * Drives the skeleton, particle and animator players through Play and Stop and reads the result
 * from the engine component each one controls. The tests build their objects in code, set the
 * component up before the player goes on, and step frames where time has to pass. Stop means
 * something different for each kind: rewind and freeze, stop emitting children, or change state.
 */
#include "game/paintview/animated/APAnimPlayer.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/motion/Animator.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

// One bone that turns over half a second.
constexpr const char* kSwing = R"({"bones": [{"name": "root"}],
  "animations": {"swing": {"duration": 0.5, "bones": {"root": {"rotate": [{"time": 0, "angle": 0},
                                                                          {"time": 0.5, "angle": 90}]}}}}})";

using APAnimPlayerTest = test::RuntimeTest;

TEST_F(APAnimPlayerTest, AOneShotSkeletonStandsUntilPlayedAndCallsBackOnce) {
    engine::Object* object = engine::Object::Create("Fish");
    auto* skeleton = object->AddComponent<engine::SkeletonAnimation>();
    skeleton->animationName = "swing";
    // With looping on, the clip goes on completing after its first time, so the single callback
    // has to come from the player's own one-shot rule.
    skeleton->loop = true;
    skeleton->timeScale = 0;
    skeleton->unscaledTime = false;
    skeleton->SetData(engine::SkeletonData::Parse(kSwing, "swing"));
    auto* player = object->AddComponent<APAnimPlayer_Skeleton>();
    player->oneshot = true;
    // The duration is read after a first step; the 0.5 is the length given in kSwing.
    Step();
    EXPECT_FLOAT_EQ(player->GetAnimDuration(), 0.5f);

    int done = 0;
    player->onOneShotComplete = [&] { ++done; };
    Step(60);
    EXPECT_EQ(done, 0) << "authored standing still";
    player->Play();
    // Forty steps are more than the half second of the clip, so the first completion falls inside
    // them.
    Step(40);
    EXPECT_EQ(done, 1);
    Step(40);
    EXPECT_EQ(done, 1) << "the next loop's completion does nothing";

    player->Stop();
    EXPECT_EQ(skeleton->timeScale, 0);
    // The swing ends at 90 degrees, so an angle near 0 shows that Stop rewound the pose and did
    // not merely freeze it.
    EXPECT_NEAR(skeleton->skeleton()->Bones()[0].rotation, 0, 1e-4) << "back at its first frame";
}

// The root has no particle system of its own, so whatever plays was found among its children. Hail
// stays inactive and must be passed over.
TEST_F(APAnimPlayerTest, ParticlesOfEveryActiveChildPlayOneByOne) {
    engine::Object* root = engine::Object::Create("Weather");
    auto* player = root->AddComponent<APAnimPlayer_Particle>();
    player->playAllchildren = true;
    const auto child = [&](const char* name, bool active) {
        engine::Object* object = engine::Object::Create(name, &root->transform());
        // Set up before it first wakes, as a scene is authored: standing still.
        object->SetActive(false);
        // The system is added while its object is still inactive, so playOnAwake is already off
        // when the object first wakes.
        auto* system = object->AddComponent<engine::ParticleSystem>();
        system->playOnAwake = false;
        object->SetActive(active);
        return system;
    };
    auto* snow = child("Snow", true);
    auto* hail = child("Hail", false);
    player->Play();
    EXPECT_TRUE(snow->isPlaying());
    EXPECT_FALSE(hail->isPlaying()) << "an inactive system is left alone";
    player->Stop();
    EXPECT_FALSE(snow->isPlaying());
}

TEST_F(APAnimPlayerTest, AnAnimatorWithoutAStopStateIsLeftAsItIs) {
    engine::Object* object = engine::Object::Create("Cloud");
    auto* animator = object->AddComponent<engine::Animator>();
    animator->states = {{.name = "still"}, {.name = "drift"}};
    auto* player = object->AddComponent<APAnimPlayer_Animator>();
    // The state is the second in the list, so being in it after Play comes from the player and not
    // from the order of the states.
    player->playStateName = "drift";
    Step();
    player->Play();
    EXPECT_TRUE(animator->IsInState("drift"));
    player->Stop();
    EXPECT_TRUE(animator->IsInState("drift"));
    // Once a stop state is named, the same Stop call moves the animator there.
    player->stopStateName = "still";
    player->Stop();
    EXPECT_TRUE(animator->IsInState("still"));
}

} // namespace
} // namespace pv
