#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/EnumNames.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonFwd.h"

namespace engine {

/// One key of a Curve. Tangents are slopes (value per unit of time). A key with `step` set, or an infinite tangent
/// on either side of a segment, holds the left key's value until the next key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool step = false;

    void Describe(Fields& fields) {
        fields("time", time)("value", value)("in", inTangent)("out", outTangent)("step", step);
    }
};

/// What a curve does before its first key and after its last.
ENGINE_ENUM(CurveWrap, std::uint8_t, Clamp, Loop, PingPong);

/// A keyframed curve: cubic Hermite segments between keys ordered by time.
class Curve {
public:
    Curve() = default;
    /// Keys are sorted by time; of keys with equal times the later one wins.
    explicit Curve(std::vector<Keyframe> keys, CurveWrap pre = CurveWrap::Clamp, CurveWrap post = CurveWrap::Clamp);

    /// A straight line through the two points, extended with their slope as tangents.
    static Curve Linear(float time0, float value0, float time1, float value1);
    static Curve Constant(float value);

    /// 0 for a curve without keys; the only key's value for a curve with one.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    /// Adds a key in time order, replacing one at the same time; returns its index.
    std::size_t AddKey(Keyframe key);
    bool Empty() const { return m_Keys.empty(); }
    /// The time of the last key minus that of the first; 0 with fewer than two keys.
    float Duration() const;

    CurveWrap preWrap = CurveWrap::Clamp;
    CurveWrap postWrap = CurveWrap::Clamp;

    /// Reads {"keys": [[time, value, in, out], ...], "pre": "clamp", "post": "loop"}, or the key list alone; a key may
    /// also be an object {"time", "value", "in", "out", "step"}, and a key without tangents gets flat ones. A bare
    /// number is a constant curve. None for anything else (with an error in the log).
    static std::optional<Curve> FromJson(const Json& json);
    Json ToJson() const;

    /// For templates: keys in any order ("keys"), "pre" and "post".
    void Describe(Fields& fields);

private:
    // Sorted by time; keys a template wrote out of order are sorted on the next evaluation.
    mutable std::vector<Keyframe> m_Keys;
};

/// A colour along [0, 1]: colour keys and alpha keys, each blended between neighbours or held until the next.
class Gradient {
public:
    struct ColorKey {
        float time = 0;
        glm::vec3 color{1};
        void Describe(Fields& fields) { fields("time", time)("color", color); }
    };
    struct AlphaKey {
        float time = 0;
        float alpha = 1;
        void Describe(Fields& fields) { fields("time", time)("alpha", alpha); }
    };
    ENGINE_NESTED_ENUM(Mode, std::uint8_t, Blend, Fixed);

    Gradient() = default;
    /// Keys are sorted by time.
    Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, Mode mode = Mode::Blend);
    /// Opaque white to opaque white unless given.
    static Gradient Solid(glm::vec4 color);
    static Gradient Between(glm::vec4 from, glm::vec4 to);

    /// RGBA at `time`, clamped to [0, 1]. Without colour keys the colour is white; without alpha keys alpha is 1.
    glm::vec4 Evaluate(float time) const;

    Mode mode = Mode::Blend;

    /// Reads {"colors": [[time, r, g, b], ...], "alphas": [[time, a], ...], "mode": "blend" | "fixed"}; a colour may
    /// also be "#rrggbb" after its time. None for anything else (with an error in the log).
    static std::optional<Gradient> FromJson(const Json& json);
    Json ToJson() const;

    /// For templates: "colors", "alphas" (each in any order) and "mode".
    void Describe(Fields& fields);

private:
    mutable std::vector<ColorKey> m_Colors;
    mutable std::vector<AlphaKey> m_Alphas;
};

/// Reads "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with components in [0, 1]; none for anything else.
std::optional<glm::vec4> ColorFromJson(const Json& json);

} // namespace engine
