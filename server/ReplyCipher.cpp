#include "server/ReplyCipher.h"

#include <random>

#include "engine/core/Bytes.h"
#include "engine/core/Crypto.h"

namespace server {
namespace {

constexpr std::size_t kVectorLength = 16;

} // namespace

std::optional<std::string> EncipherReply(std::string_view plain, std::string_view key) {
    if (key.size() != kServerKeyLength) return {};
    // A fresh vector for every reply, so that equal replies never look alike.
    std::random_device source;
    engine::Bytes joined(kVectorLength);
    for (auto& byte : joined)
        byte = static_cast<std::uint8_t>(source());
    auto cipher = engine::AesEncrypt(engine::AsBytes(plain), engine::AsBytes(key), joined, engine::AesMode::CBC);
    if (!cipher) return {};
    joined.insert(joined.end(), cipher->begin(), cipher->end());
    return engine::Base64Encode(joined);
}

std::optional<std::string> DecipherReply(std::string_view cipherText, std::string_view key) {
    if (key.size() != kServerKeyLength) return {};
    auto joined = engine::Base64Decode(cipherText);
    if (!joined || joined->size() <= kVectorLength) return {};
    engine::ByteSpan all(*joined);
    auto plain = engine::AesDecrypt(all.subspan(kVectorLength), engine::AsBytes(key), all.first(kVectorLength),
                                    engine::AesMode::CBC);
    if (!plain) return {};
    return std::string(engine::AsText(*plain));
}

} // namespace server
