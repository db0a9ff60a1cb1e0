/*
 * Compares colours channel by channel and estimates a dominant colour by collecting similar ones
 * in clusters and averaging the largest.
 */
#include "game/paint/processing/PaintColorUtil.h"

#include <cstdlib>

namespace pv {

bool PaintColorUtil::IsSameRGB(Color32 a, Color32 b, int diff) {
    return std::abs(a.r - b.r) <= diff && std::abs(a.g - b.g) <= diff && std::abs(a.b - b.b) <= diff;
}

bool PaintColorUtil::IsSameRGBA(Color32 a, Color32 b, int diff) {
    return IsSameRGB(a, b, diff) && std::abs(a.a - b.a) <= diff;
}

void RoomColorCalculator::AddColor(Color32 color) {
    constexpr int kClusterDiff = 2;
    // The first fitting cluster wins and its base never moves, so order matters: reds 10, 12, 14
    // give {10, 12} and {14}, while 12 first gathers all three.
    for (auto& cluster : m_Clusters) {
        if (PaintColorUtil::IsSameRGB(cluster.base, color, kClusterDiff)) {
            cluster.colors.push_back(color);
            return;
        }
    }
    m_Clusters.push_back({color, {color}});
}

bool RoomColorCalculator::TryCalcColor(Color32& color) const {
    if (m_Clusters.empty()) {
        color = {0, 0, 0, 255};
        return false;
    }
    const Cluster* largest = &m_Clusters.front();
    for (const auto& cluster : m_Clusters)
        if (cluster.colors.size() > largest->colors.size()) largest = &cluster;
    long long r = 0, g = 0, b = 0;
    for (const auto c : largest->colors) {
        r += c.r;
        g += c.g;
        b += c.b;
    }
    // Cannot be zero, as a cluster is created holding its first colour. The division drops the
    // fraction: 10 and 11 average to 10.
    const auto count = static_cast<long long>(largest->colors.size());
    const auto mean = [count](long long sum) { return static_cast<std::uint8_t>(std::min(sum / count, 255LL)); };
    color = {mean(r), mean(g), mean(b), 255};
    return true;
}

} // namespace pv
