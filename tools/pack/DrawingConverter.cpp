/*
 * Turns a coloured drawing into the line layer and flat colours of a picture to paint. The drawing
 * is rendered over its setting, its colours are clustered into a small palette, and the pixels are
 * cut into areas of one palette colour. Areas too small to tap are merged away, and lines are
 * drawn along the outlines and the remaining borders. Each stage feeds the next through plain
 * per-pixel arrays of side × side entries, and a stage that rejects the drawing ends the
 * conversion with a reason.
 */
#include "tools/pack/DrawingConverter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <regex>

#include <fmt/format.h>

#include "tools/pack/ColourSpace.h"
#include "tools/pack/RegionMap.h"

namespace tools {
namespace {

// A small first render that serves to find where the subject lies on its canvas.
constexpr int kProbeSide = 256;
constexpr int kVisibleAlpha = 24;
constexpr int kBinBits = 5; // colours are clustered from a histogram of 32 levels a channel
// Three channels of 5 bits make 32768 bins.
constexpr int kBins = 1 << (3 * kBinBits);
constexpr int kMeansRounds = 10;
// A colour used by fewer pixels than this share could only make slivers; it joins its nearest colour.
constexpr double kMinColourShare = 0.0004;
constexpr int kMergeRounds = 6;
// Marks a line pixel among keys that are otherwise palette indices, which stay far below it.
constexpr std::uint32_t kLineKey = 0xFFFFFFFFu;
// More text elements than this and a drawing is a notice, a label or a chart rather than a picture.
constexpr int kMaxTextElements = 2;

// The weight is the number of pixels the cluster stands for.
struct Cluster {
    Lab centre;
    double weight = 0;
};

// Keeps the top 5 bits of each channel, red highest: (255, 128, 0) becomes levels 31, 16 and 0,
// hence bin 31 * 1024 + 16 * 32 = 32256.
int BinOf(const std::uint8_t* p) {
    constexpr int kShift = 8 - kBinBits;
    return ((p[0] >> kShift) << (2 * kBinBits)) | ((p[1] >> kShift) << kBinBits) | (p[2] >> kShift);
}

// Squared, which ranks colours the same way as DeltaE without the square root. Do not compare it
// with a limit meant for DeltaE.
float Distance2(const Lab& x, const Lab& y) {
    const float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

// Ties go to the lower index. An empty list also gives 0, so callers that use the result as an
// index must have at least one cluster.
int Nearest(const std::vector<Cluster>& clusters, const Lab& colour) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        const float d = Distance2(clusters[c].centre, colour);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(c);
        }
    }
    return best;
}

// The histogram of a raster's colours: count and mean colour of each bin.
struct Histogram {
    std::vector<double> count = std::vector<double>(kBins, 0);
    std::vector<std::array<double, 3>> sum = std::vector<std::array<double, 3>>(kBins, {0, 0, 0});
    // Bins that hold a pixel, in ascending order. The entries of `lab` mean something for these
    // alone.
    std::vector<int> used;
    std::vector<Lab> lab = std::vector<Lab>(kBins);

    // Alpha is not looked at, so the raster should be opaque, as Composite makes it.
    explicit Histogram(const Raster& raster) {
        const std::size_t total = std::size_t(raster.width) * raster.height;
        for (std::size_t i = 0; i < total; ++i) {
            const std::uint8_t* p = raster.rgba.data() + i * 4;
            const int bin = BinOf(p);
            count[std::size_t(bin)] += 1;
            for (int c = 0; c < 3; ++c)
                sum[std::size_t(bin)][std::size_t(c)] += p[c];
        }
        for (int bin = 0; bin < kBins; ++bin) {
            if (count[std::size_t(bin)] == 0) continue;
            used.push_back(bin);
            lab[std::size_t(bin)] = ToLab(Mean(bin));
        }
    }
    // Divides by the bin's count, so the bin must hold a pixel.
    std::uint32_t Mean(int bin) const {
        const auto& s = sum[std::size_t(bin)];
        const double n = count[std::size_t(bin)];
        return (std::uint32_t(std::lround(s[0] / n)) << 16) | (std::uint32_t(std::lround(s[1] / n)) << 8) |
               std::uint32_t(std::lround(s[2] / n));
    }
};

