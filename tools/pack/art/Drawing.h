#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace YAML {
class Node;
}

namespace tools::art {

inline constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x = 0;
    double y = 0;
};
inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point operator*(Point a, double s) {
    return {a.x * s, a.y * s};
}
inline Point Polar(Point centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}
inline Point Lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

using Polygon = std::vector<Point>;

/// A small deterministic generator, so that a seed draws the same picture on every machine.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_State(seed * 2654435761u + 0x9E3779B9u) { Next(); }
    std::uint32_t Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    /// Uniform in [0, 1).
    double Unit() { return double(Next() >> 8) / double(1u << 24); }
    double Range(double low, double high) { return low + (high - low) * Unit(); }
    int Int(int low, int high) { return low + int(Next() % std::uint32_t(high - low + 1)); }
    bool Chance(double p) { return Unit() < p; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[Next() % items.size()];
    }

private:
    std::uint32_t m_State;
};

/// Colours as 0xRRGGBB.
std::string Hex(std::uint32_t colour);
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t);
/// t rounded to one of `levels` evenly spaced steps, so that gradients keep the number of colours small.
inline double Step(double t, int levels) {
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::round(t * (levels - 1)) / (levels - 1);
}
inline std::uint32_t Lighter(std::uint32_t c, double t) {
    return Mix(c, 0xFFFFFF, t);
}
inline std::uint32_t Darker(std::uint32_t c, double t) {
    return Mix(c, 0x000000, t);
}

/// A named palette of the house, five to eight harmonious colours; `seed` picks one when no name is given.
std::vector<std::uint32_t> Palette(std::string_view name);
std::vector<std::uint32_t> PaletteFor(const std::vector<std::uint32_t>& chosen, const YAML::Node* settings,
                                      std::uint32_t seed);

/// SVG text for the body of a drawing.
class Svg {
public:
    void Polygon(const tools::art::Polygon& points, std::uint32_t fill, std::string_view extra = {});
    void Circle(Point centre, double radius, std::uint32_t fill, std::string_view extra = {});
    void Ellipse(Point centre, double rx, double ry, double degrees, std::uint32_t fill, std::string_view extra = {});
    void Path(std::string_view d, std::uint32_t fill, std::string_view extra = {});
    void Rect(double x, double y, double w, double h, std::uint32_t fill, std::string_view extra = {});
    void Raw(std::string_view text) { m_Text += text; }
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};

/// Path data of the part of the ring r0..r1 around c between the angles a0 and a1 (radians, a1 > a0).
std::string Annulus(Point c, double r0, double r1, double a0, double a1);
/// Path data of a closed polygon.
std::string PathOf(const tools::art::Polygon& points);

/// Cells of a Voronoi diagram of the points, clipped to the rectangle [0, w] x [0, h].
std::vector<tools::art::Polygon> VoronoiCells(const std::vector<Point>& sites, double w, double h);
/// Well spread points: a jittered grid of about `count` points over w x h, relaxed once.
std::vector<Point> SpreadPoints(Random& random, int count, double w, double h);
Point Centroid(const tools::art::Polygon& polygon);
/// The polygon clipped to the half-plane where (p - origin) . normal <= 0.
tools::art::Polygon ClipHalfPlane(const tools::art::Polygon& polygon, Point origin, Point normal);

/// Setting helpers: a record's value or the default.
int IntSetting(const YAML::Node* settings, const char* key, int fallback);
double NumberSetting(const YAML::Node* settings, const char* key, double fallback);
std::string TextSetting(const YAML::Node* settings, const char* key, const std::string& fallback);

} // namespace tools::art
