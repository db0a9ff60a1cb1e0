#pragma once

#include <cstddef>
#include <optional>

#include "engine/core/Bytes.h"

namespace engine {

/// Inflates gzip data; raw zlib streams and bare deflate streams are accepted as well. Concatenated gzip members are
/// joined. None when the data is corrupt, truncated, or would inflate to more than `maxSize` bytes (checked while
/// inflating, so a small bomb never allocates more than `maxSize`).
std::optional<Bytes> GzipDecompress(ByteSpan data, std::size_t maxSize);

/// Gzip container at the default level.
Bytes GzipCompress(ByteSpan data);

/// A zlib stream (two-byte header, Adler-32 trailer), as some servers send for "deflate".
Bytes ZlibCompress(ByteSpan data);

} // namespace engine