// Weighted k-means over the histogram's bins, seeded the k-means++ way with a fixed seed.
std::vector<Cluster> ClusterColours(const Histogram& histogram, int wanted) {
    std::vector<Cluster> clusters;
    const auto& used = histogram.used;
    if (used.empty()) return clusters;
    std::mt19937 random(1);
    // The first centre is the most used bin rather than a random draw, so the dominant colour
    // starts with a cluster of its own.
    const int heaviest = *std::max_element(used.begin(), used.end(), [&](int a, int b) {
        return histogram.count[std::size_t(a)] < histogram.count[std::size_t(b)];
    });
    clusters.push_back({histogram.lab[std::size_t(heaviest)], 0});
    // Squared distance from each bin to its closest centre so far. Each pass compares with the
    // newest centre alone, because the earlier ones are already accounted for.
    std::vector<double> nearest(used.size(), std::numeric_limits<double>::max());
    while (int(clusters.size()) < std::min<int>(wanted, int(used.size()))) {
        double total = 0;
        for (std::size_t k = 0; k < used.size(); ++k) {
            nearest[k] =
                std::min<double>(nearest[k], Distance2(histogram.lab[std::size_t(used[k])], clusters.back().centre));
            total += nearest[k] * histogram.count[std::size_t(used[k])];
        }
        // Zero means that each used bin already coincides with a centre, so there is nothing left
        // to draw from.
        if (total <= 0) break;
        // A bin's chance is its distance times its pixel count. With products 2, 5 and 3 and a
        // pick of 6, the first leaves 4 and the second takes it below zero, so the second bin is
        // chosen. The loop stops at the last bin even if rounding leaves a remainder.
        double pick = std::uniform_real_distribution<double>(0, total)(random);
        std::size_t chosen = 0;
        for (; chosen + 1 < used.size(); ++chosen) {
            pick -= nearest[chosen] * histogram.count[std::size_t(used[chosen])];
            if (pick <= 0) break;
        }
        clusters.push_back({histogram.lab[std::size_t(used[chosen])], 0});
    }
    for (int round = 0; round < kMeansRounds; ++round) {
        // Per cluster: the weighted sums of L, a and b, then the pixel count.
        std::vector<std::array<double, 4>> sums(clusters.size(), {0, 0, 0, 0});
        for (const int bin : used) {
            const Lab& colour = histogram.lab[std::size_t(bin)];
            const double n = histogram.count[std::size_t(bin)];
            auto& s = sums[std::size_t(Nearest(clusters, colour))];
            s[0] += colour.L * n;
            s[1] += colour.a * n;
            s[2] += colour.b * n;
            s[3] += n;
        }
        for (std::size_t c = 0; c < clusters.size(); ++c) {
            clusters[c].weight = sums[c][3];
            if (sums[c][3] > 0) {
                clusters[c].centre = {float(sums[c][0] / sums[c][3]), float(sums[c][1] / sums[c][3]),
                                      float(sums[c][2] / sums[c][3])};
            }
        }
        // Dropped after the centres are updated, because `sums` is indexed by the old positions.
        // The next round assigns the bins afresh.
        std::erase_if(clusters, [](const tools::Cluster& c) { return c.weight <= 0; });
    }
    return clusters;
}

// Merges the closest two colours until every pair is far enough apart, none is too rare and few enough remain.
void MergeClusters(std::vector<Cluster>& clusters, double totalWeight, int maxColours, float minDeltaE) {
    while (clusters.size() > 1) {
        // Rarity is dealt with before distance. At a side of 2048 the limit is 4194304 * 0.0004,
        // about 1678 pixels; a colour below it joins its nearest neighbour however far away that
        // is.
        auto rarest = std::min_element(clusters.begin(), clusters.end(),
                                       [](const auto& a, const auto& b) { return a.weight < b.weight; });
        std::size_t a = 0, b = 1;
        float closest = std::numeric_limits<float>::max();
        if (rarest->weight < totalWeight * kMinColourShare) {
            a = std::size_t(rarest - clusters.begin());
            for (std::size_t j = 0; j < clusters.size(); ++j) {
                // Giving the cluster itself the current best distance keeps it from being chosen
                // as its own partner.
                const float d = j == a ? closest : DeltaE(clusters[a].centre, clusters[j].centre);
                if (d < closest) {
                    closest = d;
                    b = j;
                }
            }
        } else {
            for (std::size_t i = 0; i < clusters.size(); ++i) {
                for (std::size_t j = i + 1; j < clusters.size(); ++j) {
                    const float d = DeltaE(clusters[i].centre, clusters[j].centre);
                    if (d < closest) {
                        closest = d;
                        a = i;
                        b = j;
                    }
                }
            }
            // Reached when no colour is too rare. While there are more than maxColours, the
            // closest pair is merged even if its colours are well apart.
            if (closest >= minDeltaE && int(clusters.size()) <= maxColours) break;
        }
        tools::Cluster& into = clusters[a].weight >= clusters[b].weight ? clusters[a] : clusters[b];
        const tools::Cluster& from = &into == &clusters[a] ? clusters[b] : clusters[a];
        const double w = into.weight + from.weight;
        // The larger colour stays nearly itself: a small shade folds into the colour it shades.
        const float share = float(from.weight / w) * 0.5f;
        into.centre = {into.centre.L + (from.centre.L - into.centre.L) * share,
                       into.centre.a + (from.centre.a - into.centre.a) * share,
                       into.centre.b + (from.centre.b - into.centre.b) * share};
        into.weight = w;
        // Must come last: erasing shifts the elements, and `into` and `from` are references into
        // this vector.
        clusters.erase(clusters.begin() + std::ptrdiff_t(&from - clusters.data()));
    }
}

