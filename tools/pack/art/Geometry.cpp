// Geometric families: patchwork quilts of classic blocks, and tilings of several constructions.

#include <algorithm>
#include <functional>

#include "tools/pack/art/Drawing.h"
#include "tools/pack/art/Patterns.h"

namespace tools::art {
namespace {

// One quilt block in the square (x, y, s): a construction picked from the seed, in three colours.
void QuiltBlock(Svg& svg, Random& random, double x, double y, double s, std::uint32_t a, std::uint32_t b,
                std::uint32_t c) {
    // Block coordinates run from 0 to 1 and are scaled here; radii given to Polar and Circle do
    // not pass through this, so they are multiplied by s by hand.
    auto at = [&](double u, double v) { return Point{x + u * s, y + v * s}; };
    switch (random.Int(0, 5)) {
    case 0: // pinwheel: four squares, each split on its diagonal
        for (int q = 0; q < 4; ++q) {
            const int column = q % 2, row = q / 2; // the squares in rows of two
            const double u = column * 0.5, v = row * 0.5;
            svg.Polygon({at(u, v), at(u + 0.5, v), at(u + 0.5, v + 0.5), at(u, v + 0.5)}, a);
            // Each diagonal runs to the block's centre, so the top left and bottom right squares
            // are split one way and the other two the opposite way; b takes the upper half in all
            // four.
            if (q == 0 || q == 3) {
                svg.Polygon({at(u, v), at(u + 0.5, v), at(u + 0.5, v + 0.5)}, b);
            } else {
                svg.Polygon({at(u, v), at(u + 0.5, v), at(u, v + 0.5)}, b);
            }
        }
        break;
    case 1: // log cabin: strips around a centre square
        svg.Polygon({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, a);
        for (int k = 0; k < 4; ++k) {
            // The squares are inset by 0, 0.1, 0.2 and 0.3, and each leaves only a rim of the one
            // before. The triangle to the centre recolours the upper rim; the last square, 0.4 to
            // 0.6, covers where the triangles meet.
            const double m = 0.1 * k;
            svg.Polygon({at(m, m), at(1 - m, m), at(1 - m, 1 - m), at(m, 1 - m)}, k % 2 == 0 ? b : Lighter(a, 0.3));
            svg.Polygon({at(m, m), at(0.5, 0.5), at(1 - m, m)}, k % 2 == 0 ? Lighter(b, 0.3) : a);
        }
        svg.Polygon({at(0.4, 0.4), at(0.6, 0.4), at(0.6, 0.6), at(0.4, 0.6)}, c);
        break;
    case 2: // star: an eight-point star on a ground
        svg.Polygon({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, Lighter(a, 0.5));
        for (int k = 0; k < 8; ++k) {
            const Point centre = at(0.5, 0.5);
            const double an = kPi / 4 * k;
            svg.Polygon({centre, Polar(centre, s * 0.46, an), Polar(centre, s * 0.2, an + kPi / 8)}, k % 2 ? b : c);
        }
        svg.Circle(at(0.5, 0.5), s * 0.09, a);
        break;
    case 3: // flying geese: three rows of triangles
        for (int r = 0; r < 3; ++r) {
            const double v = r / 3.0;
            svg.Polygon({at(0, v), at(1, v), at(1, v + 1 / 3.0), at(0, v + 1 / 3.0)}, Lighter(c, 0.5));
            svg.Polygon({at(0, v + 1 / 3.0), at(0.5, v), at(1, v + 1 / 3.0)}, r % 2 ? a : b);
        }
        break;
    case 4: // nine patch with a circle in the middle
        for (int k = 0; k < 9; ++k) {
            const int column = k % 3, row = k / 3; // the patches in rows of three
            const double u = column / 3.0, v = row / 3.0;
            // Three patches to a row is an odd number, so the parity of k alone gives a
            // chequerboard: the corners and the middle (0, 2, 4, 6, 8) take a.
            svg.Polygon({at(u, v), at(u + 1 / 3.0, v), at(u + 1 / 3.0, v + 1 / 3.0), at(u, v + 1 / 3.0)},
                        k % 2 == 0 ? a : Lighter(b, 0.4));
        }
        svg.Circle(at(0.5, 0.5), s * 0.13, c);
        break;
    default: // bow tie of two triangles and two corners
        svg.Polygon({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, Lighter(c, 0.55));
        svg.Polygon({at(0, 0), at(0.5, 0.5), at(0, 1)}, a);
        svg.Polygon({at(1, 0), at(0.5, 0.5), at(1, 1)}, a);
        svg.Polygon({at(0.35, 0.35), at(0.65, 0.35), at(0.65, 0.65), at(0.35, 0.65)}, b);
        break;
    }
}

} // namespace

std::string Quilt(const PatternInput& input) {
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const double w = input.width, h = input.height;
    // The default is an argument, so its random number is drawn even when the record sets the
    // value, and the rest of the sequence starts from the same point either way.
    const int across = IntSetting(input.settings, "blocks", random.Int(4, 5));
    const double border = w * 0.04;
    const double s = (w - 2 * border) / across;
    const int down = int((h - 2 * border) / s);
    // Only whole rows are laid, and the height left over is halved above and below. For 2048 x
    // 3072 with 4 across, s is 471.04, 2908.16 / 471.04 gives 6 rows, and top is 122.88.
    const double top = (h - down * s) / 2;
    Svg svg;
    svg.Rect(0, 0, w, h, Darker(palette[0], 0.1));
    // The border is a row of triangles.
    const int teeth = across * 4;
    for (int t = 0; t < teeth; ++t) {
        const double x0 = w * t / teeth, x1 = w * (t + 1) / teeth;
        svg.Polygon({{x0, 0}, {x1, 0}, {(x0 + x1) / 2, border}}, palette[1 % palette.size()]);
        svg.Polygon({{x0, h}, {x1, h}, {(x0 + x1) / 2, h - border}}, palette[1 % palette.size()]);
    }
    for (int row = 0; row < down; ++row) {
        for (int col = 0; col < across; ++col) {
            // Separate statements fix the order of the draws; as arguments of one call their order
            // would be left to the compiler, and a seed could give different quilts.
            const std::uint32_t a = palette[std::size_t(random.Int(0, int(palette.size()) - 1))];
            const std::uint32_t b = palette[std::size_t(random.Int(0, int(palette.size()) - 1))];
            const std::uint32_t c = palette[std::size_t(random.Int(0, int(palette.size()) - 1))];
            // Equal neighbours would hide the shapes, so when all three draws give one colour, the
            // block gets it plain, lightened and darkened.
            QuiltBlock(svg, random, border + col * s, top + row * s, s, a, b == a ? Lighter(b, 0.4) : b,
                       c == b ? Darker(c, 0.3) : c);
        }
    }
    return svg.Text();
}

namespace {

// A tile's colour at a point, from the k-th colour of the palette: the tilings shade across the picture.
using TileColour = std::function<std::uint32_t(double x, double y, int k)>;

// Square tiles, each with two quarter circles in opposite corners, turned at random.
void QuarterCircles(Svg& svg, Random& random, double w, double h, double s, const TileColour& colour) {
    for (double y = 0; y < h; y += s) {
        for (double x = 0; x < w; x += s) {
            svg.Rect(x, y, s, s, colour(x, y, 1));
            const bool turn = random.Chance(0.5);
            // The centres are two opposite corners, so each side of the tile holds exactly one of
            // them. Arcs of radius s / 2 then meet the neighbour's at the middle of the side,
            // whichever way either tile is turned.
            const Point a = turn ? Point{x, y} : Point{x + s, y};
            const Point b = turn ? Point{x + s, y + s} : Point{x, y + s};
            // The circles are drawn whole and the clip leaves the quarter inside the tile. The id
            // is made from the tile's position because ids must be unique within an SVG document.
            svg.Raw(fmt::format(R"(<clipPath id="t{0:.0f}_{1:.0f}"><rect x="{0:.1f}" y="{1:.1f}" width="{2:.1f}" )"
                                R"~(height="{2:.1f}"/></clipPath><g clip-path="url(#t{0:.0f}_{1:.0f})">)~",
                                x, y, s));
            svg.Circle(a, s / 2, colour(x, y, 3));
            svg.Circle(a, s / 4, colour(x, y, 4));
            svg.Circle(b, s / 2, colour(x, y, 3));
            svg.Circle(b, s / 4, colour(x, y, 4));
            svg.Raw("</g>");
        }
    }
}

// Tumbling blocks: hexagons of three rhombi, a few in a contrasting colour.
void TumblingBlocks(Svg& svg, Random& random, double w, double h, double s, const TileColour& colour) {
    const double r = s * 0.6;
    // Hexagons standing on a corner are sqrt(3) r wide with rows 1.5 r apart; with odd rows
    // shifted by half a width they cover the plane without gaps.
    const double dx = r * std::sqrt(3.0), dy = r * 1.5;
    int row = 0;
    for (double y = 0; y < h + r; y += dy, ++row) {
        for (double x = (row % 2) * dx / 2; x < w + dx; x += dx) {
            const Point c{x, y};
            Polygon hex;
            for (int k = 0; k < 6; ++k)
                hex.push_back(Polar(c, r, kPi / 6 + kPi / 3 * k));
            // Fetched once per hexagon, since each call may give another shade and the three faces
            // need a common base to read as one solid.
            const std::uint32_t block = colour(x, y, random.Chance(0.25) ? 4 : 1);
            svg.Polygon({c, hex[5], hex[0], hex[1]}, Lighter(block, 0.35));
            svg.Polygon({c, hex[1], hex[2], hex[3]}, block);
            svg.Polygon({c, hex[3], hex[4], hex[5]}, Darker(block, 0.25));
        }
    }
}

// Eight-point stars, and crosses between them.
void StarsAndCrosses(Svg& svg, double w, double h, double s, const TileColour& colour) {
    for (double y = 0; y < h + s; y += s) {
        for (double x = 0; x < w + s; x += s) {
            const Point c{x, y};
            Polygon star;
            for (int k = 0; k < 16; ++k)
                star.push_back(Polar(c, k % 2 == 0 ? s * 0.42 : s * 0.3, kPi / 8 * k));
            svg.Polygon(star, colour(x, y, 2));
            Polygon inner;
            for (int k = 0; k < 8; ++k)
                inner.push_back(Polar(c, s * 0.2, kPi / 4 * k + kPi / 8));
            svg.Polygon(inner, colour(x, y, 4));
            svg.Circle(c, s * 0.07, colour(x, y, 5), R"(class="sub")");
            // The point midway between four stars. Of the 0.707 s from here to a star's centre,
            // the star takes 0.42 s and this shape 0.14 s, so the ground shows between them.
            const Point d{x + s / 2, y + s / 2};
            svg.Polygon({Polar(d, s * 0.2, 0), Polar(d, s * 0.2, kPi / 2), Polar(d, s * 0.2, kPi),
                         Polar(d, s * 0.2, 3 * kPi / 2)},
                        colour(x, y, 1));
        }
    }
}

// Scales in rows, larger than the other tiles since each holds three rings.
void Scales(Svg& svg, double w, double h, double s, const TileColour& colour) {
    const double big = s * 1.5;
    int row = 0;
    for (double y = -big / 2; y < h + big; y += big * 0.5, ++row) {
        for (double x = (row % 2) * big / 2 - big; x < w + big; x += big) {
            for (int ring = 0; ring < 3; ++ring) {
                // The radii are 1, 0.7 and 0.4 of half the width, and the largest is painted first
                // so that the smaller ones stay visible. Each arc runs from left to right over the
                // top, which gives a half disc.
                const double r = big * 0.5 * (1 - 0.3 * ring);
                svg.Path(fmt::format("M{:.1f} {:.1f} A{:.1f} {:.1f} 0 0 1 {:.1f} {:.1f} Z", x + big / 2 - r,
                                     y + big * 0.5, r, r, x + big / 2 + r, y + big * 0.5),
                         ring == 1 ? Lighter(colour(x, y, row), 0.4) : colour(x, y, row + ring));
            }
        }
    }
}

// Triangles, each split from its centre into three shades.
void SplitTriangles(Svg& svg, double w, double h, double s, const TileColour& colour) {
    const double th = s * std::sqrt(3.0) / 2;
    int row = 0;
    for (double y = 0; y < h; y += th, ++row) {
        for (double x = -s; x < w + s; x += s / 2) {
            // x advances by half a side, so triangles pointing up and down alternate, and adding
            // the row flips them from one row to the next. Rounding is needed because x is a
            // running sum and may fall just short of a whole step.
            const bool up = (int(std::round(x / (s / 2))) + row) % 2 == 0;
            const Polygon tri = up ? Polygon{{x, y + th}, {x + s / 2, y}, {x + s, y + th}}
                                   : Polygon{{x, y}, {x + s, y}, {x + s / 2, y + th}};
            const Point m = Centroid(tri);
            const std::uint32_t base = colour(x, y, up ? 1 : 3);
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t shade = k == 0 ? base : k == 1 ? Lighter(base, 0.25) : Darker(base, 0.2);
                svg.Polygon({m, tri[std::size_t(k)], tri[std::size_t(k + 1) % 3]}, shade);
            }
        }
    }
}

} // namespace

// Tilings: quarter-circle tiles turned at random, tumbling blocks of rhombi, stars and crosses, scales and triangles.
std::string Tiling(const PatternInput& input) {
    Random random(input.seed);
    const auto palette = PaletteFor(input.palette, input.settings, input.seed);
    const double w = input.width, h = input.height;
    const int kind = IntSetting(input.settings, "tiles", int(input.seed % 5));
    const double s = w / IntSetting(input.settings, "across", random.Int(7, 11));
    Svg svg;
    svg.Rect(0, 0, w, h, palette[0]);
    // Each call draws from the generator that the tile functions share, so one call more or fewer
    // changes the random choices after it.
    const TileColour colour = [&](double x, double y, int k) {
        // Runs from 0 at the top left to 1 at the bottom right, with a random shift; Step clamps
        // what overshoots. In the centre with a shift of 0.1, 0.6 becomes 0.5 with 5 steps as well
        // as with 3.
        const double t = Step((x / w + y / h) / 2 + random.Range(-0.15, 0.15), kind == 0 ? 5 : 3);
        return Mix(palette[std::size_t(k) % palette.size()], palette[std::size_t(k + 2) % palette.size()], t);
    };
    switch (kind) {
    case 0:
        QuarterCircles(svg, random, w, h, s, colour);
        break;
    case 1:
        TumblingBlocks(svg, random, w, h, s, colour);
        break;
    case 2:
        StarsAndCrosses(svg, w, h, s, colour);
        break;
    case 3:
        Scales(svg, w, h, s, colour);
        break;
    default:
        SplitTriangles(svg, w, h, s, colour);
        break;
    }
    return svg.Text();
}

} // namespace tools::art
