/*
 * Turns linear progress into eased progress, and names into Ease values. Evaluate splits the enum
 * value into a family and a variant and asks In for the family's in-form; out and in-out are that
 * form mirrored. Evaluate and EaseFromName both rely on the numeric order of Ease, so enum,
 * grouping and name table have to change together.
 */
#include "engine/motion/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace engine {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Four parabolic arcs that meet at height 1. Since n is d squared, the first reaches n / (d * d) =
// 1 at t = 1 / d; the second ends 0.5 / d from its low point, at 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// An elastic swing that starts at rest: the in-form, from which out and in-out are mirrored.
float InElastic(float t, const EaseShape& shape) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    float amplitude = std::max(shape.amplitude, 1.0f);
    float period = shape.period > 0 ? shape.period : 0.3f;
    // Shifts the sine so that the swing arrives at exactly 1. An amplitude below 1 would take asin
    // out of its domain, hence the floor above.
    float phase = period / (2 * Pi) * std::asin(1 / amplitude);
    t -= 1;
    return -(amplitude * std::pow(2.0f, 10 * t) * std::sin((t - phase) * (2 * Pi) / period));
}

float InBack(float t, const EaseShape& shape) {
    float s = shape.overshoot;
    return t * t * ((s + 1) * t - s);
}

// The in-form of each family; out and in-out are derived from it.
float In(Ease family, float t, const EaseShape& shape) {
    switch (family) {
    case Ease::InSine:
        return 1 - std::cos(t * Pi / 2);
    case Ease::InQuad:
        return t * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::InExpo:
        // The power alone would start at 2^-10, about 0.001, instead of 0.
        return t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
    case Ease::InCirc:
        return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
    case Ease::InBack:
        return InBack(t, shape);
    case Ease::InElastic:
        return InElastic(t, shape);
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    default:
        return t;
    }
}

} // namespace

float Evaluate(Ease ease, float t, const EaseShape& shape) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (ease == Ease::Linear) return t;
    // Each family is three consecutive values: in, out, in-out.
    int index = static_cast<int>(ease) - 1;
    // OutCubic is 8: index 7 gives family 1 + 7 / 3 * 3 = 7, InCubic, and 7 % 3 = 1 selects the
    // out variant.
    auto family = static_cast<Ease>(1 + index / 3 * 3);
    switch (index % 3) {
    case 0:
        return In(family, t, shape);
    case 1:
        return 1 - In(family, 1 - t, shape);
    default:
        return t < 0.5f ? In(family, 2 * t, shape) / 2 : 1 - In(family, 2 - 2 * t, shape) / 2;
    }
}

std::optional<Ease> EaseFromName(std::string_view name) {
    static constexpr std::array<std::string_view, 31> Names = {
        "linear",    "insine",     "outsine",    "inoutsine",    "inquad",     "outquad",   "inoutquad",  "incubic",
        "outcubic",  "inoutcubic", "inquart",    "outquart",     "inoutquart", "inquint",   "outquint",   "inoutquint",
        "inexpo",    "outexpo",    "inoutexpo",  "incirc",       "outcirc",    "inoutcirc", "inback",     "outback",
        "inoutback", "inelastic",  "outelastic", "inoutelastic", "inbounce",   "outbounce", "inoutbounce"};
    std::string plain;
    for (char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto found = std::find(Names.begin(), Names.end(), plain);
    if (found == Names.end()) return std::nullopt;
    return static_cast<Ease>(found - Names.begin());
}

} // namespace engine
