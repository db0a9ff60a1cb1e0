/*
 * Gives each kind of player its Play and Stop by driving an engine feature: object activity, a
 * clip, animator states, material time, particles or a skeleton. The clip, animator and particle
 * players look their component up at each call and do nothing without it. The material player
 * collects its materials once and then advances their time in Update. The skeleton player takes
 * its handle in Awake and subscribes to completions in Start, which is where its one-shot action
 * is called from.
 */
#include "game/paintview/animated/APAnimPlayer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Animator.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/render/Material.h"
#include "engine/scene/Object.h"
#include "game/paintview/animated/APAnimationController.h"
#include "game/paintview/animated/APSprite.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, APAnimPlayer_Active);
ENGINE_REGISTER_CLASS(engine::Component, APAnimPlayer_Animation);
ENGINE_REGISTER_CLASS(engine::Component, APAnimPlayer_Animator);
ENGINE_REGISTER_CLASS(engine::Component, APAnimPlayer_Material);
ENGINE_REGISTER_CLASS(engine::Component, APAnimPlayer_Particle);
ENGINE_REGISTER_CLASS(engine::Component, APAnimPlayer_Skeleton);

namespace {
constexpr std::string_view kTimeProperty = "_APTime";
}

// ---- active ----

void APAnimPlayer_Active::Play() {
    gameObject().SetActive(true);
}

void APAnimPlayer_Active::Stop() {
    gameObject().SetActive(false);
}

// ---- clip ----

void APAnimPlayer_Animation::Play() {
    if (auto* player = GetComponent<engine::ClipPlayer>()) player->Play(animName);
}

void APAnimPlayer_Animation::Stop() {
    if (auto* player = GetComponent<engine::ClipPlayer>()) player->Stop();
}

void APAnimPlayer_Animation::Describe(engine::Fields& fields) {
    APAnimPlayer::Describe(fields);
    fields("animName", animName);
}

// ---- animator ----

void APAnimPlayer_Animator::Play() {
    if (playStateName.empty()) return;
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play(playStateName, 0);
}

// Stopping is a jump to another state, so the animator itself keeps running.
void APAnimPlayer_Animator::Stop() {
    if (stopStateName.empty()) return;
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play(stopStateName, 0);
}

void APAnimPlayer_Animator::Describe(engine::Fields& fields) {
    APAnimPlayer::Describe(fields);
    fields("playStateName", playStateName)("stopStateName", stopStateName);
}

// ---- material time ----

void APAnimPlayer_Material::Describe(engine::Fields& fields) {
    APAnimPlayer::Describe(fields);
    fields("targetRenders", targetRenders);
}

// Runs once, from whichever of Start, Play or Stop comes first, so a Play before Start already
// reaches the materials. A sprite without a material at that moment stays left out, and later
// changes to targetRenders have no effect.
void APAnimPlayer_Material::CollectMaterials() {
    if (m_Collected) return;
    m_Collected = true;
    for (const auto& target : targetRenders) {
        auto* sprite = target.Get();
        engine::Material* material = sprite ? sprite->GetMaterial() : nullptr;
        if (material && material->Has(kTimeProperty)) m_MaterialList.emplace_back(material);
    }
}

void APAnimPlayer_Material::WriteTime() const {
    for (const auto& material : m_MaterialList)
        if (auto* mat = material.Get()) mat->SetFloat(kTimeProperty, m_PlayTime);
}

// Writes the current time, not a plain 0, so a Play that came before Start keeps its progress.
void APAnimPlayer_Material::Start() {
    CollectMaterials();
    WriteTime();
}

void APAnimPlayer_Material::Update() {
    if (!m_StartPlay) return;
    // Two frames of 0.02 s and 0.03 s bring the time to 0.05. It grows without wrapping until the
    // next Play or Stop.
    m_PlayTime += engine::Time::deltaTime();
    WriteTime();
}

void APAnimPlayer_Material::Play() {
    CollectMaterials();
    m_StartPlay = true;
    m_PlayTime = 0;
    WriteTime();
}

// Puts the materials back to time 0 rather than freezing them where they are.
void APAnimPlayer_Material::Stop() {
    CollectMaterials();
    m_StartPlay = false;
    m_PlayTime = 0;
    WriteTime();
}