// Bounding box of the pixels that show, in raster pixels; none when nothing does.
std::optional<std::array<int, 4>> VisibleBox(const Raster& raster) {
    // The box starts inside out, so x1 stays at -1 if no pixel shows. The far edges are returned
    // exclusive: a single pixel at (3, 5) gives {3, 5, 4, 6}.
    int x0 = raster.width, y0 = raster.height, x1 = -1, y1 = -1;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            if (raster.At(x, y)[3] < kVisibleAlpha) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return std::nullopt;
    return std::array<int, 4>{x0, y0, x1 + 1, y1 + 1};
}

// Counts matches that do not overlap. The word must not be empty, or the search would never move
// on.
int CountOccurrences(std::string_view text, std::string_view word) {
    int count = 0;
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// Pixels within `radius` of a feature pixel.
std::vector<std::uint8_t> Dilate(int width, int height, const std::vector<std::uint8_t>& feature, double radius) {
    // The transform's distances are squared, hence the squared limit. A radius of 1.5 gives 2.25,
    // which takes in the direct neighbours at 1 and the diagonal ones at 2, but not a pixel two
    // steps away at 4.
    std::vector<std::int32_t> distance(feature.size());
    DistanceTransform(width, height, feature.data(), distance.data());
    std::vector<std::uint8_t> out(feature.size());
    const double limit = radius * radius;
    for (std::size_t i = 0; i < feature.size(); ++i)
        out[i] = feature[i] || distance[i] <= limit;
    return out;
}

// The subject and its setting, drawn at the picture's size: the subject centred, its longer side at the chosen share
// of the square. None, with the reason, when either does not render or the subject is empty.
struct Drawn {
    Raster subject;
    Raster ground;
};

std::optional<Drawn> DrawSubject(std::string_view drawing, std::string_view setting, const DrawingOptions& options,
                                 std::string& error) {
    // Two renders are needed: the first finds the box of what shows, and the second places the
    // canvas so that this box, not the canvas, is centred and sized.
    std::string message;
    const auto probe = RenderSvg(drawing, kProbeSide, kProbeSide, {}, std::nullopt, &message);
    if (!probe) {
        error = "does not render: " + message;
        return std::nullopt;
    }
    const auto box = VisibleBox(*probe);
    if (!box) {
        error = "renders empty";
        return std::nullopt;
    }
    const int side = options.side;
    const double boxWidth = (*box)[2] - (*box)[0], boxHeight = (*box)[3] - (*box)[1];
    // Picture pixels per probe pixel come out as side * share / longer side of the box. For a
    // share of 0.8, a side of 2048 and a box 128 wide, scale is 1.6 and unit 12.8, and the subject
    // becomes 1638.4 wide, which is 0.8 of 2048. The canvas itself may then reach beyond the
    // picture.
    const double scale = options.subjectShare * kProbeSide / std::max(boxWidth, boxHeight);
    const double unit = double(side) / kProbeSide * scale;
    Placement placement;
    placement.width = placement.height = kProbeSide * unit;
    // Puts the middle of the box on the middle of the picture.
    placement.x = side / 2.0 - ((*box)[0] + boxWidth / 2) * unit;
    placement.y = side / 2.0 - ((*box)[1] + boxHeight / 2) * unit;
    auto subject = RenderSvgPlaced(drawing, side, side, placement, {}, std::nullopt, &message);
    if (!subject) {
        error = "does not render: " + message;
        return std::nullopt;
    }
    auto ground = RenderSvg(setting, side, side, {}, 0xFFFFFF, &message);
    if (!ground) {
        error = "the setting does not render: " + message;
        return std::nullopt;
    }
    return Drawn{std::move(*subject), std::move(*ground)};
}

// A drawing worth painting is mostly in colours other than outline ink and white paper: why it is not, or nothing.
std::optional<std::string> SketchFault(const Raster& subject, const DrawingOptions& options) {
    // Judged on the subject without its setting, so that a colourful ground cannot rescue a
    // sketch. Pixels less than half opaque do not count.
    std::vector<double> shownPerBin(kBins, 0);
    for (std::size_t i = 0; i * 4 < subject.rgba.size(); ++i) {
        const std::uint8_t* p = subject.rgba.data() + i * 4;
        if (p[3] >= 128) shownPerBin[std::size_t(BinOf(p))] += 1;
    }
    double shown = 0, coloured = 0;
    for (int bin = 0; bin < kBins; ++bin) {
        const double count = shownPerBin[std::size_t(bin)];
        if (count == 0) continue;
        shown += count;
        // The bin's middle colour: close enough to judge ink, paper and colour.
        constexpr int kShift = 8 - kBinBits, kHalf = 1 << (kShift - 1);
        // Level 31 becomes 31 * 8 + 4 = 252, the middle of the eight byte values that share it.
        const auto level = [&](int shift) { return std::uint32_t((((bin >> shift) & 31) << kShift) + kHalf); };
        const Lab lab = ToLab((level(2 * kBinBits) << 16) | (level(kBinBits) << 8) | level(0));
        const float chroma = std::hypot(lab.a, lab.b);
        // Ink is what is darker than the limit, and paper what is both very light and nearly grey.
        // A mid grey at or above the ink limit therefore counts as coloured.
        if (lab.L >= options.inkLightness && !(lab.L > 92 && chroma < 8)) coloured += count;
    }
    // The probe accepts fainter pixels than this count does, so a drawing can get here with
    // nothing to show. Returning now also keeps the share from dividing by zero.
    if (shown == 0) return "renders empty";
    if (coloured < shown * options.minColouredShare) {
        return fmt::format("is a line sketch or a silhouette ({:.0f} % in colour)", 100 * coloured / shown);
    }
    return std::nullopt;
}

// The subject over its setting, opaque.
Raster Composite(const Drawn& drawn) {
    Raster composite(drawn.subject.width, drawn.subject.height);
    for (std::size_t i = 0; i * 4 < composite.rgba.size(); ++i) {
        const std::uint8_t* d = drawn.subject.rgba.data() + i * 4;
        const std::uint8_t* g = drawn.ground.rgba.data() + i * 4;
        std::uint8_t* out = composite.rgba.data() + i * 4;
        // The usual blend for colours not premultiplied by alpha, where adding 127 rounds to
        // nearest: 200 at alpha 128 over 100 gives 38427 / 255, which is 150.
        for (int c = 0; c < 3; ++c)
            out[c] = std::uint8_t((d[c] * d[3] + g[c] * (255 - d[3]) + 127) / 255);
        out[3] = 255;
    }
    return composite;
}

// The palette of merged clusters and the cluster of each histogram bin.
struct Palette {
    // Indexed by cluster, so an entry of `clusterOfBin` is an index into this list. Bins without
    // pixels keep 0 and mean nothing.
    std::vector<std::uint32_t> colours;
    std::vector<int> clusterOfBin = std::vector<int>(kBins, 0);
};

// Each colour is the drawing's own most used shade within its cluster; clusters whose shades end up too close, or
// that hold no bin, are merged again (the lighter-weighted one goes) until every two are apart.
Palette ChoosePalette(const Histogram& histogram, std::vector<Cluster>& clusters) {
    Palette palette;
    // Each pass that finds a bad pair removes one cluster, so the loop ends, at the latest with a
    // single cluster and no pair to compare. The colours and the clusters then match index for
    // index.
    for (bool apart = false; !apart && !clusters.empty();) {
        for (const int bin : histogram.used)
            palette.clusterOfBin[std::size_t(bin)] = Nearest(clusters, histogram.lab[std::size_t(bin)]);
        // The most used bin of each cluster, or -1 while it has none. A shade the drawing really
        // uses is preferred to the centre, which is an average and may occur nowhere in it.
        std::vector<int> mode(clusters.size(), -1);
        std::vector<double> weight(clusters.size(), 0);
        for (const int bin : histogram.used) {
            const auto c = std::size_t(palette.clusterOfBin[std::size_t(bin)]);
            weight[c] += histogram.count[std::size_t(bin)];
            if (mode[c] < 0 || histogram.count[std::size_t(bin)] > histogram.count[std::size_t(mode[c])]) mode[c] = bin;
        }
        palette.colours.assign(clusters.size(), 0);
        for (std::size_t c = 0; c < clusters.size(); ++c) {
            if (mode[c] >= 0) palette.colours[c] = histogram.Mean(mode[c]);
            // Refreshed because the choice of which cluster goes compares these weights; one
            // without bins gets 0 and so loses to one that has some.
            clusters[c].weight = weight[c];
        }
        apart = true;
        for (std::size_t a = 0; a < palette.colours.size() && apart; ++a) {
            for (std::size_t b = a + 1; b < palette.colours.size() && apart; ++b) {
                if (mode[a] >= 0 && mode[b] >= 0 && DeltaE(palette.colours[a], palette.colours[b]) >= kMinColourDeltaE)
                    continue;
                const std::size_t gone = clusters[a].weight < clusters[b].weight ? a : b;
                clusters.erase(clusters.begin() + std::ptrdiff_t(gone));
                // Also stops both loops, whose indices no longer fit after the erase. The bins of
                // the removed cluster find a new one in the next pass.
                apart = false;
            }
        }
    }
    return palette;
}

// Pixels where an area differs from a 4-neighbour, or that are line.
std::vector<std::uint8_t> AreaEdges(int side, const std::vector<std::int32_t>& area) {
    std::vector<std::uint8_t> edge(area.size());
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::size_t i = std::size_t(y) * side + x;
            const std::int32_t a = area[i];
            // Both pixels beside a border are marked. The rim of the picture is not an edge in
            // itself, so the depth of an area there is measured from its other borders.
            edge[i] = a < 0 || (x > 0 && area[i - 1] != a) || (x + 1 < side && area[i + 1] != a) ||
                      (y > 0 && area[i - side] != a) || (y + 1 < side && area[i + side] != a);
        }
    }
    return edge;
}

