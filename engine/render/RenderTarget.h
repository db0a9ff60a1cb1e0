#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Bytes.h"
#include "engine/core/Handle.h"
#include "engine/render/Texture.h"

namespace engine {

struct RenderTargetOptions {
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    /// False: the colour texture keeps no alpha (RGB24), so that every pixel of it samples with alpha 1 and a draw of
    /// it at full alpha hides what lies under it. For targets whose every pixel is drawn opaque.
    bool alpha = true;
};

/// Something to draw into: an RGBA8 colour texture of its own (RGB24 without alpha), or the window. Main thread only.
class RenderTarget : public Tracked {
public:
    using Options = RenderTargetOptions;

    /// Null, with an error in the log, when the size is not positive or too large.
    static std::unique_ptr<RenderTarget> Create(int width, int height, Options options, std::string name = {});
    static std::unique_ptr<RenderTarget> Create(int width, int height, std::string name = {}) {
        return Create(width, height, Options{}, std::move(name));
    }
    /// The window's own framebuffer at its drawable size; has no texture. Made by the host.
    static std::unique_ptr<RenderTarget> ForWindow(int width, int height);

    /// A target from the Renderer's pool: one that was released earlier with the same size and options, or a new one.
    /// Its contents are undefined. Give it back with ReleaseTemporary; the pool frees those unused for a few frames.
    static RenderTarget* GetTemporary(int width, int height, Options options = {});
    static void ReleaseTemporary(RenderTarget* target);

    ~RenderTarget() override;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    const std::string& Name() const { return m_Name; }
    /// The colour texture; null for the window.
    Texture* ColorTexture() const { return m_Texture.get(); }
    bool IsWindow() const { return !m_Texture; }
    /// The window's size follows the window.
    void SetWindowSize(int width, int height);

    /// Makes it the target of the next draws, with a viewport over all of it.
    void Bind() const;
    void Clear(const glm::vec4& color) const;
    /// While set, its clears and the drawer's draws into it change only these parts of it, which must not overlap,
    /// and the rest keeps its pixels: the screen, in a frame that draws only what changed. None: all of it.
    void SetDrawAreas(std::vector<IntRect> areas) { m_DrawAreas = std::move(areas); }
    void SetDrawArea(std::optional<IntRect> area) {
        m_DrawAreas.clear();
        if (area) m_DrawAreas.push_back(*area);
    }
    const std::vector<IntRect>& DrawAreas() const { return m_DrawAreas; }
    /// Its pixels as RGBA8, row 0 the bottom row.
    Bytes ReadPixels() const;
    /// One pixel, for tests and pickers.
    glm::u8vec4 ReadPixel(int x, int y) const;

private:
    RenderTarget() = default;
    friend class RenderTargetPool;

    std::string m_Name;
    int m_Width = 0, m_Height = 0;
    Options m_Options;
    std::unique_ptr<Texture> m_Texture;
    unsigned m_Framebuffer = 0;
    /// Cleared to this colour with nothing drawn since: clearing it so again changes nothing on the screen.
    mutable std::optional<glm::vec4> m_ClearedTo;
    std::vector<IntRect> m_DrawAreas;
};

} // namespace engine
