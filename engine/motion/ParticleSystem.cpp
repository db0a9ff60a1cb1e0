/*
 * Simulates 2D particles on the CPU and turns them into textured quads. Update feeds time to Step,
 * either each frame or gathered into ticks of frameRate; Step ages, removes and moves the
 * particles, then emits new ones through EmitBetween, Emit and EmitOne. Play, Pause and Stop only
 * set the flags and clocks that Step reads. BuildMesh derives size and colour from each particle's
 * age without changing it, and MeshChanged reports whether Step has moved anything since it was
 * last asked.
 */
#include "engine/motion/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Clip.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"

namespace engine {

ENGINE_REGISTER_CLASS(Component, ParticleSystem);

namespace {

// A step longer than this many cycles emits only for the last of them.
constexpr int MaxCyclesPerStep = 100;

// Positive degrees turn counter-clockwise with y up: (0, 1) turned by 90 becomes (-1, 0).
glm::vec2 Turn(glm::vec2 v, float degrees) {
    float r = glm::radians(degrees);
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

} // namespace

// One random value blends all four channels, so the result lies on the straight line between the
// two colours. Equal ends draw nothing from `random`, so making a range constant shifts the later
// draws of a seeded system.
glm::vec4 ColorRange::Pick(Random& random) const {
    return min == max ? min : glm::mix(min, max, random.Value());
}

void ParticleSystem::Describe(Fields& fields) {
    Component::Describe(fields);
    fields("duration", duration)("looping", looping)("playOnAwake", playOnAwake)("startDelay", startDelay);
    fields("startLifetime", startLifetime)("startSpeed", startSpeed)("startSize", startSize);
    fields("startRotation", startRotation)("angularVelocity", angularVelocity)("startColor", startColor);
    fields("gravity", gravity)("simulationSpace", simulationSpace)("unscaledTime", unscaledTime)("frameRate",
                                                                                                 frameRate);
    fields("maxParticles", maxParticles)("useAutoRandomSeed", useAutoRandomSeed)("randomSeed", randomSeed);
    fields("emissionEnabled", emissionEnabled)("rateOverTime", rateOverTime)("bursts", bursts);
    fields("shape", shape)("radius", radius)("angle", angle)("boxSize", boxSize)("length", length);
    fields("emitFromEdge", emitFromEdge);
    fields("sizeOverLifetimeEnabled", sizeOverLifetimeEnabled)("sizeOverLifetime", sizeOverLifetime);
    fields("colorOverLifetimeEnabled", colorOverLifetimeEnabled)("colorOverLifetime", colorOverLifetime);
    fields("speedOverLifetimeEnabled", speedOverLifetimeEnabled)("speedOverLifetime", speedOverLifetime);
    fields("sortingLayer", sort.layer)("sortingOrder", sort.order);
}

template <class Action>
void ParticleSystem::ForSystems(bool withChildren, Action action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        action(*system);
}

// A paused system only resumes, keeping its time and random sequence, and one already playing is
// left alone. Otherwise the clocks restart and the generator is reseeded, so a fixed randomSeed
// repeats the same sequence. Particles left from an earlier run stay.
void ParticleSystem::Play(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) {
        if (system.m_Paused) {
            system.m_Paused = false;
            return;
        }
        if (system.m_Playing) return;
        system.m_Playing = true;
        system.m_Emitting = true;
        system.m_Time = 0;
        system.m_Owed = 0;
        system.m_DelayLeft = std::max(0.0f, system.startDelay);
        system.m_Random = Random(system.useAutoRandomSeed ? SharedRandom().Next() : system.randomSeed);
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) {
        // An idle system must not become paused, or the next Play would take its resume branch and
        // return without starting it.
        if (system.m_Playing || !system.m_Particles.empty()) system.m_Paused = true;
    });
}

// Ends emission but keeps the living particles: Step goes on ageing and moving them until they
// expire. Clear is what removes them at once.
void ParticleSystem::Stop(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) {
        system.m_Playing = false;
        system.m_Emitting = false;
        system.m_Paused = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) { system.m_Particles.clear(); });
}

