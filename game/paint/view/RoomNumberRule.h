#pragma once

#include <vector>

#include <glm/vec4.hpp>

namespace pv {

/// How large a room's number is drawn and from which zoom on it shows. The room numbers follow it on the canvas, and
/// the packer sizes rooms by it, so that most numbers of a picture show at its start view.
namespace RoomNumberRule {

/// The largest local scale of a label.
inline constexpr float kMaxLabelScale = 0.752f;
/// The span of zoom progress over which the label shader fades a label in below its threshold.
inline constexpr float kFadeBand = 0.02f;

/// Local scale of a label: 2 at a radius of 120 pixels and more, down to 0.0175 at 0, capped at kMaxLabelScale;
/// numbers of 100 and more are scaled by `scaleNumWhenOver100` when it is positive.
float LabelScale(float numSize, int groupID, float scaleNumWhenOver100);

/// The shown-from threshold of a label whose size lies at `u` (0 smallest .. 1 largest) among the picture's: 0.35 for
/// the smallest, 0.02 for the largest.
float FadeThreshold(float u);

struct Label {
    float size = 0;
    int gridCount = 0;
};

/// The own threshold of every label of a picture, `labels` sorted by size, smallest first. In the big-number mode
/// rooms of more than 30,000 pixels (80,000 on pictures wider than 1,600) show at every zoom, and so do at least the
/// six largest labels.
std::vector<float> FadeThresholds(const std::vector<Label>& labels, int pictureWidth, bool bigNumberMode);

/// The zoom as a share of the zoom range, from "_PaintScaleParams" (smallest, largest, current scale): 0 at the
/// smallest scale, 1 at the largest and when the range is empty.
float ZoomProgress(const glm::vec4& scaleParams);

/// How opaque the label shader draws a label of `threshold` at `zoomProgress`.
float LabelAlpha(float threshold, float zoomProgress);

/// A label counts as shown once it is drawn at least half opaque.
bool IsShown(float threshold, float zoomProgress);

} // namespace RoomNumberRule
} // namespace pv
