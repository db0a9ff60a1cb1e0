/*
 * Exercises the particle system from emission to the mesh it draws. Make returns a quiet system
 * with fixed ranges and no random seeding, and each test then switches on only what it examines,
 * so that counts and positions can be computed by hand. Time passes through Simulate in chosen
 * steps, or through the frame loop where pausing and time scales matter. The remaining tests cover
 * loading the settings from JSON, repeatable seeds and how calls on a parent reach its children.
 */
#include "engine/motion/ParticleSystem.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/Records.h"
#include "engine/core/Time.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine {
namespace {

class ParticleSystemTest : public test::SceneTest {
protected:
    // A system that emits nothing by itself, moves nothing and lives long, for each test to change.
    ParticleSystem& Make(const char* name = "fx", Transform* parent = nullptr) {
        Object* object = Object::Create(name, parent);
        auto* system = object->AddComponent<ParticleSystem>();
        // The system plays by itself once enabled, so it is stopped before its settings change.
        // The false keeps the call to this system alone.
        system->Stop(false);
        system->rateOverTime = 0;
        // The pairs are the two ends of a random range; equal ends give a fixed value.
        system->startLifetime = {10, 10};
        system->startSpeed = {0, 0};
        system->shape = ParticleShape::Point;
        system->useAutoRandomSeed = false;
        return *system;
    }
    static void Simulate(ParticleSystem& system, float seconds, int steps) {
        // Cuts the time into equal steps, so that emission and ageing mix as they do over real
        // frames.
        for (int i = 0; i < steps; ++i)
            system.Simulate(seconds / static_cast<float>(steps), false);
    }
};

TEST_F(ParticleSystemTest, RateEmitsOverOneCycleThenTheSystemEndsWithItsParticles) {
    ParticleSystem& system = Make();
    system.duration = 1;
    system.looping = false;
    system.rateOverTime = 10;
    // Ten particles are born a tenth of a second apart. After one second the six aged 0 to 0.5 s
    // are still within their lifetime and the other four are gone.
    system.startLifetime = {0.55f, 0.55f};
    system.Play();
    EXPECT_TRUE(system.isPlaying());
    Simulate(system, 1, 10);
    // The end of the cycle stops emission only; the system stays alive as long as particles
    // remain.
    EXPECT_FALSE(system.isEmitting());
    EXPECT_TRUE(system.IsAlive());
    EXPECT_EQ(system.particleCount(), 6); // those of the last 0.55 s
    // 0.6 s outlasts the youngest particle, and the system then counts as stopped without a call
    // to Stop.
    Simulate(system, 0.6f, 3);
    EXPECT_FALSE(system.IsAlive());
    EXPECT_TRUE(system.isStopped());
}

TEST_F(ParticleSystemTest, BurstsRepeatEveryCycleAndRespectTheCap) {
    ParticleSystem& system = Make();
    system.duration = 1;
    // Five particles at the start of each one-second cycle and five more half a second later. None
    // dies during the test, as they live ten seconds.
    system.bursts = {{.time = 0, .count = 5, .cycles = 2, .interval = 0.5f}};
    system.Play();
    // Steps of 0.05 s that end just past 2 s, so the first burst of the third cycle is included.
    Simulate(system, 2.05f, 41);
    EXPECT_EQ(system.particleCount(), 25); // at 0, 0.5, 1, 1.5 and 2
    system.maxParticles = 27;
    // Two places are left below the cap, so only two of the ten appear.
    system.Emit(10);
    EXPECT_EQ(system.particleCount(), 27);
    system.maxParticles = 40;
    // Rate times time asks for 1e14 particles, far more than an int can count. The cap has to
    // limit the number before any are made.
    system.rateOverTime = 1e12f;
    system.Simulate(100);
    EXPECT_EQ(system.particleCount(), 40);
    system.Clear();
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleSystemTest, GravitySpeedAndRotationMoveParticles) {
    ParticleSystem& system = Make();
    // A point emits straight up, so the starting velocity is (0, 2).
    system.startSpeed = {2, 2};
    system.gravity = {0, -10};
    system.angularVelocity = {90, 90};
    system.Play();
    system.Emit(1);
    system.Simulate(0.5f);
    const auto& particle = system.Particles().at(0);
    // 2 - 10 * 0.5 = -3. The position then moves by the new velocity, -3 * 0.5 = -1.5. Moving
    // before accelerating would give +1 instead.
    EXPECT_FLOAT_EQ(particle.velocity.y, -3);
    EXPECT_FLOAT_EQ(particle.position.y, -1.5f);
    EXPECT_FLOAT_EQ(particle.rotation, 45);

    system.speedOverLifetimeEnabled = true;
    // A factor of zero stops the movement even though the particle still has a velocity.
    system.speedOverLifetime = Curve::Constant(0);
    system.Simulate(0.5f);
    EXPECT_FLOAT_EQ(system.Particles().at(0).position.y, -1.5f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
    struct Case {
        ParticleShape shape;
        // A plain function pointer is enough, because the checks below capture nothing.
        bool (*fits)(glm::vec2 position, glm::vec2 velocity);
    };
    const Case cases[] = {
        {ParticleShape::Point, [](glm::vec2 p, glm::vec2 v) { return p == glm::vec2(0) && v == glm::vec2(0, 1); }},
        {ParticleShape::Circle,
         [](glm::vec2 p, glm::vec2 v) {
             // Emitting from the edge puts each particle on the rim at distance 2, heading
             // straight outwards at speed 1.
             return std::abs(glm::length(p) - 2) < 1e-4f && glm::length(v - glm::normalize(p)) < 1e-4f;
         }},
        {ParticleShape::Cone,
         [](glm::vec2 p, glm::vec2 v) {
             // Particles start on the base line and may lean up to 30 degrees from straight up, so
             // the upward part of a unit velocity is at least cos 30, about 0.866.
             return p.y == 0 && std::abs(p.x) <= 2 && std::abs(glm::length(v) - 1) < 1e-4f &&
                    v.y >= std::cos(glm::radians(30.0f)) - 1e-4f;
         }},
        {ParticleShape::Box,
         [](glm::vec2 p, glm::vec2 v) {
             // Half of the 3 x 1 box on each side of the centre.
             return std::abs(p.x) <= 1.5f && std::abs(p.y) <= 0.5f && v == glm::vec2(0, 1);
         }},
        {ParticleShape::Edge,
         [](glm::vec2 p, glm::vec2 v) { return p.y == 0 && std::abs(p.x) <= 2 && v == glm::vec2(0, 1); }},
    };
    for (const Case& c : cases) {
        ParticleSystem& system = Make();
        system.shape = c.shape;
        // All the shape settings are filled in for every case, and each shape uses those that
        // apply to it. An edge of length 4 reaches 2 to each side.
        system.radius = 2;
        system.emitFromEdge = true;
        system.angle = 30;
        system.boxSize = {3, 1};
        system.length = 4;
        system.startSpeed = {1, 1};
        system.Play();
        system.Emit(100);
        // Guards against a shape that puts all its particles in one spot, which could still
        // satisfy its position check. A point is the one shape that must not spread.
        bool spread = false;
        for (const auto& particle : system.Particles()) {
            ASSERT_TRUE(c.fits(particle.position, particle.velocity)) << EnumName(c.shape);
            spread = spread || particle.position != system.Particles().front().position;
        }
        EXPECT_EQ(spread, c.shape != ParticleShape::Point) << EnumName(c.shape);
    }
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheObjectWorldOnesStay) {
    ParticleSystem& local = Make("local");
    ParticleSystem& world = Make("world");
    world.simulationSpace = ParticleSpace::World;
    // Both systems emit at x = 10, and their objects then move to 20.
    for (ParticleSystem* system : {&local, &world}) {
        system->transform().SetLocalPosition({10, 0, 0});
        system->Play();
        system->Emit(1);
        system->transform().SetLocalPosition({20, 0, 0});
    }
    Mesh mesh;
    local.BuildMesh(mesh);
    // BuildMesh appends, so the second system's quad starts at vertex 4 of the shared mesh.
    world.BuildMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // The left edge of a quad of size 1: centred on 20 for the particle that followed its object,
    // on 10 for the one that stayed.
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, 19.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[4].position.x, 9.5f);
}

TEST_F(ParticleSystemTest, QuadsShowSizeAndColourOverLifetime) {
    ParticleSystem& system = Make();
    system.startLifetime = {2, 2};
    system.startSize = {4, 4};
    system.startColor = {{1, 0, 0, 1}, {1, 0, 0, 1}};
    system.sizeOverLifetimeEnabled = true;
    system.sizeOverLifetime = Curve::Linear(0, 1, 1, 0);
    system.colorOverLifetimeEnabled = true;
    system.colorOverLifetime = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    system.Play();
    system.Emit(1);
    // Half of the two-second lifetime is over. The size is 4 * 0.5 = 2, which puts the corners 1
    // from the centre, and the alpha has fallen to 0.5 while the start colour keeps it red.
    system.Simulate(1);
    Mesh mesh;
    system.BuildMesh(mesh);
    ASSERT_EQ(mesh.indices.size(), 6u);
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, -1);
    EXPECT_FLOAT_EQ(mesh.vertices[2].position.y, 1);
    EXPECT_EQ(mesh.vertices[1].uv, glm::vec2(0, 1));
    EXPECT_EQ(mesh.vertices[0].color, ToVertexColor({1, 0, 0, 0.5f}));
}

