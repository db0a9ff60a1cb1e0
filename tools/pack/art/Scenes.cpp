// Scenic families: landscapes of sun, ridges, hills and trees (the mountain layout; the others are in Views.cpp),
// and stained glass around a motif.

#include <algorithm>

#include "tools/pack/art/Drawing.h"
#include "tools/pack/art/Patterns.h"

namespace tools::art {
namespace {

// A mountain ridge across the picture: a few peaks joined by jagged slopes.
Polygon Ridge(Random& random, double w, double h, double base, double height, int peaks) {
    // The outline starts and ends 10 units outside the picture, so its sides stay hidden. Two
    // corners come first, then foot, top and foot for each peak, then two corners; Peaks relies on
    // this order to find the tops at 3, 6, 9 and so on.
    Polygon ridge = {{-10, h + 10}, {-10, base}};
    const double step = w / peaks;
    for (int p = 0; p < peaks; ++p) {
        const double x0 = p * step;
        const double top = base - height * random.Range(0.55, 1.0);
        const double px = x0 + step * random.Range(0.35, 0.65);
        // Feet reach at most a quarter of the height and tops at least 0.55 of it, so a top stands
        // above its feet. The x offsets 0.15, 0.35 to 0.65 and 0.85 keep the points in order from
        // left to right.
        ridge.push_back({x0 + step * 0.15, base - height * random.Range(0.05, 0.25)});
        ridge.push_back({px, top});
        ridge.push_back({x0 + step * 0.85, base - height * random.Range(0.05, 0.25)});
    }
    ridge.push_back({w + 10, base});
    ridge.push_back({w + 10, h + 10});
    return ridge;
}

} // namespace

// Sky in arcs around the sun, the sun in rays, ridges with snow, hills of scales and a row of firs in front.
std::string Peaks(const PatternInput& input) {
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const double w = input.width, h = input.height;
    const bool tall = h > w * 1.5;
    const Point sun{w * random.Range(0.3, 0.7), h * (tall ? random.Range(0.3, 0.38) : random.Range(0.32, 0.42))};
    const double sunRadius = w * random.Range(0.12, 0.17);
    Svg svg;
    // Sky: rings of tiles around the sun, darker outward.
    const int bands = random.Int(7, 9);
    // The sun lies at least 0.3 of the picture away from each side, so the farthest corner is at
    // most 0.7 of the diagonal from it and the outermost band covers the whole sky.
    const double reach = std::hypot(w, h) * 0.8;
    const std::uint32_t night = palette[0], glow = palette[3 % palette.size()];
    svg.Rect(0, 0, w, h, night);
    for (int b = bands; b >= 1; --b) {
        const double r1 = sunRadius * 1.5 + (reach - sunRadius * 1.5) * b / bands;
        const double r0 = sunRadius * 1.5 + (reach - sunRadius * 1.5) * (b - 1) / bands;
        // Circumference over depth would give tiles about as wide as deep; the random divisor
        // makes them wider. With r0 = 900, r1 = 1100 and a divisor of 2, 28.3 / 2 gives 14 tiles.
        const int tiles = std::max(8, int(2 * kPi * r0 / (r1 - r0) / random.Range(1.4, 2.4)));
        const std::uint32_t colour = Mix(glow, night, double(b) / bands);
        const double turn = random.Range(0, 1);
        for (int t = 0; t < tiles; ++t) {
            svg.Path(Annulus(sun, r0, r1, 2 * kPi * (t + turn) / tiles, 2 * kPi * (t + 1 + turn) / tiles), colour);
        }
    }
    // Sun: a ring of rays around a disc.
    const int rays = random.Int(12, 24);
    const std::uint32_t sunColour = palette[4 % palette.size()];
    for (int t = 0; t < rays; ++t) {
        // The rays fill the ring between the disc and the first sky band, which begins at the same
        // 1.5 radii; the two factors belong together.
        svg.Path(Annulus(sun, sunRadius, sunRadius * 1.5, 2 * kPi * t / rays, 2 * kPi * (t + 1) / rays),
                 t % 2 == 0 ? Lighter(sunColour, 0.3) : Mix(sunColour, glow, 0.4));
    }
    svg.Circle(sun, sunRadius, Lighter(sunColour, 0.55));
    // Ridges, back to front, with snow where they rise highest.
    const int ridges = tall ? random.Int(3, 4) : random.Int(2, 3);
    const double horizon = sun.y + sunRadius * random.Range(0.6, 1.4);
    for (int r = 0; r < ridges; ++r) {
        const double base = horizon + (h - horizon) * 0.12 * r;
        const Polygon ridge = Ridge(random, w, h, base, (h - horizon) * 0.25 + w * 0.15, random.Int(2, 4));
        const std::uint32_t rock = Mix(palette[1 % palette.size()], night, 0.15 * r);
        svg.Polygon(ridge, rock);
        // Starts at the first top and stops before the closing corners: a ridge of two peaks has
        // 10 points with tops at 3 and 6, and at p = 9 the test 10 < 8 fails.
        for (std::size_t p = 3; p + 1 < ridge.size() - 2; p += 3) {
            const Point top = ridge[p];
            // The shaded face of the peak, down to the foot of the ridge.
            svg.Polygon({top, ridge[p + 1], {ridge[p + 1].x, h + 10}, {top.x + (ridge[p + 1].x - top.x) * 0.2, h + 10}},
                        Darker(rock, 0.18));
            const Point left = Lerp(top, ridge[p - 1], 0.3);
            const Point right = Lerp(top, ridge[p + 1], 0.3);
            // y grows downward, so the lower edge of the snow drops by 18, rises by 6 and drops by
            // 22, which makes it ragged. These offsets are fixed units and do not scale with the
            // picture.
            svg.Polygon({top, right, Lerp(left, right, 0.7) + Point{0, 18}, Lerp(left, right, 0.45) - Point{0, 6},
                         Lerp(left, right, 0.2) + Point{0, 22}, left},
                        0xF8F4FF);
            svg.Polygon({top, Lerp(top, ridge[p + 1], 0.3), Lerp(top, ridge[p + 1], 0.6) + Point{-30, 0},
                         Lerp(top, ridge[p + 1], 0.15) + Point{-25, 40}},
                        Darker(rock, 0.2));
        }
    }
    // Hills of scales.
    const double hills = horizon + (h - horizon) * (tall ? 0.24 : 0.42);
    const double scale = w / random.Int(7, 11);
    const std::uint32_t hillA = palette[2 % palette.size()], hillB = palette[5 % palette.size()];
    int row = 0;
    // Rows are 0.45 of a scale's width apart while a scale is 0.5 high, so the tops of one row
    // close the joints of the row behind with an overlap of 0.05.
    for (double y = hills; y < h + scale; y += scale * 0.45, ++row) {
        for (double x = (row % 2) * scale / 2 - scale; x < w + scale; x += scale) {
            // Runs from 0 at the first row to beyond 1 below the picture, where Step clamps it. At
            // 0.5 with a shift of 0.1, 0.6 * 3 = 1.8 rounds to 2 and gives 2/3.
            const double t = (y - hills) / (h - hills);
            svg.Path(fmt::format("M{:.1f} {:.1f} A{:.1f} {:.1f} 0 0 1 {:.1f} {:.1f} Z", x, y + scale * 0.5, scale / 2,
                                 scale / 2, x + scale, y + scale * 0.5),
                     Mix(Lighter(hillA, 0.3), hillB, Step(t + random.Range(-0.15, 0.15), 4)));
        }
    }
    // Firs.
    const int firs = random.Int(2, 4);
    const std::uint32_t green = palette[6 % palette.size()];
    for (int f = 0; f < firs; ++f) {
        // Each tree keeps to the middle part of its own slice of the width, so two trunks cannot
        // coincide.
        const double x = w * (f + random.Range(0.2, 0.8)) / firs;
        const double height = (h - horizon) * random.Range(0.35, 0.6);
        const double bottom = h + 20;
        const int tiers = random.Int(3, 5);
        svg.Rect(x - height * 0.03, bottom - height * 0.15, height * 0.06, height * 0.2, Darker(green, 0.5));
        for (int t = 0; t < tiers; ++t) {
            const double y0 = bottom - height * 0.1 - height * 0.9 * t / tiers;
            // A tier is 1.6 times as tall as the spacing between tiers, so it overlaps the next
            // one: with a height of 600 and 3 tiers, the spacing is 180 and the tier 288.
            const double y1 = y0 - height * 0.9 / tiers * 1.6;
            const double half = height * 0.22 * (1 - 0.6 * t / tiers);
            svg.Polygon({{x - half, y0}, {x, y1}, {x + half, y0}}, t % 2 == 0 ? green : Lighter(green, 0.18));
        }
    }
    return svg.Text();
}

// Glass cells around a motif; the motif's own cells are cut to its outline.
std::string StainedGlass(const PatternInput& input) {
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const double w = input.width, h = input.height;
    const Point c{w / 2, h / 2};
    const double size = std::min(w, h) * random.Range(0.3, 0.38);
    const int motif = IntSetting(input.settings, "motif", int(input.seed % 6));
    std::string outline;
    switch (motif) {
    case 0: { // star
        const int points = random.Int(5, 8);
        Polygon star;
        for (int i = 0; i < points * 2; ++i) {
            // With y growing downward, starting at -kPi / 2 puts the first tip at the top; even
            // corners are tips and odd ones notches.
            star.push_back(Polar(c, i % 2 == 0 ? size : size * 0.48, -kPi / 2 + kPi * i / points));
        }
        outline = PathOf(star);
        break;
    }
    case 1: // heart
        outline = fmt::format("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {5:.1f} {0:.1f} {6:.1f} C{7:.1f} {5:.1f} "
                              "{8:.1f} {3:.1f} {0:.1f} {1:.1f} Z",
                              c.x, c.y + size, c.x - size * 1.3, c.y + size * 0.1, c.x - size * 0.9, c.y - size * 1.0,
                              c.y - size * 0.45, c.x + size * 0.9, c.x + size * 1.3);
        break;
    case 2: // crescent moon
        // Both arcs join the same two ends and bulge to the left, the first one further; the area
        // between them is the crescent.
        outline = fmt::format("M{:.1f} {:.1f} A{:.1f} {:.1f} 0 1 0 {:.1f} {:.1f} A{:.1f} {:.1f} 0 1 1 {:.1f} {:.1f} Z",
                              c.x + size * 0.3, c.y - size * 0.95, size, size, c.x + size * 0.3, c.y + size * 0.95,
                              size * 0.78, size * 0.78, c.x + size * 0.3, c.y - size * 0.95);
        break;
    case 3: { // diamond
        outline = PathOf(
            {{c.x, c.y - size * 1.2}, {c.x + size * 0.8, c.y}, {c.x, c.y + size * 1.2}, {c.x - size * 0.8, c.y}});
        break;
    }
    case 4: // drop
        // The arc's ends are 1.5 sizes apart, exactly twice its radius, so the bottom of the drop
        // is a half circle.
        outline = fmt::format("M{:.1f} {:.1f} C{:.1f} {:.1f} {:.1f} {:.1f} {:.1f} {:.1f} A{:.1f} {:.1f} 0 1 1 {:.1f} "
                              "{:.1f} C{:.1f} {:.1f} {:.1f} {:.1f} {:.1f} {:.1f} Z",
                              c.x, c.y - size * 1.2, c.x + size * 0.2, c.y - size * 0.8, c.x + size * 0.75,
                              c.y - size * 0.2, c.x + size * 0.75, c.y + size * 0.3, size * 0.75, size * 0.75,
                              c.x - size * 0.75, c.y + size * 0.3, c.x - size * 0.75, c.y - size * 0.2,
                              c.x - size * 0.2, c.y - size * 0.8, c.x, c.y - size * 1.2);
        break;
    default: { // sun of petals
        const int petals = random.Int(8, 14);
        Polygon flower;
        for (int i = 0; i < petals * 8; ++i) {
            const double a = 2 * kPi * i / (petals * 8);
            // The absolute cosine peaks once per petal, so the radius swings between 0.75 and 1
            // size, sampled at eight points for each petal.
            flower.push_back(Polar(c, size * (0.75 + 0.25 * std::abs(std::cos(a * petals / 2))), a));
        }
        outline = PathOf(flower);
        break;
    }
    }
    const std::uint32_t backA = palette[0], backB = palette[1 % palette.size()];
    const std::uint32_t accent = palette[5 % palette.size()], accent2 = palette[6 % palette.size()];
    const std::uint32_t frontA = palette[3 % palette.size()], frontB = palette[4 % palette.size()];
    Svg svg;
    const int cells = IntSetting(input.settings, "cells", random.Int(180, 320));
    const auto sites = SpreadPoints(random, cells, w, h);
    for (const auto& cell : VoronoiCells(sites, w, h)) {
        if (cell.size() < 3) continue;
        const Point m = Centroid(cell);
        const double t = std::hypot(m.x - c.x, m.y - c.y) / std::hypot(w / 2, h / 2);
        const double pick = random.Unit();
        const std::uint32_t base = Mix(Lighter(backA, 0.4), backB, Step(t + random.Range(-0.2, 0.2), 5));
        // About 8 percent of the cells take the accent, 6 the second accent and 6 a darker base.
        // The base is worked out before the choice, so the number of draws does not depend on it.
        svg.Polygon(cell, pick < 0.08   ? accent
                          : pick < 0.14 ? Lighter(accent2, 0.3)
                          : pick < 0.2  ? Darker(base, 0.2)
                                        : base);
    }
    svg.Raw(fmt::format(R"(<clipPath id="motif"><path d="{}"/></clipPath>)", outline));
    // A flat fill below the inner cells, which shows wherever the loop leaves a cell out.
    svg.Path(outline, frontA);
    svg.Raw(R"~(<g clip-path="url(#motif)">)~");
    const auto inner = SpreadPoints(random, random.Int(40, 80), w, h);
    for (const auto& cell : VoronoiCells(inner, w, h)) {
        if (cell.size() < 3) continue;
        const Point m = Centroid(cell);
        if (std::hypot(m.x - c.x, m.y - c.y) > size * 1.6) continue;
        // Measured in motif sizes, unlike the background's distance, so the shading runs its full
        // range within the motif.
        const double t = std::hypot(m.x - c.x, m.y - c.y) / size;
        svg.Polygon(cell, Mix(Lighter(frontB, 0.45), frontA, Step(t + random.Range(-0.25, 0.25), 5)));
    }
    svg.Raw("</g>");
    // Drawn last so that no cell covers it, and outside the clipped group, where the clip would
    // cut off the outer half of the stroke.
    svg.Path(outline, 0, R"(class="ln" stroke-width="12")");
    return svg.Text();
}

} // namespace tools::art
