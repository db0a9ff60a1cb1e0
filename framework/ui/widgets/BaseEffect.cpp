/*
 * Drives a group of particle systems and clip players that Init gathers once and holds as handles,
 * each tested before use because its object may be gone. Play restarts the lifetime clock, Update
 * advances it through CheckDisable, and that ends in Stop. Stop resets the parts, deactivates the
 * object and only then runs the callback. Deactivation can come back in through OnDisable, so the
 * playing flag has to be cleared before it.
 */
#include "framework/ui/widgets/BaseEffect.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, BaseEffect);

namespace {

// The clip a player plays by default, when it has it.
bool HasClip(const engine::ClipPlayer& player) {
    return !player.clip.empty() && player.Find(player.clip);
}

} // namespace

void BaseEffect::Describe(engine::Fields& fields) {
    fields("checkDisable", checkDisable)("m_IsBillboard", m_IsBillboard);
}

void BaseEffect::Init() {
    // The parts are gathered a single time, so children added later are not driven by this effect.
    if (m_IsInit) return;
    m_IsInit = true;
    float duration = 1;
    if (auto* own = gameObject().GetComponent<engine::ParticleSystem>(); own && own->startLifetime.max > 0)
        duration = std::max(duration, own->startLifetime.max);
    m_ParticleSystems.clear();
    for (engine::ParticleSystem* system : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        duration = std::max(duration, system->startLifetime.max);
        m_ParticleSystems.emplace_back(system);
    }
    m_Animations.clear();
    for (engine::ClipPlayer* player : gameObject().GetComponentsInChildren<engine::ClipPlayer>(true))
        m_Animations.emplace_back(player);
    // Start lifetimes of 0.4 and 2.5 give 2.5; clip lengths do not count. This overwrites a value
    // given to SetLifeTimeMax before the first Init, while one given afterwards stays.
    m_LifeTimeMax = duration;
}

void BaseEffect::Play(Action OnStop) {
    // Play may come before Awake has run, for example on an object that has never been active.
    Init();
    gameObject().SetActive(true);
    m_LifeTimer = 0;
    m_IsPlaying = true;
    OnStopCallBack = std::move(OnStop);
    for (const auto& system : m_ParticleSystems)
        if (system) system->Play(true);
    for (const auto& player : m_Animations) {
        if (!player || !HasClip(*player)) continue;
        // Pause leaves the clip's speed at 0, so it has to be set back before playing.
        player->SetSpeed(player->clip, 1);
        player->Play(player->clip);
    }
    OnPlay();
}

void BaseEffect::Pause() {
    // A paused effect counts as not playing, so deactivating it from outside does not run Stop or
    // the callback.
    m_IsPlaying = false;
    for (const auto& system : m_ParticleSystems)
        if (system) system->Pause(true);
    for (const auto& player : m_Animations)
        if (player && HasClip(*player)) player->SetSpeed(player->clip, 0);
}

void BaseEffect::Stop() {
    // Cleared first, because SetActive(false) below can trigger OnDisable, which would call Stop a
    // second time.
    m_IsPlaying = false;
    for (const auto& system : m_ParticleSystems) {
        if (!system) continue;
        system->Stop(true);
        system->Clear(true);
    }
    for (const auto& player : m_Animations)
        if (player) player->Stop();
    gameObject().SetActive(false);
    m_LifeTimer = 0;
    // Runs last, when everything is reset, so that the callback can call Play again without having
    // its work undone.
    OnStop();
}

void BaseEffect::OnStop() {
    // Emptying the member before the call keeps a callback that sets a new one from losing it or
    // destroying itself while it runs.
    Action callback = std::exchange(OnStopCallBack, Action());
    if (callback) callback();
}

void BaseEffect::OnDisable() {
    // Covers deactivation from outside, such as by a parent, so that the callback still comes.
    if (m_IsPlaying) Stop();
}

void BaseEffect::Update() {
    if (checkDisable) CheckDisable(engine::Time::deltaTime());
}

void BaseEffect::LateUpdate() {
    if (!m_IsBillboard) return;
    // Copies the camera's rotation and does not aim at its position, which keeps the effect
    // parallel to the view plane. Done late so that camera moves made in Update count in the same
    // frame.
    if (engine::Camera* camera = engine::Camera::main()) transform().SetRotation(camera->transform().rotation());
}

void BaseEffect::CheckDisable(float deltaTime) {
    // A positive lifetime decides alone: when it runs out the effect stops even if particles are
    // still alive. The checks below serve only a lifetime of 0 or less.
    if (m_LifeTimeMax > 0) {
        m_LifeTimer += deltaTime;
        if (m_LifeTimer >= m_LifeTimeMax) {
            m_LifeTimer = 0;
            Stop();
        }
        return;
    }
    for (const auto& system : m_ParticleSystems)
        if (system && system->IsAlive(true)) return;
    for (const auto& player : m_Animations)
        if (player && player->IsPlaying()) return;
    Stop();
}

void BaseEffect::SetEmission(bool canEmission) {
    for (const auto& system : m_ParticleSystems)
        if (system) system->SetEmission(canEmission, true);
}

void BaseEffect::SetColor(glm::vec4 color) {
    for (const auto& system : m_ParticleSystems)
        if (system) system->SetStartColor(color, true);
}

void BaseEffect::SetRandomColor(glm::vec4 color1, glm::vec4 color2) {
    for (const auto& system : m_ParticleSystems)
        if (system) system->SetRandomStartColor(color1, color2, true);
}

} // namespace pv
