#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Bytes.h"

namespace engine {

/// A readable byte source of known size that can be read at any offset: a file, bytes in memory, or either behind a
/// deciphering hook. Reads come from the thread that owns the reader.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    virtual std::uint64_t Size() const = 0;
    /// Fills `to` from `offset`; false (with `to` undefined) when that range is not all there or cannot be read.
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> to) = 0;

    /// None when the file cannot be opened.
    static std::unique_ptr<ByteStream> OpenFile(const std::string& path);
    static std::unique_ptr<ByteStream> FromBytes(Bytes bytes);
};

/// Deciphers bytes in place as they are read: `bytes` came from `offset` of the stored file.
using DecipherHook = std::function<void(std::span<std::uint8_t> bytes, std::uint64_t offset)>;

/// A stream whose stored bytes pass through `decipher` on every read, so nothing deciphered is written to disk.
std::unique_ptr<ByteStream> MakeDecipheringStream(std::unique_ptr<ByteStream> stored, DecipherHook decipher);

} // namespace engine
