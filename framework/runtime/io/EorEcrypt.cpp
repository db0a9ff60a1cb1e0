/*
 * Packs and unpacks the asset bundle container. Encoding writes the header and payload in plain
 * form, then scrambles everything from the length on; decoding recovers the key, then the length,
 * checks it against the bytes present and only then copies the payload. Failures go through Fail,
 * which logs and returns none.
 */
#include "framework/runtime/io/EorEcrypt.h"

#include <random>

#include "engine/core/Log.h"

namespace pv {
namespace {

std::uint8_t RandomKey() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(generator));
}

// XOR undoes itself, so the same call scrambles and restores; key 0 changes nothing.
void Xor(std::span<std::uint8_t> bytes, std::uint8_t key) {
    for (auto& byte : bytes)
        byte ^= key;
}

std::optional<engine::Bytes> Fail(std::string_view message) {
    engine::Log::Error("AssetbundleDataParser : DecodeBundleBytes(): failed! msg = {}", message);
    return std::nullopt;
}

} // namespace

engine::Bytes EorEcrypt::EncodeBundleBytes(engine::ByteSpan bytes) {
    return EncodeBundleBytes(bytes, RandomKey());
}

engine::Bytes EorEcrypt::EncodeBundleBytes(engine::ByteSpan bytes, std::uint8_t key) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    engine::Bytes out{0,
                      key,
                      static_cast<std::uint8_t>(length),
                      static_cast<std::uint8_t>(length >> 8),
                      static_cast<std::uint8_t>(length >> 16),
                      static_cast<std::uint8_t>(length >> 24)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    if (kEncodeData) {
        out[0] = kFlag_Encode;
        // Flag and key stay readable, since the decoder needs them first. With key 5A, the payload
        // AB CD becomes 01 5A 58 5A 5A 5A F1 97 in hexadecimal.
        Xor(std::span(out).subspan(2), key);
    }
    return out;
}

std::optional<engine::Bytes> EorEcrypt::DecodeBundleBytes(engine::ByteSpan bytes) {
    if (bytes.size() < kHeaderSize)
        return Fail(fmt::format("the header needs {} bytes, found {}", kHeaderSize, bytes.size()));
    const bool scrambled = (bytes[0] & 1) != 0;
    // Key 0 lets plain containers share the path below, whatever their key byte holds.
    const std::uint8_t key = scrambled ? bytes[1] : 0;
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw |= static_cast<std::uint32_t>(bytes[2 + i] ^ key) << (8 * i);
    const auto length = static_cast<std::int32_t>(raw);
    // Must come before the cast to size_t, which would turn a negative length into a huge one.
    if (length < 0) return Fail(fmt::format("negative length {}", length));
    const std::size_t present = bytes.size() - kHeaderSize;
    if (static_cast<std::size_t>(length) > present)
        return Fail(fmt::format("the length {} exceeds the {} bytes present", length, present));
    // The payload is a copy, so the caller's bytes stay scrambled and can be decoded again.
    engine::Bytes payload(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + length);
    Xor(payload, key);
    return payload;
}

std::optional<engine::Bytes> DataDecodeAgent::DecodeBytes(engine::ByteSpan bytes, NetFileType netFileType) {
    if (netFileType == NetFileType::Assetbundle) return EorEcrypt::DecodeBundleBytes(bytes);
    // Unlike a damaged bundle, another kind of file gives none without an error line.
    return std::nullopt;
}

} // namespace pv
