/*
 * Turns a UI object's settings into cached triangles. Parts compares the current rectangle,
 * colours, scale and settings digest with those of the last build and, on a difference, runs
 * BuildParts, which populates the mesh, lets the enabled modifiers change it and then copies
 * m_Core into the part. AppendShape is the populate step for shaped graphics: it appends the
 * shadow first and the body after it, and records in m_Core which vertices belong to which.
 * AppendRoundedRect and RoundedRectCore supply its geometry, and the vertex order they keep is
 * what makes those recorded indices meaningful.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, Graphic);

// The cast is unchecked, so the object must carry a RectTransform as its transform.
RectTransform& Graphic::rectTransform() const {
    return static_cast<RectTransform&>(transform());
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

TextureRef Graphic::mainTexture() const {
    return Renderer::Exists() ? TextureRef(&Renderer::Instance().WhiteTexture()) : TextureRef();
}

// The reference is to the graphic's own cache: a later call that rebuilds clears it, so pointers
// to parts or their meshes must not be kept across calls.
const std::vector<Graphic::Part>& Graphic::Parts(float pixelsPerUnit) {
    const Rect rect = rectTransform().rect();
    const std::size_t hash = SettingsHash();
    // Colour, tint and scale are compared here because the digest leaves them out; a subclass
    // setting that is in neither place needs SetVerticesDirty to show.
    if (m_Dirty || rect != m_BuiltRect || color != m_BuiltColor || tint != m_BuiltTint ||
        pixelsPerUnit != m_BuiltPixelsPerUnit || hash != m_BuiltHash) {
        m_Parts.clear();
        // Must be set before BuildParts, since AppendShape reads it to turn pixel widths into
        // units.
        m_PopulatingPixelsPerUnit = pixelsPerUnit;
        BuildParts(m_Parts, pixelsPerUnit);
        // Applied after the modifiers, so it also tints what they added. A channel of 200 under a
        // tint of 0.25 becomes 50; the clamp keeps the product within a byte. The core was settled
        // earlier from the untinted colour, so a part can keep a core though its tint makes it
        // translucent.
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
    // Without this reset, a populate that reports no core would leave the one of the previous
    // build in place.
    m_Core = {};
    OnPopulateMesh(part.mesh);
    for (IMeshModifier* modifier : gameObject().GetComponents<IMeshModifier>()) {
        // IMeshModifier is not itself a Component, so the cast across is what gives access to the
        // enabled state; a modifier that is no Component is skipped too.
        if (auto* component = dynamic_cast<Component*>(modifier); component && component->enabled()) {
            modifier->ModifyMesh(part.mesh);
            // A modifier may move, add or recolour vertices: what was known of the shape no longer holds.
            m_Core = {};
        }
    }
    // Copied after the loop, so that a core dropped because of a modifier reaches the part as
    // empty.
    part.core = m_Core.rect;
    part.underFirst = m_Core.underFirst;
    part.bodyFirst = m_Core.bodyFirst;
    part.across = m_Core.across;
    part.along = m_Core.along;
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
    // The material's address counts, not its contents: the part holds a pointer, so edits inside
    // the same material need no new mesh.
    return Combine(0, reinterpret_cast<std::uintptr_t>(material.Raw()));
}

// Each step feeds on the previous seed, so the order of the values matters as well as the values.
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
    // Rounded corners do not count: ShapedGraphic keeps this test, so its cut-off corners are hit
    // as well.
    return rectTransform().rect().Contains(local);
}

const Material* Graphic::DefaultMaterial() {
    static std::unique_ptr<Material> s_Material;
    if (!Renderer::Exists()) return nullptr;
    // Looked up each time, so that a renderer made anew (tests, the host) never meets a material of the old one.
    Shader* shader = Renderer::Instance().Shaders().Find("UI/Shape");
    if (!shader) return nullptr;
    // Replacing the material destroys the previous one, so a pointer from an earlier call holds
    // only while the shader stays the same.
    if (!s_Material || &s_Material->GetShader() != shader) s_Material = Material::Create(shader, "UI/Shape");
    return s_Material.get();
}

void Graphic::Describe(Fields& fields) {
    fields("color", color)("raycastTarget", raycastTarget)("material", material);
}

std::uint32_t AppendRoundedRect(Mesh& mesh, const Rect& rect, const glm::vec4& uv, glm::u8vec4 color, float radius,
                                float softness, const Rect& apart) {
    const glm::vec2 center = rect.center();
    const glm::vec2 half = rect.size() * 0.5f;
    // A 100 by 40 rectangle with radius 50 gets 20. The inner max keeps the upper bound from
    // falling below the lower one when the size is negative.
    const float r = std::clamp(radius, 0.0f, std::max(0.0f, std::min(half.x, half.y)));
    const glm::vec2 inner = half - r;
    // Keeps the division in `vertex` finite for a rectangle without width or height.
    const glm::vec2 span = glm::max(rect.size(), glm::vec2(1e-6f));
    const bool textured = uv.x > -1.0f;
    auto vertex = [&](glm::vec2 p) {
        const glm::vec2 t = (p - rect.min()) / span;
        // Offset from the box of the corner arcs' centres. For 100 by 40 with radius 10, `inner`
        // is (40, 10): a corner vertex gets (10, 10) and the centre (-40, -10).
        const glm::vec2 q = glm::abs(p - center) - inner;
        return Vertex{.position = {p, 0},
                      .color = color,
                      .uv = textured ? glm::mix(glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w), t) : glm::vec2(-2.0f),
                      .extra = {q.x, q.y, r, softness}};
    };
    auto quad = [&](glm::vec2 lo, glm::vec2 hi) {
        mesh.AddQuad(vertex(lo), vertex({lo.x, hi.y}), vertex(hi), vertex({hi.x, lo.y}));
    };
    const bool cut = apart.width > 0 && apart.height > 0;
    const glm::vec2 apartLo = apart.min(), apartHi = apart.max();
    std::vector<std::pair<glm::vec2, glm::vec2>> inside;
    // One quad per quadrant, so that the offsets beyond the inner box stay linear inside each; a quadrant that
    // `apart` crosses is split into the bands around it and the piece within it.
    const float grow = softness;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            const glm::vec2 lo(std::min(center.x, center.x + sx * (half.x + grow)),
                               std::min(center.y, center.y + sy * (half.y + grow)));
            const glm::vec2 hi(std::max(center.x, center.x + sx * (half.x + grow)),
                               std::max(center.y, center.y + sy * (half.y + grow)));
            const glm::vec2 inLo = glm::max(lo, apartLo), inHi = glm::min(hi, apartHi);
            if (!cut || inLo.x >= inHi.x || inLo.y >= inHi.y) {
                quad(lo, hi);
                continue;
            }
            // The lower and upper bands take the quadrant's full width and the side bands only the
            // rows between, so nothing overlaps. With the quadrant (0, 0) to (50, 20) and `apart`
            // from (10, 10) to (90, 30), this gives a lower band up to y 10, a left band up to x
            // 10, and an inside piece from (10, 10) to (50, 20).
            if (lo.y < inLo.y) quad(lo, {hi.x, inLo.y});
            if (inHi.y < hi.y) quad({lo.x, inHi.y}, hi);
            if (lo.x < inLo.x) quad({lo.x, inLo.y}, {inLo.x, inHi.y});
            if (inHi.x < hi.x) quad({inHi.x, inLo.y}, {hi.x, inHi.y});
            inside.emplace_back(inLo, inHi);
        }
    }
    // Taken after all the bands are in, so the inside pieces form one run at the end that a caller
    // can skip or cut off.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const auto& [lo, hi] : inside)
        quad(lo, hi);
    return first;
}

Rect RoundedRectCore(const Rect& rect, float radius, float edge) {
    const glm::vec2 half = rect.size() * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::max(0.0f, std::min(half.x, half.y)));
    // The largest rectangle with the same centre inside the rounded one meets each corner's arc at 45 degrees.
    const float inset = r * (1.0f - 0.70710678f) + edge;
    // For 100 by 40, radius 10 and edge 1.5 the inset is about 4.43, leaving about 91.14 by 31.14.
    // When the insets meet, an empty rectangle replaces a negative size.
    if (rect.width <= 2 * inset || rect.height <= 2 * inset) return {};
    return {rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset};
}

void ShapedGraphic::AppendShape(Mesh& mesh, const Rect& rect, const glm::vec4& uv, const glm::vec4& tint) {
    const glm::u8vec4 color = ToVertexColor(tint);
    // Inside the anti-aliased edge with a pixel to spare, an opaque body covers every pixel in full.
    const Rect core = color.a == 255
                          ? RoundedRectCore(rect, cornerRadius, 1.5f / std::max(populatingPixelsPerUnit(), 1e-3f))
                          : Rect{};
    // Without a shadow this equals the body's first vertex, so the range of hidden shadow vertices
    // is empty.
    auto under = static_cast<std::uint32_t>(mesh.vertices.size());
    if (shadowColor.a > 0) {
        Rect shadow{rect.x + shadowOffset.x - shadowSpread, rect.y + shadowOffset.y - shadowSpread,
                    rect.width + 2 * shadowSpread, rect.height + 2 * shadowSpread};
        glm::vec4 shade = shadowColor;
        // The shadow fades with the body's own alpha.
        shade.a *= tint.a;
        // The radius grows with the spread, so the shadow's corners stay concentric with the
        // body's. An empty core cuts nothing, and the result is then the mesh's end.
        under = AppendRoundedRect(mesh, shadow, glm::vec4(-2.0f), ToVertexColor(shade), cornerRadius + shadowSpread,
                                  std::max(shadowBlur, 0.5f), core);
    }
    if (core.width > 0) {
        // These are indices into the whole mesh, so the body has to be the next thing appended.
        m_Core = {core, under, static_cast<std::uint32_t>(mesh.vertices.size())};
        // Between the corners' arcs the sides are straight: their pixels inside the edge are whole too. Each bar is
        // kept within the core's rows or columns, so that it crosses only the bands beside the core it spans.
        const float edge = 1.5f / std::max(populatingPixelsPerUnit(), 1e-3f);
        const glm::vec2 half = rect.size() * 0.5f;
        const float r = std::clamp(cornerRadius, 0.0f, std::max(0.0f, std::min(half.x, half.y)));
        // For 100 by 40 at the origin, radius 10 and one pixel per unit, the rows run from 10 to
        // 30 and `across` is (1.5, 10, 97, 20). With radius 20 both ends are 20, and there is no
        // bar.
        const float y0 = std::max(rect.y + r, core.y), y1 = std::min(rect.y + rect.height - r, core.y + core.height);
        if (r > 0 && y0 < y1) m_Core.across = {rect.x + edge, y0, rect.width - 2 * edge, y1 - y0};
        const float x0 = std::max(rect.x + r, core.x), x1 = std::min(rect.x + rect.width - r, core.x + core.width);
        if (r > 0 && x0 < x1) m_Core.along = {x0, rect.y + edge, x1 - x0, rect.height - 2 * edge};
    }
    if (cornerRadius > 0) {
        // The body's middle, where its edge leaves every pixel whole, is one quad that the shape shader draws in
        // full, so that it can be drawn with a plain shader; its edge and corners are the quads around it.
        const Rect middle = RoundedRectCore(rect, cornerRadius, 1.5f / std::max(populatingPixelsPerUnit(), 1e-3f));
        const std::uint32_t inside = AppendRoundedRect(mesh, rect, uv, color, cornerRadius, 0, middle);
        // Nothing lies inside when the middle is empty; the plain quadrants already are the whole
        // body.
        if (inside == mesh.vertices.size()) return;
        // The inside quads come last, so cutting the tail removes just them: 16 vertices are four
        // quads, hence 24 indices. The indices go first because their count is worked out from the
        // vertices still there.
        mesh.indices.resize(mesh.indices.size() - (mesh.vertices.size() - inside) / 4 * 6);
        mesh.vertices.resize(inside);
        const glm::vec2 span = glm::max(rect.size(), glm::vec2(1e-6f));
        const bool textured = uv.x > -1.0f;
        auto whole = [&](float x, float y) {
            // Measured over the whole rectangle, not the middle, so the texture runs on without a
            // seam into the quads around it.
            const glm::vec2 t = (glm::vec2(x, y) - rect.min()) / span;
            return Vertex{.position = {x, y, 0},
                          .color = color,
                          .uv = textured ? glm::mix(glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w), t) : glm::vec2(-2.0f),
                          .extra = kShapeFull};
        };
        const glm::vec2 lo = middle.min(), hi = middle.max();
        mesh.AddQuad(whole(lo.x, lo.y), whole(lo.x, hi.y), whole(hi.x, hi.y), whole(hi.x, lo.y));
        return;
    }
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