// The cut of a drawing into areas of one palette colour between its lines: `key` holds each pixel's colour (kLineKey
// on a line), `outline` the pixels that are line.
class AreaCut {
public:
    // The methods build on one another and run in this order: MarkOutlines, MergeSmallAreas, then
    // LineAlpha and Colour. The palette and the options are held by reference and must outlive the
    // object.
    AreaCut(int side, const Raster& composite, const Palette& palette, const DrawingOptions& options)
        : m_Side(side), m_Total(std::size_t(side) * side), m_Palette(palette.colours), m_Options(options),
          m_Key(m_Total), m_Outline(m_Total), m_Area(m_Total), m_Distance(m_Total) {
        for (std::size_t i = 0; i < m_Total; ++i)
            m_Key[i] = std::uint32_t(palette.clusterOfBin[std::size_t(BinOf(composite.rgba.data() + i * 4))]);
    }

    // The drawing's own outlines: thin strokes of ink. Wider areas of ink are rooms like any other.
    void MarkOutlines() {
        // Finds thin ink by opening the ink areas: they are shrunk by the half width and grown
        // back by the same amount, and ink that does not come back is outline.
        std::vector<std::uint8_t> inkColour(m_Palette.size());
        for (std::size_t c = 0; c < m_Palette.size(); ++c)
            inkColour[c] = ToLab(m_Palette[c]).L < m_Options.inkLightness;
        std::vector<std::uint8_t> ink(m_Total), notInk(m_Total);
        for (std::size_t i = 0; i < m_Total; ++i) {
            ink[i] = inkColour[m_Key[i]];
            notInk[i] = !ink[i];
        }
        // Distance from each ink pixel to the nearest pixel that is not ink, in other words its
        // depth within the ink.
        DistanceTransform(m_Side, m_Side, notInk.data(), m_Distance.data());
        std::vector<std::uint8_t> core(m_Total);
        // With a half width of 4, a stroke 8 wide is at most 4 deep, leaves no core and becomes
        // line. One 9 wide is 5 deep in the middle, and its core grows back to the full width, so
        // it stays an area.
        const std::int64_t halfWidth2 = std::int64_t(m_Options.outlineHalfWidth) * m_Options.outlineHalfWidth;
        for (std::size_t i = 0; i < m_Total; ++i)
            core[i] = ink[i] && m_Distance[i] > halfWidth2;
        const std::vector<std::uint8_t> thick = Dilate(m_Side, m_Side, core, m_Options.outlineHalfWidth);
        for (std::size_t i = 0; i < m_Total; ++i) {
            m_Outline[i] = ink[i] && !thick[i];
            // Taking the pixel out of the colour keys makes it a wall for the labelling that
            // follows.
            if (m_Outline[i]) m_Key[i] = kLineKey;
        }
    }

