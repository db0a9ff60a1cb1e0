#pragma once

#include "engine/core/Bytes.h"

#include <optional>
#include <string>

namespace pv {

/// Gzip streams and zip archives (entry names in UTF-8). Unpacked sizes are capped: a stream or entry that unpacks to
/// more than the cap fails like a corrupt one. Safe on any thread.
class ZipHelper {
public:
    /// Far above any picture package, table or bundle the game reads.
    static constexpr std::size_t kMaxUnzippedSize = 256u << 20;

    /// The gzip stream of `bytes` at deflate level 0 to 9.
    static engine::Bytes GZipCompress(engine::ByteSpan bytes, int level);
    /// None for a corrupt or oversized stream, with the reason in `errorMsg` when given.
    static std::optional<engine::Bytes> GZipDecompress(engine::ByteSpan bytes, std::string* errorMsg = nullptr,
                                                       std::size_t maxSize = kMaxUnzippedSize);
};

} // namespace pv
