/*
 * Draws the picture as a quad and avoids running its full material on every frame. A hook before
 * the cameras calls PrepareDrawing for each active picture, which compares a snapshot of
 * everything the drawing depends on with earlier ones. From that it either repaints the changed
 * parts of a kept target, fills that target whole once the picture holds still, or draws straight.
 * The choice is passed on through material and over, which are set afresh each time. SetPicture
 * must come first, as it enters the renderer in the list the hook walks.
 */
#include "game/paint/control/PaintPicRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Drawer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"
#include "engine/scene/Transform.h"
#include "game/paint/effects/PaintRoomAnimation.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintPicRenderer);

namespace {

// Changes of texture content are noticed for these names only, so a texture the picture's shader
// samples but this list lacks would leave the kept target stale. The position in the list is also
// the index into Source's textures and changes.
constexpr std::array<std::string_view, 7> kTextureNames{
    "_ColorTex", "_LineTex", "_OriginalColorTex", "_SpecialMaskTex", "_TweenMask", "_HighlightTexSample", "_APSceneRT"};
/// More parts than this are drawn as the one rectangle that holds them.
constexpr std::size_t kMostParts = 4;
/// Pixels of margin round a changed part: the shader's derivatives are taken over blocks of 2 x 2 pixels.
constexpr int kPixelMargin = 2;

// Allocated once and never deleted, so a renderer destroyed during program exit can still take
// itself out of the list.
std::vector<PaintPicRenderer*>& Renderers() {
    static auto* renderers = new std::vector<PaintPicRenderer*>();
    return *renderers;
}

std::size_t Combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

std::size_t HashBytes(const void* data, std::size_t size) {
    return std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), size));
}

// The material's own value wins over the global one. If it is there but holds no texture, the
// result is null and the global is not tried.
const engine::Texture* TextureOf(const engine::Material& material, std::string_view name) {
    const int property = engine::PropertyId(name);
    const engine::MaterialValue* value = material.Find(property);
    if (!value) value = engine::Material::FindGlobal(property);
    const auto* texture = value ? std::get_if<engine::TextureRef>(value) : nullptr;
    return texture ? texture->Get() : nullptr;
}

// The target's pixels that show the texels `texels` of a texture of `texSize` over the quad `mesh` (a texel of
// margin round them, as the picture reads between texels, and a margin of pixels): none when not known.
std::optional<engine::IntRect> PixelsOf(const engine::IntRect& texels, glm::vec2 texSize, const engine::Mesh& mesh,
                                        const glm::mat4& viewProjection, const engine::RenderTarget& target) {
    // An empty rectangle means known to touch nothing, while nullopt means not known, which makes
    // callers give up drawing in parts.
    if (texels.Empty()) return engine::IntRect{};
    // The quad's corners at uv (0, 0), (0, 1) and (1, 0): a point of the picture is a blend of them.
    const glm::vec3 origin = mesh.vertices[0].position;
    // Relies on the corner order of BuildMesh: vertex 1 lies up from vertex 0, and vertex 3 across
    // from it.
    const glm::vec3 up = mesh.vertices[1].position - origin, across = mesh.vertices[3].position - origin;
    const glm::vec2 size(static_cast<float>(target.Width()), static_cast<float>(target.Height()));
    // For texels 10 to 15 of a texture 100 wide, uv runs from 0.09 to 0.16. On a quad that fills a
    // target 1000 wide that is pixels 90 to 160, and about 88 to 162 with the pixel margin.
    const glm::vec2 lo = glm::vec2(texels.x - 1, texels.y - 1) / texSize;
    const glm::vec2 hi = glm::vec2(texels.Right() + 1, texels.Top() + 1) / texSize;
    glm::vec2 pixelLo(1e30f), pixelHi(-1e30f);
    // All four corners are projected, since under rotation or perspective any of them can be the
    // outermost.
    for (const glm::vec2 uv : {lo, glm::vec2(lo.x, hi.y), hi, glm::vec2(hi.x, lo.y)}) {
        const glm::vec4 clip = viewProjection * glm::vec4(origin + across * uv.x + up * uv.y, 1.0f);
        // Written as a negated comparison so that a NaN is refused as well as a w near zero.
        if (!(std::abs(clip.w) > 1e-12f)) return std::nullopt;
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
        if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) return std::nullopt;
        pixelLo = glm::min(pixelLo, pixel);
        pixelHi = glm::max(pixelHi, pixel);
    }
    // Clamped while still floating point, because converting a float outside the range of int is
    // undefined.
    const glm::vec2 clampLo = glm::clamp(pixelLo, glm::vec2(-1), size + 1.0f);
    const glm::vec2 clampHi = glm::clamp(pixelHi, glm::vec2(-1), size + 1.0f);
    const int x0 = static_cast<int>(std::floor(clampLo.x)) - kPixelMargin;
    const int y0 = static_cast<int>(std::floor(clampLo.y)) - kPixelMargin;
    const int x1 = static_cast<int>(std::ceil(clampHi.x)) + kPixelMargin;
    const int y1 = static_cast<int>(std::ceil(clampHi.y)) + kPixelMargin;
    return engine::IntRect{x0, y0, x1 - x0, y1 - y0}.Intersect({0, 0, target.Width(), target.Height()});
}

