// The landscape family's layouts: each member a scene of its own (a lake under peaks, a coast with a boat, rolling
// hills under a fan of rays, rows of firs, a village at night, dunes in the desert), not one design repainted.

#include <algorithm>
#include <stdexcept>

#include "tools/pack/art/Drawing.h"
#include "tools/pack/art/Patterns.h"

namespace tools::art {
namespace {

// Builds one SVG landscape as text from a seed, a palette and a layout name. `Landscape` fills a
// Scene and moves it into one layout function, which paints through the helpers and returns the
// finished text. Painting runs from back to front: later shapes cover earlier ones, and many
// shapes reach past their visible edge because something in front hides the rest. The helpers
// share the Scene by reference and take numbers from its one random stream, so adding, removing or
// reordering a draw changes everything random that follows for the same seed.
struct Scene {
    Svg svg;
    Random random;
    std::vector<std::uint32_t> palette;
    double w;
    double h;
    // True when the height is more than 1.5 times the width. Lake, Forest, Village and Dunes move
    // their horizon by it; Coast and Hills use fixed fractions of the height.
    bool tall;
    // The index wraps, so layouts may ask for colours 0 to 6 whatever the palette's length: with
    // five entries, Colour(6) is entry 1. The palette must not be empty, as the length is the
    // divisor.
    std::uint32_t Colour(std::size_t i) const { return palette[i % palette.size()]; }
};

// A smooth crest across the picture through `segments` + 1 points around `base`, filled down to `bottom`.
std::string Crest(Random& random, double w, double base, double amplitude, int segments, double bottom) {
    // Takes `segments` + 1 random numbers. `segments` must be at least 1, since it is a divisor.
    // The y axis points down, so a smaller y is a higher crest.
    Polygon points;
    for (int i = 0; i <= segments; ++i) {
        // The points run from 20 units left of the picture to 20 units right of it, keeping the
        // shape's sides out of view. With w = 1000 and 3 segments, x is -20, 326.7, 673.3 and
        // 1020.
        points.push_back({-20 + (w + 40) * i / segments, base + amplitude * random.Range(-1, 1)});
    }
    std::string d = fmt::format("M{:.1f} {:.1f}", points[0].x, points[0].y);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // Inner points serve as control points and the curve passes through the midpoints between
        // them. Neighbouring curves share a tangent there, so the joins have no corner, and the
        // line stays within `amplitude` of `base`.
        const Point middle = Lerp(points[i], points[i + 1], 0.5);
        d += fmt::format(" Q{:.1f} {:.1f} {:.1f} {:.1f}", points[i].x, points[i].y, middle.x, middle.y);
    }
    // The last curve stops at a midpoint, so a straight piece leads on to the last point before
    // the outline drops to `bottom` and closes.
    d += fmt::format(" L{:.1f} {:.1f} L{:.1f} {:.1f} L-20 {:.1f} Z", points.back().x, points.back().y, w + 20, bottom,
                     bottom);
    return d;
}

// Bands of sky from `top` to `bottom` colour down to the horizon, each with a gently waving lower edge.
void SkyBands(Scene& scene, double horizon, std::uint32_t top, std::uint32_t bottom, int bands) {
    // This ends at horizon + 20, the same depth as the bands below, so the sky runs on under the
    // horizon. Callers must paint ground or water over that part afterwards.
    scene.svg.Rect(-10, -10, scene.w + 20, horizon + 30, top);
    // Each band is filled right down to the bottom and the next one covers all but a strip of it,
    // so the order from top to bottom matters. With 5 bands the mix factors are 0.25, 0.5, 0.75
    // and 1. With one band the loop doesn't run, so nothing is divided by zero.
    for (int b = 1; b < bands; ++b) {
        const double base = horizon * b / bands;
        scene.svg.Path(Crest(scene.random, scene.w, base, horizon * 0.025, 3, horizon + 20),
                       Mix(top, bottom, double(b) / (bands - 1)));
    }
}

// A cloud: a flat base under three to four bumps.
void Cloud(Scene& scene, Point at, double size, std::uint32_t colour) {
    // `at` is the middle of the flat base and `size` half its length.
    const int bumps = scene.random.Int(3, 4);
    double x = at.x - size;
    std::string d = fmt::format("M{:.1f} {:.1f}", x, at.y);
    for (int b = 0; b < bumps; ++b) {
        // The factors add up to the number of bumps, so the bumps fill the base exactly: three
        // give 1 + 1.3 + 0.7, four give 1 + 1.3 + 1 + 0.7. With size 120 and three bumps the
        // widths are 80, 104 and 56, together 240. The `min` below holds back rounding errors.
        const double width = 2 * size / bumps * (b == 1 ? 1.3 : b == bumps - 1 ? 0.7 : 1.0);
        const double next = std::min(at.x + size, x + width);
        // The radius is 5% more than half the chord, which makes each bump a little flatter than a
        // half circle. Sweep flag 1 makes an arc drawn from left to right bulge upwards.
        d += fmt::format(" A{0:.1f} {0:.1f} 0 0 1 {1:.1f} {2:.1f}", (next - x) / 2 * 1.05, next, at.y);
        x = next;
    }
    d += fmt::format(" L{:.1f} {:.1f} Z", at.x + size, at.y);
    scene.svg.Path(d, colour);
}

// Tips and notches alternate, the notches at 0.45 of the radius, so five points give ten corners
// 36 degrees apart. `turn` is in radians and is added to the first tip's angle of -pi/2.
Polygon Star(Point c, double radius, int points, double turn) {
    Polygon star;
    for (int i = 0; i < points * 2; ++i) {
        star.push_back(Polar(c, i % 2 == 0 ? radius : radius * 0.45, turn - kPi / 2 + kPi * i / points));
    }
    return star;
}

// Open lines that follow a crest below `base`, splitting the ground under it into strips (the next crest drawn
// covers what reaches below it).
void Furrows(Scene& scene, double base, double depth, int count) {
    for (int i = 1; i <= count; ++i) {
        // Dividing by count + 1 keeps lines off both edges of the strip: depth 100 with four lines
        // puts them at 20, 40, 60 and 80. Coast asks for one line, which lands halfway.
        const double y = base + depth * i / (count + 1);
        std::string d = fmt::format("M-20 {:.1f}", y);
        for (int s = 1; s <= 4; ++s) {
            // Four curves span the same -20 to w + 20 as a crest, each returning to y. A quadratic
            // curve goes only half as far as its control point, so the sway is at most an eighth
            // of `depth`.
            d += fmt::format(" Q{:.1f} {:.1f} {:.1f} {:.1f}", (s - 0.5) * (scene.w + 40) / 4 - 20,
                             y + scene.random.Range(-1, 1) * depth * 0.25, s * (scene.w + 40) / 4 - 20, y);
        }
        // The path stays open, without a closing Z. Birds passes the same class, so a change to
        // that class's style affects both.
        scene.svg.Path(d, 0, R"(class="ln")");
    }
}

// Birds in flight: a pair of arcs each.
void Birds(Scene& scene, int count, Point from, Point to) {
    for (int g = 0; g < count; ++g) {
        // `from` and `to` are opposite corners of the box the birds' middles fall in. Initialisers
        // in braces are evaluated from left to right, so x is drawn before y.
        const Point c{scene.random.Range(from.x, to.x), scene.random.Range(from.y, to.y)};
        // Half the wingspan. Each wing's control point is 0.6 of this above the body, so the wing
        // itself rises about 0.3 of it.
        const double s = scene.w * scene.random.Range(0.022, 0.032);
        scene.svg.Path(fmt::format("M{:.1f} {:.1f} Q{:.1f} {:.1f} {:.1f} {:.1f} Q{:.1f} {:.1f} {:.1f} {:.1f}", c.x - s,
                                   c.y, c.x - s / 2, c.y - s * 0.6, c.x, c.y, c.x + s / 2, c.y - s * 0.6, c.x + s, c.y),
                       0, R"(class="ln")");
    }
}

// A fir of `tiers` triangles on a trunk, its foot at `foot`.
void Fir(Scene& scene, Point foot, double height, std::uint32_t green) {
    const int tiers = scene.random.Int(3, 4);
    // The trunk runs from 0.02 of the height below the foot to 0.16 above it. The lowest tier
    // starts at 0.12 and is painted later, so it hides the trunk's top.
    scene.svg.Rect(foot.x - height * 0.04, foot.y - height * 0.16, height * 0.08, height * 0.18, Darker(green, 0.5));
    for (int t = 0; t < tiers; ++t) {
        const double y0 = foot.y - height * 0.12 - height * 0.88 * t / tiers;
        // Each tier is 1.7 steps tall, so it overlaps the one above and no trunk shows between
        // them. The tip therefore ends above `height`: about 1.21 times it with three tiers and
        // 1.15 with four.
        const double y1 = y0 - height * 0.88 / tiers * 1.7;
        // Higher tiers are narrower: with three tiers the half widths are 0.26, 0.21 and 0.16 of
        // the height.
        const double half = height * 0.26 * (1 - 0.55 * t / tiers);
        scene.svg.Polygon({{foot.x - half, y0}, {foot.x, y1}, {foot.x + half, y0}},
                          t % 2 == 0 ? green : Lighter(green, 0.2));
    }
}

// Peaks along the horizon with caps of snow.
void Mountains(Scene& scene, double horizon, double height, std::uint32_t rock, int peaks) {
    // The outline closes 40 units below the horizon, so the caller has to paint something over its
    // foot.
    Polygon ridge = {{-10, horizon + 40}};
    const double step = scene.w / peaks;
    std::vector<std::size_t> tops;
    for (int p = 0; p < peaks; ++p) {
        ridge.push_back({p * step + step * 0.1, horizon - height * scene.random.Range(0.05, 0.2)});
        // Taken after the valley is added and before the top, so the size is the index the top is
        // about to get: 2, 4, 6 and so on. Each top has a point on both sides, which the shading
        // and snow below rely on.
        tops.push_back(ridge.size());
        ridge.push_back(
            {p * step + step * scene.random.Range(0.4, 0.6), horizon - height * scene.random.Range(0.6, 1)});
    }
    ridge.push_back({scene.w + 10, horizon - height * 0.1});
    ridge.push_back({scene.w + 10, horizon + 40});
    scene.svg.Polygon(ridge, rock);
    // This waits until the ridge is complete, because the last top needs the closing point at its
    // right as its neighbour.
    for (const std::size_t t : tops) {
        const Point top = ridge[t];
        // The snow reaches 32% of the way down each slope.
        const Point left = Lerp(top, ridge[t - 1], 0.32), right = Lerp(top, ridge[t + 1], 0.32);
        // The shaded right flank falls straight down from the top. It comes before the snow so
        // that the cap lies over both flanks.
        scene.svg.Polygon(
            {{top.x, top.y}, {top.x, horizon + 40}, {Lerp(top, ridge[t + 1], 0.7).x, horizon + 40}, ridge[t + 1]},
            Darker(rock, 0.2));
        // The lower edge runs back from right to left through two points pushed down by 30 and 12
        // units, which gives it a ragged look. These offsets are fixed and don't grow with the
        // picture.
        scene.svg.Polygon(
            {top, right, Lerp(left, right, 0.62) + Point{0, 30}, Lerp(left, right, 0.3) + Point{0, 12}, left},
            0xF8F4FF);
    }
}

// Still water under peaks: the sky bands, the peaks and their mirror image, ripples, the sun's path, reeds in front.
std::string Lake(Scene scene) {
    const double w = scene.w, h = scene.h;
    const double horizon = h * (scene.tall ? 0.4 : 0.46);
    SkyBands(scene, horizon, Lighter(scene.Colour(1), 0.1), Lighter(scene.Colour(2), 0.45), 6);
    // The disc spans 0.22w to 0.38w above the horizon, while the front peaks end between 0.19w and
    // 0.32w. A peak can cover the lower part of the sun but not its top.
    const Point sun{w * scene.random.Range(0.3, 0.7), horizon - w * 0.3};
    scene.svg.Circle(sun, w * 0.08, Lighter(scene.Colour(4), 0.5));
    Cloud(scene, {w * 0.22, horizon * 0.28}, w * 0.13, 0xFAFAFF);
    Cloud(scene, {w * 0.8, horizon * 0.42}, w * 0.1, 0xFAFAFF);
    const std::uint32_t rock = scene.Colour(0);
    Cloud(scene, {w * 0.55, horizon * 0.15}, w * 0.08, 0xFAFAFF);
    Birds(scene, 3, {w * 0.3, horizon * 0.3}, {w * 0.7, horizon * 0.5});
    // The far range goes first, with a base 0.06w higher and more of the sky's colour mixed in, so
    // the front range overlaps it.
    Mountains(scene, horizon - w * 0.06, w * 0.2, Mix(rock, scene.Colour(1), 0.55), scene.tall ? 3 : 5);
    Mountains(scene, horizon, w * 0.32, Mix(rock, scene.Colour(1), 0.3), 3);
    // Firs on the far shores.
    for (int f = 0; f < 4; ++f) {
        // Two firs stand at 0.05w and 0.13w, two at 0.83w and 0.91w, leaving the middle open.
        // Their feet are 30 units below the horizon, where the water covers them.
        const double x = f < 2 ? w * (0.05 + 0.08 * f) : w * (0.83 + 0.08 * (f - 2));
        Fir(scene, {x, horizon + 30}, w * scene.random.Range(0.16, 0.22), Darker(scene.Colour(6), 0.55));
    }
    const std::uint32_t water = Mix(scene.Colour(1), scene.Colour(2), 0.45);
    // Must follow the sky, the peaks and the firs, since it hides the parts of them that reach
    // below the horizon, and come before the reflections, which lie on it.
    scene.svg.Rect(-10, horizon, w + 20, h - horizon + 10, water);
    // The peaks' reflection, a darker fan of shapes under the horizon.
    for (int i = 0; i < 3; ++i) {
        // The centres match the three slots of the front range, but the shift is a draw of its
        // own, so a reflection is only roughly below its peak.
        const double x = w * (i + 0.5) / 3 + scene.random.Range(-w * 0.05, w * 0.05);
        scene.svg.Polygon({{x - w * 0.2, horizon}, {x + w * 0.2, horizon}, {x, horizon + w * 0.22}},
                          Mix(water, rock, 0.35));
    }
    Furrows(scene, horizon + (h - horizon) * 0.25, (h - horizon) * 0.6, 4);
    for (int r = 0; r < 9; ++r) {
        const Point c{w * scene.random.Range(0.1, 0.9), horizon + (h - horizon) * (0.3 + 0.07 * r)};
        scene.svg.Ellipse(c, w * scene.random.Range(0.08, 0.16), 26, 0, Lighter(water, 0.3));
    }
    for (int s = 0; s < 4; ++s) {
        // Uses the sun's own x so the path stays beneath it. The half widths shrink from 0.12w to
        // 0.06w on the way down.
        scene.svg.Ellipse({sun.x, horizon + 50 + s * 70.0}, w * (0.12 - 0.02 * s), 24, 0,
                          Lighter(scene.Colour(4), 0.35));
    }
    // Reeds on the shore in front.
    const double shore = h - w * 0.12;
    scene.svg.Path(Crest(scene.random, w, shore, 30, 3, h + 20), scene.Colour(6));
    for (int r = 0; r < 7; ++r) {
        // Four reeds stand on the left from 0.04w to 0.25w and three on the right from 0.74w to
        // 0.88w, so the water's middle stays in view.
        const double x = r < 4 ? w * (0.04 + 0.07 * r) : w * (0.74 + 0.07 * (r - 4));
        const double top = shore - w * scene.random.Range(0.18, 0.3);
        scene.svg.Polygon({{x - 22, shore + 20}, {x + scene.random.Range(-30, 30), top}, {x + 22, shore + 20}},
                          Darker(scene.Colour(6), 0.25));
        if (r % 2 == 0) scene.svg.Ellipse({x, top + 90}, 26, 70, 0, Mix(scene.Colour(5), 0x6B3A1E, 0.6));
    }
    return scene.svg.Text();
}

// A sailing boat on the waves off a sandy beach, gulls over the sea and the sun high on one side.
std::string Coast(Scene scene) {
    const double w = scene.w, h = scene.h;
    const double horizon = h * 0.48;
    SkyBands(scene, horizon, scene.Colour(2), Lighter(scene.Colour(3), 0.4), 5);
    const Point sun{w * 0.8, h * 0.17};
    for (int t = 0; t < 12; ++t) {
        // Each ray fills half of its 30 degree slot, leaving a gap of 15 degrees.
        scene.svg.Path(Annulus(sun, w * 0.085, w * 0.12, 2 * kPi * t / 12, 2 * kPi * (t + 0.5) / 12), scene.Colour(4));
    }
    scene.svg.Circle(sun, w * 0.08, Lighter(scene.Colour(4), 0.4));
    Cloud(scene, {w * 0.28, h * 0.14}, w * 0.14, 0xFFFFFF);
    Cloud(scene, {w * 0.55, h * 0.3}, w * 0.09, 0xF4F8FF);
    // A headland on the horizon.
    scene.svg.Path(fmt::format("M-10 {0:.1f} Q{1:.1f} {2:.1f} {3:.1f} {0:.1f} Z", horizon + 5, w * 0.15,
                               horizon - h * 0.12, w * 0.36),
                   Mix(scene.Colour(5), scene.Colour(2), 0.3));
    for (int b = 0; b < 6; ++b) {
        // Every wave is filled to the bottom and covered by the next one a seventh of the sea
        // lower. Its single furrow has to be drawn before that next wave.
        const double base = horizon + (h - horizon) * b / 7;
        // The alternating start and the steady rise give mix factors of 0.10, 0.41, 0.22, 0.53,
        // 0.34 and 0.65, so neighbouring waves stay distinct.
        scene.svg.Path(Crest(scene.random, w, base, 18, 6, h + 20),
                       Mix(scene.Colour(1), scene.Colour(0), (b % 2 == 0 ? 0.1 : 0.35) + 0.06 * b));
        Furrows(scene, base, (h - horizon) / 7, 1);
    }
    // A lighthouse on the headland: a striped tower under a lamp.
    const Point foot{w * 0.15, horizon - h * 0.055};
    const double tower = h * 0.2, half = w * 0.035;
    for (int band = 0; band < 4; ++band) {
        const double y0 = foot.y - tower * band / 4, y1 = foot.y - tower * (band + 1) / 4;
        // A band's upper width and edge equal the next band's lower ones, so the tower narrows to
        // 0.7 of its base without steps.
        const double h0 = half * (1 - 0.3 * band / 4), h1 = half * (1 - 0.3 * (band + 1) / 4);
        scene.svg.Polygon({{foot.x - h0, y0}, {foot.x + h0, y0}, {foot.x + h1, y1}, {foot.x - h1, y1}},
                          band % 2 == 0 ? 0xF6F2EA : Mix(scene.Colour(4), 0xC0392B, 0.7));
    }
    scene.svg.Rect(foot.x - half * 0.8, foot.y - tower - half * 1.2, half * 1.6, half * 1.2, scene.Colour(4));
    scene.svg.Polygon({{foot.x - half, foot.y - tower - half * 1.2},
                       {foot.x, foot.y - tower - half * 2.3},
                       {foot.x + half, foot.y - tower - half * 1.2}},
                      Darker(scene.Colour(0), 0.1));
    // The boat: hull, mast, two sails.
    const Point boat{w * 0.42, horizon + (h - horizon) * 0.36};
    const double s = w * 0.2;
    // The mast comes before the hull, which then covers its foot. The sails start 14 units from
    // the centre, leaving 6 units beside the 16 unit wide mast.
    scene.svg.Rect(boat.x - 8, boat.y - s * 1.5, 16, s * 1.5, 0x5A3A22);
    scene.svg.Polygon(
        {{boat.x + 14, boat.y - s * 1.45}, {boat.x + s * 0.9, boat.y - s * 0.2}, {boat.x + 14, boat.y - s * 0.2}},
        Lighter(scene.Colour(6), 0.2));
    scene.svg.Polygon(
        {{boat.x - 14, boat.y - s * 1.2}, {boat.x - 14, boat.y - s * 0.2}, {boat.x - s * 0.7, boat.y - s * 0.2}},
        scene.Colour(4));
    scene.svg.Polygon({{boat.x - s, boat.y - s * 0.12},
                       {boat.x + s * 1.1, boat.y - s * 0.12},
                       {boat.x + s * 0.8, boat.y + s * 0.28},
                       {boat.x - s * 0.75, boat.y + s * 0.28}},
                      Darker(scene.Colour(4), 0.35));
    Birds(scene, 4, {w * 0.3, h * 0.22}, {w * 0.7, h * 0.36});
    // The beach with a starfish and shells.
    const double beach = h - h * 0.14;
    const std::uint32_t sand = Lighter(scene.Colour(4), 0.45);
    scene.svg.Path(Crest(scene.random, w, beach, 40, 3, h + 20), sand);
    scene.svg.Polygon(Star({w * 0.22, beach + h * 0.07}, w * 0.05, 5, 0.2), Darker(scene.Colour(4), 0.1));
    scene.svg.Ellipse({w * 0.7, beach + h * 0.08}, w * 0.035, w * 0.025, -15, Lighter(scene.Colour(5), 0.6));
    scene.svg.Ellipse({w * 0.84, beach + h * 0.06}, w * 0.03, w * 0.022, 20, Mix(sand, scene.Colour(3), 0.5));
    // A beach umbrella of four panels on its pole.
    const Point top{w * 0.5, beach - h * 0.02};
    const double span = w * 0.13;
    scene.svg.Rect(top.x - 7, top.y, 14, h * 0.14, 0x6B4A2E);
    for (int p = 0; p < 4; ++p) {
        // The panels share one apex and split the base at -span, -span/2, 0, span/2 and span from
        // the pole.
        scene.svg.Path(fmt::format("M{:.1f} {:.1f} L{:.1f} {:.1f} L{:.1f} {:.1f} Z", top.x, top.y - span * 0.55,
                                   top.x - span + span * p / 2, top.y, top.x - span + span * (p + 1) / 2, top.y),
                       p % 2 == 0 ? scene.Colour(4) : 0xF6F2EA);
    }
    return scene.svg.Text();
}

// Rolling hills of fields under a fan of rays, round trees and a path winding up to the sun.
std::string Hills(Scene scene) {
    const double w = scene.w, h = scene.h;
    const Point sun{w * scene.random.Range(0.4, 0.6), h * 0.3};
    const double radius = w * 0.1;
    scene.svg.Rect(-10, -10, w + 20, h + 20, Lighter(scene.Colour(4), 0.6));
    const int rays = scene.random.Int(14, 18);
    for (int t = 0; t < rays; ++t) {
        // The rays reach as far as the picture's diagonal, so they get to every corner wherever
        // the sun lands.
        scene.svg.Path(Annulus(sun, radius * 1.3, std::hypot(w, h), 2 * kPi * t / rays, 2 * kPi * (t + 1) / rays),
                       t % 2 == 0 ? Lighter(scene.Colour(5), 0.55) : Lighter(scene.Colour(1), 0.45));
    }
    scene.svg.Circle(sun, radius * 1.3, Lighter(scene.Colour(1), 0.2));
    scene.svg.Circle(sun, radius, scene.Colour(1));
    // Must hold one colour for each pass of the loop below, which uses `layer` as the index.
    const std::uint32_t fields[] = {scene.Colour(2), Lighter(scene.Colour(2), 0.35), scene.Colour(6),
                                    Mix(scene.Colour(2), scene.Colour(1), 0.5), Darker(scene.Colour(2), 0.2)};
    for (int layer = 0; layer < 5; ++layer) {
        const double base = h * (0.42 + 0.11 * layer);
        scene.svg.Path(Crest(scene.random, w, base, h * 0.05, 3, h + 20), fields[layer]);
        Furrows(scene, base + h * 0.03, h * 0.1, 2);
        // Round trees along the crests.
        if (layer < 4) {
            for (int t = 0; t < 2; ++t) {
                // The first tree falls between 0.06w and 0.36w, the second between 0.56w and
                // 0.86w, so they keep to separate sides.
                const Point foot{w * scene.random.Range(0.06 + 0.5 * t, 0.36 + 0.5 * t), base + h * 0.02};
                const double size = w * (0.035 + 0.012 * layer);
                scene.svg.Rect(foot.x - size * 0.18, foot.y - size * 1.2, size * 0.36, size * 1.3, 0x7A4E2D);
                scene.svg.Circle({foot.x, foot.y - size * 1.7}, size, Darker(scene.Colour(2), 0.3));
            }
        }
    }
    // The path: from the foot of the picture up over the hills.
    const double x = w * 0.55;
    // The outline climbs the left edge to a top 24 units wide at half height, then comes down the
    // right edge. At the foot it spans 0.35w to 0.6w. Drawn after all the hills, it lies across
    // them.
    scene.svg.Path(fmt::format("M{:.1f} {:.1f} C{:.1f} {:.1f} {:.1f} {:.1f} {:.1f} {:.1f} L{:.1f} {:.1f} C{:.1f} "
                               "{:.1f} {:.1f} {:.1f} {:.1f} {:.1f} Z",
                               x - w * 0.2, h + 10, x + w * 0.15, h * 0.8, x - w * 0.2, h * 0.64, x, h * 0.5, x + 24,
                               h * 0.5, x - w * 0.1, h * 0.64, x + w * 0.3, h * 0.8, x + w * 0.05, h + 10),
                   Lighter(scene.Colour(3), 0.55));
    // Flowers in the front field.
    for (int f = 0; f < 5; ++f) {
        const Point c{w * (0.08 + 0.2 * f + scene.random.Range(0, 0.06)), h * scene.random.Range(0.9, 0.95)};
        // Keeps flowers off the foot of the path. The middle one falls between 0.48w and 0.54w and
        // is always left out; the other four always stay. Its two random numbers are used up
        // either way.
        if (std::abs(c.x - w * 0.5) < w * 0.12) continue;
        for (int p = 0; p < 5; ++p)
            scene.svg.Circle(Polar(c, w * 0.024, 2 * kPi * p / 5), w * 0.02, f % 2 == 0 ? 0xFFFFFF : scene.Colour(0));
        scene.svg.Circle(c, w * 0.018, scene.Colour(1));
    }
    Birds(scene, 3, {w * 0.15, h * 0.08}, {w * 0.4, h * 0.2});
    return scene.svg.Text();
}

// Rows of firs, smaller and paler towards the hills in the back, on a clearing under a banded sky.
std::string Forest(Scene scene) {
    const double w = scene.w, h = scene.h;
    const double horizon = h * (scene.tall ? 0.38 : 0.44);
    // The sky is carried 60 units past the horizon so that it also fills the dips in the back
    // hill's crest.
    SkyBands(scene, horizon + 60, Lighter(scene.Colour(5), 0.5), Lighter(scene.Colour(3), 0.5), 5);
    scene.svg.Circle({w * 0.7, horizon * 0.45}, w * 0.09, Lighter(scene.Colour(4), 0.3));
    Cloud(scene, {w * 0.3, horizon * 0.3}, w * 0.15, 0xFFFFFF);
    scene.svg.Path(Crest(scene.random, w, horizon, h * 0.03, 3, h + 20), Lighter(scene.Colour(2), 0.3));
    const int rows = 3;
    for (int r = 0; r < rows; ++r) {
        const double ground = horizon + (h - horizon) * (0.12 + 0.26 * r);
        scene.svg.Path(Crest(scene.random, w, ground, h * 0.015, 3, h + 20),
                       Mix(scene.Colour(2), scene.Colour(0), 0.15 + 0.2 * r));
        // Nearer rows have fewer and taller trees: 5, 4 and 3 firs at 0.2, 0.3 and 0.4 of the
        // ground's depth.
        const int firs = 5 - r;
        const double height = (h - horizon) * (0.2 + 0.1 * r);
        for (int f = 0; f < firs; ++f) {
            // Each fir keeps to its own slot and moves by up to a fifth of it, so neighbours stay
            // at least 0.6 of a slot apart.
            const double x = w * (f + 0.5 + scene.random.Range(-0.2, 0.2)) / firs;
            Fir(scene, {x, ground + height * 0.12}, height, Mix(scene.Colour(1), scene.Colour(0), 0.25 * r));
        }
    }
    Birds(scene, 3, {w * 0.1, horizon * 0.5}, {w * 0.5, horizon * 0.8});
    Cloud(scene, {w * 0.82, horizon * 0.18}, w * 0.1, 0xFFFFFF);
    // Bushes and toadstools in the clearing.
    for (int b = 0; b < 3; ++b) {
        const Point c{w * (0.12 + 0.38 * b), h - h * 0.015};
        // Three overlapping circles make a bush. The comparison counts as 1 for the middle circle,
        // which alone is raised by 0.03w.
        for (int k = 0; k < 3; ++k)
            scene.svg.Circle(c + Point{(k - 1) * w * 0.06, -w * 0.03 * (k == 1)}, w * 0.06,
                             Mix(scene.Colour(2), scene.Colour(0), 0.4 + 0.1 * k));
    }
    for (int m = 0; m < 2; ++m) {
        // At 0.3w and 0.7w the toadstools stand in the gaps between the bushes. The stem reaches a
        // tenth of `size` into the cap, which is painted over it.
        const Point foot{w * (0.3 + 0.4 * m), h - h * 0.04};
        const double size = w * 0.06;
        scene.svg.Rect(foot.x - size * 0.25, foot.y - size * 1.1, size * 0.5, size * 1.1, 0xF6EEDC);
        scene.svg.Path(fmt::format("M{0:.1f} {1:.1f} A{2:.1f} {3:.1f} 0 0 1 {4:.1f} {1:.1f} Z", foot.x - size,
                                   foot.y - size, size, size * 0.8, foot.x + size),
                       0xD8433A);
    }
    return scene.svg.Text();
}

// A village under the night sky: stars and a crescent moon over dark hills, houses with lit windows, firs.
std::string Village(Scene scene) {
    const double w = scene.w, h = scene.h;
    const double horizon = h * (scene.tall ? 0.58 : 0.52);
    SkyBands(scene, horizon + 40, Darker(scene.Colour(0), 0.25), scene.Colour(5), 4);
    const Point moon{w * 0.72, h * 0.12};
    const double m = w * 0.1;
    // Both arcs pass on the left, the outer one going down and the inner one coming back, so the
    // crescent opens to the right.
    scene.svg.Path(fmt::format("M{:.1f} {:.1f} A{:.1f} {:.1f} 0 1 0 {:.1f} {:.1f} A{:.1f} {:.1f} 0 1 1 {:.1f} {:.1f} Z",
                               moon.x + m * 0.3, moon.y - m * 0.95, m, m, moon.x + m * 0.3, moon.y + m * 0.95, m * 0.8,
                               m * 0.8, moon.x + m * 0.3, moon.y - m * 0.95),
                   Lighter(scene.Colour(4), 0.3));
    for (int s = 0; s < 18; ++s) {
        const Point c{w * scene.random.Range(0.06, 0.94), horizon * scene.random.Range(0.06, 0.8)};
        // Stars are painted after the moon, so those too close to it are dropped and fewer than 18
        // may show. The limit of 0.18w leaves room for the largest star radius, 0.04w, outside the
        // moon's radius of 0.1w.
        if (std::hypot(c.x - moon.x, c.y - moon.y) < m * 1.8) continue;
        scene.svg.Polygon(Star(c, w * scene.random.Range(0.025, 0.04), 5, scene.random.Range(0, 1)),
                          Lighter(scene.Colour(4), 0.5));
    }
    scene.svg.Path(Crest(scene.random, w, horizon - h * 0.04, h * 0.04, 2, h + 20),
                   Mix(scene.Colour(5), scene.Colour(0), 0.5));
    const double street = horizon + (h - horizon) * 0.55;
    scene.svg.Path(Crest(scene.random, w, horizon + (h - horizon) * 0.1, h * 0.01, 2, h + 20), scene.Colour(1));
    // A row of roofs and a spire behind.
    const double back = horizon + (h - horizon) * 0.3;
    for (int i = 0; i < 5; ++i) {
        const double x0 = w * (-0.05 + 0.22 * i), width = w * 0.18, top = back - w * scene.random.Range(0.1, 0.16);
        scene.svg.Rect(x0, top, width, back - top + 40, Mix(scene.Colour(5), scene.Colour(3), 0.3));
        // The middle house gets a roof 1.4 times its width high in place of 0.45, which makes it
        // the spire.
        scene.svg.Polygon({{x0 - 8, top}, {x0 + width / 2, top - width * (i == 2 ? 1.4 : 0.45)}, {x0 + width + 8, top}},
                          Mix(scene.Colour(0), scene.Colour(2), 0.5));
        scene.svg.Rect(x0 + width * 0.35, top + width * 0.2, width * 0.3, width * 0.3, Lighter(scene.Colour(4), 0.2));
    }
    const int houses = 4;
    for (int i = 0; i < houses; ++i) {
        const double x0 = w * (0.02 + 0.245 * i), width = w * 0.2;
        const double top = street - w * scene.random.Range(0.16, 0.26);
        const std::uint32_t wall = i % 2 == 0 ? scene.Colour(6) : Lighter(scene.Colour(3), 0.3);
        // The chimney is painted before the roof, which hides its lower end and leaves the top
        // showing.
        scene.svg.Rect(x0 + width * 0.68, top - width * 0.55, width * 0.14, width * 0.4, Darker(scene.Colour(2), 0.4));
        scene.svg.Rect(x0, top, width, street - top, wall);
        scene.svg.Polygon({{x0 - width * 0.12, top}, {x0 + width / 2, top - width * 0.6}, {x0 + width * 1.12, top}},
                          i % 2 == 0 ? scene.Colour(2) : Darker(scene.Colour(2), 0.3));
        scene.svg.Rect(x0 + width * 0.38, street - width * 0.5, width * 0.24, width * 0.5, Darker(wall, 0.45));
        scene.svg.Rect(x0 + width * 0.12, top + width * 0.15, width * 0.22, width * 0.22, scene.Colour(4));
        scene.svg.Rect(x0 + width * 0.66, top + width * 0.15, width * 0.22, width * 0.22, scene.Colour(4));
    }
    scene.svg.Path(Crest(scene.random, w, street, 6, 2, h + 20), Lighter(scene.Colour(5), 0.6));
    for (int f = 0; f < 3; ++f) {
        // The feet are 10 units below the picture's lower edge, so these front trees are cut off
        // by it.
        Fir(scene, {w * (0.15 + 0.35 * f), h + 10}, (h - street) * 0.85, Darker(scene.Colour(1), 0.2));
    }
    return scene.svg.Text();
}

// Dunes under a great ringed sun, flat-topped rocks on the horizon and cacti in front.
std::string Dunes(Scene scene) {
    const double w = scene.w, h = scene.h;
    const double horizon = h * (scene.tall ? 0.46 : 0.5);
    SkyBands(scene, horizon + 40, Lighter(scene.Colour(2), 0.3), Lighter(scene.Colour(1), 0.3), 4);
    const Point sun{w * 0.5, horizon - w * 0.05};
    const double radius = w * 0.3;
    for (int t = 0; t < 20; ++t) {
        scene.svg.Path(Annulus(sun, radius * 1.18, radius * 1.42, 2 * kPi * t / 20, 2 * kPi * (t + 0.5) / 20),
                       Mix(scene.Colour(1), scene.Colour(2), 0.55));
    }
    scene.svg.Circle(sun, radius * 1.18, Mix(scene.Colour(1), scene.Colour(2), 0.5));
    // Birds come between the sun's ring and its disc: one over the ring shows, while the disc
    // hides whatever it overlaps.
    Birds(scene, 3, {w * 0.15, horizon * 0.12}, {w * 0.85, horizon * 0.3});
    scene.svg.Circle(sun, radius, scene.Colour(1));
    // Flat-topped rocks on the horizon.
    for (int r = 0; r < 2; ++r) {
        const double x = r == 0 ? w * 0.12 : w * 0.78, width = w * scene.random.Range(0.16, 0.24);
        const double top = horizon - w * scene.random.Range(0.1, 0.16);
        scene.svg.Polygon({{x - width * 0.6, horizon + 30},
                           {x - width * 0.4, top},
                           {x + width * 0.4, top},
                           {x + width * 0.6, horizon + 30}},
                          scene.Colour(0));
    }
    for (int d = 0; d < 4; ++d) {
        // The dunes start near the horizon and cover the sun's lower part, which reaches 0.25w
        // below it.
        const double base = horizon + (h - horizon) * (0.05 + 0.22 * d);
        scene.svg.Path(Crest(scene.random, w, base, (h - horizon) * 0.08, 2, h + 20),
                       d % 2 == 0 ? Mix(scene.Colour(1), scene.Colour(5), 0.3 + 0.1 * d)
                                  : Mix(scene.Colour(2), scene.Colour(1), 0.3));
        Furrows(scene, base + (h - horizon) * 0.05, (h - horizon) * 0.18, 2);
    }
    // Stones on the sand.
    for (int r = 0; r < 4; ++r) {
        scene.svg.Ellipse({w * (0.35 + 0.1 * r), h - (h - horizon) * scene.random.Range(0.05, 0.2)},
                          w * scene.random.Range(0.03, 0.05), w * 0.022, scene.random.Range(-20, 20),
                          Mix(scene.Colour(6), scene.Colour(0), 0.4));
    }
    // Cacti: a trunk with one arm on each side.
    for (int c = 0; c < 3; ++c) {
        // Cacti further up the sand are smaller, which suggests distance: feet at 0.08, 0.25 and
        // 0.45 of the sand's depth go with heights of 0.5, 0.34 and 0.22.
        const Point foot{w * (0.2 + 0.3 * c), h - (h - horizon) * (c == 0 ? 0.08 : c == 1 ? 0.45 : 0.25)};
        const double height = (h - horizon) * (c == 0 ? 0.5 : c == 1 ? 0.22 : 0.34), t = height * 0.13;
        const std::uint32_t green = scene.Colour(3);
        scene.svg.Path(fmt::format("M{0:.1f} {1:.1f} L{0:.1f} {2:.1f} A{3:.1f} {3:.1f} 0 0 1 {4:.1f} {2:.1f} L{4:.1f} "
                                   "{1:.1f} Z",
                                   foot.x - t, foot.y, foot.y - height, t, foot.x + t),
                       green);
        // Goes out from the trunk's left edge, up, over a rounded end and back. The upright part
        // is 1.4t wide, so a radius of 0.7t gives an exact half circle.
        scene.svg.Path(fmt::format("M{0:.1f} {1:.1f} L{2:.1f} {1:.1f} L{2:.1f} {3:.1f} A{4:.1f} {4:.1f} 0 0 1 {5:.1f} "
                                   "{3:.1f} L{5:.1f} {6:.1f} L{0:.1f} {6:.1f} Z",
                                   foot.x - t, foot.y - height * 0.35, foot.x - t * 3.2, foot.y - height * 0.7, t * 0.7,
                                   foot.x - t * 1.8, foot.y - height * 0.5),
                       Lighter(green, 0.2));
        // The mirrored arm starts higher up the trunk. Its rounded end is drawn from right to
        // left, so the sweep flag must be 0 for it to bulge upwards.
        scene.svg.Path(fmt::format("M{0:.1f} {1:.1f} L{2:.1f} {1:.1f} L{2:.1f} {3:.1f} A{4:.1f} {4:.1f} 0 0 0 {5:.1f} "
                                   "{3:.1f} L{5:.1f} {6:.1f} L{0:.1f} {6:.1f} Z",
                                   foot.x + t, foot.y - height * 0.5, foot.x + t * 3.2, foot.y - height * 0.85, t * 0.7,
                                   foot.x + t * 1.8, foot.y - height * 0.65),
                       Lighter(green, 0.2));
    }
    return scene.svg.Text();
}

} // namespace

std::string Landscape(const PatternInput& input) {
    const std::string layout = TextSetting(input.settings, "layout", "peaks");
    // Returns before a Scene is built, as Peaks works from the input directly.
    if (layout == "peaks") return Peaks(input);
    // The values must follow the order of the fields in Scene. The same seed goes to the random
    // stream and to the palette.
    Scene scene{Svg(),
                Random(input.seed),
                PaletteFor(input.palette, input.settings, input.seed),
                double(input.width),
                double(input.height),
                input.height > input.width * 1.5};
    if (layout == "lake") return Lake(std::move(scene));
    if (layout == "coast") return Coast(std::move(scene));
    if (layout == "hills") return Hills(std::move(scene));
    if (layout == "forest") return Forest(std::move(scene));
    if (layout == "village") return Village(std::move(scene));
    if (layout == "dunes") return Dunes(std::move(scene));
    // Names must match exactly. The list in the message is written by hand, so a new layout needs
    // both a branch above and an entry here.
    throw std::runtime_error(fmt::format(
        "unknown landscape layout '{}' (known: peaks, lake, coast, hills, forest, village, dunes)", layout));
}

} // namespace tools::art
