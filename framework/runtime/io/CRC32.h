#pragma once

#include <array>
#include <istream>
#include <optional>
#include <string>

#include "engine/core/Bytes.h"

namespace pv {

/// CRC-32/MPEG-2: polynomial 0x04C11DB7, not reflected, starting at 0xFFFFFFFF, no final XOR. Safe on any thread.
struct CRC32 {
    static std::uint32_t GetCRC32(engine::ByteSpan bytes);
};

/// The same checksum under its other name.
struct CRC32Helper {
    static std::uint32_t GetCRC32(engine::ByteSpan _bytes) { return CRC32::GetCRC32(_bytes); }
};

/// The CRC-32 of zip and gzip as a running hash. Its 4 result bytes are the value least significant byte first, and
/// its text form is those bytes as hexadecimal digits in that order: "123456789" reads 2639f4cb.
class CRC32Algorithm {
public:
    static constexpr int HashSize = 32;
    /// The CRC-32 over data followed by its own little-endian CRC.
    static constexpr std::uint32_t kResidue = 0x2144DF1C;

    void Initialize() { m_Value = 0; }
    void HashCore(engine::ByteSpan input) { m_Value = Append(m_Value, input); }
    std::array<std::uint8_t, 4> HashFinal() const;

    /// The text form of the CRC-32 of the stream's remaining content; none when the stream fails before its end.
    static std::optional<std::string> StreamCRC32(std::istream& stream);
    static std::string BytesCRC32(engine::ByteSpan buffer);

    /// Continues a CRC-32 from an earlier result.
    static std::uint32_t Append(std::uint32_t initial, engine::ByteSpan input);
    static std::uint32_t Compute(engine::ByteSpan input) { return Append(0, input); }
    /// Computes the CRC-32 of `length` bytes at `offset` and writes it, least significant byte first, into the four
    /// bytes after them. None, with an error line, when the range or those four bytes do not fit in the buffer.
    static std::optional<std::uint32_t> ComputeAndWriteToEnd(std::span<std::uint8_t> input, std::size_t offset,
                                                             std::size_t length);
    /// Over the whole buffer less its last four bytes.
    static std::optional<std::uint32_t> ComputeAndWriteToEnd(std::span<std::uint8_t> input);
    /// Whether the bytes end in their own CRC-32; false for fewer than four bytes.
    static bool IsValidWithCrcAtEnd(engine::ByteSpan input);

private:
    std::uint32_t m_Value = 0;
};

} // namespace pv
