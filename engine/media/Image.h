#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Bytes.h"

namespace engine {

/// Largest picture the game handles: every decoded side and the pixel count are checked against these before any
/// pixel memory is allocated.
inline constexpr int kMaxImageSide = 8192;
inline constexpr long long kMaxImagePixels = 4096LL * 8192LL;

/// Eight-bit RGBA pixels, four bytes a pixel, rows packed. Row 0 is the bottom row, as everywhere in the engine;
/// only the codecs below flip rows to and from the files' top-down order.
struct Image {
    int width = 0;
    int height = 0;
    Bytes pixels;

    Image() = default;
    /// Transparent black pixels of that size.
    Image(int width, int height);

    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* Pixel(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* Pixel(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

enum class ImageFormat { Unknown, Png, Jpeg };

/// The format named by the first bytes of an encoded image.
ImageFormat DetectImageFormat(ByteSpan bytes);

/// Decodes a PNG or JPEG file into RGBA. None for an unknown, broken or oversized image; the error, which names
/// `name` (a file name or URL, for the reader of the log), is logged and also stored in `error` when given.
std::optional<Image> DecodeImage(ByteSpan bytes, std::string_view name, std::string* error = nullptr);

/// Lossless PNG with alpha. Empty bytes when the image is empty or cannot be encoded.
Bytes EncodePng(const Image& image);

/// JPEG without alpha, quality 1 to 100. Empty bytes when the image is empty or cannot be encoded.
Bytes EncodeJpeg(const Image& image, int quality = 90);

} // namespace engine