    // Areas too small to tap join the neighbour of the closest colour, until none is left.
    void MergeSmallAreas() {
        // Several rounds are needed because an area can still be too small after joining another.
        // The cap bounds the work on drawings that settle slowly.
        for (int round = 0; round < kMergeRounds && MergeRound(); ++round) {}
    }

    // Lines: the outlines, and a line along every boundary between two areas, with a soft edge outside them light
    // enough that the game still counts it as the room's.
    std::vector<std::uint8_t> LineAlpha() {
        // Label again, since merging has changed the keys since the last labelling.
        LabelAreas(m_Side, m_Side, m_Key.data(), kLineKey, m_Area.data());
        std::vector<std::uint8_t> boundary(m_Total, 0);
        for (int y = 0; y < m_Side; ++y) {
            for (int x = 0; x < m_Side; ++x) {
                const std::size_t i = std::size_t(y) * m_Side + x;
                if (m_Area[i] < 0) continue;
                // Looking right and down alone finds each border once and marks one side of it.
                // Where a line pixel lies between two areas nothing is marked, because the outline
                // separates them already.
                const bool right = x + 1 < m_Side && m_Area[i + 1] >= 0 && m_Area[i + 1] != m_Area[i];
                const bool below = y + 1 < m_Side && m_Area[i + m_Side] >= 0 && m_Area[i + m_Side] != m_Area[i];
                if (right || below) boundary[i] = 1;
            }
        }
        // Half the width goes to either side: a width of 3 gives a radius of 1.5, so a straight
        // border becomes a line three pixels wide.
        std::vector<std::uint8_t> line = Dilate(m_Side, m_Side, boundary, m_Options.boundaryWidth / 2);
        for (std::size_t i = 0; i < m_Total; ++i)
            line[i] = line[i] || m_Outline[i];
        DistanceTransform(m_Side, m_Side, line.data(), m_Distance.data());
        std::vector<std::uint8_t> alpha(m_Total);
        for (std::size_t i = 0; i < m_Total; ++i)
            alpha[i] = line[i] ? 255 : m_Distance[i] <= 1 ? 110 : m_Distance[i] <= 2 ? 55 : 0;
        return alpha;
    }