// Steps directly, past the frameRate gathering in Update. A paused system does not move, nor does
// a step of zero or less.
void ParticleSystem::Simulate(float seconds, bool withChildren) {
    ForSystems(withChildren, [seconds](ParticleSystem& system) { system.Step(seconds); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& system) {
        return !system.m_Particles.empty() || (system.m_Playing && (system.m_Emitting || system.m_DelayLeft > 0));
    };
    if (!withChildren) return alive(*this);
    auto systems = gameObject().GetComponentsInChildren<ParticleSystem>(true);
    return std::any_of(systems.begin(), systems.end(), [&](const ParticleSystem* s) { return alive(*s); });
}

void ParticleSystem::SetEmission(bool enabled, bool withChildren) {
    ForSystems(withChildren, [enabled](ParticleSystem& system) { system.emissionEnabled = enabled; });
}

void ParticleSystem::SetStartColor(glm::vec4 color, bool withChildren) {
    SetRandomStartColor(color, color, withChildren);
}

void ParticleSystem::SetRandomStartColor(glm::vec4 a, glm::vec4 b, bool withChildren) {
    ForSystems(withChildren, [a, b](ParticleSystem& system) { system.startColor = {a, b}; });
}

void ParticleSystem::OnEnable() {
    if (playOnAwake && isStopped()) Play(false);
}

void ParticleSystem::Update() {
    const float seconds = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (frameRate <= 0) {
        Step(seconds);
        return;
    }
    // Time is gathered until the tick changes, then spent in one step, so none is lost between
    // ticks. It follows the time scale unless unscaledTime is set, although the ticks themselves
    // do not.
    m_Held += seconds;
    // The steps fall on the real clock's, whatever the time scale, as those of clips do.
    const double clock = Time::unscaledTime();
    const auto tick = static_cast<std::int64_t>(std::floor(clock * static_cast<double>(frameRate) + kStepNudge));
    if (tick != m_Tick) {
        m_Tick = tick;
        Step(std::exchange(m_Held, 0.0f));
    }
    if (isPlaying() && (m_Emitting || !m_Particles.empty()))
        Redraw::ChangeAt(static_cast<double>(tick + 1) / static_cast<double>(frameRate));
}

void ParticleSystem::Step(float seconds) {
    if (m_Paused || seconds <= 0) return;
    if (m_Playing && m_DelayLeft > 0) {
        m_DelayLeft -= seconds;
        if (m_DelayLeft > 0) return;
        // The part of the step beyond the delay is still simulated: a delay of 0.1 and a step of
        // 0.25 leave 0.15.
        seconds = -m_DelayLeft;
        m_DelayLeft = 0;
    }

    for (Particle& particle : m_Particles)
        particle.age += seconds;
    // Expired particles go before the curves are read, which keeps age / lifetime below 1, and
    // before emission, which frees their room under maxParticles.
    std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.lifetime; });
    for (Particle& particle : m_Particles) {
        particle.velocity += gravity * seconds;
        float speed = speedOverLifetimeEnabled ? speedOverLifetime.Evaluate(particle.age / particle.lifetime) : 1.0f;
        // The curve scales only the displacement, not the stored velocity; otherwise its factor
        // would compound from step to step.
        particle.position += particle.velocity * speed * seconds;
        particle.rotation += particle.angularVelocity * seconds;
    }

    // Emission comes last, so new particles begin at age 0 and first move in the next step. A
    // looping system lets m_Time grow past duration, and EmitBetween works out the cycles from it.
    if (m_Playing && m_Emitting) {
        float from = m_Time;
        m_Time += seconds;
        if (emissionEnabled) EmitBetween(from, m_Time);
        if (!looping && m_Time >= duration) {
            m_Time = duration;
            m_Emitting = false;
        }
    }
    // A system that has finished emitting counts as playing until its last particle is gone.
    if (m_Playing && !m_Emitting && m_Particles.empty()) m_Playing = false;
    if (!m_Particles.empty()) m_Moved = true;
}

// Emits what falls due between two moments of the system's time: the rate's share plus the bursts.
// Without looping, nothing after duration counts.
void ParticleSystem::EmitBetween(float from, float to) {
    float step = (looping ? to : std::min(to, duration)) - from;
    m_Owed += std::max(0.0f, rateOverTime) * std::max(0.0f, step);
    float whole = std::floor(m_Owed);
    // The fraction is carried over: at rate 10, steps of 0.25 owe 2.5 each, so the first emits 2
    // and the second 3. Whole particles above the cap are dropped, not owed.
    m_Owed -= whole;
    // More than the system can hold is never needed, whatever the rate says.
    int cap = std::max(0, maxParticles);
    // The limit is applied while still a float, because converting a float too large for int is
    // undefined.
    int byRate = static_cast<int>(std::min(whole, static_cast<float>(cap)));

    int byBursts = 0;
    // A duration of 0 has no cycles to divide by, so bursts are left out.
    if (duration > 0 && !bursts.empty()) {
        float end = looping ? to : std::min(to, duration);
        auto first = static_cast<long long>(std::floor(from / duration));
        auto last = static_cast<long long>(std::floor(end / duration));
        if (!looping) last = std::min(last, 0LL);
        first = std::max(first, last - MaxCyclesPerStep);
        for (long long cycle = first; cycle <= last; ++cycle) {
            float offset = static_cast<float>(cycle) * duration;
            // Moves the step into the cycle's own time. With duration 2, a step from 1.5 to 2.5
            // covers 1.5 up to 2 in cycle 0 and 0 up to 0.5 in cycle 1.
            float low = std::max(from - offset, 0.0f);
            // The last moment of a single cycle still counts.
            float high = end - offset;
            bool closed = !looping && end >= duration;
            for (const ParticleBurst& burst : bursts) {
                for (int i = 0; i < std::max(1, burst.cycles); ++i) {
                    float at = burst.time + static_cast<float>(i) * std::max(0.0f, burst.interval);
                    // The start is included and the end is not, so a burst on the border of two
                    // steps fires once. With `closed` there is no next step to catch it, so the
                    // end counts too.
                    if (at >= low && (at < high || (closed && at == high)) && at <= duration) {
                        byBursts = static_cast<int>(
                            std::min<long long>(cap, static_cast<long long>(byBursts) + std::max(0, burst.count)));
                    }
                }
            }
        }
    }
    Emit(static_cast<int>(std::min<long long>(cap, static_cast<long long>(byRate) + byBursts)));
}

