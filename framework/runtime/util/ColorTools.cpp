/*
 * Converts colours to hexadecimal text and back. Encoding packs the channels into one integer with
 * red highest and prints that, so the digits read in RGBA order; parsing skips the integer and
 * reads two digits per channel. This byte order is the reverse of Color32::Packed, so the two
 * integers are not interchangeable.
 */
#include "framework/runtime/util/ColorTools.h"

#include <cmath>

#include <fmt/format.h>

namespace pv {
namespace {

std::uint32_t Byte(float channel) {
    const float scaled = std::nearbyint(channel * 255.0f); // the default rounding mode: halves to even
    // Written as a negated comparison so that NaN, like negatives, ends as 0 and never reaches the
    // cast.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255u : static_cast<std::uint32_t>(scaled);
}

float Pair(std::string_view text, std::size_t at) {
    // A lone final digit counts as missing: the pair needs both characters. "80" gives 8 * 16 + 0
    // = 128, about 0.502.
    if (at + 1 >= text.size()) return 0;
    return static_cast<float>(ColorTools::HexToDecimal(text[at]) * 16 + ColorTools::HexToDecimal(text[at + 1])) /
           255.0f;
}

} // namespace

std::uint32_t ColorTools::ColorToInt(const glm::vec4& colour) {
    return Byte(colour.r) << 24 | Byte(colour.g) << 16 | Byte(colour.b) << 8 | Byte(colour.a);
}

glm::vec4 ColorTools::IntToColor(std::uint32_t value) {
    auto part = [value](int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; };
    return {part(24), part(16), part(8), part(0)};
}

std::string ColorTools::EncodeColor32(const glm::vec4& colour) {
    return DecimalToHex32(ColorToInt(colour));
}

std::string ColorTools::DecimalToHex32(std::uint32_t num) {
    return fmt::format("{:08X}", num);
}

glm::vec4 ColorTools::ParseColor32(std::string_view text, std::size_t offset) {
    if (text.size() < offset + 8) return {1, 1, 1, 1};
    return {Pair(text, offset), Pair(text, offset + 2), Pair(text, offset + 4), Pair(text, offset + 6)};
}

std::string ColorTools::EncodeColor24(const glm::vec4& colour) {
    // The shift drops alpha: 0x11223344 becomes 0x112233.
    return DecimalToHex24(ColorToInt(colour) >> 8);
}

std::string ColorTools::DecimalToHex24(std::uint32_t num) {
    // The width of six is only a minimum, so without the mask a larger number would print more
    // digits.
    return fmt::format("{:06X}", num & 0xFFFFFFu);
}

glm::vec4 ColorTools::ParseColor24(std::string_view text, std::size_t offset) {
    return {Pair(text, offset), Pair(text, offset + 2), Pair(text, offset + 4), 1.0f};
}

int ColorTools::HexToDecimal(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    // A leading '#' is therefore read as a digit, not skipped; callers step over it with the
    // offset.
    return 15;
}

} // namespace pv
