#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

/// Key length of the reply cipher: the key is 16 ASCII characters shared with the client.
inline constexpr std::size_t kServerKeyLength = 16;

/// The enciphered form of an API reply: the Base64 text (standard alphabet, padded) of a random 16-byte vector
/// followed by the AES-128-CBC cipher text, PKCS#7 padded, of the UTF-8 text. None for a key of the wrong length.
std::optional<std::string> EncipherReply(std::string_view plain, std::string_view key);
/// The reverse, as the client reads a reply marked "is-encryption: true". None for text that does not decipher.
std::optional<std::string> DecipherReply(std::string_view cipherText, std::string_view key);

} // namespace server
