#pragma once

// Graphic: what a UI object draws. A graphic makes its mesh in its RectTransform's local space (OnPopulateMesh, which a
// subclass overrides), lets the IMeshModifier components of its object change it, and keeps it until its rectangle,
// colour or settings change. The canvas draws it in hierarchy order, clipped by the RectMask2Ds above it and faded by
// the CanvasGroups above it. A graphic with raycastTarget takes pointer hits inside its rectangle (and where the
// ICanvasRaycastFilters of its object and ancestors agree), which blocks the graphics under it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WatchList.h"

namespace engine {
class Camera;
} // namespace engine

namespace engine::ui {

class Canvas;

/// Changes a graphic's mesh after it is made: vertex colours, offsets, extra quads. Call SetVerticesDirty on the
/// graphic when what the modifier does changes.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(Mesh& mesh) = 0;
};

/// Narrows where a pointer hits the graphics of its object and of its descendants; `screen` is in screen pixels.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(glm::vec2 screen, const Camera* eventCamera) = 0;
};

class Graphic : public Component {
public:
    /// One draw of a graphic: its texture, its material (null: the UI's default) and its triangles in local space.
    struct Part {
        TextureRef texture;
        /// Null: "UI/Shape", or "UI/Text" for glyphs.
        const Material* material = nullptr;
        /// Glyph coverage from the text atlas rather than colours.
        bool glyphs = false;
        Mesh mesh;
        /// Where, in local units, the body (vertices `bodyFirst` on) covers every pixel in full while it comes out
        /// opaque; empty when it has no such rectangle. The shadow's quads under it, vertices `underFirst` up to
        /// `bodyFirst`, then change no pixel.
        Rect core;
        std::uint32_t underFirst = 0, bodyFirst = 0;
        /// With a rounded core: the body's straight sides, inside their anti-aliased edge, which it covers in full
        /// as well. `across` is the rows between the corners' arcs from side to side, `along` the columns between
        /// them from top to bottom; empty where the body has none.
        Rect across, along;
    };

    glm::vec4 color{1.0f};
    /// Multiplies the colour of every vertex: what controls set for their states. Not saved.
    glm::vec4 tint{1.0f};
    bool raycastTarget = true;
    /// Null: "UI/Shape", which every image shares so that they batch.
    Handle<Material> material;

    RectTransform& rectTransform() const;
    /// The nearest canvas above, or null.
    Canvas* canvas() const;
    void SetColor(const glm::vec4& value) { color = value; }
    void SetVerticesDirty() { m_Dirty = m_Watch.changed = true; }
    /// The texture it draws with: white unless a subclass has one.
    virtual TextureRef mainTexture() const;
    /// Sizes the rectangle to the graphic's natural size (an image's pixels), when it has one.
    virtual void SetNativeSize() {}

    /// The parts, rebuilt when something changed; `pixelsPerUnit` is the screen pixels of one unit where it is drawn.
    const std::vector<Part>& Parts(float pixelsPerUnit);
    /// Whether a point of its local space hits it (inside the rectangle by default).
    virtual bool HitTest(glm::vec2 local) const;

    /// The material every graphic without its own draws with, shared; null without a renderer.
    static const Material* DefaultMaterial();

    void Describe(Fields& fields) override;

protected:
    /// Fills `mesh` in local space; by default one quad over the rectangle in `color`.
    virtual void OnPopulateMesh(Mesh& mesh);
    /// The parts of a draw; by default one with mainTexture() and the populated, modified mesh.
    virtual void BuildParts(std::vector<Part>& parts, float pixelsPerUnit);
    /// A digest of the settings that shape the mesh; a change rebuilds it. Subclasses add theirs to their base's.
    virtual std::size_t SettingsHash() const;
    static std::size_t Combine(std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
    }
    static std::size_t HashFloats(std::size_t seed, std::initializer_list<float> values);
    /// The screen pixels of one unit of the mesh being populated.
    float populatingPixelsPerUnit() const { return m_PopulatingPixelsPerUnit; }
    /// What OnPopulateMesh says of the mesh it made: the core of its body and where the shadow under it starts
    /// (see Part). Cleared before each populate.
    struct Core {
        Rect rect;
        std::uint32_t underFirst = 0, bodyFirst = 0;
        Rect across, along;
    };
    Core m_Core;
    void OnEnable() override { m_Dirty = m_Watch.changed = true; }
    void OnRectTransformDimensionsChange() override { m_Dirty = m_Watch.changed = true; }

private:
    friend struct UiRedraw;
    WatchList<Graphic> m_Watch{this};
    std::vector<Part> m_Parts;
    bool m_Dirty = true;
    Rect m_BuiltRect;
    glm::vec4 m_BuiltColor{-1.0f}, m_BuiltTint{-1.0f};
    std::size_t m_BuiltHash = 0;
    float m_BuiltPixelsPerUnit = 0;
    float m_PopulatingPixelsPerUnit = 1;
};

/// A graphic drawn by the shape shader: rounded corners and a soft shadow, both cut by a distance field so that they
/// stay smooth at any size and batch with every other shape.
class ShapedGraphic : public Graphic {
public:
    /// In units; a radius of at least half the shorter side makes a pill.
    float cornerRadius = 0;
    /// A shadow under the shape when its alpha is above 0.
    glm::vec4 shadowColor{0.0f};
    float shadowBlur = 0;
    glm::vec2 shadowOffset{0.0f, -8.0f};
    /// Grows (or shrinks) the shadow's shape on every side.
    float shadowSpread = 0;

    void Describe(Fields& fields) override;

protected:
    std::size_t SettingsHash() const override;
    /// Appends the quads of a shape over `rect` with texture coordinates `uv` (u0, v0, u1, v1): the shadow when there
    /// is one, then the body. A shadow under an opaque body is cut along the body's core (m_Core), so that the part
    /// of it that the body hides can be left out.
    void AppendShape(Mesh& mesh, const Rect& rect, const glm::vec4& uv, const glm::vec4& tint);
};

/// Appends a rectangle with rounded corners: four quads that each carry, in `extra`, the distance-field inputs of the
/// shape shader (corner offset x and y, radius, softness). A softness of 0 is a sharp, anti-aliased edge. With a
/// non-empty `apart`, the quads are cut along its edges and those inside it come last; returns the index of the
/// first of their vertices (the mesh's end when none lies inside).
std::uint32_t AppendRoundedRect(Mesh& mesh, const Rect& rect, const glm::vec4& uv, glm::u8vec4 color, float radius,
                                float softness, const Rect& apart = {});

/// The rectangle inside a rounded rectangle where its anti-aliased edge, `edge` units wide, leaves every pixel whole;
/// empty when there is none.
Rect RoundedRectCore(const Rect& rect, float radius, float edge);

/// The `extra` of a vertex that the shape shader draws in full (not cut by a shape).
inline constexpr glm::vec4 kShapeFull{-1.0e4f, -1.0e4f, 0.0f, 0.0f};

} // namespace engine::ui
