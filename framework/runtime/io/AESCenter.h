#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pv {

/// The cipher of API replies: Base64 of a random 16-byte vector followed by the AES-128-CBC (PKCS#7) cipher text of
/// the UTF-8 text, under the server key of `CipherKeys`. Safe on any thread.
class AESCenter {
public:
    /// Block size of the cipher, and length of the vector and of the key, in bytes.
    static constexpr std::size_t kBlockBytes = 16;

    /// None when the server key is not sixteen bytes long.
    static std::optional<std::string> Encrypt(std::string_view plainText);
    /// None for text that is not Base64, shorter than a vector, or does not decipher (a wrong key); a leading
    /// byte-order mark of the result is dropped.
    static std::optional<std::string> Decrypt(std::string_view combinedString);
};

/// The server cipher as text operations.
struct StringExtension {
    static std::optional<std::string> EncryptServer(std::string_view str) { return AESCenter::Encrypt(str); }
    static std::optional<std::string> DecryptServer(std::string_view str) { return AESCenter::Decrypt(str); }
};

} // namespace pv
