#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Bytes.h"

namespace engine {

/// Little-endian reads over bytes in memory. A read past the end yields zeros and clears `Ok`, so a parser can read a
/// whole record and check once.
class BinaryReader {
public:
    explicit BinaryReader(ByteSpan bytes) : m_Bytes(bytes) {}

    bool Ok() const { return m_Ok; }
    std::size_t Remaining() const { return m_Bytes.size() - m_Position; }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Little(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
    std::uint64_t U64() { return Little(8); }
    /// `length` bytes, or an empty span (and not Ok) when fewer are left.
    ByteSpan Take(std::uint64_t length) {
        if (!m_Ok || length > Remaining()) {
            m_Ok = false;
            return {};
        }
        ByteSpan taken = m_Bytes.subspan(m_Position, static_cast<std::size_t>(length));
        m_Position += static_cast<std::size_t>(length);
        return taken;
    }
    std::string String(std::uint64_t length) { return std::string(AsText(Take(length))); }

private:
    std::uint64_t Little(int size) {
        ByteSpan bytes = Take(static_cast<std::uint64_t>(size));
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        return value;
    }

    ByteSpan m_Bytes;
    std::size_t m_Position = 0;
    bool m_Ok = true;
};

/// Little-endian writes into a growing buffer.
class BinaryWriter {
public:
    void U8(std::uint8_t value) { Little(value, 1); }
    void U16(std::uint16_t value) { Little(value, 2); }
    void U32(std::uint32_t value) { Little(value, 4); }
    void U64(std::uint64_t value) { Little(value, 8); }
    void Raw(ByteSpan bytes) { m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end()); }

    const engine::Bytes& Bytes() const { return m_Bytes; }
    engine::Bytes Take() { return std::move(m_Bytes); }

private:
    void Little(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            m_Bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    engine::Bytes m_Bytes;
};

} // namespace engine
