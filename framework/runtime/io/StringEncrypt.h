#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pv {

/// The cipher of short texts: Base64 of the AES-128-CBC (PKCS#7) cipher text of the UTF-8 text, with the caller's key
/// text, cut or zero-padded to sixteen bytes, as both key and vector. Safe on any thread.
class StringEncrypt {
public:
    static constexpr int BitUnit = 8;
    static constexpr std::size_t MaxKeyLength = 16;

    /// Empty when either text is empty.
    static std::string Encrypt(std::string_view src, std::string_view key);
    /// Empty when either text is empty; none, with an information line, when the text does not decipher.
    static std::optional<std::string> Decrypt(std::string_view src, std::string_view key);
};

} // namespace pv
