#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Bytes.h"

namespace pv {

/// Gzip streams and zip archives (entry names in UTF-8). Unpacked sizes are capped: a stream or entry that unpacks to
/// more than the cap fails like a corrupt one. Safe on any thread.
class ZipHelper {
public:
    /// Far above any picture package, table or bundle the game reads.
    static constexpr std::size_t kMaxUnzippedSize = 256u << 20;

    /// A standard gzip stream of `bytes`.
    static engine::Bytes GZipCompress(engine::ByteSpan bytes);
    /// None for a corrupt or oversized stream, with the reason in `errorMsg` when given.
    static std::optional<engine::Bytes> GZipDecompress(engine::ByteSpan bytes, std::string* errorMsg = nullptr,
                                                       std::size_t maxSize = kMaxUnzippedSize);

    /// A zip archive holding one entry of that name; none when the name is empty.
    static std::optional<engine::Bytes> ZipCompress(engine::ByteSpan bytes, std::string_view zipEntryName);
    /// The content of the first entry with a name that is not a folder; none when there is none, the archive is
    /// broken or the entry unpacks to more than the cap, with the reason in `errorMsg` when given.
    static std::optional<engine::Bytes> ZipDecompress(engine::ByteSpan bytes, std::string* errorMsg = nullptr,
                                                      std::size_t maxSize = kMaxUnzippedSize);
};

} // namespace pv
