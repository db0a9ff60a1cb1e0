#pragma once

#include <optional>
#include <string>

#include "engine/core/Bytes.h"

namespace pv {

/// The MD5 digest as text: 32 lower-case hexadecimal digits, or Base64. Safe on any thread.
class MD5Helper {
public:
    /// None for no bytes: an empty input has no digest here, not the digest of nothing.
    static std::optional<std::string> ComputeMD5FromBytes(engine::ByteSpan bytes, bool toBase64);
    /// None for an empty path or a file that cannot be read, with an error line for the latter.
    static std::optional<std::string> ComputeMD5FromFile(const std::string& filePath, bool toBase64);
};

} // namespace pv
