#include "game/paint/view/RoomNumberRule.h"

#include <algorithm>
#include <cmath>

namespace pv::RoomNumberRule {
namespace {

// A label's scale runs from kMinLabelScale at a radius of 0 to kFullLabelScale at kFullLabelRadius pixels.
constexpr float kMinLabelScale = 0.0175f;
constexpr float kFullLabelScale = 2.0f;
constexpr float kFullLabelRadius = 120.0f;
// The smallest label shows from 35 % of the zoom range on, the largest from 2 %.
constexpr float kFadeCurve = 0.3f;
constexpr float kFadeBase = 0.65f;
constexpr float kFadeRange = 0.33f;
// In the big-number mode, rooms above these pixel counts always show (narrow pictures, then wide ones), and at
// least this many labels always do.
constexpr int kBigRoomNarrow = 30000;
constexpr int kBigRoomWide = 80000;
constexpr int kNarrowPictureWidth = 1600;
constexpr int kAlwaysShownLabels = 6;
constexpr float kShownEpsilon = 0.00001f;

} // namespace

float LabelScale(float numSize, int groupID, float scaleNumWhenOver100) {
    const float t = numSize / kFullLabelRadius;
    float s = t < 0 ? kMinLabelScale : kMinLabelScale + (kFullLabelScale - kMinLabelScale) * std::min(t, 1.0f);
    if (scaleNumWhenOver100 > 0 && groupID >= 100) s *= scaleNumWhenOver100;
    return std::min(s, kMaxLabelScale);
}

float FadeThreshold(float u) {
    const float c = std::pow(std::clamp(u, 0.0f, 1.0f), kFadeCurve);
    return 1 - (kFadeBase + kFadeRange * std::min(c, 1.0f));
}

std::vector<float> FadeThresholds(const std::vector<Label>& labels, int pictureWidth, bool bigNumberMode) {
    std::vector<float> thresholds;
    if (labels.empty()) return thresholds;
    thresholds.reserve(labels.size());
    const float minSize = labels.front().size;
    const float maxSize = labels.back().size;
    const int bigRoom = pictureWidth <= kNarrowPictureWidth ? kBigRoomNarrow : kBigRoomWide;
    int bigCount = 0;
    for (const Label& label : labels) {
        const float u =
            maxSize == minSize ? 0.0f : std::clamp((label.size - minSize) / (maxSize - minSize), 0.0f, 1.0f);
        float f = FadeThreshold(u);
        if (bigNumberMode && label.gridCount > bigRoom) {
            f = 0;
            ++bigCount;
        }
        thresholds.push_back(f);
    }
    if (!bigNumberMode || bigCount > kAlwaysShownLabels - 1) return thresholds;
    int changed = 0;
    for (auto it = thresholds.rbegin(); it != thresholds.rend() && changed < kAlwaysShownLabels - bigCount; ++it) {
        if (*it > kShownEpsilon) {
            *it = 0;
            ++changed;
        }
    }
    return thresholds;
}

float ZoomProgress(const glm::vec4& scaleParams) {
    const float range = scaleParams.y - scaleParams.x;
    return range > 0 ? std::clamp((scaleParams.z - scaleParams.x) / range, 0.0f, 1.0f) : 1.0f;
}

float LabelAlpha(float threshold, float zoomProgress) {
    return std::clamp((zoomProgress - threshold) / kFadeBand + 1, 0.0f, 1.0f);
}

bool IsShown(float threshold, float zoomProgress) {
    return LabelAlpha(threshold, zoomProgress) >= 0.5f;
}

} // namespace pv::RoomNumberRule
