#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, Graphic);

RectTransform& Graphic::rectTransform() const {
    return static_cast<RectTransform&>(transform());
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

TextureRef Graphic::mainTexture() const {
    return Renderer::Exists() ? TextureRef(&Renderer::Instance().WhiteTexture()) : TextureRef();
}

const std::vector<Graphic::Part>& Graphic::Parts(float pixelsPerUnit) {
    const Rect rect = rectTransform().rect();
    const std::size_t hash = SettingsHash();
    if (m_Dirty || rect != m_BuiltRect || color != m_BuiltColor || tint != m_BuiltTint ||
        pixelsPerUnit != m_BuiltPixelsPerUnit || hash != m_BuiltHash) {
        m_Parts.clear();
        BuildParts(m_Parts, pixelsPerUnit);
        if (tint != glm::vec4(1.0f)) {
            for (Part& part : m_Parts)
                for (Vertex& vertex : part.mesh.vertices)
                    vertex.color = glm::u8vec4(glm::round(glm::vec4(vertex.color) * glm::clamp(tint, 0.0f, 1.0f)));
        }
        m_Dirty = false;
        m_BuiltRect = rect;
        m_BuiltColor = color;
        m_BuiltTint = tint;
        m_BuiltPixelsPerUnit = pixelsPerUnit;
        m_BuiltHash = hash;
    }
    return m_Parts;
}

void Graphic::BuildParts(std::vector<Part>& parts, float) {
    Part& part = parts.emplace_back();
    part.texture = mainTexture();
    part.material = material.Get();
    OnPopulateMesh(part.mesh);
    for (IMeshModifier* modifier : gameObject().GetComponents<IMeshModifier>()) {
        if (auto* component = dynamic_cast<Component*>(modifier); component && component->enabled())
            modifier->ModifyMesh(part.mesh);
    }
}

void Graphic::OnPopulateMesh(Mesh& mesh) {
    const Rect r = rectTransform().rect();
    const glm::u8vec4 tint = ToVertexColor(color);
    auto corner = [&](float x, float y, float u, float v) {
        return Vertex{.position = {x, y, 0}, .color = tint, .uv = {u, v}, .extra = kShapeFull};
    };
    mesh.AddQuad(corner(r.x, r.y, 0, 0), corner(r.x, r.y + r.height, 0, 1), corner(r.x + r.width, r.y + r.height, 1, 1),
                 corner(r.x + r.width, r.y, 1, 0));
}

std::size_t Graphic::SettingsHash() const {
    return Combine(0, reinterpret_cast<std::uintptr_t>(material.Raw()));
}

std::size_t Graphic::HashFloats(std::size_t seed, std::initializer_list<float> values) {
    for (const float value : values)
        seed = Combine(seed, std::hash<float>()(value));
    return seed;
}

std::size_t ShapedGraphic::SettingsHash() const {
    return HashFloats(Graphic::SettingsHash(),
                      {cornerRadius, shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a, shadowBlur,
                       shadowOffset.x, shadowOffset.y, shadowSpread});
}

bool Graphic::HitTest(glm::vec2 local) const {
    return rectTransform().rect().Contains(local);
}

const Material* Graphic::DefaultMaterial() {
    static std::unique_ptr<Material> s_Material;
    if (!Renderer::Exists()) return nullptr;
    // Looked up each time, so that a renderer made anew (tests, the host) never meets a material of the old one.
    Shader* shader = Renderer::Instance().Shaders().Find("UI/Shape");
    if (!shader) return nullptr;
    if (!s_Material || &s_Material->GetShader() != shader) s_Material = Material::Create(shader, "UI/Shape");
    return s_Material.get();
}

void Graphic::Describe(Fields& fields) {
    fields("color", color)("raycastTarget", raycastTarget)("material", material);
}

void AppendRoundedRect(Mesh& mesh, const Rect& rect, const glm::vec4& uv, glm::u8vec4 color, float radius,
                       float softness) {
    const glm::vec2 center = rect.center();
    const glm::vec2 half = rect.size() * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::max(0.0f, std::min(half.x, half.y)));
    const glm::vec2 inner = half - r;
    const glm::vec2 span = glm::max(rect.size(), glm::vec2(1e-6f));
    const bool textured = uv.x > -1.0f;
    auto vertex = [&](glm::vec2 p) {
        const glm::vec2 t = (p - rect.min()) / span;
        const glm::vec2 q = glm::abs(p - center) - inner;
        return Vertex{.position = {p, 0},
                      .color = color,
                      .uv = textured ? glm::mix(glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w), t) : glm::vec2(-2.0f),
                      .extra = {q.x, q.y, r, softness}};
    };
    // One quad per quadrant, so that the offsets beyond the inner box stay linear inside each.
    const float grow = softness;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            const float x0 = std::min(center.x, center.x + sx * (half.x + grow));
            const float x1 = std::max(center.x, center.x + sx * (half.x + grow));
            const float y0 = std::min(center.y, center.y + sy * (half.y + grow));
            const float y1 = std::max(center.y, center.y + sy * (half.y + grow));
            mesh.AddQuad(vertex({x0, y0}), vertex({x0, y1}), vertex({x1, y1}), vertex({x1, y0}));
        }
    }
}

void ShapedGraphic::AppendShape(Mesh& mesh, const Rect& rect, const glm::vec4& uv, const glm::vec4& tint) const {
    if (shadowColor.a > 0) {
        Rect shadow{rect.x + shadowOffset.x - shadowSpread, rect.y + shadowOffset.y - shadowSpread,
                    rect.width + 2 * shadowSpread, rect.height + 2 * shadowSpread};
        glm::vec4 shade = shadowColor;
        shade.a *= tint.a;
        AppendRoundedRect(mesh, shadow, glm::vec4(-2.0f), ToVertexColor(shade), cornerRadius + shadowSpread,
                          std::max(shadowBlur, 0.5f));
    }
    if (cornerRadius > 0) {
        AppendRoundedRect(mesh, rect, uv, ToVertexColor(tint), cornerRadius, 0);
        return;
    }
    const glm::u8vec4 color = ToVertexColor(tint);
    auto corner = [&](float x, float y, float u, float v) {
        return Vertex{.position = {x, y, 0}, .color = color, .uv = {u, v}, .extra = kShapeFull};
    };
    mesh.AddQuad(corner(rect.x, rect.y, uv.x, uv.y), corner(rect.x, rect.y + rect.height, uv.x, uv.w),
                 corner(rect.x + rect.width, rect.y + rect.height, uv.z, uv.w),
                 corner(rect.x + rect.width, rect.y, uv.z, uv.y));
}

void ShapedGraphic::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("cornerRadius", cornerRadius)("shadowColor", shadowColor)("shadowBlur", shadowBlur)(
        "shadowOffset", shadowOffset)("shadowSpread", shadowSpread);
}

} // namespace engine::ui