// ---- particles ----

void APAnimPlayer_Particle::Describe(engine::Fields& fields) {
    APAnimPlayer::Describe(fields);
    fields("playAllchildren", playAllchildren);
}

void APAnimPlayer_Particle::Play() {
    if (!playAllchildren) {
        if (auto* system = GetComponent<engine::ParticleSystem>()) system->Play(true);
        return;
    }
    // Each system is played without its children, because those are in this list themselves and
    // would otherwise be started more than once.
    for (auto* system : gameObject().GetComponentsInChildren<engine::ParticleSystem>(false))
        system->Play(false);
}

void APAnimPlayer_Particle::Stop() {
    if (!playAllchildren) {
        if (auto* system = GetComponent<engine::ParticleSystem>()) {
            system->Stop(true);
            // Stopping ends the emission only; clearing removes the particles that are still
            // alive.
            system->Clear(true);
        }
        return;
    }
    for (auto* system : gameObject().GetComponentsInChildren<engine::ParticleSystem>(false)) {
        system->Stop(false);
        system->Clear(false);
    }
}

// ---- skeleton ----

void APAnimPlayer_Skeleton::Describe(engine::Fields& fields) {
    APAnimPlayer::Describe(fields);
    fields("oneshot", oneshot);
}

void APAnimPlayer_Skeleton::Awake() {
    m_SkeletonAnimation = GetComponent<engine::SkeletonAnimation>();
}

void APAnimPlayer_Skeleton::Start() {
    auto* skeleton = m_SkeletonAnimation.Get();
    if (!skeleton || !skeleton->state()) {
        // With the handle dropped, Play and Stop do nothing and GetAnimDuration returns 0, so the
        // later calls need no error flag.
        m_SkeletonAnimation = nullptr;
        const auto* controller = APAnimationController::InstanceNotAutoCreate();
        engine::Log::Error("APAnimPlayer_Skeleton: error! m_SkeletonAnimation = null, picNameID = {0}",
                           controller ? controller->GetCurrentPicNameID() : std::string());
        return;
    }
    // Subscribes whether or not the player is a one-shot; OnComplete checks that at each
    // completion.
    skeleton->state()->onComplete.Add(
        engine::Delegate<void(engine::TrackEntry&)>(this, &APAnimPlayer_Skeleton::OnComplete));
    m_Subscribed = true;
}

void APAnimPlayer_Skeleton::OnComplete(engine::TrackEntry&) {
    if (!oneshot || !onOneShotComplete) return;
    // Cleared first: the action may set a new one.
    auto action = std::move(onOneShotComplete);
    onOneShotComplete = nullptr;
    action();
}

void APAnimPlayer_Skeleton::Play() {
    // Changes only the speed, so the animation goes on from where it stands, which after a Stop is
    // its first frame.
    if (auto* skeleton = m_SkeletonAnimation.Get()) skeleton->timeScale = 1;
}

void APAnimPlayer_Skeleton::Stop() {
    auto* skeleton = m_SkeletonAnimation.Get();
    if (!skeleton || !skeleton->state() || !skeleton->skeleton()) return;
    const auto current = skeleton->state()->Current(0);
    // The name is copied before ClearTracks drops the entry it is read from.
    const std::string name = current && current->animation ? current->animation->name : std::string();
    // Bones that the animation does not key would otherwise keep their last pose.
    skeleton->skeleton()->SetToSetupPose();
    skeleton->state()->ClearTracks();
    if (!name.empty()) skeleton->state()->SetAnimation(0, name, true);
    skeleton->timeScale = 0;
    // A time scale of 0 lets no time pass, so this update by 0 seconds applies the first frame at
    // once.
    skeleton->UpdateBy(0);
}

float APAnimPlayer_Skeleton::GetAnimDuration() const {
    const auto* skeleton = m_SkeletonAnimation.Get();
    if (!skeleton || !skeleton->state()) return 0;
    const auto current = skeleton->state()->Current(0);
    if (!current || !current->animation) return 0;
    return current->Span();
}

} // namespace pv
