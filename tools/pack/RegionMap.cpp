#include "tools/pack/RegionMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "tools/pack/ColourSpace.h"

namespace tools {
namespace {

constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;
constexpr std::uint32_t kMainKey = 0xFF000000u; // a pixel that is not part of a sub-colour area
constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max() / 4;

struct UnionFind {
    std::vector<std::int32_t> parent;
    std::int32_t Add() {
        parent.push_back(std::int32_t(parent.size()));
        return parent.back();
    }
    std::int32_t Find(std::int32_t a) {
        while (parent[a] != a) {
            parent[a] = parent[parent[a]];
            a = parent[a];
        }
        return a;
    }
    void Join(std::int32_t a, std::int32_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

// One dimension of the exact Euclidean transform (lower envelope of parabolas).
void Transform1D(const std::int32_t* f, int n, std::int32_t* d, std::int32_t* v, double* z) {
    int k = 0;
    v[0] = 0;
    z[0] = -1e30;
    z[1] = 1e30;
    for (int q = 1; q < n; ++q) {
        double s;
        while (true) {
            const int p = v[k];
            s = (double(f[q]) + double(q) * q - (double(f[p]) + double(p) * p)) / (2.0 * (q - p));
            if (s > z[k] || k == 0) break;
            --k;
        }
        if (s <= z[k]) {
            // Only reached with k == 0: the new parabola lies below the first everywhere.
            v[0] = q;
            z[1] = 1e30;
            continue;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e30;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        const std::int64_t dq = q - v[k];
        d[q] = std::int32_t(std::min<std::int64_t>(kFar, dq * dq + f[v[k]]));
    }
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return most;
}

int ColourDistanceSquared(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

std::uint32_t RgbAt(const Raster& raster, std::size_t index) {
    const std::uint8_t* p = raster.rgba.data() + index * 4;
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// Pixel indices grouped by label: the pixels of label l are order[start[l] .. start[l + 1]).
struct Buckets {
    std::vector<std::int32_t> start;
    std::vector<std::int32_t> order;
    void Build(const std::int32_t* labels, std::size_t count, int labelCount) {
        start.assign(std::size_t(labelCount) + 1, 0);
        for (std::size_t i = 0; i < count; ++i) {
            if (labels[i] >= 0) ++start[labels[i] + 1];
        }
        std::partial_sum(start.begin(), start.end(), start.begin());
        order.resize(std::size_t(start.back()));
        std::vector<std::int32_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < count; ++i) {
            if (labels[i] >= 0) order[std::size_t(next[labels[i]]++)] = std::int32_t(i);
        }
    }
    std::span<const std::int32_t> Of(int label) const {
        return {order.data() + start[label], std::size_t(start[label + 1] - start[label])};
    }
};

struct Region {
    std::int64_t bestDistance = -1;
    int seed = -1;
    int pixels = 0;
    std::uint32_t colour = 0;
    int mergedInto = -1; // -1 kept, -2 drawn into the line, else the region it joined
};

std::vector<std::pair<int, int>> RunsOf(std::vector<std::int32_t>& bottomUpIndices) {
    std::sort(bottomUpIndices.begin(), bottomUpIndices.end());
    std::vector<std::pair<int, int>> runs;
    for (std::size_t i = 0; i < bottomUpIndices.size();) {
        std::size_t j = i + 1;
        while (j < bottomUpIndices.size() && bottomUpIndices[j] == bottomUpIndices[j - 1] + 1)
            ++j;
        runs.emplace_back(bottomUpIndices[i], int(j - i));
        i = j;
    }
    return runs;
}

// Two numbered colours closer than kMinColourDeltaE look the same to a player. Such groups are merged into the
// larger one; where their sub-colours differ they cannot share a number, and the smaller one's lightness moves away.
template <typename Key>
void SeparateGroupColours(std::vector<Key>& groups, std::vector<int>& groupOfRoom) {
    constexpr int kMaxSpreadSteps = 40;
    constexpr float kStep = 2;
    auto subsMatch = [](const Key& a, const Key& b) {
        return a.sub == b.sub || (a.sub != kNoKey && b.sub != kNoKey && DeltaE(a.sub, b.sub) < kMinColourDeltaE);
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stuck; // pairs that no spreading separates
    auto closePair = [&]() -> std::optional<std::pair<std::size_t, std::size_t>> {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            for (std::size_t j = i + 1; j < groups.size(); ++j) {
                if (DeltaE(groups[i].colour, groups[j].colour) >= kMinColourDeltaE) continue;
                const std::pair pair{groups[i].colour, groups[j].colour};
                if (std::find(stuck.begin(), stuck.end(), pair) == stuck.end()) return std::pair{i, j};
            }
        }
        return std::nullopt;
    };
    while (const auto pair = closePair()) {
        const auto [i, j] = *pair;
        const std::size_t keep = groups[i].pixels >= groups[j].pixels ? i : j;
        const std::size_t other = keep == i ? j : i;
        if (subsMatch(groups[i], groups[j])) {
            groups[keep].pixels += groups[other].pixels;
            for (int& g : groupOfRoom) {
                if (g == int(other)) g = int(keep);
                if (g > int(other)) --g;
            }
            groups.erase(groups.begin() + std::ptrdiff_t(other));
            continue;
        }
        // The nearest shade, first in lightness away from the other colour, then in either lightness or hue, that
        // is far enough from every colour of the picture.
        const Lab start = ToLab(groups[other].colour);
        const float away = start.L >= ToLab(groups[keep].colour).L ? 1.0f : -1.0f;
        const Lab directions[] = {{away, 0, 0}, {-away, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        std::optional<std::uint32_t> found;
        for (int step = 1; step <= kMaxSpreadSteps && !found; ++step) {
            for (const Lab& d : directions) {
                const float by = kStep * float(step);
                const std::uint32_t candidate =
                    FromLab({std::clamp(start.L + d.L * by, 0.0f, 100.0f), start.a + d.a * by, start.b + d.b * by});
                const bool apart = std::all_of(groups.begin(), groups.end(), [&](const Key& g) {
                    return &g == &groups[other] || DeltaE(candidate, g.colour) >= kMinColourDeltaE;
                });
                if (apart) {
                    found = candidate;
                    break;
                }
            }
        }
        Lab moved = found ? ToLab(*found) : start;
        const std::uint32_t before = groups[other].colour;
        groups[other].colour = FromLab(moved);
        if (DeltaE(groups[other].colour, groups[keep].colour) < kMinColourDeltaE) {
            groups[other].colour = before;
            stuck.emplace_back(groups[i].colour, groups[j].colour);
        }
    }
}

} // namespace

int LabelAreas(int width, int height, const std::uint32_t* keys, std::uint32_t excluded, std::int32_t* labels) {
    UnionFind sets;
    sets.parent.reserve(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        const std::size_t row = std::size_t(y) * width;
        int x = 0;
        while (x < width) {
            const std::uint32_t key = keys[row + x];
            if (key == excluded) {
                labels[row + x] = -1;
                ++x;
                continue;
            }
            const std::int32_t label = sets.Add();
            std::int32_t lastJoined = -1;
            for (; x < width && keys[row + x] == key; ++x) {
                labels[row + x] = label;
                if (y > 0 && keys[row - width + x] == key) {
                    const std::int32_t above = labels[row - width + x];
                    if (above != lastJoined) {
                        sets.Join(label, above);
                        lastJoined = above;
                    }
                }
            }
        }
    }
    // Roots in order of their first pixel become 0, 1, 2, ...
    std::vector<std::int32_t> compact(sets.parent.size(), -1);
    int count = 0;
    const std::size_t total = std::size_t(width) * height;
    for (std::size_t i = 0; i < total; ++i) {
        if (labels[i] < 0) continue;
        const std::int32_t root = sets.Find(labels[i]);
        if (compact[root] < 0) compact[root] = count++;
        labels[i] = compact[root];
    }
    return count;
}

void DistanceTransform(int width, int height, const std::uint8_t* feature, std::int32_t* squaredDistance) {
    const int longest = std::max(width, height);
    std::vector<std::int32_t> f(std::size_t(longest) + 2), d(std::size_t(longest) + 2), v(std::size_t(longest) + 2);
    std::vector<double> z(std::size_t(longest) + 3);
    // Columns, with the outside of the picture as a feature one pixel beyond each edge. They are walked in a copy
    // that holds each column in a row of its own, filled and read back in tiles, so that no pass strides the image.
    constexpr int kTile = 64;
    std::vector<std::int32_t> columns(std::size_t(width) * height);
    for (int y0 = 0; y0 < height; y0 += kTile) {
        for (int x0 = 0; x0 < width; x0 += kTile) {
            for (int y = y0; y < std::min(height, y0 + kTile); ++y) {
                for (int x = x0; x < std::min(width, x0 + kTile); ++x)
                    columns[std::size_t(x) * height + y] = feature[std::size_t(y) * width + x] ? 0 : kFar;
            }
        }
    }
    for (int x = 0; x < width; ++x) {
        std::int32_t* column = columns.data() + std::size_t(x) * height;
        f[0] = 0;
        std::copy(column, column + height, f.begin() + 1);
        f[height + 1] = 0;
        Transform1D(f.data(), height + 2, d.data(), v.data(), z.data());
        std::copy(d.begin() + 1, d.begin() + 1 + height, column);
    }
    for (int x0 = 0; x0 < width; x0 += kTile) {
        for (int y0 = 0; y0 < height; y0 += kTile) {
            for (int x = x0; x < std::min(width, x0 + kTile); ++x) {
                for (int y = y0; y < std::min(height, y0 + kTile); ++y)
                    squaredDistance[std::size_t(y) * width + x] = columns[std::size_t(x) * height + y];
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        std::int32_t* row = squaredDistance + std::size_t(y) * width;
        f[0] = 0;
        std::copy(row, row + width, f.begin() + 1);
        f[width + 1] = 0;
        Transform1D(f.data(), width + 2, d.data(), v.data(), z.data());
        std::copy(d.begin() + 1, d.begin() + 1 + width, row);
    }
}

namespace {

// One picture's cut, in the order of its steps: the regions between the lines, the sub-colour segments within them,
// the owners that become rooms (each region's main part and each kept segment), their seeds and colours, the merge
// of regions too small to tap, and the rooms with their colour groups. Each step reads what the ones before it left.
class RoomCut {
public:
    RoomCut(int width, int height, std::vector<std::uint8_t>& lineAlpha, const RegionOptions& options)
        : m_Width(width), m_Height(height), m_Total(std::size_t(width) * height), m_LineAlpha(lineAlpha),
          m_Options(options), m_Threshold(255 - options.lineFactorDiff) {}

    PictureAnalysis Run(const Raster& colours, const Raster* subColours) {
        CutRegions();
        CutSegments(subColours);
        AssignOwners();
        PlaceSeeds();
        ColourOwners(colours);
        MergeSmallRegions();
        NumberRooms();
        NumberSubRooms();
        MarkRoomPixels();
        GroupColours();
        return std::move(m_Result);
    }

private:
    struct GroupKey {
        std::uint32_t colour;
        std::uint32_t sub;
        int pixels;
    };

    bool IsLine(std::size_t i) const { return m_LineAlpha[i] >= m_Threshold; }
    int FinalTarget(int r) const {
        while (m_Owners[r].mergedInto >= 0)
            r = m_Owners[r].mergedInto;
        return r;
    }
    // Stored runs count pixels from the bottom-left.
    std::int32_t BottomUp(std::int32_t i) const { return (m_Height - 1 - i / m_Width) * m_Width + i % m_Width; }

    // Regions: the 4-connected areas between lines, exactly as the game's flood fill will find them.
    void CutRegions() {
        m_Keys.resize(m_Total);
        for (std::size_t i = 0; i < m_Total; ++i)
            m_Keys[i] = IsLine(i) ? kNoKey : kMainKey;
        m_RegionOf.resize(m_Total);
        m_RegionCount = LabelAreas(m_Width, m_Height, m_Keys.data(), kNoKey, m_RegionOf.data());
    }

    // Segments: within a region, the areas of one sub-colour (or of none).
    void CutSegments(const Raster* subColours) {
        if (subColours != nullptr) {
            for (std::size_t i = 0; i < m_Total; ++i) {
                if (m_Keys[i] == kNoKey) continue;
                const std::uint8_t* p = subColours->rgba.data() + i * 4;
                if (p[3] >= 128) m_Keys[i] = RgbAt(*subColours, i);
            }
        }
        m_SegmentOf.resize(m_Total);
        const int segmentCount = LabelAreas(m_Width, m_Height, m_Keys.data(), kNoKey, m_SegmentOf.data());
        m_SegmentRegion.assign(std::size_t(segmentCount), -1);
        m_SegmentKey.assign(std::size_t(segmentCount), kMainKey);
        m_SegmentPixels.assign(std::size_t(segmentCount), 0);
        for (std::size_t i = 0; i < m_Total; ++i) {
            const std::int32_t s = m_SegmentOf[i];
            if (s < 0) continue;
            m_SegmentRegion[s] = m_RegionOf[i];
            m_SegmentKey[s] = m_Keys[i];
            ++m_SegmentPixels[s];
        }
    }

    // Owners: each region's main part is owner r; each kept sub-colour segment is owner regionCount + its index.
    void AssignOwners() {
        const std::size_t segmentCount = m_SegmentKey.size();
        std::vector<std::int32_t> ownerOfSegment(segmentCount);
        for (std::size_t s = 0; s < segmentCount; ++s) {
            if (m_SegmentKey[s] != kMainKey && m_SegmentPixels[s] >= m_Options.minSubPixels) {
                ownerOfSegment[s] = m_RegionCount + std::int32_t(m_SubSegments.size());
                m_SubSegments.push_back(int(s));
            } else {
                ownerOfSegment[s] = m_SegmentRegion[s];
            }
        }
        m_OwnerCount = m_RegionCount + int(m_SubSegments.size());
        m_OwnerOf.resize(m_Total);
        for (std::size_t i = 0; i < m_Total; ++i)
            m_OwnerOf[i] = m_SegmentOf[i] < 0 ? -1 : ownerOfSegment[m_SegmentOf[i]];
    }

    // Numbers sit at the deepest point of their owner: the farthest from lines and from other owners.
    void PlaceSeeds() {
        std::vector<std::uint8_t> feature(m_Total, 0);
        for (int y = 0; y < m_Height; ++y) {
            for (int x = 0; x < m_Width; ++x) {
                const std::size_t i = std::size_t(y) * m_Width + x;
                const std::int32_t o = m_OwnerOf[i];
                feature[i] = o < 0 || (x > 0 && m_OwnerOf[i - 1] != o) || (x + 1 < m_Width && m_OwnerOf[i + 1] != o) ||
                             (y > 0 && m_OwnerOf[i - m_Width] != o) ||
                             (y + 1 < m_Height && m_OwnerOf[i + m_Width] != o);
            }
        }
        m_Distance.resize(m_Total);
        DistanceTransform(m_Width, m_Height, feature.data(), m_Distance.data());
        m_Owners.resize(std::size_t(m_OwnerCount));
        for (std::size_t i = 0; i < m_Total; ++i) {
            const std::int32_t o = m_OwnerOf[i];
            if (o < 0) continue;
            Region& owner = m_Owners[o];
            ++owner.pixels;
            if (m_Distance[i] > owner.bestDistance) {
                owner.bestDistance = m_Distance[i];
                owner.seed = int(i);
            }
        }
    }

    // The mean colour of the pixels away from the owner's edges, or of all of them when none is.
    std::optional<std::uint32_t> MeanColour(std::span<const std::int32_t> pixels, const Raster& colours) const {
        double sum[3] = {0, 0, 0};
        int counted = 0;
        for (int pass = 0; pass < 2 && counted == 0; ++pass) {
            for (const std::int32_t i : pixels) {
                if (pass == 0 && m_Distance[i] < 4) continue;
                const std::uint8_t* p = colours.rgba.data() + std::size_t(i) * 4;
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
                ++counted;
            }
        }
        if (counted == 0) return std::nullopt;
        return (std::uint32_t(std::lround(sum[0] / counted)) << 16) |
               (std::uint32_t(std::lround(sum[1] / counted)) << 8) | std::uint32_t(std::lround(sum[2] / counted));
    }

    // The most frequent colour of the pixels, the first of those that tie.
    static std::optional<std::uint32_t> MostFrequentColour(std::span<const std::int32_t> pixels,
                                                           const Raster& colours) {
        std::vector<std::pair<std::uint32_t, int>> tally;
        for (const std::int32_t i : pixels) {
            const std::uint32_t c = RgbAt(colours, std::size_t(i));
            auto found = std::find_if(tally.begin(), tally.end(), [c](const auto& t) { return t.first == c; });
            if (found == tally.end()) {
                tally.emplace_back(c, 1);
            } else {
                ++found->second;
            }
        }
        if (tally.empty()) return std::nullopt;
        return std::max_element(tally.begin(), tally.end(), [](auto& a, auto& b) { return a.second < b.second; })
            ->first;
    }

    // Colours: the most frequent flat colour of a region's own pixels, or their mean away from the edges; a
    // sub-colour segment's is its own.
    void ColourOwners(const Raster& colours) {
        m_ByOwner.Build(m_OwnerOf.data(), m_Total, m_OwnerCount);
        for (int r = 0; r < m_RegionCount; ++r) {
            const auto pixels = m_ByOwner.Of(r);
            const std::optional<std::uint32_t> colour =
                m_Options.averageColours ? MeanColour(pixels, colours) : MostFrequentColour(pixels, colours);
            if (colour) m_Owners[r].colour = *colour;
        }
        for (std::size_t k = 0; k < m_SubSegments.size(); ++k)
            m_Owners[m_RegionCount + k].colour = m_SegmentKey[m_SubSegments[k]];
    }

    // The regions met first across the line from each edge pixel of region r, within reach, by their final room
    // and the number of times each was met.
    void FindNeighbours(int r, std::vector<std::pair<int, int>>& candidates) const {
        constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        candidates.clear();
        for (const std::int32_t i : m_ByRegion.Of(r)) {
            for (const auto& step : kSteps) {
                const int other = AcrossLine(i % m_Width, i / m_Width, step[0], step[1]);
                if (other < 0 || other == r || m_Owners[other].mergedInto == -2) continue;
                const int target = FinalTarget(other);
                if (target == r) continue;
                auto found = std::find_if(candidates.begin(), candidates.end(),
                                          [target](const auto& c) { return c.first == target; });
                if (found == candidates.end()) {
                    candidates.emplace_back(target, 1);
                } else {
                    ++found->second;
                }
            }
        }
    }

    // The region met first beyond the line that starts next to (x, y) in one direction, within reach; -1 for none
    // (no line there, or nothing but line and the picture's edge within reach).
    int AcrossLine(int x, int y, int dx, int dy) const {
        const auto inside = [&] { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; };
        x += dx;
        y += dy;
        if (!inside() || !IsLine(std::size_t(y) * m_Width + x)) return -1;
        for (int n = 1; n < m_Options.mergeReach; ++n) {
            x += dx;
            y += dy;
            if (!inside()) return -1;
            const std::size_t j = std::size_t(y) * m_Width + x;
            if (!IsLine(j)) return m_RegionOf[j];
        }
        return -1;
    }

    void DrawIntoLine(int r) {
        m_Owners[r].mergedInto = -2;
        for (const std::int32_t i : m_ByRegion.Of(r))
            m_LineAlpha[i] = 255;
        ++m_Result.regionsMadeLine;
    }

    // Regions too small to tap join the neighbour across the line whose colour is closest; a region with no
    // neighbour in reach becomes part of the line.
    void MergeSmallRegions() {
        const std::int64_t minDistance = std::int64_t(m_Options.minTapRadius) * m_Options.minTapRadius;
        m_ByRegion.Build(m_RegionOf.data(), m_Total, m_RegionCount);
        std::vector<int> small;
        for (int r = 0; r < m_RegionCount; ++r) {
            if (m_Owners[r].bestDistance < minDistance) small.push_back(r);
        }
        std::sort(small.begin(), small.end(), [&](int a, int b) { return m_Owners[a].pixels < m_Owners[b].pixels; });
        std::vector<std::pair<int, int>> candidates; // (final region, hits)
        for (const int r : small) {
            FindNeighbours(r, candidates);
            if (candidates.empty()) {
                DrawIntoLine(r);
                continue;
            }
            const std::uint32_t colour = m_Owners[r].colour;
            const auto best = std::min_element(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
                const int da = ColourDistanceSquared(m_Owners[a.first].colour, colour);
                const int db = ColourDistanceSquared(m_Owners[b.first].colour, colour);
                return da != db ? da < db : a.second > b.second;
            });
            m_Owners[r].mergedInto = best->first;
            ++m_Result.mergedRegions;
        }
        // A region whose room later became line itself (its only neighbours had joined it) goes into the line too.
        for (int r = 0; r < m_RegionCount; ++r) {
            if (m_Owners[r].mergedInto < 0 || m_Owners[FinalTarget(r)].mergedInto != -2) continue;
            DrawIntoLine(r);
            --m_Result.mergedRegions;
        }
    }

    // Rooms: kept regions numbered from the top-left, with the runs of the regions merged into them.
    void NumberRooms() {
        std::vector<int> kept;
        for (int r = 0; r < m_RegionCount; ++r) {
            if (m_Owners[r].mergedInto == -1) kept.push_back(r);
        }
        std::sort(kept.begin(), kept.end(), [&](int a, int b) { return m_Owners[a].seed < m_Owners[b].seed; });
        std::vector<std::vector<int>> piecesOf(static_cast<std::size_t>(m_RegionCount));
        for (int r = 0; r < m_RegionCount; ++r) {
            if (m_Owners[r].mergedInto >= 0) piecesOf[std::size_t(FinalTarget(r))].push_back(r);
        }
        m_RoomIdOfRegion.assign(std::size_t(m_RegionCount), -1);
        std::vector<std::int32_t> indices;
        for (const int r : kept) {
            AnalysedRoom room = RoomAtSeed(m_Owners[r]);
            room.pixelCount = int(m_ByRegion.Of(r).size());
            if (!piecesOf[r].empty()) {
                indices.clear();
                for (const int part : piecesOf[r]) {
                    for (const std::int32_t i : m_ByRegion.Of(part))
                        indices.push_back(BottomUp(i));
                }
                room.pixelCount += int(indices.size());
                for (const std::int32_t i : m_ByRegion.Of(r))
                    indices.push_back(BottomUp(i));
                room.runs = RunsOf(indices);
            }
            m_RoomIdOfRegion[r] = room.id;
            m_Result.rooms.push_back(std::move(room));
        }
        m_Result.topLevelRooms = int(m_Result.rooms.size());
    }

    // A new room numbered next, its number at the owner's seed.
    AnalysedRoom RoomAtSeed(const Region& owner) const {
        AnalysedRoom room;
        room.id = int(m_Result.rooms.size());
        room.seedX = owner.seed % m_Width;
        room.seedY = owner.seed / m_Width;
        room.radius = int(std::sqrt(double(owner.bestDistance)));
        room.colour = owner.colour;
        return room;
    }

    // Then the sub-colour areas of kept regions, by their parent and from the top-left within it.
    void NumberSubRooms() {
        const auto parentOf = [&](int k) { return m_RoomIdOfRegion[m_SegmentRegion[m_SubSegments[k]]]; };
        for (std::size_t k = 0; k < m_SubSegments.size(); ++k) {
            if (parentOf(int(k)) >= 0) m_KeptSubs.push_back(int(k));
        }
        std::sort(m_KeptSubs.begin(), m_KeptSubs.end(), [&](int a, int b) {
            const int pa = parentOf(a);
            const int pb = parentOf(b);
            return pa != pb ? pa < pb : m_Owners[m_RegionCount + a].seed < m_Owners[m_RegionCount + b].seed;
        });
        m_FirstSubColour.assign(m_Result.rooms.size(), kNoKey);
        std::vector<std::int32_t> indices;
        for (const int k : m_KeptSubs) {
            AnalysedRoom room = RoomAtSeed(m_Owners[m_RegionCount + k]);
            room.parent = parentOf(k);
            indices.clear();
            for (const std::int32_t i : m_ByOwner.Of(m_RegionCount + k))
                indices.push_back(BottomUp(i));
            room.pixelCount = int(indices.size());
            room.runs = RunsOf(indices);
            if (m_FirstSubColour[room.parent] == kNoKey) m_FirstSubColour[room.parent] = room.colour;
            m_Result.rooms.push_back(std::move(room));
        }
    }

    // The room of every pixel: its region's final room, or its sub-colour room.
    void MarkRoomPixels() {
        m_Result.roomOf.assign(m_Total, -1);
        for (std::size_t i = 0; i < m_Total; ++i) {
            const std::int32_t r = m_RegionOf[i];
            if (r < 0 || m_Owners[r].mergedInto == -2) continue;
            m_Result.roomOf[i] = m_RoomIdOfRegion[FinalTarget(r)];
        }
        for (std::size_t n = 0; n < m_KeptSubs.size(); ++n) {
            const int id = m_Result.topLevelRooms + int(n);
            for (const std::int32_t i : m_ByOwner.Of(m_RegionCount + m_KeptSubs[n]))
                m_Result.roomOf[std::size_t(i)] = id;
        }
    }

    // Colour groups: near-identical colours share a group; a room with a sub-colour joins the group of its pair.
    void GroupColours() {
        std::vector<GroupKey> groupKeys;
        std::vector<int> groupOfRoom(std::size_t(m_Result.topLevelRooms));
        const int tolerance = m_Options.colourTolerance;
        for (int id = 0; id < m_Result.topLevelRooms; ++id) {
            const AnalysedRoom& room = m_Result.rooms[id];
            const std::uint32_t sub = m_FirstSubColour[id];
            auto found = std::find_if(groupKeys.begin(), groupKeys.end(), [&](const GroupKey& key) {
                const bool sameSub = key.sub == sub ||
                                     (key.sub != kNoKey && sub != kNoKey && ChannelDistance(key.sub, sub) <= tolerance);
                return sameSub && ChannelDistance(key.colour, room.colour) <= tolerance;
            });
            if (found == groupKeys.end()) {
                groupKeys.push_back({room.colour, sub, 0});
                found = groupKeys.end() - 1;
            }
            found->pixels += room.pixelCount;
            groupOfRoom[id] = int(found - groupKeys.begin());
        }
        SeparateGroupColours(groupKeys, groupOfRoom);
        m_Result.groups.resize(groupKeys.size());
        for (std::size_t g = 0; g < groupKeys.size(); ++g) {
            m_Result.groups[g].colour = groupKeys[g].colour;
            if (groupKeys[g].sub != kNoKey) m_Result.groups[g].subColour = groupKeys[g].sub;
        }
        for (int id = 0; id < m_Result.topLevelRooms; ++id) {
            m_Result.groups[groupOfRoom[id]].roomIds.push_back(id);
            m_Result.rooms[id].colour = groupKeys[groupOfRoom[id]].colour;
        }
        SortGroups(groupKeys);
    }

    // The palette lists colours with more rooms first, larger areas first among equals.
    void SortGroups(const std::vector<GroupKey>& groupKeys) {
        std::vector<int> order(groupKeys.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const auto ra = m_Result.groups[a].roomIds.size();
            const auto rb = m_Result.groups[b].roomIds.size();
            if (ra != rb) return ra > rb;
            return groupKeys[a].pixels != groupKeys[b].pixels ? groupKeys[a].pixels > groupKeys[b].pixels : a < b;
        });
        std::vector<AnalysedGroup> sorted;
        sorted.reserve(order.size());
        for (const int g : order)
            sorted.push_back(std::move(m_Result.groups[g]));
        m_Result.groups = std::move(sorted);
    }

    const int m_Width;
    const int m_Height;
    const std::size_t m_Total;
    std::vector<std::uint8_t>& m_LineAlpha;
    const RegionOptions& m_Options;
    const int m_Threshold;

    std::vector<std::uint32_t> m_Keys;
    std::vector<std::int32_t> m_RegionOf;
    int m_RegionCount = 0;
    std::vector<std::int32_t> m_SegmentOf;
    std::vector<std::int32_t> m_SegmentRegion;
    std::vector<std::uint32_t> m_SegmentKey;
    std::vector<int> m_SegmentPixels;
    std::vector<int> m_SubSegments;
    std::vector<std::int32_t> m_OwnerOf;
    int m_OwnerCount = 0;
    std::vector<std::int32_t> m_Distance;
    std::vector<Region> m_Owners;
    Buckets m_ByOwner;
    Buckets m_ByRegion;
    std::vector<int> m_RoomIdOfRegion;
    std::vector<int> m_KeptSubs;
    std::vector<std::uint32_t> m_FirstSubColour;
    PictureAnalysis m_Result;
};

} // namespace

PictureAnalysis AnalyseRegions(int width, int height, std::vector<std::uint8_t>& lineAlpha, const Raster& colours,
                               const Raster* subColours, const RegionOptions& options) {
    return RoomCut(width, height, lineAlpha, options).Run(colours, subColours);
}

} // namespace tools