// Before each drawn frame's cameras: every picture readies its drawing through the camera that sees it.
void PrepareAll() {
    if (Renderers().empty() || !engine::Renderer::Exists()) return;
    const std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
    for (PaintPicRenderer* renderer : Renderers()) {
        if (!renderer->isActiveAndEnabled() || !renderer->Picture()) continue;
        const std::uint32_t layer = 1u << renderer->gameObject().layer();
        // The first camera in the list whose culling mask holds the renderer's layer decides the
        // view and target.
        const auto seen =
            std::ranges::find_if(cameras, [&](engine::Camera* camera) { return (camera->cullingMask & layer) != 0; });
        if (seen == cameras.end()) continue;
        engine::Camera& camera = **seen;
        const engine::RenderTarget* target = camera.targetTexture
                                                 ? dynamic_cast<engine::RenderTarget*>(camera.targetTexture.Get())
                                                 : engine::Screen::Target();
        // With a target texture that is not a RenderTarget the cast gives null, and the renderer
        // is left as it was.
        if (target) renderer->PrepareDrawing(*target, camera.projectionMatrix() * camera.worldToCameraMatrix());
    }
}

void Register(PaintPicRenderer* renderer) {
    // The static initialiser runs once, so the hook is installed a single time however many
    // pictures register.
    static const bool installed = [] {
        engine::Redraw::AddDrawHooks(&PrepareAll, nullptr);
        return true;
    }();
    (void)installed;
    if (std::ranges::find(Renderers(), renderer) == Renderers().end()) Renderers().push_back(renderer);
}

} // namespace

PaintPicRenderer::~PaintPicRenderer() {
    std::erase(Renderers(), this);
}

// A unit quad centred on the transform, already in world space, with uv from 0 to 1. PixelsOf
// depends on this corner order.
void PaintPicRenderer::BuildMesh(engine::Mesh& mesh) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const auto corner = [&](float x, float y) {
        return engine::Vertex{glm::vec3(toWorld * glm::vec4(x - 0.5f, y - 0.5f, 0, 1)), {255, 255, 255, 255}, {x, y}};
    };
    mesh.AddQuad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0));
}

bool PaintPicRenderer::MeshChanged() {
    // Drawn from the kept target or straight, with the fills apart or not, the quad shows the same pixels: only the
    // picture's material counts.
    const engine::Material* drawn = material;
    // The fields are swapped out for the base class check and put back afterwards, so switching
    // between kept, straight and split drawing does not count as a change.
    std::vector<Over> parts = std::move(over);
    material = m_Picture;
    over.clear();
    const bool changed = MeshSource::MeshChanged();
    material = drawn;
    over = std::move(parts);
    return changed;
}

void PaintPicRenderer::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("sortLayer", sort.layer);
    fields("sortOrder", sort.order);
    fields("bakes", bakes);
}

