#pragma once

// DrawCache: keeps the pixels of everything drawn at and below its object in a texture of its own, and while that
// stays the same draws them as one textured quad instead of drawing each layer again. In each frame that draws, what
// the subtree would draw (every vertex, material, texture, clip and fade) is made as usual and compared with what the
// texture holds; only a difference, the pixels of a texture it draws or the values of a material it draws with
// changing (those of other textures and materials, such as a thumbnail going up elsewhere on the screen or a replay
// drawn into its own target, do not count), or the pass's view moving draws the texture again. When the same layers
// are there and only some of them changed (a glow that breathes over a still sky), only the pixels those reach, where
// they were and where they are, are drawn again. It pays for still layers that are costly to rasterise (wide soft
// shadows) under or beside things that move: the header's sky under its twinkling stars and rising sparkles.
//
// The texture has the size of the target it is drawn into and is drawn with the same view, so the layers land on the
// same pixels as when drawn straight; the blending in it is the same "over" the screen does, and its quad is drawn
// premultiplied. Layers that start with an opaque backdrop come out exactly as drawn straight. A subtree that holds
// a draw with a sort key of its own, or one that does not blend "over" (additive, multiply), is drawn straight.
//
// A subtree that only moves (its object slides, its parent scrolls: every layer goes with it, nothing else changes)
// keeps its texture and draws it where the object now is. Once the object has moved, its layers are compared where
// they lie relative to it, and the texture holds them unclipped over the part of the target they can show in (the
// masks above, the target) and a margin around it, so that a drift of a few pixels a step needs no new drawing; its
// quad, clipped by the masks above, samples the texture between its pixels when the move is a fraction of one. The
// texture is drawn again when what the layers draw changes, or when the move would show a part it does not hold.
// Layers under a mask of their own, particles and skeletons are compared where they lie on the target, as before a
// move. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Drawer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class DrawCache : public Component {
public:
    ~DrawCache() override;

    /// How many times its texture was drawn, since the component was made, and how many of those drew only the part
    /// of it that the layers which changed reach.
    int Redraws() const { return m_Redraws; }
    int RedrawsInPart() const { return m_RedrawsInPart; }
    /// Whether the last frame drew its subtree from the texture (just drawn or kept), rather than straight.
    bool LastDrawnFromCache() const { return m_FromCache; }
    /// Whether the texture holds the layers as they lie relative to the object, to be drawn wherever it moves.
    bool Follows() const { return m_Follows; }

    void Describe(Fields& fields) override {}

protected:
    void OnDisable() override;

private:
    friend struct CacheDrawing;

    std::unique_ptr<RenderTarget> m_Target;
    const RenderTarget* m_For = nullptr;
    IntRect m_Pixels;
    std::size_t m_Digest = 0;
    // Each layer drawn into the texture, and what they all share, to draw again only where layers changed.
    std::vector<Drawer::Part> m_Parts;
    std::size_t m_Shared = 0;
    int m_Redraws = 0;
    int m_RedrawsInPart = 0;
    bool m_FromCache = false;
    // Where the object was on the target (pixels) when last drawn, and the frame it last moved in.
    std::optional<glm::vec2> m_Place;
    std::int64_t m_MovedInFrame = -1;
    // The texture holds the layers relative to the object: m_Pixels is the part of the target it held when drawn,
    // with the object at m_DrawnAt.
    bool m_Follows = false;
    glm::vec2 m_DrawnAt{0};
};

} // namespace engine::ui
