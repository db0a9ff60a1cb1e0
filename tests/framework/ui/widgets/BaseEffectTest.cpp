/*
 * Plays a short particle burst through BaseEffect and checks when it stops and which callback
 * runs. An effect with a lifetime stops when that time is over, even if its particles died
 * earlier; with a lifetime of zero or less it stops once nothing is alive. Stopping deactivates
 * the object and calls the stored callback once. Steps are sixtieths of a second, so the frame
 * counts stand for exact times.
 */
#include "framework/ui/widgets/BaseEffect.h"

#include "engine/motion/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

// Holds an effect on a root object with one particle system below it, which the effect has to find
// among its children.
class BaseEffectTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        engine::Object* root = engine::Object::Create("Burst");
        m_Sparks = engine::Object::Create("Sparks", &root->transform())->AddComponent<engine::ParticleSystem>();
        // Emission ends after 0.2 s and the last particle dies 0.3 s later, so nothing is left
        // after about 0.5 s, well within the one-second minimum.
        m_Sparks->startLifetime = {0.3f, 0.3f};
        m_Sparks->duration = 0.2f;
        m_Sparks->looping = false;
        m_Sparks->rateOverTime = 50;
        m_Effect = root->AddComponent<BaseEffect>();
    }
    // The counter is captured by reference, so it has to outlive any play that may still call
    // back.
    BaseEffect::Action Count(int& calls) {
        return BaseEffect::Action::Bind(nullptr, [&calls] { ++calls; });
    }

    engine::ParticleSystem* m_Sparks = nullptr;
    BaseEffect* m_Effect = nullptr;
};

TEST_F(BaseEffectTest, StopsAfterItsLifetimeOfAtLeastASecondAndCallsBackOnce) {
    EXPECT_FLOAT_EQ(m_Effect->LifeTimeMax(), 1);
    int stops = 0;
    m_Effect->Play(Count(stops));
    Step(6);
    EXPECT_GT(m_Sparks->particleCount(), 0);
    Step(30);
    // 36 frames are 0.6 s: the particles are gone, but the lifetime is not. The next 25 bring it
    // to 61 frames, just past the second.
    EXPECT_TRUE(m_Effect->IsPlaying()) << "nothing alive, but its second is not over";
    Step(25);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(m_Effect->gameObject().activeSelf());
    EXPECT_EQ(m_Sparks->particleCount(), 0);

    // A second play drops the first callback; disabling a playing effect stops it, a stopped one does nothing.
    int dropped = 0;
    // Play also wakes the object that the stop has deactivated; otherwise switching it off below
    // would change nothing and report no stop.
    m_Effect->Play(Count(dropped));
    m_Effect->Play(Count(stops));
    m_Effect->gameObject().SetActive(false);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(stops, 2);
    m_Effect->gameObject().SetActive(true);
    m_Effect->gameObject().SetActive(false);
    EXPECT_EQ(stops, 2);
}

TEST_F(BaseEffectTest, ACallbackSetFromInsideTheStopCallbackIsKept) {
    int second = 0;
    // The stop has to let go of its callback before calling it. If it cleared the callback
    // afterwards, it would erase the one set by this inner Play, and second would stay 0.
    m_Effect->Play(BaseEffect::Action::Bind(nullptr, [this, &second] { m_Effect->Play(Count(second)); }));
    Step(61);
    EXPECT_TRUE(m_Effect->IsPlaying()) << "played again from its stop callback";
    Step(61);
    EXPECT_EQ(second, 1);
}

TEST_F(BaseEffectTest, WithoutALifetimeItStopsOnceNothingIsAlive) {
    m_Effect->SetLifeTimeMax(0);
    int stops = 0;
    m_Effect->Play(Count(stops));
    int frames = 0;
    test::StepUntil([&] { return stops != 0; },
                    [&] {
                        Step();
                        ++frames;
                    },
                    120);
    EXPECT_EQ(stops, 1);
    // 0.2 s of emission and particles of 0.3 s: about half a second.
    EXPECT_GT(frames, 24);
    EXPECT_LT(frames, 40);

    // Nothing in it at all: it stops in the first frame it is active.
    engine::Object* empty = engine::Object::Create("Empty");
    auto* bare = empty->AddComponent<BaseEffect>();
    // A negative lifetime works like zero here: the end is decided by what is alive, and this
    // object has no particles.
    bare->SetLifeTimeMax(-1);
    int bareStops = 0;
    bare->Play(Count(bareStops));
    Step();
    EXPECT_EQ(bareStops, 1);
}

} // namespace
} // namespace pv::test