void PaintPicRenderer::SetPicture(engine::Material* picture) {
    if (picture != m_Picture) {
        // Snapshots of the old picture must not vouch for the new one. The target itself may be
        // reused if its size still fits.
        m_BakedFrom.reset();
        m_LastDrawn.reset();
    }
    m_Picture = picture;
    material = picture;
    // No picture: the target's memory goes back at once.
    if (!picture) Release();
    if (picture) Register(this);
}

// Gathers what the pixels depend on: place covers the quad, the view and the target with its size,
// and the rest covers material values, globals and textures. Equal snapshots are taken to mean
// equal pixels.
PaintPicRenderer::Source PaintPicRenderer::Now(const engine::RenderTarget& target, const glm::mat4& viewProjection,
                                               const engine::Mesh& mesh) const {
    Source source;
    source.place = Combine(HashBytes(mesh.vertices.data(), mesh.vertices.size() * sizeof(engine::Vertex)),
                           HashBytes(&viewProjection, sizeof(viewProjection)));
    source.place = Combine(source.place, reinterpret_cast<std::uintptr_t>(&target));
    source.place = Combine(source.place, static_cast<std::size_t>(target.Width()) * 65599u +
                                             static_cast<std::size_t>(target.Height()));
    source.values = m_Picture->ValueChanges();
    source.globals = engine::Material::GlobalsChangeDigest();
    for (std::size_t i = 0; i < kTextures; ++i) {
        source.textures[i] = TextureOf(*m_Picture, kTextureNames[i]);
        source.changes[i] = source.textures[i] ? source.textures[i]->Changes() : 0;
    }
    return source;
}

// Returns the pixel areas that differ between two snapshots. An empty list means nothing changed;
// nullopt means the difference cannot be confined to areas and the whole picture must be drawn.
std::optional<std::vector<engine::IntRect>> PaintPicRenderer::ChangedPixels(const Source& from, const Source& now,
                                                                            const engine::RenderTarget& target,
                                                                            const glm::mat4& viewProjection,
                                                                            const engine::Mesh& mesh) const {
    // A moved quad, a changed value or a swapped texture can alter any pixel, so only changed
    // content within the same textures goes on to be narrowed down.
    if (from.place != now.place || from.values != now.values || from.globals != now.globals ||
        from.textures != now.textures || mesh.vertices.size() != 4)
        return std::nullopt;
    std::vector<engine::IntRect> parts;
    for (std::size_t i = 0; i < kTextures; ++i) {
        const engine::Texture* texture = now.textures[i];
        if (!texture || from.changes[i] == now.changes[i]) continue;
        const std::optional<engine::IntRect> texels = texture->ChangedSince(from.changes[i]);
        if (!texels) return std::nullopt;
        if (texels->Empty()) continue;
        // A chain of levels spreads a texel's change over more of the screen than its own level shows.
        if (texture->MipCount() > 1) return std::nullopt;
        const std::optional<engine::IntRect> part = PixelsOf(*texels, texture->Size(), mesh, viewProjection, target);
        if (!part) return std::nullopt;
        if (!part->Empty()) parts.push_back(*part);
    }
    // Four parts stay separate; five become their common rectangle, trading some extra pixels for
    // fewer draws.
    if (parts.size() > kMostParts) {
        engine::IntRect joined;
        for (const engine::IntRect& part : parts)
            joined = joined.Union(part);
        parts = {joined};
    }
    return parts;
}

