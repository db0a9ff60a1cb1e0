#pragma once

#include <optional>

#include "engine/core/Bytes.h"

namespace pv {

/// The container in which asset bundles travel from the CDN and lie on disk: a flag byte, a key byte, a 32-bit
/// little-endian payload length and the payload, everything after the key XOR-ed with the key when the flag's bit 0
/// is set. Safe on any thread.
class EorEcrypt {
public:
    /// The encoder always scrambles.
    static constexpr bool kEncodeData = true;
    static constexpr std::uint8_t kFlag_Encode = 1;
    /// Flag, key and length.
    static constexpr std::size_t kHeaderSize = 6;

    /// The container holding `bytes`, scrambled with a key drawn at random.
    static engine::Bytes EncodeBundleBytes(engine::ByteSpan bytes);
    /// The same with a chosen key, for callers that need a reproducible container.
    static engine::Bytes EncodeBundleBytes(engine::ByteSpan bytes, std::uint8_t key);
    /// The payload. None, with an error line, for a short header, a negative length or a length beyond the bytes
    /// present; bytes after the payload are ignored.
    static std::optional<engine::Bytes> DecodeBundleBytes(engine::ByteSpan bytes);
};

/// A two-way byte codec.
class IDecode_Bytes {
public:
    virtual ~IDecode_Bytes() = default;
    virtual engine::Bytes Encode(engine::ByteSpan bytes) = 0;
    virtual std::optional<engine::Bytes> Decode(engine::ByteSpan bytes) = 0;
};

/// Marks a codec of asset bundles.
class IDecode_Bytes_AssetBundle : public IDecode_Bytes {};

/// The bundle container as a codec.
class Decode_Bytes : public IDecode_Bytes {
public:
    engine::Bytes Encode(engine::ByteSpan bytes) override { return EorEcrypt::EncodeBundleBytes(bytes); }
    std::optional<engine::Bytes> Decode(engine::ByteSpan bytes) override { return EorEcrypt::DecodeBundleBytes(bytes); }
};

/// The bundle container as the codec of asset bundles.
class Decode_Bytes_AB : public IDecode_Bytes_AssetBundle {
public:
    engine::Bytes Encode(engine::ByteSpan bytes) override { return EorEcrypt::EncodeBundleBytes(bytes); }
    std::optional<engine::Bytes> Decode(engine::ByteSpan bytes) override { return EorEcrypt::DecodeBundleBytes(bytes); }
};

/// The kinds of downloaded file that are opened before use.
enum class NetFileType { Assetbundle = 0 };

/// Opens downloaded or cached files of a kind.
class INetLoadDecoder {
public:
    virtual ~INetLoadDecoder() = default;
    virtual std::optional<engine::Bytes> DecodeBytes(engine::ByteSpan bytes, NetFileType netFileType) = 0;
};

/// Opens asset bundles from their container; none for any other kind of file. Stateless.
class DataDecodeAgent : public INetLoadDecoder {
public:
    std::optional<engine::Bytes> DecodeBytes(engine::ByteSpan bytes, NetFileType netFileType) override;
};

} // namespace pv
