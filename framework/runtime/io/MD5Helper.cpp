/*
 * Hashes a byte span or a whole file loaded into memory and returns the digest as text, with an
 * empty optional for failure.
 */
#include "framework/runtime/io/MD5Helper.h"

#include <fstream>
#include <iterator>

#include "engine/core/Crypto.h"
#include "engine/core/Log.h"

namespace pv {

std::optional<std::string> MD5Helper::ComputeMD5FromBytes(engine::ByteSpan bytes, bool toBase64) {
    if (bytes.empty()) return std::nullopt;
    // Encodes the sixteen raw digest bytes, which gives 24 characters, not the hexadecimal text.
    if (toBase64) return engine::Base64Encode(engine::Md5(bytes));
    return engine::Md5Hex(bytes);
}

std::optional<std::string> MD5Helper::ComputeMD5FromFile(const std::string& filePath, bool toBase64) {
    if (filePath.empty()) return std::nullopt;
    std::ifstream file(filePath, std::ios::binary);
    if (!file) {
        engine::Log::Error("ComputeMD5FromFile() failed, error: cannot open {}", filePath);
        return std::nullopt;
    }
    // Braces around the iterators avoid a function declaration. An empty file gets past this point
    // and yields a digest, unlike an empty span above.
    const engine::Bytes content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        engine::Log::Error("ComputeMD5FromFile() failed, error: cannot read {}", filePath);
        return std::nullopt;
    }
    const auto digest = engine::Md5(content);
    return toBase64 ? engine::Base64Encode(digest) : engine::Md5Hex(content);
}

} // namespace pv
