/*
 * Draws a ring that grows and fades twice over kDuration, placed and sized by the component's
 * transform. PlayAt sets that transform, Play resets the clock and picks a scale correction,
 * LateUpdate advances the clock until it calls Stop, and BuildMesh turns the clock into one quad.
 * m_Playing gates the last two, so an idle effect adds nothing to the mesh.
 */
#include "game/paint/effects/NumberHintEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, NumberHintEffect);

namespace {

constexpr int kRingTextureSize = 64;
constexpr int kPulses = 2;
// A ring grows from this fraction of its radius to all of it while it fades out.
constexpr float kRingStart = 0.45f;
const glm::vec3 kRingColor{0.42f, 0.31f, 0.85f};

// A soft ring with a transparent middle, white so that vertex colours tint it.
std::unique_ptr<engine::Texture> MakeRingTexture() {
    auto texture = engine::Texture::Create(
        kRingTextureSize, kRingTextureSize, engine::TextureFormat::RGBA8,
        {.mipmaps = true, .filter = engine::FilterMode::Trilinear, .keepPixels = false}, "hintRing");
    if (!texture) return texture;
    // Drawn once: the GPU holds it, with no copy in memory.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kRingTextureSize) * kRingTextureSize * 4);
    const float half = kRingTextureSize / 2.0f;
    for (int y = 0; y < kRingTextureSize; ++y) {
        for (int x = 0; x < kRingTextureSize; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half) / half;
            // Opacity peaks at 0.76 of the half width and reaches 0 at 0.54 and 0.98, so the ring
            // ends inside the texture and the quad's straight edges stay invisible.
            const float ring = std::clamp(1 - std::abs(d - 0.76f) / 0.22f, 0.0f, 1.0f);
            const auto index = static_cast<std::size_t>(x + y * kRingTextureSize) * 4;
            pixels[index] = pixels[index + 1] = pixels[index + 2] = 255;
            // Smoothstep softens both flanks: a ring value of 0.25 becomes 0.156, which is alpha
            // 40.
            pixels[index + 3] = static_cast<std::uint8_t>(std::lround(255 * ring * ring * (3 - 2 * ring)));
        }
    }
    if (!texture->SetPixels(pixels)) return nullptr;
    return texture;
}

} // namespace

void NumberHintEffect::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("minGlobalScale", minGlobalScale)("ringRadius", ringRadius);
}

void NumberHintEffect::Awake() {
    if (engine::Renderer::Exists()) m_RingTexture = MakeRingTexture();
    texture = engine::TextureRef(m_RingTexture.get());
    sort.order = 20;
}

void NumberHintEffect::PlayAt(glm::vec3 localPosition, float labelHeight) {
    engine::Transform& t = transform();
    t.SetLocalPosition({localPosition.x, localPosition.y, t.localPosition().z});
    // One local unit becomes one label height, the unit of ringRadius. This must precede Play,
    // which reads the resulting world scale.
    t.SetLocalScale({labelHeight, labelHeight, 1});
    Play();
}

void NumberHintEffect::Play() {
    m_Playing = true;
    m_Time = 0;
    m_AnimatedScale = 1;
    const float worldScale = transform().lossyScale().x;
    // With minGlobalScale 0.5 and a world scale of 0.2 the factor is 2.5, which brings the ring
    // back up to 0.5. The 0.001 floor avoids a division by zero.
    if (minGlobalScale > 0 && worldScale < minGlobalScale)
        m_AnimatedScale *= minGlobalScale / std::max(worldScale, 0.001f);
}

void NumberHintEffect::Stop() {
    m_Playing = false;
    m_Time = 0;
    m_AnimatedScale = 1;
}

void NumberHintEffect::LateUpdate() {
    if (!m_Playing) return;
    m_Time += engine::Time::unscaledDeltaTime();
    // At exactly 1 the fmod in BuildMesh would wrap to 0 and show the start of a third ring at
    // full opacity, so the end comes just before.
    if (NormalizedTime() > 0.99f) Stop();
}

void NumberHintEffect::BuildMesh(engine::Mesh& mesh) const {
    if (!m_Playing) return;
    const glm::mat4 model = transform().localToWorldMatrix();
    const float pulse = std::fmod(NormalizedTime() * kPulses, 1.0f);
    // At a quarter of the time pulse is 0.5, so the radius is 0.725 of its full size and alpha is
    // 0.75.
    const float radius = ringRadius * m_AnimatedScale * (kRingStart + (1 - kRingStart) * pulse);
    const float alpha = 1 - pulse * pulse;
    const glm::u8vec4 color = engine::ToVertexColor({kRingColor, alpha});
    auto corner = [&](float x, float y, float u, float v) {
        return engine::Vertex{
            .position = glm::vec3(model * glm::vec4(x * radius, y * radius, 0, 1)), .color = color, .uv = {u, v}};
    };
    mesh.AddQuad(corner(-1, -1, 0, 0), corner(-1, 1, 0, 1), corner(1, 1, 1, 1), corner(1, -1, 1, 0));
}

} // namespace pv
