/*
 * Turns a successful room-painting event into a particle burst tinted like the room. OnPaintRoom
 * filters the event and looks up the colour; PlayAt gets a system from TakeOut, then colours,
 * places, scales and restarts it. m_Pool grows when no ended burst is free, so its size follows
 * how many bursts overlap. The event handler is registered while the component is enabled, and the
 * pool is kept until OnDestroy.
 */
#include "game/paint/effects/PaintEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/IPaintRuntimeData.h"
#include "game/paint/canvas/RuntimeRoom.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintEffect);

namespace {

// Particle colours are lifted a little above the room's, so that the burst reads against the painted room.
constexpr float kColorLift = 1.12f;
constexpr int kDotSize = 32;
constexpr float kBurstDepth = -1;

std::unique_ptr<engine::Texture> MakeDotTexture() {
    auto texture = engine::Texture::Create(
        kDotSize, kDotSize, engine::TextureFormat::RGBA8,
        {.mipmaps = true, .filter = engine::FilterMode::Trilinear, .keepPixels = false}, "burstDot");
    if (!texture) return texture;
    // Drawn once: the GPU holds it, with no copy in memory.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kDotSize) * kDotSize * 4);
    const float half = kDotSize / 2.0f;
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half) / half;
            // Opaque out to 0.6 of the radius, then a linear fall to 0 at the rim; d = 0.8 gives
            // about half.
            const float a = std::clamp((1 - d) * 2.5f, 0.0f, 1.0f);
            const auto index = static_cast<std::size_t>(x + y * kDotSize) * 4;
            pixels[index] = pixels[index + 1] = pixels[index + 2] = 255;
            pixels[index + 3] = static_cast<std::uint8_t>(std::lround(255 * a));
        }
    if (!texture->SetPixels(pixels)) return nullptr;
    return texture;
}

} // namespace

void PaintEffect::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("effectTemplate", effectTemplate)("paintTransform", paintTransform);
    fields("effSize_Min", effSize_Min)("effSize_Max", effSize_Max);
    fields("paintScaleSize_Min", paintScaleSize_Min)("paintScaleSize_Max", paintScaleSize_Max);
}

void PaintEffect::Awake() {
    // Comes before TakeOut, because the default burst made there points at this texture.
    if (engine::Renderer::Exists()) m_DotTexture = MakeDotTexture();
    // The first paint should not wait for a burst to be made.
    if (engine::ParticleSystem* first = TakeOut()) first->gameObject().SetActive(false);
}

void PaintEffect::OnEnable() {
    // Kept in a member so that OnDisable can hand the same handler back for removal.
    m_OnPaintRoom = EventHandler(this, &PaintEffect::OnPaintRoom);
    GameEventManager::RegistEvent(GameEventType::Paint_PaintRoom_, m_OnPaintRoom);
}

void PaintEffect::OnDisable() {
    GameEventManager::RemoveEvent(GameEventType::Paint_PaintRoom_, m_OnPaintRoom);
}

void PaintEffect::OnDestroy() {
    for (auto& burst : m_Pool)
        if (burst) engine::Destroy(&burst->gameObject());
    m_Pool.clear();
}

// Maps zoom linearly onto the burst size and clamps at both ends. With paintScaleSize 1 to 15 and
// effSize 1 to 3, zoom 8 gives f = 0.5 and size 2, and zoom 20 stays at 3. Equal zoom bounds give
// effSize_Min instead of a division by zero.
float PaintEffect::EffectSize(float zoom) const {
    const float a = paintScaleSize_Min;
    const float b = paintScaleSize_Max;
    const float f = a != b ? std::clamp((zoom - a) / (b - a), 0.0f, 1.0f) : 0.0f;
    return effSize_Min + f * (effSize_Max - effSize_Min);
}

engine::Object* PaintEffect::MakeDefaultBurst() const {
    engine::Object* object = engine::Object::Create("PaintBurst");
    // Made inactive, so that it does not start playing before it is set up.
    object->SetActive(false);
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->playOnAwake = false;
    system->looping = false;
    system->duration = 0.6f;
    system->startLifetime = {0.35f, 0.6f};
    system->startSpeed = {0.8f, 2.2f};
    system->startSize = {0.05f, 0.13f};
    system->rateOverTime = 0;
    // The whole burst comes from this entry, 16 particles at time 0, since rateOverTime is 0.
    system->bursts = {engine::ParticleBurst{.time = 0, .count = 16}};
    system->shape = engine::ParticleShape::Circle;
    system->radius = 0.05f;
    system->sizeOverLifetimeEnabled = true;
    system->sizeOverLifetime = engine::Curve::Linear(0, 1, 1, 0.2f);
    system->colorOverLifetimeEnabled = true;
    // White at both ends, so that the fade changes alpha and leaves the colour given to
    // SetStartColor alone.
    system->colorOverLifetime = engine::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    system->texture = engine::TextureRef(m_DotTexture.get());
    system->sort.order = 30;
    return object;
}

// Reuses the first pooled burst that has ended, else makes one from the template or the default.
// An object without a ParticleSystem is destroyed and stays out of the pool; callers must then
// handle null.
engine::ParticleSystem* PaintEffect::TakeOut() {
    for (auto& burst : m_Pool)
        if (burst && !burst->IsAlive()) {
            burst->gameObject().SetActive(true);
            return burst.Get();
        }
    engine::Object* object = effectTemplate ? engine::Instantiate(*effectTemplate) : MakeDefaultBurst();
    auto* system = object ? object->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
    if (!system) {
        if (object) engine::Destroy(object);
        return nullptr;
    }
    object->SetActive(true);
    m_Pool.emplace_back(system);
    return system;
}

engine::ParticleSystem* PaintEffect::PlayAt(glm::vec3 worldPos, glm::vec4 roomColor, float zoom) {
    engine::ParticleSystem* system = TakeOut();
    if (!system) return nullptr;
    const float s = EffectSize(zoom);
    // Set before Play, so that the particles emitted at time 0 take this room's colour and not
    // that of the burst's last use.
    system->SetStartColor({roomColor.r * kColorLift, roomColor.g * kColorLift, roomColor.b * kColorLift, 1});
    engine::Transform& t = system->gameObject().transform();
    // The point's own depth is replaced, so that bursts start in one plane whatever z the event
    // carried.
    t.SetPosition({worldPos.x, worldPos.y, kBurstDepth});
    t.SetLocalScale({s, s, s});
    system->Clear();
    system->Play();
    return system;
}

void PaintEffect::OnPaintRoom(const std::any& payload) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    const auto* args = std::any_cast<GameEventArgs::Paint_PaintRoom>(&payload);
    if (!args || args->result != PaintResultType::Success || !args->runtimeData) return;
    const auto room = args->runtimeData->GetRoom(args->roomID);
    if (!room) return;
    PlayAt(args->triggerdWorldPos, room->color, paintTransform ? paintTransform->localScale().x : 1.0f);
}

} // namespace pv
