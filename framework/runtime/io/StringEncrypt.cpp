/*
 * Encrypts text to Base64 and back, with both directions deriving their key bytes through the same
 * helper so that they match.
 */
#include "framework/runtime/io/StringEncrypt.h"

#include "engine/core/Crypto.h"
#include "engine/core/Log.h"

namespace pv {
namespace {

// The result has sixteen bytes whatever the key's length: "abc" becomes three bytes and thirteen
// zeros, while a key of twenty bytes loses its last four. Keys that agree in their first sixteen
// bytes are therefore interchangeable.
engine::Bytes KeyBytes(std::string_view key) {
    engine::Bytes bytes(StringEncrypt::MaxKeyLength, 0);
    std::copy_n(key.begin(), std::min(key.size(), bytes.size()), bytes.begin());
    return bytes;
}

} // namespace

std::string StringEncrypt::Encrypt(std::string_view src, std::string_view key) {
    if (src.empty() || key.empty()) return {};
    const auto keyBytes = KeyBytes(key);
    const auto cipher = engine::AesEncrypt(engine::AsBytes(src), keyBytes, keyBytes, engine::AesMode::CBC);
    // Padding adds at least one byte, so a text of 16 bytes gives 32 cipher bytes and 44 Base64
    // characters. A failed encryption also returns an empty string.
    return cipher ? engine::Base64Encode(*cipher) : std::string();
}

std::optional<std::string> StringEncrypt::Decrypt(std::string_view src, std::string_view key) {
    if (src.empty() || key.empty()) return std::string();
    const auto cipher = engine::Base64Decode(src);
    if (!cipher) {
        engine::Log::Info("StringEncrypt: not Base64 text");
        return std::nullopt;
    }
    const auto keyBytes = KeyBytes(key);
    const auto plain = engine::AesDecrypt(*cipher, keyBytes, keyBytes, engine::AesMode::CBC);
    if (!plain) {
        engine::Log::Info("StringEncrypt: the text does not decipher with this key");
        return std::nullopt;
    }
    return std::string(engine::AsText(*plain));
}

} // namespace pv
