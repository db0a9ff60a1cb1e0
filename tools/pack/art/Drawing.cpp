/*
 * Supplies what the patterns are built from: colour mixing, named palettes, SVG text, plane
 * geometry and settings with fallbacks. The shape methods of Svg append one element each to
 * m_Text, so call order is painting order. For cells, SpreadPoints scatters sites, VoronoiCells
 * cuts a polygon around each with ClipHalfPlane, and PathOf turns a polygon into path data.
 * Coordinates are written with one decimal.
 */
#include "tools/pack/art/Drawing.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <yaml-cpp/yaml.h>

namespace tools::art {

std::string Hex(std::uint32_t colour) {
    return fmt::format("#{:06X}", colour & 0xFFFFFF);
}

// Blends each channel by itself. The cast truncates, so the added 0.5 rounds to nearest: 0x00 and
// 0xFF at t = 0.5 give 128. A t outside 0 to 1 extrapolates, and the clamp keeps a channel from
// spilling into its neighbour. Bits above the lowest 24 are dropped.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t result = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        result |= std::uint32_t(std::clamp(ca + (cb - ca) * t + 0.5, 0.0, 255.0)) << shift;
    }
    return result;
}

namespace {

// Built once, on first use. The transparent std::less<> lets a string_view be looked up without
// making a string.
const std::map<std::string, std::vector<std::uint32_t>, std::less<>>& Palettes() {
    static const std::map<std::string, std::vector<std::uint32_t>, std::less<>> palettes = {
        {"dusk", {0x2B2460, 0x6C3C9C, 0xD9628C, 0xFBA56F, 0xFFD88A, 0x4A3A8C, 0xF3E4D0}},
        {"meadow", {0x35B89A, 0x8CCB5E, 0xF6E27A, 0xFFB35C, 0x2E7D6B, 0xD9F2C4, 0x5A9E4B}},
        {"ocean", {0x0F4C75, 0x3282B8, 0x7FC8D6, 0xBBE1FA, 0xF7B267, 0x1B262C, 0xF4F1DE}},
        {"berry", {0x6B2D5C, 0xC2416B, 0xF08A8A, 0xFFC4A3, 0x7D5BA6, 0xF9E0E8, 0x3D1E4F}},
        {"citrus", {0xFF8C42, 0xFFC95C, 0xF7F0A8, 0x9BC53D, 0x4A8C3A, 0xE94F37, 0xFFF4E0}},
        {"forest", {0x264D3B, 0x3E7C59, 0x8DB580, 0xD6C28E, 0x8A5A44, 0xE8DCC2, 0x5B8C85}},
        {"candy", {0xFF6F7D, 0xFFC95C, 0x35B89A, 0x6C4FD8, 0x8FD3F4, 0xFFE3EC, 0xB18CF2}},
        {"desert", {0xC8553D, 0xF28F3B, 0xFFD5C2, 0x588B8B, 0x2D3047, 0xF6E7CB, 0x93748A}},
        {"glacier", {0x1D3557, 0x457B9D, 0xA8DADC, 0xF1FAEE, 0xE63946, 0x6D8EA0, 0xCDE7EC}},
        {"autumn", {0x7F2A1F, 0xC2571A, 0xE89F3C, 0xF6D776, 0x5C6B2E, 0x3B2418, 0xF2E2C4}},
        {"lagoon", {0x00798C, 0x30BCED, 0xB8F3FF, 0xFFC857, 0xE9724C, 0x003D5B, 0xEDF6F9}},
        {"plum", {0x3C1642, 0x086375, 0x1DD3B0, 0xAFFC41, 0xB2FF9E, 0x7A306C, 0xF0E6EF}},
        {"sakura", {0xF7A8B8, 0xFBD3DA, 0x9E5A7B, 0x5B3758, 0x86B38A, 0xFFF1E6, 0xE56B8C}},
        {"sunset", {0x3D2C8D, 0x916BBF, 0xC996CC, 0xFF9A8B, 0xFFD56B, 0x1C0C5B, 0xFFF0D9}},
        {"jewel", {0x0B3C5D, 0x328CC1, 0xD9B310, 0xB31E4A, 0x1D7A4E, 0x5E2A84, 0xF3EFE0}},
        {"pastel", {0xA3C4F3, 0x90DBF4, 0x8EECF5, 0x98F5E1, 0xB9FBC0, 0xFBF8CC, 0xFDE4CF, 0xFFCFD2}},
    };
    return palettes;
}

} // namespace

std::vector<std::uint32_t> Palette(std::string_view name) {
    const auto& palettes = Palettes();
    const auto found = palettes.find(name);
    if (found == palettes.end()) throw std::runtime_error(fmt::format("unknown palette '{}'", name));
    return found->second;
}