    // Colours, with the line pixels in the colour of their area so that a merge across a line finds a colour; and
    // the palette colours still used, most used first.
    void Colour(ConvertedDrawing& result) const {
        result.colours = Raster(m_Side, m_Side);
        std::vector<double> used(m_Palette.size(), 0);
        for (std::size_t i = 0; i < m_Total; ++i) {
            const std::uint32_t k = m_Key[i] == kLineKey ? 0 : m_Key[i];
            // Pixels keyed as line get a fixed dark grey. Those under the border lines of
            // LineAlpha still carry the key of their area, so they get its colour and count
            // towards its use.
            const std::uint32_t colour = m_Key[i] == kLineKey ? 0x202020 : m_Palette[k];
            if (m_Key[i] != kLineKey) used[k] += 1;
            std::uint8_t* out = result.colours.rgba.data() + i * 4;
            out[0] = std::uint8_t(colour >> 16);
            out[1] = std::uint8_t(colour >> 8);
            out[2] = std::uint8_t(colour);
            out[3] = 255;
        }
        std::vector<std::size_t> order(m_Palette.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](auto a, auto b) { return used[a] > used[b]; });
        for (const std::size_t c : order) {
            // A palette colour whose areas have all been merged away or turned into line is
            // dropped here.
            if (used[c] > 0) result.palette.push_back(m_Palette[c]);
        }
    }

