#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"

namespace engine {

enum class TextureFormat {
    RGBA8,    ///< bytes R, G, B, A
    RGB24,    ///< bytes R, G, B
    Alpha8,   ///< one byte; samples as (0, 0, 0, a)
    RGBA4444, ///< a little-endian 16-bit value R << 12 | G << 8 | B << 4 | A
};

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Clamp, Repeat, Mirror };

/// An integer rectangle in pixels, from the bottom-left corner.
struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    int Right() const { return x + width; }
    int Top() const { return y + height; }
    /// The smallest rectangle that holds both (an empty one holds nothing).
    IntRect Union(const IntRect& other) const;
    IntRect Intersect(const IntRect& other) const;
    bool operator==(const IntRect&) const = default;
};

int BytesPerPixel(TextureFormat format);

struct TextureOptions {
    bool mipmaps = false;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    /// False: GPU storage only (render targets, textures that are uploaded once and never read back).
    bool keepPixels = true;
};

/// A GPU texture with an optional CPU copy of its pixels. Row 0 of the pixel memory is the bottom row, and pixel (x, y)
/// starts at byte (x + y * width) * BytesPerPixel. Workers may write the pixel memory while the main thread does not
/// upload or destroy the texture; everything else is main thread only.
///
/// Writes into Pixels() reach the GPU at the next Apply, which uploads only the rectangle marked dirty since the last
/// one. With a mip chain, the levels below are rebuilt on the CPU for that rectangle alone and uploaded with it.
///
/// The creator owns the texture; materials, draws and everyone else hold a Handle, which reads null once it is gone.
class Texture : public Tracked {
public:
    using Options = TextureOptions;

    /// A texture of that size; its pixels start as zero and dirty. Null, with an error in the log, when the size is not
    /// positive or above MaxSize.
    static std::unique_ptr<Texture> Create(int width, int height, TextureFormat format, Options options,
                                           std::string name = {});
    static std::unique_ptr<Texture> Create(int width, int height, TextureFormat format, std::string name = {}) {
        return Create(width, height, format, Options{}, std::move(name));
    }
    /// A 1 x 1 opaque white texture shared by every draw without one; owned by the Renderer.
    static Texture& White();
    /// The largest width or height a texture may have.
    static constexpr int MaxSize = 8192;

    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    glm::ivec2 Size() const { return {m_Width, m_Height}; }
    TextureFormat Format() const { return m_Format; }
    int MipCount() const { return m_MipCount; }
    /// Whether every pixel of every level samples with alpha 1, so that a draw of it at full alpha hides what is under
    /// it: always for RGB24 (a target's without alpha too); else known from the pixels uploaded. An upload of a whole
    /// level reads its alpha anew, an upload of a part keeps the level opaque only while the part is; an RGBA8 texture
    /// drawn into as a target never is.
    bool Opaque() const;
    /// A number that changes whenever what the texture gives a draw may have: its pixels went up, it was drawn into as
    /// a render target's texture, or its sampling changed. No two textures ever share one, so that what was drawn
    /// from a texture at one number is the same while the number stays.
    std::uint64_t Changes() const { return m_Changes; }
    /// Its pixels changed on the GPU by other means than an upload: a draw into it as a render target's texture.
    /// Where is not known: all of it may have changed.
    void MarkChanged();
    /// The part of the top level (in its texels) that may differ from what it was at the number `since` (Changes):
    /// empty when nothing changed, none when that is not known (all of it may differ). Uploads of a part know
    /// their part; a change of sampling, an upload of all of it and a draw into it do not, unless the drawer says
    /// where with NoteChangedArea. The last few changes are remembered.
    std::optional<IntRect> ChangedSince(std::uint64_t since) const;
    /// Says that every change since the number `since` touched only `rect` of the top level (a draw into it as a
    /// render target's texture that reached only so far).
    void NoteChangedArea(std::uint64_t since, const IntRect& rect);

