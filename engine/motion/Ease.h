#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The easing curves of tweens. A tween that names none uses OutQuad.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Shape settings of the back and elastic families: how far back overshoots, and the amplitude and period (as a
/// fraction of the duration) of an elastic swing.
struct EaseShape {
    float overshoot = 1.70158f;
    float amplitude = 1;
    float period = 0.3f;
};

/// The eased progress at `t` in [0, 1]: 0 at 0 and 1 at 1; back and elastic leave [0, 1] in between.
/// Values of `t` outside [0, 1] are clamped.
float Evaluate(Ease ease, float t, const EaseShape& shape = {});

/// "outQuad", "OutQuad" and "out-quad" all name OutQuad; none for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

} // namespace engine
