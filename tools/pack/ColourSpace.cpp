/*
 * Converts packed sRGB colours to L*a*b* and back by way of linear light and XYZ, and measures how
 * far apart two colours are. ToLab and FromLab run the same steps in opposite order, so each curve
 * here has its inverse beside it, except that decoding uses a table.
 */
#include "tools/pack/ColourSpace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tools {
namespace {

// sRGB decoding of every byte value, computed once.
const std::array<float, 256>& Linear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            values[std::size_t(i)] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}

double Encode(double linear) {
    // A Lab colour may lie outside what sRGB can show and arrive below 0 or above 1. Negative
    // values take the straight branch, so pow never gets a negative base, and the clamp keeps the
    // byte in range, or it would spill into the neighbouring channels.
    const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return std::clamp(c, 0.0, 1.0);
}

constexpr double kWhiteX = 0.95047, kWhiteZ = 1.08883;
constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;

// Both branches meet at kEpsilon, near 0.2069, so the curve has no step there: (8 + 16) / 116
// equals the cube root of 216/24389.
double F(double t) {
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

double InverseF(double f) {
    const double cube = f * f * f;
    return cube > kEpsilon ? cube : (116 * f - 16) / kKappa;
}

} // namespace

Lab ToLab(std::uint32_t rgb) {
    const auto& linear = Linear();
    const double r = linear[(rgb >> 16) & 0xFF], g = linear[(rgb >> 8) & 0xFF], b = linear[rgb & 0xFF];
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
    const double fx = F(x), fy = F(y), fz = F(z);
    // White gives x, y and z of about 1, hence L near 100 with a and b near 0.
    return {float(116 * fy - 16), float(500 * (fx - fy)), float(200 * (fy - fz))};
}

std::uint32_t FromLab(const Lab& lab) {
    const double fy = (lab.L + 16) / 116.0;
    const double fx = fy + lab.a / 500.0;
    const double fz = fy - lab.b / 200.0;
    const double x = InverseF(fx) * kWhiteX, y = InverseF(fy), z = InverseF(fz) * kWhiteZ;
    const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    auto byte = [](double linear) { return std::uint32_t(std::lround(Encode(linear) * 255)); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

float DeltaE(const Lab& x, const Lab& y) {
    const float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

float DeltaE(std::uint32_t x, std::uint32_t y) {
    return DeltaE(ToLab(x), ToLab(y));
}

} // namespace tools