// The first source that exists wins: colours given outright, then a palette named in the settings,
// where an unknown name throws, and last one picked by the seed.
std::vector<std::uint32_t> PaletteFor(const std::vector<std::uint32_t>& chosen, const YAML::Node* settings,
                                      std::uint32_t seed) {
    if (!chosen.empty()) return chosen;
    if (settings != nullptr && (*settings)["colours"]) return Palette((*settings)["colours"].as<std::string>());
    const auto& palettes = Palettes();
    auto it = palettes.begin();
    // Counts through the names in alphabetical order, so seed 18 with 16 palettes lands on entry
    // 2, "candy". Adding, removing or renaming a palette therefore changes the colours that
    // existing seeds get.
    std::advance(it, seed % palettes.size());
    return it->second;
}

// The parameter type is qualified because inside Svg the plain name means this method.
void Svg::Polygon(const tools::art::Polygon& points, std::uint32_t fill, std::string_view extra) {
    Path(PathOf(points), fill, extra);
}

void Svg::Circle(Point c, double r, std::uint32_t fill, std::string_view extra) {
    m_Text +=
        fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="{:.1f}" fill="{}" {}/>)", c.x, c.y, r, Hex(fill), extra);
}

// Drawn around the origin because SVG applies the transform list from right to left: the ellipse
// turns about its own centre first and is then moved into place.
void Svg::Ellipse(Point c, double rx, double ry, double degrees, std::uint32_t fill, std::string_view extra) {
    m_Text += fmt::format(R"(<ellipse cx="0" cy="0" rx="{:.1f}" ry="{:.1f}" fill="{}" )"
                          R"~(transform="translate({:.1f} {:.1f}) rotate({:.2f})" {}/>)~",
                          rx, ry, Hex(fill), c.x, c.y, degrees, extra);
}

// Both d and extra go into the tag exactly as given, so extra must already be well-formed
// attributes.
void Svg::Path(std::string_view d, std::uint32_t fill, std::string_view extra) {
    m_Text += fmt::format(R"(<path d="{}" fill="{}" {}/>)", d, Hex(fill), extra);
}

void Svg::Rect(double x, double y, double w, double h, std::uint32_t fill, std::string_view extra) {
    m_Text += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}" {}/>)", x, y, w, h,
                          Hex(fill), extra);
}

// Angles are in radians with a1 greater than a0. The span must stay below a full turn, because SVG
// leaves out an arc whose ends coincide.
std::string Annulus(Point c, double r0, double r1, double a0, double a1) {
    const Point p0 = Polar(c, r1, a0), p1 = Polar(c, r1, a1), p2 = Polar(c, r0, a1), p3 = Polar(c, r0, a0);
    // Two points on a circle are joined by a short and a long arc; past half a turn the long one
    // is meant.
    const int large = a1 - a0 > kPi ? 1 : 0;
    return fmt::format("M{:.1f} {:.1f} A{:.1f} {:.1f} 0 {} 1 {:.1f} {:.1f} L{:.1f} {:.1f} A{:.1f} {:.1f} 0 {} 0 "
                       "{:.1f} {:.1f} Z",
                       p0.x, p0.y, r1, r1, large, p1.x, p1.y, p2.x, p2.y, r0, r0, large, p3.x, p3.y);
}

std::string PathOf(const tools::art::Polygon& points) {
    std::string d;
    for (std::size_t i = 0; i < points.size(); ++i) {
        d += fmt::format("{}{:.1f} {:.1f} ", i == 0 ? "M" : "L", points[i].x, points[i].y);
    }
    d += "Z";
    return d;
}

// Keeps the part of the polygon on the side that the normal points away from. Cutting a square
// from 0 to 10 at x = 4 with normal (1, 0) gives signed distances -4 and 6, so the new corner lies
// 4 / 10 along the edge.
Polygon ClipHalfPlane(const Polygon& polygon, Point origin, Point normal) {
    Polygon result;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % n];
        const double da = (a.x - origin.x) * normal.x + (a.y - origin.y) * normal.y;
        const double db = (b.x - origin.x) * normal.x + (b.y - origin.y) * normal.y;
        if (da <= 0) result.push_back(a);
        // Strict signs, because a corner exactly on the line was already kept above and would
        // otherwise appear twice.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) result.push_back(Lerp(a, b, da / (da - db)));
    }
    return result;
}

// The area sum is twice the signed area, which is why the divisor is 3 and not 6; the sign
// cancels, so either winding works. A polygon with almost no area gives its first corner, an empty
// one the origin.
Point Centroid(const Polygon& polygon) {
    double area = 0, cx = 0, cy = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % polygon.size()];
        const double cross = a.x * b.y - b.x * a.y;
        area += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    if (std::abs(area) < 1e-9) return polygon.empty() ? Point{} : polygon[0];
    return {cx / (3 * area), cy / (3 * area)};
}

