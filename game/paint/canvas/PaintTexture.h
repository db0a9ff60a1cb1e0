#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "framework/runtime/util/Color32.h"
#include "game/paint/model/Room.h"

namespace pv {

/// A texture of the picture's size whose CPU pixel memory is written in place, pixel index x + y * width with row 0
/// at the bottom, and uploaded at most once a frame: only the rectangle that the writes since the last upload
/// touched, without mip levels. Made, uploaded and disposed on the main thread; a worker may write the pixels while
/// the main thread neither uploads nor disposes it. Writes do not check bounds.
class PaintTexture {
public:
    virtual ~PaintTexture() = default;
    PaintTexture(const PaintTexture&) = delete;
    PaintTexture& operator=(const PaintTexture&) = delete;

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    /// None after `Dispose` or when the texture could not be made.
    engine::Texture* GetTexture() const { return m_TargetTex.get(); }
    /// Marks the whole texture, or one rectangle of it, for the next upload.
    void SetDirty();
    void SetDirty(const engine::IntRect& rect);
    bool IsDirty() const { return m_TargetTex && m_TargetTex->IsDirty(); }
    /// Uploads what was marked; false when nothing was, or after `Dispose`.
    bool ApplyIfNeed();
    void Dispose();
    bool IsDisposed() const { return m_IsDisposed; }

protected:
    PaintTexture(int width, int height, engine::TextureFormat format, std::string name);
    std::uint8_t* Bytes() { return m_Bytes; }
    void MarkPixel(int index) { SetDirty({index % m_Width, index / m_Width, 1, 1}); }

private:
    std::unique_ptr<engine::Texture> m_TargetTex;
    int m_Width = 0;
    int m_Height = 0;
    bool m_IsDisposed = false;
    std::uint8_t* m_Bytes = nullptr;
};

/// RGBA, 8 bits a channel.
class PaintTexture_Color32_Unsafe : public PaintTexture {
public:
    PaintTexture_Color32_Unsafe(int width, int height, std::string name)
        : PaintTexture(width, height, engine::TextureFormat::RGBA8, std::move(name)) {}

    Color32* GetPixelsReference() { return reinterpret_cast<Color32*>(Bytes()); }
    void SetPixel32(int index, Color32 color) {
        GetPixelsReference()[index] = color;
        MarkPixel(index);
    }
    void SetPixel32(int x, int y, Color32 color) { SetPixel32(x + y * width(), color); }
    void SetPixel32WithChannel(int index, int channel, std::uint8_t value) {
        Bytes()[static_cast<std::ptrdiff_t>(index) * 4 + channel] = value;
        MarkPixel(index);
    }
    void SetPixel32WithChannel_R(int index, std::uint8_t value) { SetPixel32WithChannel(index, 0, value); }
    void SetPixel32WithChannel_G(int index, std::uint8_t value) { SetPixel32WithChannel(index, 1, value); }
    void SetPixel32WithChannel_B(int index, std::uint8_t value) { SetPixel32WithChannel(index, 2, value); }
    void SetPixel32WithChannel_A(int index, std::uint8_t value) { SetPixel32WithChannel(index, 3, value); }
};

/// Alpha only, 8 bits.
class PaintTexture_Alpha8_Unsafe : public PaintTexture {
public:
    PaintTexture_Alpha8_Unsafe(int width, int height, std::string name)
        : PaintTexture(width, height, engine::TextureFormat::Alpha8, std::move(name)) {}

    std::uint8_t* GetPixelsReference() { return Bytes(); }
    void SetAlpha(int index, std::uint8_t a) {
        Bytes()[index] = a;
        MarkPixel(index);
    }
    void SetAlpha(int x, int y, std::uint8_t a) { SetAlpha(x + y * width(), a); }
};

/// RGBA, 4 bits a channel: byte 0 holds blue and alpha, byte 1 red and green (`Color16_BARG4444`).
class PaintTexture_Color16_Unsafe : public PaintTexture {
public:
    PaintTexture_Color16_Unsafe(int width, int height, std::string name)
        : PaintTexture(width, height, engine::TextureFormat::RGBA4444, std::move(name)) {}

    std::uint8_t* GetPixelsReference() { return Bytes(); }
    void SetPixel16(int index, Color16_BARG4444 color) {
        Bytes()[index * 2] = color.b4a4;
        Bytes()[index * 2 + 1] = color.r4g4;
        MarkPixel(index);
    }
    void SetPixel16(int x, int y, Color16_BARG4444 color) { SetPixel16(x + y * width(), color); }
    /// Channel 0 red, 1 green, 2 blue, 3 alpha; the low 4 bits of `value`, the other channels kept.
    void SetPixel16WithChannel(int index, int channel, std::uint8_t value) {
        WriteNibble(Bytes(), index, channel, value);
        MarkPixel(index);
    }
    void SetPixel16WithChannel_R(int index, std::uint8_t value) { SetPixel16WithChannel(index, 0, value); }
    void SetPixel16WithChannel_G(int index, std::uint8_t value) { SetPixel16WithChannel(index, 1, value); }
    void SetPixel16WithChannel_B(int index, std::uint8_t value) { SetPixel16WithChannel(index, 2, value); }
    void SetPixel16WithChannel_A(int index, std::uint8_t value) { SetPixel16WithChannel(index, 3, value); }

    /// The nibble write without marking, for loops that mark their rectangle once.
    static void WriteNibble(std::uint8_t* bytes, int index, int channel, std::uint8_t value) {
        // Red in the high nibble of byte 1, green in its low nibble, blue in the high nibble of byte 0, alpha low.
        std::uint8_t& byte = bytes[index * 2 + (channel < 2 ? 1 : 0)];
        const bool high = channel % 2 == 0;
        const auto nibble = static_cast<std::uint8_t>(value & 0x0F);
        byte = high ? static_cast<std::uint8_t>((byte & 0x0F) | nibble << 4)
                    : static_cast<std::uint8_t>((byte & 0xF0) | nibble);
    }
};

} // namespace pv
