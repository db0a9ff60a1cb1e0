/*
 * Creates OpenGL textures, keeps an optional CPU copy of their pixels and mip levels, and sends
 * changed parts to the GPU. CPU writes widen one dirty rectangle; Apply or ApplyPart sends it,
 * while SetPixels and UploadRows can send caller memory directly. These paths all end in
 * UploadLevel, which expects the texture to be bound already and also maintains the opacity bits
 * and change numbers. Change numbers come from one counter shared by all textures, so a reader can
 * compare a remembered number and ask which area differs. Creation, destruction, uploads and
 * sampler changes must run on the main thread.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderChanges.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Plain variables suffice for these totals because their only writers, Create and the destructor,
// both assert the main thread.
int s_LiveCount = 0;
std::size_t s_LiveBytes = 0;

// The internal format must be a sized one, as glTexStorage2D accepts no other. The format and type
// describe the client memory that glTexSubImage2D reads, so they have to agree with BytesPerPixel
// and with the byte layout used by Pack and Unpack.
struct GlFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

GlFormat GlFormatOf(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGBA8:
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::RGB24:
        return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
    // The single byte is stored in the red channel; Create sets a swizzle that moves it to alpha
    // when sampled.
    case TextureFormat::Alpha8:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBA4444:
        return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

// Counts levels until both sides have reached 1, so the longer side decides. For 8 x 3 the levels
// are 8 x 3, 4 x 1, 2 x 1 and 1 x 1, which gives 4.
int MipCountFor(int width, int height) {
    int count = 1;
    while ((width >> count) > 0 || (height >> count) > 0)
        ++count;
    return count;
}

// Channels of one pixel as 0..255 values, and back, so that one box filter serves every format.
void Unpack(TextureFormat format, const std::uint8_t* pixel, int channels[4]) {
    switch (format) {
    case TextureFormat::RGBA8:
        for (int c = 0; c < 4; ++c)
            channels[c] = pixel[c];
        break;
    case TextureFormat::RGB24:
        for (int c = 0; c < 3; ++c)
            channels[c] = pixel[c];
        channels[3] = 255;
        break;
    case TextureFormat::Alpha8:
        channels[0] = pixel[0];
        break;
    case TextureFormat::RGBA4444: {
        // The low byte comes first, and red sits in the top four bits. Bytes 0x8F, 0xF0 make
        // 0xF08F, so the nibbles are 15, 0, 8, 15. Multiplying by 17 stretches 0..15 over exactly
        // 0..255, giving 255, 0, 136, 255.
        const int value = pixel[0] | pixel[1] << 8;
        for (int c = 0; c < 4; ++c)
            channels[c] = ((value >> (12 - 4 * c)) & 15) * 17;
        break;
    }
    }
}

void Pack(TextureFormat format, const int channels[4], std::uint8_t* pixel) {
    switch (format) {
    case TextureFormat::RGBA8:
        for (int c = 0; c < 4; ++c)
            pixel[c] = static_cast<std::uint8_t>(channels[c]);
        break;
    case TextureFormat::RGB24:
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<std::uint8_t>(channels[c]);
        break;
    case TextureFormat::Alpha8:
        pixel[0] = static_cast<std::uint8_t>(channels[0]);
        break;
    case TextureFormat::RGBA4444: {
        int value = 0;
        // Rounds to the nearest of 16 steps: 136 gives (2040 + 127) / 255 = 8. A value that Unpack
        // produced always returns to its own nibble, so repeated filtering of a flat colour does
        // not drift.
        for (int c = 0; c < 4; ++c)
            value |= ((channels[c] * 15 + 127) / 255) << (12 - 4 * c);
        pixel[0] = static_cast<std::uint8_t>(value & 255);
        pixel[1] = static_cast<std::uint8_t>(value >> 8);
        break;
    }
    }
}

// Fills `rect` of the level below from the 2 x 2 boxes of the level above (a box clamps at an odd edge).
void Downsample(TextureFormat format, const std::uint8_t* src, int srcWidth, int srcHeight, std::uint8_t* dst,
                int dstWidth, const IntRect& rect) {
    const int bpp = BytesPerPixel(format);
    // RGBA4444 needs the slower path below because each of its bytes holds two channels, and a
    // mean of whole bytes would carry from one channel into the other.
    if (format != TextureFormat::RGBA4444) {
        // One byte a channel: the mean of each byte of the box.
        for (int y = rect.y; y < rect.Top(); ++y) {
            // The clamps matter once a side has shrunk to 1. Going from 2 x 1 to 1 x 1, both rows
            // resolve to row 0, so each pixel is counted twice and the divisor of 4 still holds.
            const std::uint8_t* row0 = src + static_cast<std::size_t>(std::min(2 * y, srcHeight - 1)) * srcWidth * bpp;
            const std::uint8_t* row1 =
                src + static_cast<std::size_t>(std::min(2 * y + 1, srcHeight - 1)) * srcWidth * bpp;
            std::uint8_t* out = dst + (static_cast<std::size_t>(y) * dstWidth + rect.x) * bpp;
            for (int x = rect.x; x < rect.Right(); ++x) {
                const int x0 = std::min(2 * x, srcWidth - 1) * bpp, x1 = std::min(2 * x + 1, srcWidth - 1) * bpp;
                // Adding 2 before the division rounds halves up: 10, 10, 11, 11 sum to 42 and give
                // 11. Four bytes of 255 give 255 again, so an opaque box stays opaque in the level
                // below.
                for (int c = 0; c < bpp; ++c)
                    *out++ =
                        static_cast<std::uint8_t>((row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) / 4);
            }
        }
        return;
    }
    const int channelCount = 4;
    for (int y = rect.y; y < rect.Top(); ++y) {
        const int y0 = std::min(2 * y, srcHeight - 1), y1 = std::min(2 * y + 1, srcHeight - 1);
        for (int x = rect.x; x < rect.Right(); ++x) {
            const int x0 = std::min(2 * x, srcWidth - 1), x1 = std::min(2 * x + 1, srcWidth - 1);
            int sum[4] = {0, 0, 0, 0}, channels[4] = {0, 0, 0, 0};
            for (const auto [sx, sy] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
                Unpack(format, src + (static_cast<std::size_t>(sy) * srcWidth + sx) * bpp, channels);
                for (int c = 0; c < channelCount; ++c)
                    sum[c] += channels[c];
            }
            for (int c = 0; c < channelCount; ++c)
                sum[c] = (sum[c] + 2) / 4;
            Pack(format, sum, dst + (static_cast<std::size_t>(y) * dstWidth + x) * bpp);
        }
    }
}

// Whether every pixel of `rect`, in memory rows `rowLength` pixels long, has alpha 1.
bool AllOpaque(TextureFormat format, const std::uint8_t* pixels, int rowLength, const IntRect& rect) {
    const int bpp = BytesPerPixel(format);
    // The byte that holds a pixel's alpha, and the bits of it that must all be set.
    int offset = 0;
    // The defaults, offset 0 and all eight bits, are already right for Alpha8, whose only byte is
    // its alpha.
    std::uint8_t mask = 255;
    switch (format) {
    case TextureFormat::RGB24:
        return true;
    case TextureFormat::RGBA8:
        offset = 3;
        break;
    case TextureFormat::Alpha8:
        break;
    // Alpha is the lowest nibble of the little-endian value, so it lies in the low four bits of
    // the first byte.
    case TextureFormat::RGBA4444:
        mask = 15;
        break;
    }
    for (int y = rect.y; y < rect.Top(); ++y) {
        const std::uint8_t* at = pixels + (static_cast<std::size_t>(y) * rowLength + rect.x) * bpp + offset;
        // The AND over a row keeps every mask bit only if each pixel has it set; a single alpha of
        // 254 leaves 254 and fails. Testing once a row keeps the inner loop free of branches. An
        // empty rectangle counts as opaque.
        std::uint8_t all = mask;
        for (int x = 0; x < rect.width; ++x, at += bpp)
            all &= *at;
        if ((all & mask) != mask) return false;
    }
    return true;
}

} // namespace

// Forgets the known areas and moves m_AreasFrom up to the new number, so ChangedSince answers
// "unknown" for every older number until NoteChangedArea supplies a rectangle. A caller that wants
// to supply one must read m_Changes before calling this.
void Texture::MarkChanged() {
    m_Changes = ++s_LastChange;
    m_ChangedAreas.clear();
    m_AreasFrom = m_Changes;
}

// Two different answers must not be confused: an empty rectangle means nothing changed, while
// nullopt means anything may have. With m_Changes at 6 and one area noted since 5, asking from 6
// gives empty, from 5 gives that area, and from 4 gives nullopt.
std::optional<IntRect> Texture::ChangedSince(std::uint64_t since) const {
    if (since >= m_Changes) return IntRect{};
    if (since < m_AreasFrom) return std::nullopt;
    IntRect changed;
    for (const auto& [change, rect] : m_ChangedAreas)
        if (change > since) changed = changed.Union(rect);
    return changed;
}

// Call this after the change has been numbered, since a `since` equal to the current number
// returns at once. The rectangle speaks for everything after `since`, so entries newer than that
// are replaced by it, and m_AreasFrom drops back to `since` to make the span answerable.
void Texture::NoteChangedArea(std::uint64_t since, const IntRect& rect) {
    // Kept short: a reader that has not looked for longer takes all of it.
    constexpr std::size_t kMostAreas = 16;
    if (since >= m_Changes) return;
    std::erase_if(m_ChangedAreas, [&](const auto& entry) { return entry.first > since; });
    m_AreasFrom = std::min(m_AreasFrom, since);
    m_ChangedAreas.emplace_back(m_Changes, rect);
    if (m_ChangedAreas.size() > kMostAreas) {
        m_AreasFrom = m_ChangedAreas.front().first;
        m_ChangedAreas.erase(m_ChangedAreas.begin());
    }
}

// Empty operands are handled first because their position would otherwise stretch the result.
// Joining a default rectangle with {100, 100, 10, 10} would give {0, 0, 110, 110} rather than the
// second one alone.
IntRect IntRect::Union(const IntRect& other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    const int left = std::min(x, other.x), bottom = std::min(y, other.y);
    return {left, bottom, std::max(Right(), other.Right()) - left, std::max(Top(), other.Top()) - bottom};
}

// Rectangles that are apart or merely touch give the default rectangle, never one with a negative
// size.
IntRect IntRect::Intersect(const IntRect& other) const {
    const int left = std::max(x, other.x), bottom = std::max(y, other.y);
    const int right = std::min(Right(), other.Right()), top = std::min(Top(), other.Top());
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

int BytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGBA8:
        return 4;
    case TextureFormat::RGB24:
        return 3;
    case TextureFormat::Alpha8:
        return 1;
    case TextureFormat::RGBA4444:
        return 2;
    }
    return 4;
}

std::unique_ptr<Texture> Texture::Create(int width, int height, TextureFormat format, Options options,
                                         std::string name) {
    ENGINE_ASSERT_MAIN_THREAD();
    // The size is checked before any object or GL name exists, so a refused request leaves the
    // live totals untouched.
    if (width <= 0 || height <= 0 || width > MaxSize || height > MaxSize) {
        Log::Error("Texture '{}' cannot be {}x{}", name, width, height);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Texture> texture(new Texture());
    texture->m_Name = std::move(name);
    texture->m_Width = width;
    texture->m_Height = height;
    texture->m_Format = format;
    texture->m_MipCount = options.mipmaps ? MipCountFor(width, height) : 1;
    texture->m_Filter = options.filter;
    texture->m_Wrap = options.wrap;
    const std::size_t bpp = BytesPerPixel(format);
    texture->m_KeepsPixels = options.keepPixels;
    // The mip copies exist exactly when the top-level copy does. Apply relies on this when it
    // indexes m_Mips after testing only m_Pixels.
    if (options.keepPixels) {
        texture->m_Pixels.assign(static_cast<std::size_t>(width) * height * bpp, 0);
        for (int level = 1; level < texture->m_MipCount; ++level)
            texture->m_Mips.emplace_back(
                static_cast<std::size_t>(LevelSize(width, level)) * LevelSize(height, level) * bpp, 0);
    }

    glGenTextures(1, &texture->m_GlName);
    glBindTexture(GL_TEXTURE_2D, texture->m_GlName);
    const GlFormat gl = GlFormatOf(format);
    // Allocates every level at once with a fixed size and format; later uploads can only fill this
    // storage. Its contents are undefined until then, which is why the whole texture starts out
    // dirty.
    glTexStorage2D(GL_TEXTURE_2D, texture->m_MipCount, gl.internal, width, height);
    if (format == TextureFormat::Alpha8) {
        const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    texture->ApplySampler();
    texture->m_Dirty = {0, 0, width, height};
    ++s_LiveCount;
    // GpuBytes depends on size, format and mip count, so those must be set by now. Nothing here
    // alters them afterwards, so the destructor subtracts the same amount.
    s_LiveBytes += texture->GpuBytes();
    gl::CheckErrors("Texture::Create");
    return texture;
}

Texture& Texture::White() {
    return Renderer::Instance().WhiteTexture();
}

Texture::~Texture() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_GlName) glDeleteTextures(1, &m_GlName);
    --s_LiveCount;
    s_LiveBytes -= GpuBytes();
}

bool Texture::KeptPixels() const {
    if (m_KeepsPixels) return true;
    if (!m_ReadRefused) {
        // The flag is mutable so that the const overload of Pixels can also silence repeats.
        m_ReadRefused = true;
        Log::Error("Texture '{}' keeps no copy of its pixels to read or write", m_Name);
    }
    return false;
}

void Texture::MarkDirty() {
    m_Dirty = {0, 0, m_Width, m_Height};
}

// Only one bounding rectangle is kept, so two small marks in opposite corners make the next Apply
// upload the whole texture. Clipping here means the upload code never has to check the dirty
// rectangle against the texture's bounds.
void Texture::MarkDirty(const IntRect& rect) {
    m_Dirty = m_Dirty.Union(rect.Intersect({0, 0, m_Width, m_Height}));
}

// Each level needs its bit: with 4 levels the mask is 15. The 14 levels of the largest size fit
// easily in 32 bits. A level that has not been uploaded yet has a clear bit and keeps the answer
// false.
bool Texture::Opaque() const {
    return m_Format == TextureFormat::RGB24 || m_OpaqueLevels == (1u << m_MipCount) - 1;
}

// `pixels` points to the start of the whole level, with rows `levelWidth` pixels long, even when
// `rect` is only a part of it.
void Texture::UploadLevel(int level, const std::uint8_t* pixels, int levelWidth, const IntRect& rect) {
    const GlFormat gl = GlFormatOf(m_Format);
    const int bpp = BytesPerPixel(m_Format);
    const std::uint32_t bit = 1u << level;
    const bool whole = rect == IntRect{0, 0, LevelSize(m_Width, level), LevelSize(m_Height, level)};
    // A part can disprove that a level is opaque but cannot prove it, so pixels are scanned only
    // for a whole level or while the bit is still set. A level filled slice by slice therefore
    // keeps a clear bit, even if each slice is opaque.
    if (whole || (m_OpaqueLevels & bit) != 0) {
        if (AllOpaque(m_Format, pixels, levelWidth, rect))
            m_OpaqueLevels |= bit;
        else
            m_OpaqueLevels &= ~bit;
    }
    // Rows are tightly packed. Under GL's default alignment of 4, an RGB24 row of 3 pixels would
    // be read as 12 bytes instead of 9. The row length lets GL step over the pixels outside
    // `rect`; it is context state, so it is reset below to keep it from affecting later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, levelWidth);
    glTexSubImage2D(GL_TEXTURE_2D, level, rect.x, rect.y, rect.width, rect.height, gl.format, gl.type,
                    pixels + (static_cast<std::size_t>(rect.y) * levelWidth + rect.x) * bpp);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Read before MarkChanged replaces it, as NoteChangedArea needs the number from before this
    // upload. A whole-level upload notes no area and so stays "unknown".
    const std::uint64_t before = m_Changes;
    MarkChanged();
    if (!whole) {
        // A part of a lower level covers these texels of the top one.
        const IntRect top{rect.x << level, rect.y << level, rect.width << level, rect.height << level};
        NoteChangedArea(before, top.Intersect({0, 0, m_Width, m_Height}));
    }
    RenderChanges::Mark();
    RenderStats::uploadedBytes += static_cast<std::size_t>(rect.width) * rect.height * bpp;
}

// Level 0 goes up first, then each level is rebuilt from the CPU copy of the one above. The dirty
// rectangle is cleared even when `updateMips` is false, so a later Apply rebuilds the lower levels
// only where pixels have been marked again.
bool Texture::Apply(bool updateMips) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_Dirty.Empty() || m_Pixels.empty()) return false;
    glBindTexture(GL_TEXTURE_2D, m_GlName);
    UploadLevel(0, m_Pixels.data(), m_Width, m_Dirty);
    if (updateMips && m_MipCount > 1) {
        IntRect rect = m_Dirty;
        const std::uint8_t* above = m_Pixels.data();
        for (int level = 1; level < m_MipCount; ++level) {
            const int aboveWidth = LevelSize(m_Width, level - 1), aboveHeight = LevelSize(m_Height, level - 1);
            const int width = LevelSize(m_Width, level), height = LevelSize(m_Height, level);
            // The pixels of this level that read any dirty pixel of the level above.
            const int left = rect.x / 2, bottom = rect.y / 2;
            // The left and bottom edges round down and the right and top edges round up. Dirty
            // columns 3 to 5 become columns 1 and 2, whose boxes read columns 2 to 5. The clip
            // drops a column or row that rounding up puts beyond this level.
            rect = IntRect{left, bottom, (rect.Right() + 1) / 2 - left, (rect.Top() + 1) / 2 - bottom}.Intersect(
                {0, 0, width, height});
            std::uint8_t* pixels = m_Mips[level - 1].data();
            Downsample(m_Format, above, aboveWidth, aboveHeight, pixels, width, rect);
            UploadLevel(level, pixels, width, rect);
            above = pixels;
        }
    }
    m_Dirty = {};
    return gl::CheckErrors("Texture::Apply");
}

bool Texture::SetPixels(std::span<const std::uint8_t> pixels) {
    ENGINE_ASSERT_MAIN_THREAD();
    const std::size_t size = static_cast<std::size_t>(m_Width) * m_Height * BytesPerPixel(m_Format);
    // The size has to match exactly, because the copy below and the upload both read the full
    // texture from this memory.
    if (pixels.size() != size) {
        Log::Error("Texture '{}' was given {} bytes for {}x{} pixels", m_Name, pixels.size(), m_Width, m_Height);
        return false;
    }
    if (m_Pixels.empty()) {
        // Without a CPU copy the pixels go straight up, with the chain built from them as Apply builds it: the
        // driver's own takes far longer without a GPU.
        glBindTexture(GL_TEXTURE_2D, m_GlName);
        UploadLevel(0, pixels.data(), m_Width, {0, 0, m_Width, m_Height});
        if (m_MipCount > 1) {
            const auto levels = BuildMips(m_Format, pixels, m_Width, m_Height);
            // BuildMips leaves out the top level, so level `mip` is at index mip - 1.
            for (int mip = 1; mip < m_MipCount; ++mip) {
                const int width = LevelSize(m_Width, mip), height = LevelSize(m_Height, mip);
                UploadLevel(mip, levels[mip - 1].data(), width, {0, 0, width, height});
            }
        }
        m_Dirty = {};
        return gl::CheckErrors("Texture::SetPixels");
    }
    std::memcpy(m_Pixels.data(), pixels.data(), size);
    MarkDirty();
    return Apply();
}

// Sends rows from the bottom and moves the dirty rectangle up past them. For a dirty 256 x 100
// area in RGBA8 a row is 1024 bytes, so a budget of 10000 sends 9 rows and leaves 91. The lower
// bound of one row guarantees progress under any smaller budget. Marking more pixels between calls
// can grow the remainder back over rows already sent.
bool Texture::ApplyPart(std::size_t maxBytes) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_Dirty.Empty() || m_Pixels.empty()) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(m_Dirty.width) * BytesPerPixel(m_Format);
    const int rows = std::clamp(static_cast<int>(maxBytes / rowBytes), 1, m_Dirty.height);
    glBindTexture(GL_TEXTURE_2D, m_GlName);
    UploadLevel(0, m_Pixels.data(), m_Width, {m_Dirty.x, m_Dirty.y, m_Dirty.width, rows});
    m_Dirty =
        rows == m_Dirty.height ? IntRect{} : IntRect{m_Dirty.x, m_Dirty.y + rows, m_Dirty.width, m_Dirty.height - rows};
    gl::CheckErrors("Texture::ApplyPart");
    return !m_Dirty.Empty();
}

// Returns 0, sending nothing, for a level outside the chain, rows entirely outside it, or memory
// shorter than the whole level. The returned count is taken after clipping: asking for 10 rows
// from row 60 of a 64 x 64 RGBA8 level sends 4 rows, or 1024 bytes.
std::size_t Texture::UploadRows(int level, std::span<const std::uint8_t> levelPixels, int firstRow, int rowCount) {
    if (level < 0 || level >= m_MipCount) return 0;
    const int width = LevelSize(m_Width, level), height = LevelSize(m_Height, level);
    const IntRect rect = IntRect{0, firstRow, width, rowCount}.Intersect({0, 0, width, height});
    if (rect.Empty() || levelPixels.size() < static_cast<std::size_t>(width) * height * BytesPerPixel(m_Format))
        return 0;
    glBindTexture(GL_TEXTURE_2D, m_GlName);
    UploadLevel(level, levelPixels.data(), width, rect);
    gl::CheckErrors("Texture::UploadRows");
    return static_cast<std::size_t>(rect.width) * rect.height * BytesPerPixel(m_Format);
}

std::vector<std::vector<std::uint8_t>> Texture::BuildMips(TextureFormat format, std::span<const std::uint8_t> pixels,
                                                          int width, int height) {
    std::vector<std::vector<std::uint8_t>> levels;
    const std::size_t bpp = BytesPerPixel(format);
    // Bad sizes and short input give an empty result, and so does a 1 x 1 image, which has no
    // lower levels.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height * bpp) return levels;
    const int count = MipCountFor(width, height);
    levels.reserve(static_cast<std::size_t>(count > 1 ? count - 1 : 0));
    const std::uint8_t* source = pixels.data();
    for (int mip = 1; mip < count; ++mip) {
        const int levelWidth = LevelSize(width, mip), levelHeight = LevelSize(height, mip);
        auto& level = levels.emplace_back(static_cast<std::size_t>(levelWidth) * levelHeight * bpp);
        Downsample(format, source, LevelSize(width, mip - 1), LevelSize(height, mip - 1), level.data(), levelWidth,
                   {0, 0, levelWidth, levelHeight});
        // The next level is averaged from this one, not from the original pixels, so the levels
        // must be built in order.
        source = level.data();
    }
    return levels;
}

void Texture::SetFilter(FilterMode filter) {
    ENGINE_ASSERT_MAIN_THREAD();
    m_Filter = filter;
    ApplySampler();
}

void Texture::SetWrap(WrapMode wrap) {
    ENGINE_ASSERT_MAIN_THREAD();
    m_Wrap = wrap;
    ApplySampler();
}

// Reads m_Filter and m_Wrap, so the setters store their value first. It takes a new change number
// because the same pixels may now look different when drawn, and it leaves the texture bound.
void Texture::ApplySampler() {
    MarkChanged();
    glBindTexture(GL_TEXTURE_2D, m_GlName);
    const bool mips = m_MipCount > 1;
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (m_Filter) {
    case FilterMode::Point:
        // A mipmap filter is chosen only when there is a chain; without one, Trilinear behaves the
        // same as Bilinear. Magnification has no mipmap variants, so only Point changes it.
        minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        magFilter = GL_NEAREST;
        break;
    case FilterMode::Bilinear:
        minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        break;
    case FilterMode::Trilinear:
        minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        break;
    }
    const GLint wrap = m_Wrap == WrapMode::Repeat   ? GL_REPEAT
                       : m_Wrap == WrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                    : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, m_MipCount - 1);
}

// Computed from the format rather than asked of the driver, so any padding the driver adds is not
// counted. A 4 x 4 RGBA8 texture with mipmaps has 16 + 4 + 1 = 21 pixels, or 84 bytes.
std::size_t Texture::GpuBytes() const {
    std::size_t bytes = 0;
    for (int level = 0; level < m_MipCount; ++level)
        bytes += static_cast<std::size_t>(LevelSize(m_Width, level)) * LevelSize(m_Height, level);
    return bytes * BytesPerPixel(m_Format);
}

int Texture::LiveCount() {
    return s_LiveCount;
}
std::size_t Texture::LiveBytes() {
    return s_LiveBytes;
}

} // namespace engine
