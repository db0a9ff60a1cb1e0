#pragma once

// A two-dimensional particle system: emits by rate and in bursts from a shape, moves particles with gravity, shapes
// their size, colour and speed over their life, and hands them to the drawer as quads. Emission runs in cycles of
// `duration` seconds, once or looping. Particles live in the object's space (they follow it) or in the world (they
// stay where they were emitted). The system advances in Update by scaled time, or unscaled when set. The calls that
// take `withChildren` also reach every particle system under the object, inactive ones included. Main thread only.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/EnumNames.h"
#include "engine/core/Random.h"
#include "engine/motion/Curve.h"
#include "engine/motion/MeshSource.h"
#include "engine/scene/Component.h"

namespace engine {

/// A value picked uniformly between two bounds for each particle.
struct FloatRange {
    float min = 0;
    float max = 0;
    float Pick(Random& random) const { return min == max ? min : random.Range(min, max); }
    void Describe(Fields& fields) { fields("min", min)("max", max); }
};

/// A colour picked between two colours for each particle (the same colour twice: one colour).
struct ColorRange {
    glm::vec4 min{1};
    glm::vec4 max{1};
    glm::vec4 Pick(Random& random) const;
    void Describe(Fields& fields) { fields("min", min)("max", max); }
};

/// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval` seconds apart.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
    void Describe(Fields& fields) { fields("time", time)("count", count)("cycles", cycles)("interval", interval); }
};

/// Where particles start and which way they go, in the object's x-y plane; "up" is +y.
/// Point: at the origin, up. Circle: inside (or on the edge of) `radius`, outward. Cone: on a base of half-width
/// `radius`, up within `angle` degrees either side. Box: inside `boxSize`, up. Edge: on a line of `length` along x, up.
ENGINE_ENUM(ParticleShape, std::uint8_t, Point, Circle, Cone, Box, Edge);
ENGINE_ENUM(ParticleSpace, std::uint8_t, Local, World);

class ParticleSystem : public Component, public MeshSource {
public:
    struct Particle {
        glm::vec2 position{0};
        glm::vec2 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0; // degrees, counter-clockwise
        float angularVelocity = 0;
        glm::vec4 color{1};
    };

    // Settings, as templates set them.
    float duration = 5;
    bool looping = true;
    /// Plays when enabled while stopped.
    bool playOnAwake = true;
    float startDelay = 0;
    FloatRange startLifetime{5, 5};
    FloatRange startSpeed{5, 5};
    FloatRange startSize{1, 1};
    FloatRange startRotation{0, 0};
    FloatRange angularVelocity{0, 0};
    ColorRange startColor;
    /// Units per second squared, in the simulation space.
    glm::vec2 gravity{0};
    ParticleSpace simulationSpace = ParticleSpace::Local;
    bool unscaledTime = false;
    /// Steps a second, for a slow ambient effect whose particles need not move in every frame: they hold between
    /// steps, which fall on the real clock's multiples of 1 / frameRate, so that the screen redraws no more often
    /// than that (clips with the same rate step in the same frames). 0: a step in every frame.
    float frameRate = 0;
    int maxParticles = 1000;
    /// False: every play starts from `randomSeed`, so that it looks the same each time.
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    bool emissionEnabled = true;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;

    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;
    glm::vec2 boxSize{1};
    float length = 1;
    bool emitFromEdge = false;

    /// Over a particle's life (0 to 1): a size factor, a colour factor and a speed factor.
    bool sizeOverLifetimeEnabled = false;
    Curve sizeOverLifetime = Curve::Linear(0, 1, 1, 1);
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    bool speedOverLifetimeEnabled = false;
    Curve speedOverLifetime = Curve::Linear(0, 1, 1, 1);

    /// Starts a cycle (a paused system resumes instead; a playing one goes on).
    void Play(bool withChildren = true);
    /// Freezes particles and emission until Play.
    void Pause(bool withChildren = true);
    /// Stops emitting; the particles alive go on until their life ends.
    void Stop(bool withChildren = true);
    /// Removes every particle now.
    void Clear(bool withChildren = true);
    /// Advances by `seconds` now, as a frame would (also while the object is inactive).
    void Simulate(float seconds, bool withChildren = true);
    /// Emits particles now, whatever the emission settings.
    void Emit(int count);

    bool isPlaying() const { return m_Playing && !m_Paused; }
    bool isPaused() const { return m_Paused; }
    bool isStopped() const { return !m_Playing && !m_Paused; }
    bool isEmitting() const { return m_Playing && !m_Paused && m_Emitting; }
    /// Emitting, waiting for its start delay, or holding particles.
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    /// Seconds into the current cycle.
    float time() const { return m_Time; }
    const std::vector<Particle>& Particles() const { return m_Particles; }

    void SetEmission(bool enabled, bool withChildren = true);
    void SetStartColor(glm::vec4 color, bool withChildren = true);
    void SetRandomStartColor(glm::vec4 a, glm::vec4 b, bool withChildren = true);

    /// Appends one quad per particle, in world space, texture (0, 0) to (1, 1), oldest first.
    void BuildMesh(Mesh& mesh) const override;
    /// After a step with particles alive they moved; paused, empty or between steps, it changes only when its count
    /// does.
    bool MeshChanged() override;

    void Describe(Fields& fields) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    template <class Action>
    void ForSystems(bool withChildren, Action action);
    void Step(float seconds);
    void EmitBetween(float from, float to);
    void EmitOne();

    std::vector<Particle> m_Particles;
    Random m_Random{0};
    int m_SeenCount = 0;
    // Moved since the drawer's last look.
    bool m_Moved = false;
    // With a frame rate: the time not yet stepped, and the clock's step it was last stepped in.
    float m_Held = 0;
    std::int64_t m_Tick = -1;
    bool m_Playing = false;
    bool m_Paused = false;
    bool m_Emitting = false;
    float m_Time = 0;
    float m_DelayLeft = 0;
    float m_Owed = 0;
};

} // namespace engine
