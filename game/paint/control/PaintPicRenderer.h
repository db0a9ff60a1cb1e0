#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/motion/MeshSource.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

namespace pv {

class PaintRoomAnimation;

/// The picture quad: a unit square centred on its object, drawn with the picture's material that the paint controller
/// gives it. Its object's scale makes it the picture's size.
///
/// The picture's shader is the dearest draw of the paint view, so while the view is still its output is kept in a
/// target of the screen's size (`bakes`): in a frame that draws, before the cameras, the picture is drawn through
/// its material into that target, and the quad is drawn with `Paint/Baked`, which copies the target's texel under
/// each pixel. What the picture reads is compared with what the target was drawn from: the view, the quad, the
/// material's values and keywords, the global values, and each of its textures' pixels. Where only parts of textures
/// changed (a paint's rooms, the fills' quads in the tween mask) only those parts are drawn into the target again;
/// anything else draws all of it again, but only once the picture has held still from one drawn frame to the next,
/// so that a pinch, a flight or an animated scene draw the picture straight, as without the target. Main thread.
class PaintPicRenderer : public engine::Component, public engine::MeshSource {
public:
    PaintPicRenderer() = default;
    PaintPicRenderer(const PaintPicRenderer&) = delete;
    PaintPicRenderer& operator=(const PaintPicRenderer&) = delete;
    ~PaintPicRenderer() override;

    void BuildMesh(engine::Mesh& mesh) const override;
    /// Compares the picture's material, whichever of the two the quad is drawn with.
    bool MeshChanged() override;
    void Describe(engine::Fields& fields) override;

    /// The picture's material; null: none (nothing drawn).
    void SetPicture(engine::Material* picture);
    /// The fills that the picture shows while they run: drawn straight, the picture goes through the fills'
    /// variant only over their rectangle.
    void SetFills(PaintRoomAnimation* fills);
    engine::Material* Picture() const { return m_Picture; }
    /// Readies this frame's drawing into `target` through `viewProjection`: draws what changed into the kept
    /// target and draws the quad from it, or draws the quad straight. Done by a hook before each drawn frame's
    /// cameras, through the first camera that sees the quad's layer.
    void PrepareDrawing(const engine::RenderTarget& target, const glm::mat4& viewProjection);
    /// Whether the quad is drawn from the kept target this frame.
    bool DrawsBaked() const { return material != nullptr && material == m_BakedMaterial.get(); }
    /// The kept target, null while there is none.
    const engine::RenderTarget* Baked() const { return m_Baked.get(); }

    /// Keep the picture's pixels in a target while still; false: always drawn straight.
    bool bakes = true;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// The textures the picture's shader reads.
    static constexpr std::size_t kTextures = 7;
    /// What the picture's pixels were drawn from.
    struct Source {
        std::size_t place = 0;
        std::uint64_t values = 0;
        std::size_t globals = 0;
        std::array<const engine::Texture*, kTextures> textures{};
        std::array<std::uint64_t, kTextures> changes{};
    };
    Source Now(const engine::RenderTarget& target, const glm::mat4& viewProjection, const engine::Mesh& mesh) const;
    /// The target's pixels that differ between `from` and `now`: none when all of them may.
    std::optional<std::vector<engine::IntRect>> ChangedPixels(const Source& from, const Source& now,
                                                              const engine::RenderTarget& target,
                                                              const glm::mat4& viewProjection,
                                                              const engine::Mesh& mesh) const;
    void Release();
    /// Draws straight: the picture, or, while fills run where they can be told, the picture without them and the
    /// fills' rectangle over it.
    void DrawStraight(const engine::RenderTarget& target, const glm::mat4& viewProjection, const engine::Mesh& mesh);

    engine::Material* m_Picture = nullptr;
    engine::Handle<PaintRoomAnimation> m_Fills;
    /// The picture's material without the fills, copied at the picture's values of that number.
    std::unique_ptr<engine::Material> m_WithoutFills;
    std::uint64_t m_WithoutFillsFrom = 0;
    std::unique_ptr<engine::RenderTarget> m_Baked;
    std::unique_ptr<engine::Material> m_BakedMaterial;
    /// What the kept target holds, when it holds the picture.
    std::optional<Source> m_BakedFrom;
    /// What the last drawn frame drew the picture from.
    std::optional<Source> m_LastDrawn;
};

} // namespace pv
