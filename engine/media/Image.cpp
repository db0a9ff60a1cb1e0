/*
 * Turns PNG and JPEG bytes into bottom-up RGBA images and back. `DecodeImage` picks a decoder from
 * the leading bytes; both decoders read the header and check its size with `SizeAllowed` before
 * they allocate pixels, and their failures leave through `Fail`. The encoders first ask
 * `Encodable` and report failure as empty bytes, without a log line. No state is shared between
 * calls: a codec context lives for one call, in a smart pointer, so that early returns release it.
 */
#include "engine/media/Image.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <spng.h>
#include <turbojpeg.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Bounds in bytes (64 MiB for one chunk, 128 MiB for chunks kept in memory), because the picture
// size limit does not cover what ancillary chunks may ask for.
constexpr std::size_t kPngChunkLimit = 64u << 20;
constexpr std::size_t kPngChunkCacheLimit = 128u << 20;

// Takes `long long` so that the product cannot overflow once both sides have passed. 8192 x 4096
// is exactly the pixel limit and passes; 8192 x 8192 passes the side checks but fails the product.
bool SizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// Returns an empty optional of the decoders' own result type, so a decoder can log, fill `error`
// and leave in one `return`.
std::optional<Image> Fail(std::string_view name, std::string_view reason, std::string* error) {
    std::string text = fmt::format("image {}: {}", name, reason);
    Log::Error("{}", text);
    if (error) *error = std::move(text);
    return std::nullopt;
}

// Swaps rows pairwise from the outside in, through one spare row. With height 5 it swaps 0 with 4
// and 1 with 3; row 2 stays where it is.
void FlipRows(Image& image) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> row(stride);
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), image.Pixel(0, top), stride);
        std::memcpy(image.Pixel(0, top), image.Pixel(0, bottom), stride);
        std::memcpy(image.Pixel(0, bottom), row.data(), stride);
    }
}

struct SpngFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngFree>;

struct TurboFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboHandle = std::unique_ptr<void, TurboFree>;

std::optional<Image> DecodePng(ByteSpan bytes, std::string_view name, std::string* error) {
    SpngContext context(spng_ctx_new(0));
    if (!context) return Fail(name, "out of memory", error);
    spng_set_image_limits(context.get(), kMaxImageSide, kMaxImageSide);
    spng_set_chunk_limits(context.get(), kPngChunkLimit, kPngChunkCacheLimit);
    if (int status = spng_set_png_buffer(context.get(), bytes.data(), bytes.size()))
        return Fail(name, spng_strerror(status), error);

    // The header alone gives the size, so an oversized picture is refused before its pixels are
    // decompressed.
    spng_ihdr header{};
    if (int status = spng_get_ihdr(context.get(), &header)) return Fail(name, spng_strerror(status), error);
    if (!SizeAllowed(header.width, header.height))
        return Fail(name, fmt::format("size {} x {} is beyond the limit", header.width, header.height), error);

    std::size_t size = 0;
    if (int status = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size))
        return Fail(name, spng_strerror(status), error);
    Image image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    // The buffer must hold exactly four bytes a pixel, or `Pixel` would compute wrong addresses.
    if (size != static_cast<std::size_t>(image.width) * image.height * 4) return Fail(name, "unexpected size", error);
    image.pixels.resize(size);
    // `SPNG_DECODE_TRNS` applies a tRNS chunk, so that PNGs with a transparent colour or palette
    // entry get their alpha too.
    if (int status = spng_decode_image(context.get(), image.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return Fail(name, spng_strerror(status), error);
    FlipRows(image);
    return image;
}

std::optional<Image> DecodeJpeg(ByteSpan bytes, std::string_view name, std::string* error) {
    TurboHandle handle(tjInitDecompress());
    if (!handle) return Fail(name, "cannot start the JPEG decoder", error);
    // Some versions of the TurboJPEG interface take a non-const pointer although the input is only
    // read.
    auto* data = const_cast<unsigned char*>(bytes.data());
    auto length = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, length, &width, &height, &subsampling, &colorspace) != 0)
        return Fail(name, tjGetErrorStr2(handle.get()), error);
    if (!SizeAllowed(width, height))
        return Fail(name, fmt::format("size {} x {} is beyond the limit", width, height), error);
    Image image(width, height);
    // `TJFLAG_BOTTOMUP` already puts the bottom row first, so no `FlipRows` here.
    // `TJFLAG_STOPONWARNING` turns damaged data, which the library would otherwise patch over,
    // into a failure.
    if (tjDecompress2(handle.get(), data, length, image.pixels.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0)
        return Fail(name, tjGetErrorStr2(handle.get()), error);
    return image;
}

// The fields of `Image` are public and can disagree; the codecs read by width and height, so a
// shorter `pixels` would be read past its end.
bool Encodable(const Image& image) {
    return !image.Empty() && SizeAllowed(image.width, image.height) &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

} // namespace

// Inside the initializers the names mean the parameters. The cast comes first so that the whole
// product is computed in `std::size_t`.
Image::Image(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 4, 0) {}

ImageFormat DetectImageFormat(ByteSpan bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is compared first, so that short input is never read past its end.
    if (bytes.size() >= sizeof(kPng) && std::memcmp(bytes.data(), kPng, sizeof(kPng)) == 0) return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

std::optional<Image> DecodeImage(ByteSpan bytes, std::string_view name, std::string* error) {
    switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png:
        return DecodePng(bytes, name, error);
    case ImageFormat::Jpeg:
        return DecodeJpeg(bytes, name, error);
    case ImageFormat::Unknown:
        break;
    }
    return Fail(name, bytes.empty() ? "no bytes" : "neither PNG nor JPEG", error);
}

Bytes EncodePng(const Image& image) {
    if (!Encodable(image)) return {};
    SpngContext context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) return {};
    spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(image.width);
    header.height = static_cast<std::uint32_t>(image.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(context.get(), &header);
    // Progressive mode only starts the encoding here; the rows follow one by one, which lets the
    // loop go from the top row down without a flipped copy. `SPNG_ENCODE_FINALIZE` ends the file
    // after the last row.
    if (spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE))
        return {};
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = image.height - 1; y >= 0; --y) {
        int status = spng_encode_row(context.get(), image.Pixel(0, y), stride);
        // `SPNG_EOI` is how the last row reports success.
        if (status != 0 && status != SPNG_EOI) return {};
    }
    std::size_t length = 0;
    int status = 0;
    void* buffer = spng_get_png_buffer(context.get(), &length, &status);
    if (!buffer) return {};
    Bytes encoded(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
    // The library hands over a buffer from `malloc`, which the context no longer frees.
    std::free(buffer);
    return encoded;
}

Bytes EncodeJpeg(const Image& image, int quality) {
    if (!Encodable(image)) return {};
    TurboHandle handle(tjInitCompress());
    if (!handle) return {};
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // With a null `buffer` the library allocates the output itself, so it must go back through
    // `tjFree`, also after a failure. Quality is clamped: 0 becomes 1 and 250 becomes 100.
    int result = tjCompress2(handle.get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGBA, &buffer,
                             &length, TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP);
    Bytes encoded;
    if (result == 0 && buffer) encoded.assign(buffer, buffer + length);
    tjFree(buffer);
    return encoded;
}

} // namespace engine