void PaintPicRenderer::PrepareDrawing(const engine::RenderTarget& target, const glm::mat4& viewProjection) {
    // Start from the plain picture, so that last frame's choice does not carry over when this one
    // returns early.
    material = m_Picture;
    over.clear();
    if (!m_Picture) return;
    if (!bakes) {
        Release();
        return;
    }
    engine::Mesh mesh;
    BuildMesh(mesh);
    const Source now = Now(target, viewProjection, mesh);
    // Draws the real picture into the kept target with the camera's own view, limited to clip, or
    // whole when there is none.
    const auto draw = [&](std::optional<engine::IntRect> clip) {
        engine::Drawer::Immediate(*m_Baked, viewProjection, {.material = m_Picture, .texture = texture, .clip = clip},
                                  mesh.vertices, mesh.indices);
    };
    std::optional<std::vector<engine::IntRect>> parts;
    // An empty list still counts as a result here: nothing is repainted and the kept target is
    // shown as it is.
    if (m_BakedFrom && m_Baked) parts = ChangedPixels(*m_BakedFrom, now, target, viewProjection, mesh);
    if (parts) {
        for (const engine::IntRect& part : *parts)
            draw(part);
    } else if (m_LastDrawn && ChangedPixels(*m_LastDrawn, now, target, viewProjection, mesh)) {
        // Held still since the last drawn frame: drawn whole into the target, which the frames after keep.
        if (!m_Baked || m_Baked->Width() != target.Width() || m_Baked->Height() != target.Height()) {
            // Same size as the camera's target and point filtered, so a kept pixel stands for one
            // pixel on screen without blending.
            m_Baked = engine::RenderTarget::Create(target.Width(), target.Height(),
                                                   {.filter = engine::FilterMode::Point}, "PaintPictureBaked");
            if (!m_BakedMaterial) m_BakedMaterial = engine::Material::Create("Paint/Baked", "PaintPictureBaked");
            if (m_BakedMaterial && m_Baked)
                m_BakedMaterial->SetTexture("_MainTex", engine::TextureRef(m_Baked->ColorTexture()));
        }
        if (m_Baked && m_BakedMaterial) {
            draw(std::nullopt);
            // The empty list marks the target as up to date, which skips the straight path below.
            parts.emplace();
        }
    }
    // Recorded on both paths, since the next frame's test for holding still compares against it.
    m_LastDrawn = now;
    if (!parts) {
        // Moving, or changed all over: straight, as the next frames may well change it again.
        m_BakedFrom.reset();
        DrawStraight(target, viewProjection, mesh);
        return;
    }
    m_BakedFrom = now;
    material = m_BakedMaterial.get();
}

// Splits the drawing while fills run: the whole quad without the fill keyword, then the full
// picture clipped to the area of the fills. Each early return leaves the whole quad to the full
// picture.
void PaintPicRenderer::DrawStraight(const engine::RenderTarget& target, const glm::mat4& viewProjection,
                                    const engine::Mesh& mesh) {
    const PaintRoomAnimation* fills = m_Fills.Get();
    const engine::Texture* mask = TextureOf(*m_Picture, "_TweenMask");
    if (!fills || !mask || !m_Picture->IsKeywordEnabled("PAINT_TWEEN")) return;
    const std::optional<engine::IntRect> running = fills->RunningArea(mask->Width(), mask->Height());
    if (!running) return;
    const std::optional<engine::IntRect> pixels = PixelsOf(*running, mask->Size(), mesh, viewProjection, target);
    if (!pixels) return;
    // Outside the fills' quads no pixel is tagged, and the fills' variant gives what the picture without it does.
    if (!m_WithoutFills || m_WithoutFillsFrom != m_Picture->ValueChanges()) {
        // The keyword is turned off on a copy, because the picture itself must keep it for the
        // clipped part.
        m_WithoutFills = m_Picture->Copy();
        m_WithoutFills->DisableKeyword("PAINT_TWEEN");
        m_WithoutFillsFrom = m_Picture->ValueChanges();
    }
    material = m_WithoutFills.get();
    if (!pixels->Empty()) over.push_back({m_Picture, *pixels});
}

void PaintPicRenderer::SetFills(PaintRoomAnimation* fills) {
    m_Fills = engine::Handle<PaintRoomAnimation>(fills);
}

// Frees the kept target and the copy and forgets the snapshots, so the next prepared frame draws
// straight. Resetting material comes with it, as it may point at the freed copy.
void PaintPicRenderer::Release() {
    over.clear();
    m_WithoutFills.reset();
    m_Baked.reset();
    m_BakedFrom.reset();
    m_LastDrawn.reset();
    material = m_Picture;
}

// The renderer stays in the list while disabled; PrepareAll passes over it until it is enabled
// again.
void PaintPicRenderer::OnDisable() {
    Release();
}

void PaintPicRenderer::OnDestroy() {
    Release();
    std::erase(Renderers(), this);
}

} // namespace pv
