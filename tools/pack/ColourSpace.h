#pragma once

#include <cstdint>

namespace tools {

/// CIE L*a*b* under D65, from sRGB.
struct Lab {
    float L = 0;
    float a = 0;
    float b = 0;
};

Lab ToLab(std::uint32_t rgb); ///< 0xRRGGBB
std::uint32_t FromLab(const Lab& lab);
/// CIE 1976 colour difference: the Euclidean distance in L*a*b*.
float DeltaE(const Lab& x, const Lab& y);
float DeltaE(std::uint32_t x, std::uint32_t y);

/// Two numbered colours of one picture differ at least this much, so that a player tells them apart.
inline constexpr float kMinColourDeltaE = 10;

} // namespace tools