TEST_F(ParticleSystemTest, TemplatesSetShapesBurstsCurvesAndGradients) {
    ParticleSystem& system = Make();
    std::string error;
    // Curves, gradients and enums are nested in one record, with the enums given by name.
    ASSERT_TRUE(RecordFromJson(system, Json::parse(R"({
        "shape": "Circle", "radius": 3, "bursts": [{"time": 0, "count": 3}], "simulationSpace": "World",
        "sizeOverLifetimeEnabled": true,
        "sizeOverLifetime": {"keys": [{"time": 1, "value": 0}, {"time": 0, "value": 2}], "post": "Loop"},
        "colorOverLifetime": {"alphas": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 0}], "mode": "Fixed"},
        "sortingOrder": 4})"),
                               &error, true))
        << error;
    EXPECT_EQ(system.shape, ParticleShape::Circle);
    EXPECT_EQ(system.simulationSpace, ParticleSpace::World);
    ASSERT_EQ(system.bursts.size(), 1u);
    EXPECT_EQ(system.bursts[0].count, 3);
    // The keys came in the wrong order; flat tangents ease from 2 to 0.
    EXPECT_FLOAT_EQ(system.sizeOverLifetime.Evaluate(0.25f), 2 * (2 * 0.015625f - 3 * 0.0625f + 1));
    EXPECT_EQ(system.sizeOverLifetime.postWrap, CurveWrap::Loop);
    // In fixed mode 0.5 already takes the alpha of the key at 1.
    EXPECT_FLOAT_EQ(system.colorOverLifetime.Evaluate(0.5f).a, 0);
    // The flat name sortingOrder in the JSON fills a field of the nested sort record.
    EXPECT_EQ(system.sort.order, 4);
}

