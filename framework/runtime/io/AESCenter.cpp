/*
 * Enciphers text for the API and opens its replies, with the vector carried in front of the cipher
 * text. Encrypt and Decrypt both start at ServerKey, which copies the key out of CipherKeys on
 * each call, so a newly set key takes effect at the next call.
 */
#include "framework/runtime/io/AESCenter.h"

#include <random>

#include "engine/core/Crypto.h"
#include "framework/runtime/io/CipherKeys.h"

namespace pv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::optional<std::string> ServerKey() {
    auto key = CipherKeys::Get().kDefualtServerAESKey;
    if (key.size() != AESCenter::kBlockBytes) return std::nullopt;
    return key;
}

} // namespace

std::optional<std::string> AESCenter::Encrypt(std::string_view plainText) {
    const auto key = ServerKey();
    if (!key) return std::nullopt;
    // The generator changes with every draw; one per thread needs no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    engine::Bytes vector(kBlockBytes);
    for (auto& byte : vector)
        byte = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(generator));
    const auto cipher =
        engine::AesEncrypt(engine::AsBytes(plainText), engine::AsBytes(*key), vector, engine::AesMode::CBC);
    if (!cipher) return std::nullopt;
    // A 20-byte text is padded to 32 bytes, and with the vector makes 48 bytes, or 64 Base64
    // characters.
    vector.insert(vector.end(), cipher->begin(), cipher->end());
    return engine::Base64Encode(vector);
}

std::optional<std::string> AESCenter::Decrypt(std::string_view combinedString) {
    const auto key = ServerKey();
    if (!key) return std::nullopt;
    const auto combined = engine::Base64Decode(combinedString);
    // Without this check the two spans below could reach past the data.
    if (!combined || combined->size() < kBlockBytes) return std::nullopt;
    const engine::ByteSpan all(*combined);
    const auto plain = engine::AesDecrypt(all.subspan(kBlockBytes), engine::AsBytes(*key), all.first(kBlockBytes),
                                          engine::AesMode::CBC);
    if (!plain) return std::nullopt;
    std::string text(engine::AsText(*plain));
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return text;
}

} // namespace pv