private:
    using Neighbours = std::vector<std::pair<std::uint32_t, int>>; // (colour, pixels met)

    // One round of the merge; false when no area was too small.
    bool MergeRound() {
        const std::int64_t minRadius2 = std::int64_t(m_Options.minTapRadius) * m_Options.minTapRadius;
        // Size is judged by depth, not by pixel count, because a long thin strip may have many
        // pixels and still offer no room for a finger.
        const int areas = LabelAreas(m_Side, m_Side, m_Key.data(), kLineKey, m_Area.data());
        const std::vector<std::uint8_t> edge = AreaEdges(m_Side, m_Area);
        DistanceTransform(m_Side, m_Side, edge.data(), m_Distance.data());
        // Squared depth of each area's innermost pixel. With a tap radius of 6, a strip 9 wide is
        // 4 deep in the middle, and 16 is below 36, so it is small.
        std::vector<std::int32_t> deepest(std::size_t(areas), 0);
        for (std::size_t i = 0; i < m_Total; ++i) {
            if (m_Area[i] >= 0)
                deepest[std::size_t(m_Area[i])] = std::max(deepest[std::size_t(m_Area[i])], m_Distance[i]);
        }
        const auto small = [&](std::int32_t a) { return deepest[std::size_t(a)] < minRadius2; };
        bool anySmall = false;
        for (int a = 0; a < areas; ++a)
            anySmall = anySmall || small(a);
        if (!anySmall) return false;
        std::vector<Neighbours> neighbours(static_cast<std::size_t>(areas));
        for (std::size_t i = 0; i < m_Total; ++i) {
            // A pixel that touches another area is an edge pixel, so the inside of the area can be
            // skipped.
            if (m_Area[i] >= 0 && small(m_Area[i]) && edge[i]) CountNeighbours(i, neighbours[std::size_t(m_Area[i])]);
        }
        std::vector<std::uint32_t> areaKey(std::size_t(areas), kLineKey);
        for (std::size_t i = 0; i < m_Total; ++i) {
            // The pixels of an area share one key, so it does not matter which of them writes
            // last.
            if (m_Area[i] >= 0) areaKey[std::size_t(m_Area[i])] = m_Key[i];
        }
        // An area ringed by outline has no neighbour: it becomes line.
        std::vector<std::uint32_t> into(std::size_t(areas), kLineKey);
        // The new colours are settled for all areas before a key changes, so the outcome does not
        // depend on the order in which the areas were numbered.
        for (int a = 0; a < areas; ++a) {
            if (small(a) && !neighbours[std::size_t(a)].empty())
                into[std::size_t(a)] = ClosestColour(neighbours[std::size_t(a)], areaKey[std::size_t(a)]);
        }
        for (std::size_t i = 0; i < m_Total; ++i) {
            const std::int32_t a = m_Area[i];
            if (a < 0 || !small(a)) continue;
            m_Key[i] = into[std::size_t(a)];
            // LineAlpha draws from the outline mask rather than from the keys, so both have to say
            // that this is line.
            if (m_Key[i] == kLineKey) m_Outline[i] = 1;
        }
        return true;
    }

    // Counts the colours of the other areas beside pixel i.
    void CountNeighbours(std::size_t i, Neighbours& list) const {
        const int x = int(i % m_Side), y = int(i / m_Side);
        const std::int32_t a = m_Area[i];
        // At the rim of the picture the missing neighbour is replaced by the pixel itself, which
        // the test below skips as the same area.
        const std::size_t around[4] = {x > 0 ? i - 1 : i, x + 1 < m_Side ? i + 1 : i, y > 0 ? i - m_Side : i,
                                       y + 1 < m_Side ? i + m_Side : i};
        for (const std::size_t j : around) {
            if (m_Area[j] < 0 || m_Area[j] == a) continue;
            auto found = std::find_if(list.begin(), list.end(), [&](auto& n) { return n.first == m_Key[j]; });
            if (found == list.end()) {
                list.emplace_back(m_Key[j], 1);
            } else {
                ++found->second;
            }
        }
    }

    // The neighbouring colour closest to the area's own, the one met most among equals.
    std::uint32_t ClosestColour(const Neighbours& list, std::uint32_t ownKey) const {
        // The list must hold an entry, since the best one is read without a check; MergeRound
        // makes sure of that. The key must be a palette index, not the line key.
        const Lab own = ToLab(m_Palette[ownKey]);
        const auto best = std::min_element(list.begin(), list.end(), [&](const auto& x, const auto& y) {
            const float dx = Distance2(ToLab(m_Palette[x.first]), own), dy = Distance2(ToLab(m_Palette[y.first]), own);
            return dx != dy ? dx < dy : x.second > y.second;
        });
        return best->first;
    }

    // The two sizes must stay declared before the vectors: members are initialised in the order of
    // declaration, and the vectors take their length from m_Total.
    const int m_Side;
    const std::size_t m_Total;
    const std::vector<std::uint32_t>& m_Palette;
    const DrawingOptions& m_Options;
    std::vector<std::uint32_t> m_Key;
    std::vector<std::uint8_t> m_Outline;
    // Scratch space, kept as a member to save allocating it in each round. Labelling and distance
    // transforms overwrite it, so its contents hold just until the next such step.
    std::vector<std::int32_t> m_Area;
    std::vector<std::int32_t> m_Distance;
};

} // namespace