TEST_F(ParticleSystemTest, SeededPlaysRepeatThemselves) {
    // Makes a new system for each run and sets the seed before Play. The positions are copied out,
    // so two runs can be compared.
    auto positions = [this](std::uint32_t seed) {
        ParticleSystem& system = Make();
        system.shape = ParticleShape::Circle;
        system.randomSeed = seed;
        system.Play();
        system.Emit(5);
        std::vector<glm::vec2> out;
        for (const auto& p : system.Particles())
            out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(positions(3), positions(3));
    EXPECT_NE(positions(3), positions(4));
}

TEST_F(ParticleSystemTest, ChildrenPauseDelayAndTimeModes) {
    ParticleSystem& parent = Make("parent");
    ParticleSystem& child = Make("child", &parent.transform());
    child.unscaledTime = true;
    // The child's object is switched off, yet Play on the parent must still reach the child's
    // system.
    child.gameObject().SetActive(false);
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    parent.Stop();
    EXPECT_TRUE(child.isStopped());
    // With false the call stays with the parent and the child remains stopped.
    parent.Play(false);
    EXPECT_TRUE(child.isStopped());
    parent.Stop(false);

    // Enabled while stopped, it plays by itself.
    child.startDelay = 0.5f;
    child.gameObject().SetActive(true);
    EXPECT_TRUE(child.isPlaying());
    child.rateOverTime = 8;
    Time::SetTimeScale(0);
    // Steps of an eighth of a second, exact in floating point.
    auto run = [](int frames) {
        for (int i = 0; i < frames; ++i)
            FrameLoop::Step(0.125f);
    };
    // Eight steps make one second. Half of it is the delay, and the other half at 8 a second gives
    // 4 particles, even though the time scale is 0.
    run(8);
    EXPECT_EQ(child.particleCount(), 4); // unscaled: a second, half of it the delay
    // Pausing the parent holds the child too, so another second adds nothing.
    parent.Pause();
    run(8);
    EXPECT_EQ(child.particleCount(), 4);
    // By default the children count as well: the child still has particles, the parent itself has
    // none.
    EXPECT_TRUE(parent.IsAlive());
    EXPECT_FALSE(parent.IsAlive(false));
    // The child resumes where it was, without a second delay: 0.125 s at 8 a second adds exactly
    // one.
    parent.Play();
    run(1);
    EXPECT_EQ(child.particleCount(), 5);
    // Both calls have to reach the child. Only when its emission has ended and its five particles
    // are gone is nothing left alive under the parent.
    parent.Stop();
    parent.Clear();
    EXPECT_FALSE(parent.IsAlive());
}

} // namespace
} // namespace engine
