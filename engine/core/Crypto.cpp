/*
 * Wraps OpenSSL's digests and AES and zlib's CRC-32, and converts bytes to and from hexadecimal
 * and Base64 text by hand. Encryption and decryption run through one routine that validates the
 * sizes, then feeds the whole input in one step and finishes the padding in another. Malformed
 * input to the decoders and to AES comes back as an empty optional, without a log line.
 */
#include "engine/core/Crypto.h"

#include <memory>

#include <openssl/evp.h>
#include <zlib.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// N must be the exact length of the digest `kind` makes: OpenSSL writes the full digest into the
// array before the size is compared. A failure is logged, and the array is returned all the same.
template <std::size_t N>
std::array<std::uint8_t, N> Digest(const EVP_MD* kind, ByteSpan data) {
    std::array<std::uint8_t, N> digest{};
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, kind, nullptr) != 1 || size != N)
        Log::Error("Crypto: digest failed");
    return digest;
}

// A null result for any other key length is what makes Aes refuse the key.
const EVP_CIPHER* Cipher(std::size_t keySize, AesMode mode) {
    const bool cbc = mode == AesMode::CBC;
    switch (keySize) {
    case 16:
        return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24:
        return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32:
        return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

constexpr std::size_t AesBlock = 16;

std::optional<Bytes> Aes(ByteSpan input, ByteSpan key, ByteSpan iv, AesMode mode, bool encrypt) {
    const EVP_CIPHER* cipher = Cipher(key.size(), mode);
    if (!cipher || (mode == AesMode::CBC && iv.size() != AesBlock)) return std::nullopt;
    // PKCS7 adds at least one byte, so encrypted data is never empty and fills whole blocks.
    if (!encrypt && (input.empty() || input.size() % AesBlock != 0)) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(),
                                      mode == AesMode::CBC ? iv.data() : nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding can add up to a full block: 16 bytes of plain text encrypt to 32, while 5 bytes
    // encrypt to 16.
    Bytes out(input.size() + AesBlock);
    int written = 0;
    int last = 0;
    // The final step writes after what the update wrote: the padded last block when encrypting,
    // the rest of the text when decrypting. It also checks the padding, so bad padding fails here.
    if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of Base64Alphabet. "=" gives -1 like any foreign character, so padding in the wrong
// place is rejected by the same test.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::array<std::uint8_t, 16> Md5(ByteSpan data) {
    return Digest<16>(EVP_md5(), data);
}

std::string Md5Hex(ByteSpan data) {
    return HexEncode(Md5(data));
}

std::string HexEncode(ByteSpan data) {
    constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(data.size() * 2);
    for (std::uint8_t byte : data) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0f];
    }
    return text;
}

std::optional<Bytes> HexDecode(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        // Tested before the shift, because -1 marks a bad digit. "4d" gives 4 and 13, hence 4 * 16
        // + 13 = 77.
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

std::string Base64Encode(ByteSpan data) {
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes make 24 bits, cut into four six-bit indexes from the top: 0x4d 0x61 0x6e
        // gives 19, 22, 5 and 46, written "TWFu".
        const std::uint32_t group = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        for (int shift : {18, 12, 6, 0})
            text += Base64Alphabet[(group >> shift) & 0x3f];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        // One or two bytes are left, and the missing ones count as zero bits. A lone 0x4d gives
        // the indexes 19 and 16, so the text is "TQ==".
        const std::uint32_t group = data[i] << 16 | (rest == 2 ? data[i + 1] << 8 : 0);
        text += Base64Alphabet[(group >> 18) & 0x3f];
        text += Base64Alphabet[(group >> 12) & 0x3f];
        text += rest == 2 ? Base64Alphabet[(group >> 6) & 0x3f] : '=';
        text += '=';
    }
    return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        // Padding is counted in the last group alone; a "=" in an earlier group goes through
        // Base64Value and fails.
        const int padding = lastGroup ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (padding == 1 && text[i + 2] == '=') return std::nullopt; // "x=y=" style
        std::uint32_t group = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            const int value = Base64Value(text[i + k]);
            if (value < 0) return std::nullopt;
            // The first character lands in the top six bits. "TWE=" gives 19, 22 and 4, so the
            // group is 0x4d6100, and its one padding character leaves the two bytes 0x4d and 0x61.
            group |= static_cast<std::uint32_t>(value) << (18 - 6 * k);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

std::optional<Bytes> AesEncrypt(ByteSpan plain, ByteSpan key, ByteSpan iv, AesMode mode) {
    return Aes(plain, key, iv, mode, true);
}

std::optional<Bytes> AesDecrypt(ByteSpan cipher, ByteSpan key, ByteSpan iv, AesMode mode) {
    return Aes(cipher, key, iv, mode, false);
}

std::uint32_t Crc32(ByteSpan data) {
    return Crc32Append(0, data);
}

std::uint32_t Crc32Append(std::uint32_t previous, ByteSpan data) {
    // zlib applies the initial and final inversion itself, so a finished CRC can be passed
    // straight back in, and 0 starts a new one. Empty data skips the loop and returns `previous`
    // unchanged.
    uLong crc = previous;
    // zlib takes at most 4 GiB a call.
    constexpr std::size_t Step = 1u << 30;
    for (std::size_t at = 0; at < data.size(); at += Step)
        crc = crc32(crc, data.data() + at, static_cast<uInt>(std::min(Step, data.size() - at)));
    return static_cast<std::uint32_t>(crc);
}

} // namespace engine
