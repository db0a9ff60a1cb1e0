/*
 * Builds the meshes of textured UI rectangles. Image::OnPopulateMesh picks a path by type:
 * nine-slicing through AppendSprite, a partial fill through AppendFilled, or the base's
 * AppendShape, which is also where a sliced image without border or texture ends up. Rounded
 * corners and shadow come from AppendShape alone, so the sliced and filled paths draw without a
 * shadow. RawImage takes the AppendShape path directly. Both classes extend the settings digest
 * with what their meshes depend on, which is how a plain change to a public field leads to a
 * rebuild.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Texture.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, Image);
ENGINE_REGISTER_CLASS(Component, RawImage);

namespace {

// The rectangle of a picture of this shape fitted inside `rect`, centred.
Rect FitAspect(const Rect& rect, glm::vec2 picture) {
    // An image without a texture has a native size of 0 and so fills the whole rectangle.
    if (picture.x <= 0 || picture.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    const float aspect = picture.x / picture.y;
    Rect fitted = rect;
    // A square picture in a 200 by 100 rectangle is limited by height: the width becomes 100 and x
    // moves by 50.
    if (rect.width / rect.height > aspect) {
        fitted.width = rect.height * aspect;
        fitted.x += (rect.width - fitted.width) * 0.5f;
    } else {
        fitted.height = rect.width / aspect;
        fitted.y += (rect.height - fitted.height) * 0.5f;
    }
    return fitted;
}

// Maps a point of the rectangle linearly into `uv`, without clamping; the floor on the size avoids
// dividing by zero.
glm::vec2 UvAt(const Rect& rect, const glm::vec4& uv, glm::vec2 p) {
    const glm::vec2 t = (p - rect.min()) / glm::max(rect.size(), glm::vec2(1e-6f));
    return glm::mix(glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w), t);
}

} // namespace

void Image::SetSprite(const Sprite& sprite) {
    // The sprite gives const access to its texture while the handle holds a mutable one. The
    // sprite's size is not stored; sprite() derives it again from the texture and uvRect.
    texture = Handle<Texture>(const_cast<Texture*>(sprite.texture.Get()));
    uvRect = sprite.uv;
    border = sprite.border;
    SetVerticesDirty();
}

Sprite Image::sprite() const {
    Sprite sprite;
    sprite.texture = TextureRef(texture.Get());
    sprite.uv = uvRect;
    sprite.size = nativeSize();
    sprite.border = border;
    return sprite;
}

glm::vec2 Image::nativeSize() const {
    if (!texture) return glm::vec2(0.0f);
    // The absolute value allows a mirrored uvRect. A 256 by 128 texture with u from 0.5 to 1 gives
    // 128 by 128.
    return glm::vec2(texture->Size()) * glm::abs(glm::vec2(uvRect.z - uvRect.x, uvRect.w - uvRect.y));
}

TextureRef Image::mainTexture() const {
    return texture ? TextureRef(texture.Get()) : Graphic::mainTexture();
}

void Image::SetNativeSize() {
    // Without this the rectangle would collapse to zero size.
    if (!texture) return;
    rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, nativeSize().x);
    rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, nativeSize().y);
}

void Image::OnPopulateMesh(Mesh& mesh) {
    Rect rect = rectTransform().rect();
    const glm::u8vec4 tint = ToVertexColor(color);
    switch (type) {
    case ImageType::Sliced:
        if (border != glm::vec4(0.0f) && texture) {
            const std::size_t first = mesh.vertices.size();
            AppendSprite(mesh, sprite(), {rect.x, rect.y, rect.width, rect.height}, tint, true,
                         1.0f / std::max(pixelsPerUnitMultiplier, 1e-3f));
            // The shape shader reads `extra`, so the sprite's vertices are marked as uncut;
            // starting at `first` leaves earlier vertices alone.
            for (std::size_t i = first; i < mesh.vertices.size(); ++i)
                mesh.vertices[i].extra = kShapeFull;
            return;
        }
        break;
    case ImageType::Filled:
        AppendFilled(mesh, rect, tint);
        return;
    case ImageType::Simple:
        if (preserveAspect) rect = FitAspect(rect, nativeSize());
        break;
    }
    AppendShape(mesh, rect, uvRect, color);
}

void Image::AppendFilled(Mesh& mesh, const Rect& rect, glm::u8vec4 color) const {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // An empty fill adds no vertices at all.
    if (amount <= 0) return;
    if (fillMethod != FillMethod::Radial360) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        glm::vec2 min = rect.min(), max = rect.max();
        // For x from 0 to 200 and an amount of 0.25, origin 0 keeps 0 to 50 and any other origin
        // keeps 150 to 200.
        if (fillOrigin == 0)
            max[axis] = min[axis] + (max[axis] - min[axis]) * amount;
        else
            min[axis] = max[axis] - (max[axis] - min[axis]) * amount;
        const Rect part = Rect::MinMax(min, max);
        // Looked up against the full rectangle, so a fill uncovers the picture instead of
        // squeezing it: 0 to 50 of 200 shows the first quarter of uvRect.
        const glm::vec2 uv0 = UvAt(rect, uvRect, min), uv1 = UvAt(rect, uvRect, max);
        auto vertex = [&](float x, float y, float u, float v) {
            return Vertex{.position = {x, y, 0}, .color = color, .uv = {u, v}, .extra = kShapeFull};
        };
        mesh.AddQuad(vertex(part.x, part.y, uv0.x, uv0.y), vertex(part.x, part.y + part.height, uv0.x, uv1.y),
                     vertex(part.x + part.width, part.y + part.height, uv1.x, uv1.y),
                     vertex(part.x + part.width, part.y, uv1.x, uv0.y));
        return;
    }
    // Radial: a fan from the centre; the boundary is sampled at the sweep's ends and at every corner between them,
    // so that each triangle's outer edge lies on one side of the rectangle.
    constexpr float kPi = 3.14159265358979f;
    const glm::vec2 center = rect.center(), half = rect.size() * 0.5f;
    // Origins 0 to 3 give -90, 0, 90 and 180 degrees: bottom, right, top, left.
    const float start = (static_cast<float>(fillOrigin % 4) - 1.0f) * kPi * 0.5f;
    const float sweep = amount * 2 * kPi * (fillClockwise ? -1.0f : 1.0f);
    // Angles are offsets from `start`, and both ends of the sweep are in from the beginning; what
    // follows adds just the points between them.
    std::vector<float> angles{0.0f, sweep};
    // A fully rounded image (a disc or a ring's fill) sweeps along its ellipse, sampled every few degrees; any
    // other along its rectangle.
    const bool round = cornerRadius > 0 && cornerRadius >= std::min(half.x, half.y);
    if (round) {
        // Four degrees. The strict comparison below keeps the end from being added twice: a 90
        // degree sweep gets 22 inner samples, the last at 88.
        constexpr float kStep = kPi / 45;
        for (int i = 1; static_cast<float>(i) * kStep < std::abs(sweep); ++i)
            angles.push_back(static_cast<float>(sweep > 0 ? i : -i) * kStep);
    } else {
        const float cornerAngle = std::atan2(half.y, half.x);
        for (const float corner : {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2 * kPi - cornerAngle}) {
            // The sweep can run either way from any start, so each corner is tried one turn back
            // and one ahead too. In a square filled a quarter clockwise from the bottom, the
            // corner at 225 degrees matches one turn back, at offset -45.
            for (const int turn : {-1, 0, 1}) {
                const float offset = corner + static_cast<float>(turn) * 2 * kPi - start;
                if ((sweep > 0 && offset > 0 && offset < sweep) || (sweep < 0 && offset < 0 && offset > sweep))
                    angles.push_back(offset);
            }
        }
    }
    // Ordered along the sweep, so that neighbouring vertices of the fan are neighbours on the
    // boundary.
    std::ranges::sort(angles, [&](float a, float b) { return sweep > 0 ? a < b : a > b; });
    auto boundary = [&](float angle) {
        const glm::vec2 direction(std::cos(start + angle), std::sin(start + angle));
        if (round) return center + direction * half;
        // The ray leaves through whichever side it reaches first, hence the smaller distance
        // below; a ray parallel to a side gets a huge distance there instead of a division by
        // zero.
        const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e9f;
        const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e9f;
        return center + direction * std::min(tx, ty);
    };
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    auto vertex = [&](glm::vec2 p) {
        return Vertex{.position = {p, 0}, .color = color, .uv = UvAt(rect, uvRect, p), .extra = kShapeFull};
    };
    mesh.vertices.push_back(vertex(center));
    for (const float angle : angles)
        mesh.vertices.push_back(vertex(boundary(angle)));
    // Vertex `base` is the centre and `base + i` the i-th boundary point, so N angles make N - 1
    // triangles. A full turn closes because its last point falls on its first.
    for (std::uint32_t i = 1; i + 1 < static_cast<std::uint32_t>(angles.size()) + 1; ++i) {
        mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
    }
}

std::size_t Image::SettingsHash() const {
    std::size_t seed = Combine(ShapedGraphic::SettingsHash(), reinterpret_cast<std::uintptr_t>(texture.Get()));
    seed = HashFloats(seed, {uvRect.x, uvRect.y, uvRect.z, uvRect.w, border.x, border.y, border.z, border.w,
                             pixelsPerUnitMultiplier, fillAmount, static_cast<float>(fillOrigin)});
    // Packed so that no field overlaps another: two flags in the low bits, the fill method from 4
    // up to 16, the type from 64. Filled, radial, clockwise without preserveAspect gives 192 + 16
    // + 1 = 209.
    return Combine(seed, static_cast<std::size_t>(type) * 64 + static_cast<std::size_t>(fillMethod) * 4 +
                             (preserveAspect ? 2u : 0u) + (fillClockwise ? 1u : 0u));
}

void Image::Describe(Fields& fields) {
    ShapedGraphic::Describe(fields);
    fields("texture", texture)("uvRect", uvRect)("border", border)("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier)(
        "type", type)("preserveAspect", preserveAspect)("fillMethod", fillMethod)("fillAmount", fillAmount)(
        "fillOrigin", fillOrigin)("fillClockwise", fillClockwise);
}

TextureRef RawImage::mainTexture() const {
    return texture ? TextureRef(texture.Get()) : Graphic::mainTexture();
}

void RawImage::SetNativeSize() {
    if (!texture) return;
    const glm::vec2 size = glm::vec2(texture->Size()) * glm::abs(glm::vec2(uvRect.z - uvRect.x, uvRect.w - uvRect.y));
    rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

void RawImage::OnPopulateMesh(Mesh& mesh) {
    AppendShape(mesh, rectTransform().rect(), uvRect, color);
}

std::size_t RawImage::SettingsHash() const {
    // The texture counts by address: new pixels in the same texture leave the mesh as it is.
    const std::size_t seed = Combine(ShapedGraphic::SettingsHash(), reinterpret_cast<std::uintptr_t>(texture.Get()));
    return HashFloats(seed, {uvRect.x, uvRect.y, uvRect.z, uvRect.w});
}

void RawImage::Describe(Fields& fields) {
    ShapedGraphic::Describe(fields);
    fields("texture", texture)("uvRect", uvRect);
}

} // namespace engine::ui