    /// The CPU pixel memory of the top level. A texture made without `keepPixels` has none to read or write: it gives
    /// an empty span and logs an error, once, naming itself; ask KeepsPixels first where either may come.
    std::span<std::uint8_t> Pixels() {
        return KeptPixels() ? std::span<std::uint8_t>(m_Pixels) : std::span<std::uint8_t>();
    }
    std::span<const std::uint8_t> Pixels() const {
        return KeptPixels() ? std::span<const std::uint8_t>(m_Pixels) : std::span<const std::uint8_t>();
    }
    bool KeepsPixels() const { return m_KeepsPixels; }
    /// Marks all of the texture, or one rectangle of it (clipped to the texture), for the next upload.
    void MarkDirty();
    void MarkDirty(const IntRect& rect);
    bool IsDirty() const { return !m_Dirty.Empty(); }
    const IntRect& DirtyRect() const { return m_Dirty; }

    /// Uploads the dirty rectangle, rebuilding the mip levels below it when `updateMips` is true and the texture has a
    /// chain (false leaves them stale, for textures redrawn every frame). False when nothing was dirty.
    bool Apply(bool updateMips = true);
    /// Replaces every pixel and uploads them now; `pixels` must hold Width * Height * BytesPerPixel bytes.
    bool SetPixels(std::span<const std::uint8_t> pixels);

    /// A large upload spread over frames, a slice of rows at a time: whole rows from the bottom of the dirty
    /// rectangle, at least one, at most `maxBytes` where more than one fits, without rebuilding mip levels; the rest
    /// stays dirty. True while something remains dirty.
    bool ApplyPart(std::size_t maxBytes);
    /// Uploads rows `firstRow` to `firstRow + rowCount - 1` (clipped to the level) of one level from memory that
    /// holds the whole level, as Levels made them; the dirty rectangle is left alone. The bytes sent.
    std::size_t UploadRows(int level, std::span<const std::uint8_t> levelPixels, int firstRow, int rowCount);
    /// Forgets the dirty rectangle without uploading it, for pixels that reached the GPU through UploadRows.
    void ClearDirty() { m_Dirty = {}; }
    /// Levels 1 and below of the mip chain of `pixels` (`width` x `height` in `format`), each the mean of 2 x 2 boxes
    /// of the level above, as Apply builds them. Plain memory work: any thread.
    static std::vector<std::vector<std::uint8_t>> BuildMips(TextureFormat format, std::span<const std::uint8_t> pixels,
                                                            int width, int height);
    /// The width or height of a mip level.
    static int LevelSize(int size, int level) { return size >> level > 0 ? size >> level : 1; }

    void SetFilter(FilterMode filter);
    void SetWrap(WrapMode wrap);
    FilterMode Filter() const { return m_Filter; }
    WrapMode Wrap() const { return m_Wrap; }

    /// Bytes of GPU memory, mip levels included.
    std::size_t GpuBytes() const;
    /// The GL name, for engine/render and engine/host.
    unsigned GlName() const { return m_GlName; }

    /// Every texture alive now and the GPU bytes they hold (for the driver's statistics).
    static int LiveCount();
    static std::size_t LiveBytes();

private:
    Texture() = default;
    void ApplySampler();
    /// Whether there is a CPU copy; the first time there is none, says so in the log.
    bool KeptPixels() const;
    void UploadLevel(int level, const std::uint8_t* pixels, int levelWidth, const IntRect& rect);

    std::string m_Name;
    int m_Width = 0, m_Height = 0;
    TextureFormat m_Format = TextureFormat::RGBA8;
    int m_MipCount = 1;
    FilterMode m_Filter = FilterMode::Bilinear;
    WrapMode m_Wrap = WrapMode::Clamp;
    std::vector<std::uint8_t> m_Pixels;
    /// Levels 1 and below, kept on the CPU so that a dirty rectangle rebuilds only its own part of them.
    std::vector<std::vector<std::uint8_t>> m_Mips;
    IntRect m_Dirty;
    unsigned m_GlName = 0;
    /// A bit a level: set while every pixel uploaded into that level has alpha 1.
    std::uint32_t m_OpaqueLevels = 0;
    bool m_KeepsPixels = true;
    mutable bool m_ReadRefused = false;
    std::uint64_t m_Changes = ++s_LastChange;
    /// The changes after m_AreasFrom, each with the part of the top level it touched, oldest first.
    std::vector<std::pair<std::uint64_t, IntRect>> m_ChangedAreas;
    std::uint64_t m_AreasFrom = m_Changes;
    static inline std::uint64_t s_LastChange = 0;
};

} // namespace engine
