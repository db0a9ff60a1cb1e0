#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Bytes.h"

namespace engine {

std::array<std::uint8_t, 16> Md5(ByteSpan data);
/// 32 lower-case hexadecimal digits.
std::string Md5Hex(ByteSpan data);

/// Lower-case hexadecimal digits, two per byte.
std::string HexEncode(ByteSpan data);
/// None unless the text is an even number of hexadecimal digits (either case).
std::optional<Bytes> HexDecode(std::string_view text);

/// Standard alphabet with "=" padding.
std::string Base64Encode(ByteSpan data);
/// None on a character outside the alphabet, wrong padding or a length that is not a multiple of four.
/// Line breaks and other white space are not accepted.
std::optional<Bytes> Base64Decode(std::string_view text);

enum class AesMode { CBC, ECB };

/// AES with PKCS7 padding; the key length (16, 24 or 32 bytes) picks the variant. `iv` must be 16 bytes for CBC and
/// is ignored for ECB. None on a wrong key or iv length, and, when decrypting, on a length that is not a whole number
/// of blocks or on bad padding (which is what a wrong key usually gives).
std::optional<Bytes> AesEncrypt(ByteSpan plain, ByteSpan key, ByteSpan iv, AesMode mode);
std::optional<Bytes> AesDecrypt(ByteSpan cipher, ByteSpan key, ByteSpan iv, AesMode mode);

/// The CRC-32 of zip, gzip and PNG.
std::uint32_t Crc32(ByteSpan data);
/// Continues a CRC-32 over more data: Crc32Append(Crc32(a), b) == Crc32(a + b).
std::uint32_t Crc32Append(std::uint32_t crc, ByteSpan data);

} // namespace engine
