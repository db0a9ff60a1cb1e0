// Backgrounds that a drawing is placed over: a mosaic of cells, rings around a point, a sky of bands and clouds.

#include <algorithm>

#include "tools/pack/art/Drawing.h"
#include "tools/pack/art/Patterns.h"

namespace tools::art {

// Cells of glass whose shade deepens away from a centre, with a little scatter so that neighbours differ.
std::string Mosaic(const PatternInput& input) {
    // All random values come from this one seeded generator in drawing order, so a draw added or
    // moved here shifts the values that later steps get.
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const int cells = IntSetting(input.settings, "cells", 260);
    // At least two shades, because the mix below divides by shades - 1.
    const int shades = std::clamp(IntSetting(input.settings, "shades", 4), 2, 8);
    const std::uint32_t inner = palette[0];
    const std::uint32_t outer = palette.size() > 1 ? palette[1] : Darker(inner, 0.4);
    const double w = input.width, h = input.height;
    const Point centre{w * NumberSetting(input.settings, "cx", 0.5), h * NumberSetting(input.settings, "cy", 0.5)};
    // The distance from the centre to the farthest corner, which keeps t between 0 and 1 across
    // the picture. For 400 x 300 with the centre in the middle it is hypot(200, 150) = 250.
    const double reach = std::hypot(std::max(centre.x, w - centre.x), std::max(centre.y, h - centre.y));
    Svg svg;
    const auto sites = SpreadPoints(random, cells, w, h);
    for (const auto& cell : VoronoiCells(sites, w, h)) {
        if (cell.size() < 3) continue;
        const Point c = Centroid(cell);
        const double t = std::hypot(c.x - centre.x, c.y - centre.y) / reach;
        // With 4 shades, a cell halfway out (t = 0.5) scatters between 1.4 and 2.6 and so gets
        // shade 1 or 2. The clamp catches cells near the centre or the corners that scatter past
        // the ends.
        const int shade = std::clamp(int(t * shades + random.Range(-0.6, 0.6)), 0, shades - 1);
        svg.Polygon(cell, Mix(Lighter(inner, 0.55), outer, double(shade) / (shades - 1)));
    }
    return svg.Text();
}

// Concentric rings around a point, each cut into segments that alternate in shade.
std::string Rings(const PatternInput& input) {
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const double w = input.width, h = input.height;
    const Point centre{w * NumberSetting(input.settings, "cx", 0.5), h * NumberSetting(input.settings, "cy", 0.5)};
    const int rings = IntSetting(input.settings, "rings", 9);
    const double reach = std::hypot(std::max(centre.x, w - centre.x), std::max(centre.y, h - centre.y));
    // Radius of the central disc. The rings share the rest: with a reach of 250, the default gives
    // a disc of 30 and nine rings about 24.4 wide.
    const double first = reach * NumberSetting(input.settings, "inner", 0.12);
    Svg svg;
    // The last palette colour is kept for the ground; the rings choose among the others.
    svg.Rect(0, 0, w, h, palette.back());
    for (int ring = rings; ring >= 1; --ring) {
        const double r1 = first + (reach - first) * ring / rings;
        const double r0 = first + (reach - first) * (ring - 1) / rings;
        // Makes a segment about 1.6 times as long as its ring is thick. For radii 100 and 125 the
        // middle circumference is 707, and 707 / 25 / 1.6 gives 17 segments.
        const int segments = std::max(6, int(2 * kPi * (r0 + r1) / 2 / (r1 - r0) / 1.6));
        // A turn of its own for each ring keeps the joints of neighbouring rings from lining up.
        const double turn = random.Range(0, 2 * kPi);
        const std::uint32_t a = palette[std::size_t(ring) % (palette.size() - 1)];
        for (int s = 0; s < segments; ++s) {
            // The outline follows the outer arc from a0 to a1, steps inwards and returns along the
            // inner arc with the opposite sweep. The large-arc flags can stay 0 because six or
            // more segments span at most 60 degrees each.
            const double a0 = turn + 2 * kPi * s / segments;
            const double a1 = turn + 2 * kPi * (s + 1) / segments;
            std::string d =
                fmt::format("M{:.1f} {:.1f} A{:.1f} {:.1f} 0 0 1 {:.1f} {:.1f} L{:.1f} {:.1f} A{:.1f} "
                            "{:.1f} 0 0 0 {:.1f} {:.1f} Z",
                            Polar(centre, r1, a0).x, Polar(centre, r1, a0).y, r1, r1, Polar(centre, r1, a1).x,
                            Polar(centre, r1, a1).y, Polar(centre, r0, a1).x, Polar(centre, r0, a1).y, r0, r0,
                            Polar(centre, r0, a0).x, Polar(centre, r0, a0).y);
            svg.Path(d, s % 2 == 0 ? a : Lighter(a, 0.25));
        }
    }
    // Fills the hole inside the innermost ring, whose inner radius is exactly this one.
    svg.Circle(centre, first, Lighter(palette[0], 0.5));
    return svg.Text();
}

// A sky of soft bands with puffy clouds, over rolling hills cut into fields.
std::string Sky(const PatternInput& input) {
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const double w = input.width, h = input.height;
    // The sun and the clouds are placed as shares of the horizon, not of the height, so they move
    // with it: by default the sun stands at 0.3 * 0.7 = 0.21 of the height.
    const double horizon = h * NumberSetting(input.settings, "horizon", 0.7);
    const std::uint32_t sky = palette[0];
    Svg svg;
    // The sky is rings of tiles around a low sun, lighter towards it.
    const Point sun{w * NumberSetting(input.settings, "sunX", 0.82),
                    horizon * NumberSetting(input.settings, "sunY", 0.3)};
    const double sunRadius = w * 0.07;
    const int bands = IntSetting(input.settings, "bands", 6);
    // Overshoots the farthest point of the sky above the horizon, so that the outermost band
    // leaves no uncovered corner there.
    const double reach = std::hypot(std::max(sun.x, w - sun.x), std::max(sun.y, horizon)) + 20;
    svg.Rect(0, 0, w, h, sky);
    for (int b = bands; b >= 1; --b) {
        const double r0 = sunRadius * 1.6 + (reach - sunRadius * 1.6) * (b - 1) / bands;
        const double r1 = sunRadius * 1.6 + (reach - sunRadius * 1.6) * b / bands;
        // Fewer, longer tiles or more, shorter ones, at random for each band. Radii 100 and 150
        // give 6 to 8 tiles, where the minimum of 6 already takes effect.
        const int tiles = std::max(6, int(2 * kPi * r1 / (r1 - r0) / random.Range(2.2, 3.2)));
        const double turn = random.Unit();
        for (int t = 0; t < tiles; ++t) {
            // Each band inwards is 0.1 lighter: with six bands the outermost adds nothing and the
            // innermost 0.5. Every third tile gets a little more so that the tiles stay distinct.
            svg.Path(Annulus(sun, r0, r1, 2 * kPi * (t + turn) / tiles, 2 * kPi * (t + 1 + turn) / tiles),
                     Lighter(sky, 0.1 * (bands - b) + (t % 3 == 0 ? 0.06 : 0)));
        }
    }
    // This disc meets the inner edge of the innermost band, which also lies at 1.6 sun radii.
    svg.Circle(sun, sunRadius * 1.6, 0xFFF1C9);
    svg.Circle(sun, sunRadius, 0xFFD56B);
    const int clouds = IntSetting(input.settings, "clouds", 5);
    for (int c = 0; c < clouds; ++c) {
        const Point at{random.Range(0.05, 0.95) * w, random.Range(0.08, 0.55) * horizon};
        const double size = random.Range(0.07, 0.12) * w;
        const int puffs = random.Int(3, 5);
        std::string d = fmt::format("M{:.1f} {:.1f} ", at.x - size * puffs * 0.5, at.y);
        for (int p = 0; p < puffs; ++p) {
            const double x = at.x - size * puffs * 0.5 + size * (p + 1);
            // An arc spans a chord of one size, so its radius must be at least half of that; from
            // 0.55 upwards it always reaches, and a smaller radius gives a rounder puff.
            const double r = size * random.Range(0.55, 0.8);
            d += fmt::format("A{:.1f} {:.1f} 0 0 1 {:.1f} {:.1f} ", r, r, x, at.y);
        }
        // Closes the cloud with a shallow curve that sags below the base line on which all the
        // puffs end.
        d += fmt::format("Q{:.1f} {:.1f} {:.1f} {:.1f} Z", at.x, at.y + size * 0.45, at.x - size * puffs * 0.5, at.y);
        svg.Path(d, 0xFFFFFF);
    }
    const int hills = IntSetting(input.settings, "hills", 4);
    for (int hill = 0; hill < hills; ++hill) {
        // Hills are painted from far to near, each covering the lower part of those before it.
        // Four hills start 0, 1/4, 1/2 and 3/4 of the way down the ground, each raised by 2 to 8
        // percent of the height.
        const double top = horizon + (h - horizon) * hill / hills - random.Range(0.02, 0.08) * h;
        // Starts at 1 because entry 0 is the sky colour; further hills wrap around within the
        // rest.
        const std::uint32_t green = palette[1 + std::size_t(hill) % (palette.size() - 1)];
        std::string d = fmt::format("M0 {:.1f} ", top + random.Range(0, 60));
        const int bumps = random.Int(2, 3);
        for (int k = 1; k <= bumps; ++k) {
            d += fmt::format("Q{:.1f} {:.1f} {:.1f} {:.1f} ", w * (k - 0.5) / bumps, top - random.Range(40, 140),
                             w * k / bumps, top + random.Range(-30, 50));
        }
        d += fmt::format("L{:.1f} {:.1f} L0 {:.1f} Z", w, h, h);
        svg.Path(d, green);
        // Fields: the hill is cut by a few furrows, kept inside it.
        svg.Raw(fmt::format(R"(<clipPath id="hill{}"><path d="{}"/></clipPath>)", hill, d));
        // Furrows start above the hill's base level and end below the picture, relying on the clip
        // path for a clean edge. The ids hill0, hill1 and so on are distinct only within one sky.
        const int furrows = random.Int(2, 4);
        for (int f = 0; f < furrows; ++f) {
            // Each furrow keeps to the middle 60 percent of its own share of the width, so that
            // their upper ends do not bunch up.
            const double x = w * (f + random.Range(0.2, 0.8)) / furrows;
            svg.Path(fmt::format("M{:.1f} {:.1f} Q{:.1f} {:.1f} {:.1f} {:.1f}", x, top - 10, x + random.Range(-80, 80),
                                 (top + h) / 2, x + random.Range(-200, 200), h + 10),
                     0, fmt::format(R"~(class="ln" clip-path="url(#hill{})")~", hill));
        }
    }
    return svg.Text();
}

} // namespace tools::art
