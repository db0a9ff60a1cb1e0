/*
 * Computes two table-driven CRC-32 variants that give different values for the same bytes: one
 * shifts left from the top bit, the other shifts right from the low bit. Both tables are built at
 * compile time and never change. Hashing in pieces, whole buffers and streams all go through
 * Append, so their results agree.
 */
#include "framework/runtime/io/CRC32.h"

#include "engine/core/Log.h"

namespace pv {
namespace {

constexpr std::uint32_t kMpeg2Polynomial = 0x04C11DB7;

// Entry i is what eight single-bit steps make of i in the top byte. For i = 1, seven plain shifts
// reach 0x80000000 and the eighth leaves just the polynomial, so table[1] is 0x04C11DB7.
constexpr std::array<std::uint32_t, 256> MakeMpeg2Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ kMpeg2Polynomial : value << 1;
        table[i] = value;
    }
    return table;
}

constexpr auto kMpeg2Table = MakeMpeg2Table();

constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320;

// The mirror image of the other table: the index starts in the low byte and bits leave on the
// right, so here it is table[0x80] that equals the polynomial.
constexpr std::array<std::uint32_t, 256> MakeReflectedTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr auto kReflectedTable = MakeReflectedTable();

std::array<std::uint8_t, 4> LittleEndian(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::string Text(std::uint32_t value) {
    const auto bytes = LittleEndian(value);
    return fmt::format("{:02x}{:02x}{:02x}{:02x}", bytes[0], bytes[1], bytes[2], bytes[3]);
}

} // namespace

// Empty input returns the starting value, 0xFFFFFFFF.
std::uint32_t CRC32::GetCRC32(engine::ByteSpan bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const auto byte : bytes)
        crc = (crc << 8) ^ kMpeg2Table[((crc >> 24) ^ byte) & 0xFF];
    return crc;
}

std::array<std::uint8_t, 4> CRC32Algorithm::HashFinal() const {
    return LittleEndian(m_Value);
}

std::optional<std::string> CRC32Algorithm::StreamCRC32(std::istream& stream) {
    std::uint32_t crc = 0;
    std::array<char, 65536> buffer;
    while (stream) {
        // The last read usually comes up short and ends the loop, so gcount, not the buffer size,
        // says how many bytes to hash.
        stream.read(buffer.data(), buffer.size());
        const auto count = static_cast<std::size_t>(stream.gcount());
        crc = Append(crc, {reinterpret_cast<const std::uint8_t*>(buffer.data()), count});
    }
    // Reaching the end also sets the fail bit, so only bad() tells a read error from a normal
    // finish.
    if (stream.bad()) return std::nullopt;
    return Text(crc);
}

std::string CRC32Algorithm::BytesCRC32(engine::ByteSpan buffer) {
    return Text(Compute(buffer));
}

// Inverting the earlier result restores the register as it stood before the final inversion. An
// initial of 0 thus starts at 0xFFFFFFFF, and empty input returns initial unchanged.
std::uint32_t CRC32Algorithm::Append(std::uint32_t initial, engine::ByteSpan input) {
    std::uint32_t crc = ~initial;
    for (const auto byte : input)
        crc = (crc >> 8) ^ kReflectedTable[(crc ^ byte) & 0xFF];
    return ~crc;
}

std::optional<std::uint32_t> CRC32Algorithm::ComputeAndWriteToEnd(std::span<std::uint8_t> input, std::size_t offset,
                                                                  std::size_t length) {
    // The order of the tests keeps the unsigned subtractions from wrapping. With 10 bytes, offset
    // 2 and length 4 leave exactly 4 for the CRC; length 5 leaves 3 and is refused.
    if (offset > input.size() || length > input.size() - offset || input.size() - offset - length < 4) {
        engine::Log::Error("length: Length of data should be less than array length - 4 bytes of CRC data");
        return std::nullopt;
    }
    const auto crc = Compute(input.subspan(offset, length));
    std::ranges::copy(LittleEndian(crc), input.begin() + static_cast<std::ptrdiff_t>(offset + length));
    return crc;
}

std::optional<std::uint32_t> CRC32Algorithm::ComputeAndWriteToEnd(std::span<std::uint8_t> input) {
    // A buffer under four bytes passes its full size, which leaves no room and is refused by the
    // overload above, instead of letting size - 4 wrap.
    return ComputeAndWriteToEnd(input, 0, input.size() < 4 ? input.size() : input.size() - 4);
}

bool CRC32Algorithm::IsValidWithCrcAtEnd(engine::ByteSpan input) {
    return input.size() >= 4 && Compute(input) == kResidue;
}

} // namespace pv
