/*
 * Packs and unpacks deflate data with zlib, from one whole buffer to another. Decompression looks
 * at the first two bytes to choose between header detection and bare deflate, and falls back to
 * bare deflate when the first choice turns out corrupt. Both compressors share one routine and
 * differ only in the container they ask for.
 */
#include "engine/core/Compression.h"

#include <zlib.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::size_t Chunk = 64 * 1024;
constexpr int GzipWindow = 16 + MAX_WBITS; // gzip header and trailer
constexpr int AutoWindow = 32 + MAX_WBITS; // gzip or zlib, told apart by the header
constexpr int RawWindow = -MAX_WBITS;      // bare deflate

enum class Inflated { Done, Corrupt, TooLarge };

// Appends to `out` in pieces of up to 64 KiB, so the caller passes it empty and must drop its
// contents unless the result is Done.
Inflated Inflate(ByteSpan data, std::size_t maxSize, int windowBits, Bytes& out) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return Inflated::Corrupt;
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    Inflated result = Inflated::Corrupt;
    std::uint8_t buffer[Chunk];
    for (;;) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - stream.avail_out;
        // Tested before the piece is added, so `out` never holds more than `maxSize` bytes;
        // exactly `maxSize` is still allowed.
        if (out.size() + produced > maxSize) {
            result = Inflated::TooLarge;
            break;
        }
        out.insert(out.end(), buffer, buffer + produced);
        if (status == Z_STREAM_END) {
            // Gzip allows several members back to back; anything else after the end is junk.
            if (stream.avail_in > 0 && windowBits != RawWindow && stream.next_in[0] == 0x1f) {
                // The reset keeps the input position and the window setting, so the next member's
                // output lands straight after the last one's.
                if (inflateReset(&stream) != Z_OK) break;
                continue;
            }
            result = stream.avail_in == 0 ? Inflated::Done : Inflated::Corrupt;
            break;
        }
        if (status != Z_OK) break; // Z_BUF_ERROR here means truncated input: no progress possible.
    }
    inflateEnd(&stream);
    return result;
}

Bytes Deflate(ByteSpan data, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst case, so a single Z_FINISH call has room for everything; the
    // buffer is then cut to what was written.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        Log::Error("Compression: deflate failed ({})", status);
        return {};
    }
    return out;
}

} // namespace

std::optional<Bytes> GzipDecompress(ByteSpan data, std::size_t maxSize) {
    if (data.empty()) return std::nullopt;
    // As a big-endian number a zlib header is a multiple of 31, with the method in the low four
    // bits: 0x78 0x9c is 30876, or 31 * 996.
    const bool wrapped = data.size() >= 2 && ((data[0] == 0x1f && data[1] == 0x8b) ||
                                              (((data[0] << 8) | data[1]) % 31 == 0 && (data[0] & 0x0f) == Z_DEFLATED));
    Bytes out;
    Inflated result = Inflate(data, maxSize, wrapped ? AutoWindow : RawWindow, out);
    if (result == Inflated::Corrupt && wrapped) {
        // A bare deflate stream can begin with bytes that look like a zlib header.
        out.clear();
        result = Inflate(data, maxSize, RawWindow, out);
    }
    if (result != Inflated::Done) return std::nullopt;
    return out;
}

Bytes GzipCompress(ByteSpan data) {
    return Deflate(data, GzipWindow);
}

Bytes ZlibCompress(ByteSpan data) {
    return Deflate(data, MAX_WBITS);
}

} // namespace engine
