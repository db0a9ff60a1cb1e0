#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/JsonFwd.h"

namespace server {

/// The whole file, byte for byte; none when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file);
/// The file read as JSON; none, with an error line, when it cannot be read or parsed.
std::optional<engine::Json> ReadJsonFile(const std::filesystem::path& file);
/// Writes through a temporary name and a rename, so that a reader never sees half a file. False, with an error line.
bool WriteTextFile(const std::filesystem::path& file, std::string_view text);
/// As WriteTextFile, for a secret (a private key): the file is made readable and writable by its owner alone (0600)
/// from its first byte on, and synced before the rename.
bool WritePrivateFile(const std::filesystem::path& file, std::string_view text);
/// The MD5 digest of the bytes as 32 lower-case hex digits, the form the catalogue lists.
std::string Md5Hex(std::string_view bytes);

} // namespace server