void ParticleSystem::Emit(int count) {
    // Can be negative after maxParticles is lowered; the loop then does nothing and the surplus
    // particles live out their time.
    int room = std::max(0, maxParticles) - static_cast<int>(m_Particles.size());
    for (int i = 0; i < std::min(count, room); ++i)
        EmitOne();
}

// Draws the new particle's place, direction and start values. The order of the draws is part of
// what a fixed seed reproduces, so reordering them changes seeded effects.
void ParticleSystem::EmitOne() {
    constexpr float Pi = std::numbers::pi_v<float>;
    glm::vec2 position(0);
    glm::vec2 direction(0, 1);
    switch (shape) {
    case ParticleShape::Circle: {
        float a = m_Random.Range(0.0f, 2 * Pi);
        // The square root spreads points evenly over the area instead of crowding the centre: a
        // draw of 0.25 gives half the radius, which encloses a quarter of the disc.
        float r = emitFromEdge ? radius : radius * std::sqrt(m_Random.Value());
        direction = {std::cos(a), std::sin(a)};
        position = direction * r;
        break;
    }
    case ParticleShape::Cone:
        position.x = m_Random.Range(-radius, radius);
        direction = Turn(direction, m_Random.Range(-angle, angle));
        break;
    case ParticleShape::Box:
        position = {m_Random.Range(-0.5f, 0.5f) * boxSize.x, m_Random.Range(-0.5f, 0.5f) * boxSize.y};
        break;
    case ParticleShape::Edge:
        position.x = m_Random.Range(-0.5f, 0.5f) * length;
        break;
    case ParticleShape::Point:
        break;
    }
    // World particles take the transform once, at birth, and then no longer follow the object;
    // local ones get it in BuildMesh.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& where = transform();
        position = glm::vec2(where.TransformPoint(glm::vec3(position, 0)));
        glm::vec2 turned(where.TransformDirection(glm::vec3(direction, 0)));
        // Normalizing leaves the speed to startSpeed alone. A direction that has no length once z
        // is dropped falls back to up, since normalizing it would give NaN.
        direction = glm::length(turned) > 0 ? glm::normalize(turned) : glm::vec2(0, 1);
    }
    Particle particle;
    particle.position = position;
    particle.velocity = direction * startSpeed.Pick(m_Random);
    // The floor keeps the later division of age by lifetime away from zero.
    particle.lifetime = std::max(startLifetime.Pick(m_Random), 1e-4f);
    particle.size = startSize.Pick(m_Random);
    particle.rotation = startRotation.Pick(m_Random);
    particle.angularVelocity = angularVelocity.Pick(m_Random);
    particle.color = startColor.Pick(m_Random);
    m_Particles.push_back(particle);
}

bool ParticleSystem::MeshChanged() {
    const int count = particleCount();
    // The exchange has to stand first: behind the comparison, a changed count would skip it and
    // leave the flag set for the next call. The count catches what the flag misses, such as Clear
    // or the last particle expiring.
    const bool changed = std::exchange(m_Moved, false) || count != m_SeenCount;
    m_SeenCount = count;
    return changed;
}

void ParticleSystem::BuildMesh(Mesh& mesh) const {
    bool local = simulationSpace == ParticleSpace::Local;
    glm::mat4 toWorld = local ? transform().localToWorldMatrix() : glm::mat4(1);
    for (const Particle& particle : m_Particles) {
        float life = particle.age / particle.lifetime;
        float size = particle.size * (sizeOverLifetimeEnabled ? sizeOverLifetime.Evaluate(life) : 1.0f);
        glm::vec4 color = particle.color * (colorOverLifetimeEnabled ? colorOverLifetime.Evaluate(life) : glm::vec4(1));
        if (size <= 0 || color.a <= 0) continue;
        glm::u8vec4 vertexColor = ToVertexColor(color);
        float half = size / 2;
        auto corner = [&](glm::vec2 offset, glm::vec2 uv) {
            // Each quad turns about its own centre before the object's transform applies.
            glm::vec2 at = particle.position + Turn(offset, particle.rotation);
            return Vertex{glm::vec3(toWorld * glm::vec4(at, 0, 1)), vertexColor, uv};
        };
        mesh.AddQuad(corner({-half, -half}, {0, 0}), corner({-half, half}, {0, 1}), corner({half, half}, {1, 1}),
                     corner({half, -half}, {1, 0}));
    }
}

} // namespace engine
