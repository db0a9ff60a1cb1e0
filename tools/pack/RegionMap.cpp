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

PictureAnalysis AnalyseRegions(int width, int height, std::vector<std::uint8_t>& lineAlpha, const Raster& colours,
                               const Raster* subColours, const RegionOptions& options) {
    const std::size_t total = std::size_t(width) * height;
    const int threshold = 255 - options.lineFactorDiff;
    auto isLine = [&](std::size_t i) { return lineAlpha[i] >= threshold; };

    // Regions: the 4-connected areas between lines, exactly as the game's flood fill will find them.
    std::vector<std::uint32_t> keys(total);
    for (std::size_t i = 0; i < total; ++i)
        keys[i] = isLine(i) ? kNoKey : kMainKey;
    std::vector<std::int32_t> regionOf(total);
    const int regionCount = LabelAreas(width, height, keys.data(), kNoKey, regionOf.data());

    // Segments: within a region, the areas of one sub-colour (or of none).
    if (subColours != nullptr) {
        for (std::size_t i = 0; i < total; ++i) {
            if (keys[i] == kNoKey) continue;
            const std::uint8_t* p = subColours->rgba.data() + i * 4;
            if (p[3] >= 128) keys[i] = RgbAt(*subColours, i);
        }
    }
    std::vector<std::int32_t> segmentOf(total);
    const int segmentCount = LabelAreas(width, height, keys.data(), kNoKey, segmentOf.data());
    std::vector<std::int32_t> segmentRegion(std::size_t(segmentCount), -1);
    std::vector<std::uint32_t> segmentKey(std::size_t(segmentCount), kMainKey);
    std::vector<int> segmentPixels(std::size_t(segmentCount), 0);
    for (std::size_t i = 0; i < total; ++i) {
        const std::int32_t s = segmentOf[i];
        if (s < 0) continue;
        segmentRegion[s] = regionOf[i];
        segmentKey[s] = keys[i];
        ++segmentPixels[s];
    }
    // Owners: each region's main part is owner r; each kept sub-colour segment is owner regionCount + its index.
    std::vector<int> subSegments;
    std::vector<std::int32_t> ownerOfSegment(static_cast<std::size_t>(segmentCount));
    for (int s = 0; s < segmentCount; ++s) {
        if (segmentKey[s] != kMainKey && segmentPixels[s] >= options.minSubPixels) {
            ownerOfSegment[s] = regionCount + std::int32_t(subSegments.size());
            subSegments.push_back(s);
        } else {
            ownerOfSegment[s] = segmentRegion[s];
        }
    }
    const int ownerCount = regionCount + int(subSegments.size());
    std::vector<std::int32_t> ownerOf(total);
    for (std::size_t i = 0; i < total; ++i)
        ownerOf[i] = segmentOf[i] < 0 ? -1 : ownerOfSegment[segmentOf[i]];

    // Numbers sit at the deepest point of their owner: the farthest from lines and from other owners.
    std::vector<std::uint8_t> feature(total, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            const std::int32_t o = ownerOf[i];
            feature[i] = o < 0 || (x > 0 && ownerOf[i - 1] != o) || (x + 1 < width && ownerOf[i + 1] != o) ||
                         (y > 0 && ownerOf[i - width] != o) || (y + 1 < height && ownerOf[i + width] != o);
        }
    }
    std::vector<std::int32_t> distance(total);
    DistanceTransform(width, height, feature.data(), distance.data());
    std::vector<Region> owners(static_cast<std::size_t>(ownerCount));
    for (std::size_t i = 0; i < total; ++i) {
        const std::int32_t o = ownerOf[i];
        if (o < 0) continue;
        Region& owner = owners[o];
        ++owner.pixels;
        if (distance[i] > owner.bestDistance) {
            owner.bestDistance = distance[i];
            owner.seed = int(i);
        }
    }

    // Colours: the most frequent flat colour of a region's own pixels, or their mean away from the edges.
    Buckets byOwner;
    byOwner.Build(ownerOf.data(), total, ownerCount);
    std::vector<std::pair<std::uint32_t, int>> tally;
    for (int r = 0; r < regionCount; ++r) {
        const auto pixels = byOwner.Of(r);
        if (options.averageColours) {
            double sum[3] = {0, 0, 0};
            int counted = 0;
            for (int pass = 0; pass < 2 && counted == 0; ++pass) {
                for (const std::int32_t i : pixels) {
                    if (pass == 0 && distance[i] < 4) continue;
                    const std::uint8_t* p = colours.rgba.data() + std::size_t(i) * 4;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    ++counted;
                }
            }
            if (counted > 0) {
                owners[r].colour = (std::uint32_t(std::lround(sum[0] / counted)) << 16) |
                                   (std::uint32_t(std::lround(sum[1] / counted)) << 8) |
                                   std::uint32_t(std::lround(sum[2] / counted));
            }
            continue;
        }
        tally.clear();
        for (const std::int32_t i : pixels) {
            const std::uint32_t c = RgbAt(colours, std::size_t(i));
            auto found = std::find_if(tally.begin(), tally.end(), [c](const auto& t) { return t.first == c; });
            if (found == tally.end()) {
                tally.emplace_back(c, 1);
            } else {
                ++found->second;
            }
        }
        if (!tally.empty()) {
            owners[r].colour = std::max_element(tally.begin(), tally.end(), [](auto& a, auto& b) {
                                   return a.second < b.second;
                               })->first;
        }
    }
    for (std::size_t k = 0; k < subSegments.size(); ++k)
        owners[regionCount + k].colour = segmentKey[subSegments[k]];

    // Regions too small to tap join the neighbour across the line whose colour is closest; a region with no
    // neighbour in reach becomes part of the line.
    PictureAnalysis result;
    const std::int64_t minDistance = std::int64_t(options.minTapRadius) * options.minTapRadius;
    Buckets byRegion;
    byRegion.Build(regionOf.data(), total, regionCount);
    std::vector<int> small;
    for (int r = 0; r < regionCount; ++r) {
        if (owners[r].bestDistance < minDistance) small.push_back(r);
    }
    std::sort(small.begin(), small.end(), [&](int a, int b) { return owners[a].pixels < owners[b].pixels; });
    auto finalTarget = [&](int r) {
        while (owners[r].mergedInto >= 0)
            r = owners[r].mergedInto;
        return r;
    };
    std::vector<std::pair<int, int>> candidates; // (final region, hits)
    constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const int r : small) {
        candidates.clear();
        for (const std::int32_t i : byRegion.Of(r)) {
            const int x0 = i % width;
            const int y0 = i / width;
            for (const auto& step : kSteps) {
                int x = x0 + step[0];
                int y = y0 + step[1];
                if (x < 0 || y < 0 || x >= width || y >= height || !isLine(std::size_t(y) * width + x)) continue;
                for (int n = 1; n < options.mergeReach; ++n) {
                    x += step[0];
                    y += step[1];
                    if (x < 0 || y < 0 || x >= width || y >= height) break;
                    const std::size_t j = std::size_t(y) * width + x;
                    if (isLine(j)) continue;
                    const std::int32_t other = regionOf[j];
                    if (other != r && owners[other].mergedInto != -2) {
                        const int target = finalTarget(other);
                        if (target != r) {
                            auto found = std::find_if(candidates.begin(), candidates.end(),
                                                      [target](const auto& c) { return c.first == target; });
                            if (found == candidates.end()) {
                                candidates.emplace_back(target, 1);
                            } else {
                                ++found->second;
                            }
                        }
                    }
                    break;
                }
            }
        }
        if (candidates.empty()) {
            owners[r].mergedInto = -2;
            for (const std::int32_t i : byRegion.Of(r))
                lineAlpha[i] = 255;
            ++result.regionsMadeLine;
            continue;
        }
        const std::uint32_t colour = owners[r].colour;
        const auto best = std::min_element(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
            const int da = ColourDistanceSquared(owners[a.first].colour, colour);
            const int db = ColourDistanceSquared(owners[b.first].colour, colour);
            return da != db ? da < db : a.second > b.second;
        });
        owners[r].mergedInto = best->first;
        ++result.mergedRegions;
    }
    // A region whose room later became line itself (its only neighbours had joined it) goes into the line too.
    for (int r = 0; r < regionCount; ++r) {
        if (owners[r].mergedInto < 0 || owners[finalTarget(r)].mergedInto != -2) continue;
        owners[r].mergedInto = -2;
        for (const std::int32_t i : byRegion.Of(r))
            lineAlpha[i] = 255;
        --result.mergedRegions;
        ++result.regionsMadeLine;
    }

    // Rooms: kept regions numbered from the top-left, then the sub-colour areas of kept regions.
    auto bottomUp = [&](std::int32_t i) { return (height - 1 - i / width) * width + i % width; };
    std::vector<int> kept;
    for (int r = 0; r < regionCount; ++r) {
        if (owners[r].mergedInto == -1) kept.push_back(r);
    }
    std::sort(kept.begin(), kept.end(), [&](int a, int b) { return owners[a].seed < owners[b].seed; });
    std::vector<std::vector<int>> piecesOf(static_cast<std::size_t>(regionCount));
    for (int r = 0; r < regionCount; ++r) {
        if (owners[r].mergedInto >= 0) piecesOf[std::size_t(finalTarget(r))].push_back(r);
    }
    std::vector<int> roomIdOfRegion(std::size_t(regionCount), -1);
    std::vector<std::int32_t> indices;
    for (const int r : kept) {
        AnalysedRoom room;
        room.id = int(result.rooms.size());
        room.seedX = owners[r].seed % width;
        room.seedY = owners[r].seed / width;
        room.radius = int(std::sqrt(double(owners[r].bestDistance)));
        room.colour = owners[r].colour;
        room.pixelCount = int(byRegion.Of(r).size());
        if (!piecesOf[r].empty()) {
            indices.clear();
            for (const int part : piecesOf[r]) {
                for (const std::int32_t i : byRegion.Of(part))
                    indices.push_back(bottomUp(i));
            }
            room.pixelCount += int(indices.size());
            for (const std::int32_t i : byRegion.Of(r))
                indices.push_back(bottomUp(i));
            room.runs = RunsOf(indices);
        }
        roomIdOfRegion[r] = room.id;
        result.rooms.push_back(std::move(room));
    }
    result.topLevelRooms = int(result.rooms.size());
    std::vector<int> keptSubs;
    for (std::size_t k = 0; k < subSegments.size(); ++k) {
        if (roomIdOfRegion[segmentRegion[subSegments[k]]] >= 0) keptSubs.push_back(int(k));
    }
    std::sort(keptSubs.begin(), keptSubs.end(), [&](int a, int b) {
        const int pa = roomIdOfRegion[segmentRegion[subSegments[a]]];
        const int pb = roomIdOfRegion[segmentRegion[subSegments[b]]];
        return pa != pb ? pa < pb : owners[regionCount + a].seed < owners[regionCount + b].seed;
    });
    std::vector<std::uint32_t> firstSubColour(result.rooms.size(), kNoKey);
    for (const int k : keptSubs) {
        const Region& owner = owners[regionCount + k];
        AnalysedRoom room;
        room.id = int(result.rooms.size());
        room.parent = roomIdOfRegion[segmentRegion[subSegments[k]]];
        room.seedX = owner.seed % width;
        room.seedY = owner.seed / width;
        room.radius = int(std::sqrt(double(owner.bestDistance)));
        room.colour = owner.colour;
        indices.clear();
        for (const std::int32_t i : byOwner.Of(regionCount + k))
            indices.push_back(bottomUp(i));
        room.pixelCount = int(indices.size());
        room.runs = RunsOf(indices);
        if (firstSubColour[room.parent] == kNoKey) firstSubColour[room.parent] = room.colour;
        result.rooms.push_back(std::move(room));
    }

    result.roomOf.assign(total, -1);
    for (std::size_t i = 0; i < total; ++i) {
        const std::int32_t r = regionOf[i];
        if (r < 0 || owners[r].mergedInto == -2) continue;
        result.roomOf[i] = roomIdOfRegion[finalTarget(r)];
    }
    for (std::size_t n = 0; n < keptSubs.size(); ++n) {
        const int id = result.topLevelRooms + int(n);
        for (const std::int32_t i : byOwner.Of(regionCount + keptSubs[n]))
            result.roomOf[std::size_t(i)] = id;
    }

    // Colour groups: near-identical colours share a group; a room with a sub-colour joins the group of its pair.
    struct GroupKey {
        std::uint32_t colour;
        std::uint32_t sub;
        int pixels;
    };
    std::vector<GroupKey> groupKeys;
    std::vector<int> groupOfRoom(std::size_t(result.topLevelRooms));
    for (int id = 0; id < result.topLevelRooms; ++id) {
        const AnalysedRoom& room = result.rooms[id];
        const std::uint32_t sub = firstSubColour[id];
        auto found = std::find_if(groupKeys.begin(), groupKeys.end(), [&](const GroupKey& key) {
            const bool sameSub = key.sub == sub || (key.sub != kNoKey && sub != kNoKey &&
                                                    ChannelDistance(key.sub, sub) <= options.colourTolerance);
            return sameSub && ChannelDistance(key.colour, room.colour) <= options.colourTolerance;
        });
        if (found == groupKeys.end()) {
            groupKeys.push_back({room.colour, sub, 0});
            found = groupKeys.end() - 1;
        }
        found->pixels += room.pixelCount;
        groupOfRoom[id] = int(found - groupKeys.begin());
    }
    SeparateGroupColours(groupKeys, groupOfRoom);
    result.groups.resize(groupKeys.size());
    for (std::size_t g = 0; g < groupKeys.size(); ++g) {
        result.groups[g].colour = groupKeys[g].colour;
        if (groupKeys[g].sub != kNoKey) result.groups[g].subColour = groupKeys[g].sub;
    }
    for (int id = 0; id < result.topLevelRooms; ++id) {
        result.groups[groupOfRoom[id]].roomIds.push_back(id);
        result.rooms[id].colour = groupKeys[groupOfRoom[id]].colour;
    }
    // The palette lists colours with more rooms first, larger areas first among equals.
    std::vector<int> order(groupKeys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto ra = result.groups[a].roomIds.size();
        const auto rb = result.groups[b].roomIds.size();
        if (ra != rb) return ra > rb;
        return groupKeys[a].pixels != groupKeys[b].pixels ? groupKeys[a].pixels > groupKeys[b].pixels : a < b;
    });
    std::vector<AnalysedGroup> sorted;
    sorted.reserve(order.size());
    for (const int g : order)
        sorted.push_back(std::move(result.groups[g]));
    result.groups = std::move(sorted);
    return result;
}

} // namespace tools