std::vector<Polygon> VoronoiCells(const std::vector<Point>& sites, double w, double h) {
    // A cell is the rectangle cut by the bisector of every site near enough to matter; sites are binned so that
    // only neighbours are tried.
    const double cellSize = std::sqrt(w * h / std::max<std::size_t>(1, sites.size()));
    // Bins are sized to hold about one site each, and the grid is square so that it covers the
    // longer side: 100 sites on 400 x 100 give bins of 20 and a 20 x 20 grid.
    const int bins = std::max(1, int(std::ceil(std::max(w, h) / cellSize)));
    std::vector<std::vector<int>> grid(std::size_t(bins) * bins);
    auto bin = [&](Point p) {
        // The clamp puts a site on the far edge into the last bin instead of one past it.
        const int bx = std::clamp(int(p.x / cellSize), 0, bins - 1);
        const int by = std::clamp(int(p.y / cellSize), 0, bins - 1);
        return std::pair{bx, by};
    };
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const auto [bx, by] = bin(sites[i]);
        grid[std::size_t(by) * bins + bx].push_back(int(i));
    }
    std::vector<Polygon> cells;
    cells.reserve(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        Polygon cell = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        const Point s = sites[i];
        const auto [bx, by] = bin(s);
        // Searches outwards in square rings of bins. The first pass takes all nine bins around the
        // site, its own included; later passes take only the new outer ring, so no bin is tried
        // twice.
        for (int reach = 1; reach <= bins; ++reach) {
            for (int y = by - reach; y <= by + reach; ++y) {
                for (int x = bx - reach; x <= bx + reach; ++x) {
                    if (x < 0 || y < 0 || x >= bins || y >= bins) continue;
                    if (std::max(std::abs(x - bx), std::abs(y - by)) != reach && reach > 1) continue;
                    for (const int j : grid[std::size_t(y) * bins + x]) {
                        if (std::size_t(j) == i) continue;
                        const Point o = sites[j];
                        // Cuts at the midpoint and keeps the side of s. A site at the same
                        // position gives a zero normal, which cuts nothing, so duplicates end up
                        // with equal cells.
                        cell = ClipHalfPlane(cell, Lerp(s, o, 0.5), o - s);
                    }
                }
            }
            // Sites farther than twice the cell's reach cannot cut it any more.
            double far = 0;
            for (const Point p : cell)
                far = std::max(far, std::hypot(p.x - s.x, p.y - s.y));
            if (far * 2 < (reach - 1) * cellSize) break;
        }
        // Pushed even when the cell is empty, because callers match cells[i] to sites[i].
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The count is a target, not a promise, since the points start on a square grid: 10 points on 100
// x 100 give a step of 31.6 and 3 x 3 = 9 points.
std::vector<Point> SpreadPoints(Random& random, int count, double w, double h) {
    const double step = std::sqrt(w * h / std::max(1, count));
    std::vector<Point> points;
    for (double y = step / 2; y < h; y += step) {
        for (double x = step / 2; x < w; x += step) {
            // A shift of at most 0.42 steps keeps each point inside its own grid square, so points
            // cannot meet.
            points.push_back({std::clamp(x + random.Range(-0.42, 0.42) * step, 1.0, w - 1),
                              std::clamp(y + random.Range(-0.42, 0.42) * step, 1.0, h - 1)});
        }
    }
    // One step of relaxation evens out the cells.
    const auto cells = VoronoiCells(points, w, h);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Moves the point 70 percent of the way to its cell's centroid. The cells were all
        // computed beforehand, so changing points in place does not affect later ones.
        if (cells[i].size() >= 3) points[i] = Lerp(points[i], Centroid(cells[i]), 0.7);
    }
    return points;
}

// The fallback covers missing settings or a missing key only; a value that is present but not an
// integer makes yaml-cpp throw. The two functions below follow the same pattern.
int IntSetting(const YAML::Node* settings, const char* key, int fallback) {
    return settings != nullptr && (*settings)[key] ? (*settings)[key].as<int>() : fallback;
}

double NumberSetting(const YAML::Node* settings, const char* key, double fallback) {
    return settings != nullptr && (*settings)[key] ? (*settings)[key].as<double>() : fallback;
}

std::string TextSetting(const YAML::Node* settings, const char* key, const std::string& fallback) {
    return settings != nullptr && (*settings)[key] ? (*settings)[key].as<std::string>() : fallback;
}

} // namespace tools::art
