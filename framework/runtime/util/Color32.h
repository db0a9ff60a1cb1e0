#pragma once

#include <cstdint>

namespace pv {

/// A colour of four bytes. Packed into one 32-bit value with red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr std::uint32_t Packed() const {
        return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
    }
    static constexpr Color32 FromPacked(std::uint32_t value) {
        return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    }
    friend constexpr bool operator==(Color32, Color32) = default;
};

} // namespace pv
