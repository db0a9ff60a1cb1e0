#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Bytes.h"

namespace engine {

/// Files larger than this are refused by `ReadFile` unless the caller names its own cap.
inline constexpr std::size_t DefaultMaxFileSize = std::size_t{256} << 20;

/// Replaces `path` with `bytes`: writes a temporary file in the same folder, flushes it and the folder to disk when
/// `sync` is set, and renames it over the target. Readers see the old file or the new one, never a part; after a crash
/// or a full disk the old file is still whole. On failure the temporary is removed, an error line is logged and false
/// returned. The folder must exist. Any thread; two writers of one path at once leave one of the two files.
bool WriteFileAtomic(const std::filesystem::path& path, ByteSpan bytes, bool sync = true);

/// Removes what WriteFileAtomic leaves behind when its process is killed between the write and the rename: regular
/// files named ".NAME.PID-N.tmp" anywhere under `folder` whose process no longer runs. Nothing else is touched, and
/// symbolic links are neither followed nor removed. Returns how many files went.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

/// None (and an error line) when the file cannot be read or is larger than `maxSize`; a missing file is none without
/// a line, since callers often probe.
std::optional<Bytes> ReadFile(const std::filesystem::path& path, std::size_t maxSize = DefaultMaxFileSize);
/// The file as text; a leading UTF-8 byte-order mark is dropped.
std::optional<std::string> ReadText(const std::filesystem::path& path, std::size_t maxSize = DefaultMaxFileSize);

} // namespace engine
