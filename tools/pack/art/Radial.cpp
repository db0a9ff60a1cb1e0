// Radial families: mandalas of rings of differing petals, and dense rosettes of staggered leaves.

#include <algorithm>

#include "tools/pack/art/Drawing.h"
#include "tools/pack/art/Patterns.h"

namespace tools::art {
namespace {

enum class PetalShape { Pointed, Round, Drop, Spike, Arch, Heart };

// One petal standing on the circle r0 at angle a, reaching r1, half as wide as `half` (radians) at its base.
std::string PetalPath(Point c, double r0, double r1, double a, double half, PetalShape shape) {
    const Point left = Polar(c, r0, a - half);
    const Point right = Polar(c, r0, a + half);
    const Point tip = Polar(c, r1, a);
    const double mid = r0 + (r1 - r0) * 0.55;
    switch (shape) {
    case PetalShape::Pointed: {
        const Point cl = Polar(c, mid, a - half * 1.25);
        const Point cr = Polar(c, mid, a + half * 1.25);
        return fmt::format("M{:.1f} {:.1f} Q{:.1f} {:.1f} {:.1f} {:.1f} Q{:.1f} {:.1f} {:.1f} {:.1f} Z", left.x, left.y,
                           cl.x, cl.y, tip.x, tip.y, cr.x, cr.y, right.x, right.y);
    }
    case PetalShape::Round: {
        const Point cl = Polar(c, r1 * 1.02, a - half * 1.1);
        const Point cr = Polar(c, r1 * 1.02, a + half * 1.1);
        return fmt::format("M{:.1f} {:.1f} C{:.1f} {:.1f} {:.1f} {:.1f} {:.1f} {:.1f} Z", left.x, left.y, cl.x, cl.y,
                           cr.x, cr.y, right.x, right.y);
    }
    case PetalShape::Drop: {
        const Point cl = Polar(c, mid, a - half * 1.6);
        const Point cr = Polar(c, mid, a + half * 1.6);
        const Point nl = Polar(c, r1 * 0.98, a - half * 0.25);
        const Point nr = Polar(c, r1 * 0.98, a + half * 0.25);
        return fmt::format("M{:.1f} {:.1f} C{:.1f} {:.1f} {:.1f} {:.1f} {:.1f} {:.1f} C{:.1f} {:.1f} {:.1f} {:.1f} "
                           "{:.1f} {:.1f} Z",
                           left.x, left.y, cl.x, cl.y, nl.x, nl.y, tip.x, tip.y, nr.x, nr.y, cr.x, cr.y, right.x,
                           right.y);
    }
    case PetalShape::Spike:
        return fmt::format("M{:.1f} {:.1f} L{:.1f} {:.1f} L{:.1f} {:.1f} Z", left.x, left.y, tip.x, tip.y, right.x,
                           right.y);
    case PetalShape::Arch: {
        const Point ol = Polar(c, r1, a - half * 0.9);
        const Point orr = Polar(c, r1, a + half * 0.9);
        return fmt::format("M{:.1f} {:.1f} L{:.1f} {:.1f} Q{:.1f} {:.1f} {:.1f} {:.1f} L{:.1f} {:.1f} Z", left.x,
                           left.y, ol.x, ol.y, Polar(c, r1 * 1.08, a).x, Polar(c, r1 * 1.08, a).y, orr.x, orr.y,
                           right.x, right.y);
    }
    case PetalShape::Heart: {
        const Point lobeL = Polar(c, r1, a - half * 1.2);
        const Point lobeR = Polar(c, r1, a + half * 1.2);
        const Point dip = Polar(c, r1 * 0.9, a);
        return fmt::format("M{:.1f} {:.1f} C{:.1f} {:.1f} {:.1f} {:.1f} {:.1f} {:.1f} C{:.1f} {:.1f} {:.1f} {:.1f} "
                           "{:.1f} {:.1f} Z",
                           left.x, left.y, lobeL.x, lobeL.y, Polar(c, r1 * 1.05, a - half * 0.3).x,
                           Polar(c, r1 * 1.05, a - half * 0.3).y, dip.x, dip.y, Polar(c, r1 * 1.05, a + half * 0.3).x,
                           Polar(c, r1 * 1.05, a + half * 0.3).y, lobeR.x, lobeR.y, right.x, right.y);
    }
    }
    return {};
}

const std::vector<PetalShape> kShapes = {PetalShape::Pointed, PetalShape::Round, PetalShape::Drop,
                                         PetalShape::Spike,   PetalShape::Arch,  PetalShape::Heart};

// The four corners outside the great circle, each with a quarter ring of its own.
void Corners(Svg& svg, double w, double h, std::uint32_t fill, std::uint32_t ring, Random& random) {
    svg.Rect(0, 0, w, h, fill);
    const double r = std::min(w, h) * random.Range(0.16, 0.24);
    const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (const Point corner : corners) {
        svg.Circle(corner, r, ring);
        svg.Circle(corner, r * 0.62, Lighter(ring, 0.35));
        svg.Circle(corner, r * 0.3, fill);
    }
}

} // namespace

// Rings from the rim inward; every ring picks its own petal count, shape and depth from the seed, so members of the
// family differ in their whole construction.
std::string Mandala(const PatternInput& input) {
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const double w = input.width, h = input.height;
    const Point c{w / 2, h / 2};
    const double outer = std::min(w, h) * 0.49;
    const int rings = IntSetting(input.settings, "rings", random.Int(6, 8));
    const double density = NumberSetting(input.settings, "density", 1.0);
    Svg svg;
    Corners(svg, w, h, Darker(palette[0], 0.15), palette[palette.size() / 2], random);
    std::vector<double> radii = {outer};
    for (int i = 0; i < rings; ++i)
        radii.push_back(radii.back() * random.Range(0.76, 0.85));
    std::size_t colour = random.Int(0, int(palette.size()) - 1);
    for (int ring = 0; ring < rings; ++ring) {
        const double r1 = radii[ring];
        const double r0 = radii[ring + 1];
        const int count =
            std::max(8, int(std::round(2 * kPi * r0 / (r1 - r0) * random.Range(0.45, 0.8) * density / 4)) * 4);
        const PetalShape shape = random.Pick(kShapes);
        const double half = kPi / count * random.Range(0.85, 1.15);
        const double turn = ring % 2 == 0 ? 0 : kPi / count;
        const std::uint32_t base = palette[colour++ % palette.size()];
        const std::uint32_t petal = palette[colour++ % palette.size()];
        const std::uint32_t inner = palette[colour % palette.size()];
        svg.Circle(c, r1 * 0.985, Lighter(base, 0.3));
        const bool nested = r1 - r0 > outer * 0.07 && random.Chance(0.8);
        const bool dots = nested && random.Chance(0.6);
        for (int i = 0; i < count; ++i) {
            const double a = turn + 2 * kPi * i / count;
            svg.Path(PetalPath(c, r0 * 0.96, r1 * 0.97, a, half, shape), petal);
            if (nested) {
                const double depth = r1 - r0;
                svg.Path(PetalPath(c, r0 + depth * 0.12, r0 + depth * 0.72, a, half * 0.5, shape), inner);
                if (dots) {
                    // A dot without an outline: painted with its petal in the second colour of the group.
                    svg.Circle(Polar(c, r0 + depth * 0.42, a), std::max(7.0, depth * 0.06), Lighter(petal, 0.6),
                               R"(class="sub")");
                }
            }
        }
    }
    const double hub = radii.back();
    svg.Circle(c, hub, palette[colour % palette.size()]);
    const int hubPetals = random.Int(3, 6) * 2;
    for (int i = 0; i < hubPetals; ++i) {
        svg.Path(PetalPath(c, hub * 0.25, hub * 0.92, 2 * kPi * i / hubPetals, kPi / hubPetals, random.Pick(kShapes)),
                 palette[(colour + 1) % palette.size()]);
    }
    svg.Circle(c, hub * 0.25, palette[(colour + 2) % palette.size()]);
    return svg.Text();
}

// Many rings of leaves, each ring offset by half a leaf and a little larger than the last, like a flower opening.
std::string Rosette(const PatternInput& input) {
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const double w = input.width, h = input.height;
    // The rosette may open from anywhere, even from an edge or a corner of the picture (`centreX`, `centreY`: parts
    // of the width and height), so members of the family differ in composition and not only in colour.
    const Point c{w * NumberSetting(input.settings, "centreX", 0.5), h * NumberSetting(input.settings, "centreY", 0.5)};
    const double reach = std::max(std::max(std::hypot(c.x, c.y), std::hypot(w - c.x, c.y)),
                                  std::max(std::hypot(c.x, h - c.y), std::hypot(w - c.x, h - c.y)));
    const int count = IntSetting(input.settings, "leaves", random.Pick(std::vector<int>{12, 14, 16, 18, 20}));
    const double growth = random.Range(1.16, 1.26);
    const PetalShape shape = random.Pick(
        std::vector<PetalShape>{PetalShape::Pointed, PetalShape::Drop, PetalShape::Round, PetalShape::Heart});
    const bool dots = random.Chance(0.7);
    Svg svg;
    svg.Rect(0, 0, w, h, Darker(palette[0], 0.2));
    std::vector<double> radii = {std::min(w, h) * 0.06};
    while (radii.back() < reach * 1.1)
        radii.push_back(radii.back() * growth);
    const double half = kPi / count * 1.05;
    for (int ring = int(radii.size()) - 2; ring >= 0; --ring) {
        const double r0 = radii[ring];
        const double r1 = radii[ring + 1] * 1.25;
        // Every other ring is a shade lighter, so a rosette has twice as many colours as its palette.
        const std::uint32_t leaf = ring / int(palette.size()) % 2 == 0
                                       ? palette[std::size_t(ring) % palette.size()]
                                       : Lighter(palette[std::size_t(ring) % palette.size()], 0.3);
        const std::uint32_t vein = palette[std::size_t(ring + 3) % palette.size()];
        for (int i = 0; i < count; ++i) {
            const double a = (ring % 2 == 0 ? 0 : kPi / count) + 2 * kPi * i / count;
            svg.Path(PetalPath(c, r0, r1, a, half, shape), leaf);
            svg.Path(PetalPath(c, r0 + (r1 - r0) * 0.2, r0 + (r1 - r0) * 0.7, a, half * 0.45, shape), vein);
            if (dots) {
                svg.Circle(Polar(c, r0 + (r1 - r0) * 0.5, a), std::max(6.0, (r1 - r0) * 0.05), Lighter(vein, 0.7),
                           R"(class="sub")");
            }
        }
    }
    svg.Circle(c, radii[0] * 1.05, palette[2 % palette.size()]);
    svg.Circle(c, radii[0] * 0.55, palette[4 % palette.size()]);
    return svg.Text();
}

} // namespace tools::art
