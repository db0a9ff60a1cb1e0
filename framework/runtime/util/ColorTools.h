#pragma once

// Colours as hexadecimal text: "RRGGBBAA" (eight upper-case digits) and "RRGGBB". A channel becomes a byte by
// x 255 rounded to the nearest integer, halves to the even neighbour; a byte becomes a channel by / 255.

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace pv {

class ColorTools {
public:
    /// Red in the highest byte, alpha in the lowest.
    static std::uint32_t ColorToInt(const glm::vec4& colour);
    static glm::vec4 IntToColor(std::uint32_t value);
    static std::string EncodeColor32(const glm::vec4& colour);
    static std::string DecimalToHex32(std::uint32_t num);
    /// White when the text has fewer than eight characters from offset.
    static glm::vec4 ParseColor32(std::string_view text, std::size_t offset = 0);
    static std::string EncodeColor24(const glm::vec4& colour);
    /// The low 24 bits.
    static std::string DecimalToHex24(std::uint32_t num);
    /// Alpha 1. Digits missing past the end of the text read as 0.
    static glm::vec4 ParseColor24(std::string_view text, std::size_t offset = 0);
    /// 0-9, A-F and a-f; every other character reads as 15.
    static int HexToDecimal(char ch);
};

} // namespace pv
