#pragma once

#include <memory>
#include <optional>

#include "engine/core/Bytes.h"
#include "game/paint/package/ImageData.h"

namespace pv {

/// Reads and writes picture packages (".npic") and the byte form of stored room runs. All operations may run on any
/// thread.
///
/// A package is: a flag byte (bit 0: the metadata is gzip-compressed; bit 1: the rest is scrambled), the key byte when
/// scrambled, then 32-bit little-endian lengths each followed by its blob: metadata JSON, line image, icon, and
/// optionally the original-colour image and the room-area data (a length of 0 or less means absent). When scrambled,
/// every byte after the key is XOR-ed with it.
class ImageDataParser {
public:
    /// The writer gzips the metadata.
    static inline bool kCompressJsonData = true;
    /// Cap on the unpacked metadata JSON.
    static constexpr std::size_t kMaxMetaDataSize = 64u << 20;

    /// The parsed package. None for a broken package, with the error line "ImageDataParser error: ..., phase: ...",
    /// and, without a line, for empty or null metadata.
    static std::shared_ptr<ImageData> ToImageData(engine::ByteSpan bytes);
    /// Writes a package without scrambling: metadata, line image, icon and the original-colour length (0 without an
    /// image) and image. Room-area data is never written; a packer that stores runs appends that field itself.
    static engine::Bytes ToImageDataBytes(const ImageData& data);
    /// The same, scrambled with `encodeKey`.
    static engine::Bytes ToImageDataBytesAndEncode(const ImageData& data, std::uint8_t encodeKey);

    /// The JSON of the runs, gzipped.
    static engine::Bytes RoomAreaDataToBytes(const RoomAreaData& roomAreaData);
    /// None for no bytes, and for broken bytes with an error line.
    static std::optional<RoomAreaData> RoomAreaDataFromBytes(engine::ByteSpan bytes);
};

} // namespace pv
