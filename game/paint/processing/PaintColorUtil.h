#pragma once

#include <vector>

#include "game/paint/model/Room.h"

namespace pv {

/// Colour comparisons on 0..255 channels.
struct PaintColorUtil {
    /// Each of red, green and blue differs by at most `diff`.
    static bool IsSameRGB(Color32 a, Color32 b, int diff);
    /// The same, alpha included.
    static bool IsSameRGBA(Color32 a, Color32 b, int diff);
};

/// Estimates the dominant colour of a set of colours: colours within 2 per channel of a cluster's first colour join
/// that cluster, and the largest cluster gives its mean.
class RoomColorCalculator {
public:
    void AddColor(Color32 color);
    /// Opaque black and false without colours; else the mean of the largest cluster (the first on ties), alpha 255.
    bool TryCalcColor(Color32& color) const;

private:
    struct Cluster {
        Color32 base;
        std::vector<Color32> colors;
    };
    std::vector<Cluster> m_Clusters;
};

} // namespace pv