// Returns the author, then the title, from the metadata of the drawing, each empty where it is not
// found. This is a plain text search rather than an XML parse.
std::pair<std::string, std::string> DrawingCredit(std::string_view svg) {
    // The tag is passed without its closing bracket, so that attributes may follow it.
    auto firstTitle = [&](std::string_view within) -> std::string {
        const auto open = svg.find(within);
        if (open == std::string_view::npos) return {};
        const auto title = svg.find("<dc:title>", open);
        const auto close = svg.find(std::string("</") + std::string(within.substr(1)), open);
        // A title after the closing tag belongs to a later element and must not be taken for this
        // one's.
        if (title == std::string_view::npos || (close != std::string_view::npos && title > close)) return {};
        const auto end = svg.find("</dc:title>", title);
        if (end == std::string_view::npos) return {};
        std::string text(svg.substr(title + 10, end - title - 10));
        // Line breaks and indentation inside the element shrink to single spaces, which keeps the
        // credit on one line.
        text = std::regex_replace(text, std::regex("\\s+"), " ");
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    std::string author = firstTitle("<dc:creator");
    // The work's own title is the first one outside the creator, rights and publisher agents.
    std::string title;
    const auto work = svg.find("<cc:Work");
    if (work != std::string_view::npos) {
        const auto at = svg.find("<dc:title>", work);
        const auto agent = svg.find("<cc:Agent", work);
        // Within the work, a title that comes after the first agent is the name of a person or
        // body, not of the picture.
        if (at != std::string_view::npos && (agent == std::string_view::npos || at < agent)) {
            const auto end = svg.find("</dc:title>", at);
            if (end != std::string_view::npos) title = std::string(svg.substr(at + 10, end - at - 10));
        }
    }
    // Nested markup is no usable name. Left empty, it lets the credits fall back on the file name.
    if (title.find('<') != std::string::npos) title.clear();
    if (author.find('<') != std::string::npos) author.clear();
    return {author, title};
}

std::optional<ConvertedDrawing> ConvertDrawing(std::string_view drawing, std::string_view setting,
                                               const DrawingOptions& options, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<ConvertedDrawing> {
        if (error != nullptr) *error = std::move(message);
        return std::nullopt;
    };
    // Checked before rendering, as it costs just a text search. Closing tags do not match, so
    // three text elements are needed to refuse a drawing.
    if (CountOccurrences(drawing, "<text") + CountOccurrences(drawing, "<flowRoot") > kMaxTextElements) {
        return fail("is mostly text");
    }
    std::string message;
    const std::optional<Drawn> drawn = DrawSubject(drawing, setting, options, message);
    if (!drawn) return fail(message);
    if (auto fault = SketchFault(drawn->subject, options)) return fail(std::move(*fault));

    // The palette: clusters of the histogram, merged until the colours are far enough apart.
    const int side = options.side;
    // The setting is part of the raster from here on, so its colours compete for the palette and
    // its areas become rooms too.
    const Raster composite = Composite(*drawn);
    const Histogram histogram(composite);
    std::vector<tools::Cluster> clusters = ClusterColours(histogram, options.clusters);
    // Asks for one unit more than the final minimum, because the shades ChoosePalette picks can
    // lie closer together than the centres compared here.
    MergeClusters(clusters, double(side) * side, options.maxColours, kMinColourDeltaE + 1);
    const Palette palette = ChoosePalette(histogram, clusters);
    // ChoosePalette removes clusters from this list as it goes, so its size is now the number of
    // colours in the palette.
    if (int(clusters.size()) < options.minColours) {
        return fail(fmt::format("has {} colours, fewer than {}", clusters.size(), options.minColours));
    }

    AreaCut cut(side, composite, palette, options);
    cut.MarkOutlines();
    cut.MergeSmallAreas();
    ConvertedDrawing result;
    result.lineAlpha = cut.LineAlpha();
    cut.Colour(result);
    std::tie(result.author, result.title) = DrawingCredit(drawing);
    return result;
}

} // namespace tools
