// The grounds that clip-art drawings are set on: soft flat scenes and patterns in a few tones each, so that the
// margins around a subject are worth painting too and no two neighbours in a list share one filler.

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

#include <fmt/format.h>

#include "tools/pack/DrawingConverter.h"

namespace tools {
namespace {

using Tones = std::array<const char*, 5>;

// Each setting keeps a few palettes; the seed picks one, so two pictures of one category rarely look alike.
const std::map<std::string, std::vector<Tones>, std::less<>>& Palettes() {
    // A tone's position is its role, and the role is set by the painter of the same name: in
    // "meadow" 0 is the sky, 1 the sun, 2 and 3 the far and near hills, 4 the clouds. Reordering a
    // row therefore recolours the scene. The transparent comparator lets a string_view be looked
    // up without building a string.
    static const std::map<std::string, std::vector<Tones>, std::less<>> palettes{
        {"meadow",
         {{"#CFEAF7", "#FFE08A", "#A8D98A", "#6FBF73", "#FFFFFF"},
          {"#FBE3C8", "#FFC36B", "#BFDC8C", "#86B96A", "#FFF6EA"},
          {"#DCE6FA", "#FFF0A0", "#9ED6A8", "#5FAE84", "#F4F8FF"}}},
        {"sea",
         {{"#D6F0FA", "#9ED8EE", "#5FB6DD", "#3A8CC4", "#F6E7B8"},
          {"#E5F2E8", "#A9DDD6", "#6CC2C0", "#3C9AA8", "#F3DDB0"}}},
        {"sky",
         {{"#BFE3F8", "#FFFFFF", "#E4F3FC", "#FFE9A8", "#A4D3F0"},
          {"#F8D9D0", "#FFF8F2", "#FBE9E2", "#FFD28A", "#EEC0B8"},
          {"#D8D4F6", "#FFFFFF", "#ECEAFB", "#FFE3A0", "#C2BCEF"}}},
        {"table",
         {{"#F6EBD9", "#EBD9BC", "#F4B8B0", "#FFFFFF", "#D9A078"},
          {"#E3F0EE", "#CFE3DF", "#A9CFEA", "#FFFFFF", "#C99A6E"},
          {"#F5EFD0", "#E8DDAF", "#C4DDA0", "#FFFDF2", "#B98F68"}}},
        {"night",
         {{"#3E4C8A", "#5A69A8", "#FFE79A", "#F6F1D6", "#2F3B72"},
          {"#4A3F86", "#6B5EA6", "#FFD98C", "#F9EFE0", "#372F6A"}}},
        {"rays",
         {{"#FFF1C9", "#FFE0A3", "#FFFAE9", "#F9D4A0", "#FFE8B8"},
          {"#DDF1F7", "#BFE3EF", "#F1FAFD", "#A9D6E6", "#CDEAF2"},
          {"#F9E0EA", "#F2C6D6", "#FEF2F6", "#EAB3C6", "#F6D3E0"},
          {"#E4F4DA", "#CBE8BA", "#F5FBF0", "#B4DBA0", "#D9EFCC"}}},
        {"dots",
         {{"#E9F4FB", "#C9E4F5", "#FFFFFF", "#A9D1EE", "#D8ECF8"},
          {"#FFF0E4", "#FFD8BD", "#FFFFFF", "#FFC39E", "#FFE4D0"},
          {"#EFEAFB", "#D6CCF4", "#FFFFFF", "#BFB1EC", "#E2DAF8"},
          {"#EAF6EC", "#CBE9D0", "#FFFFFF", "#AEDDB6", "#DAF0DE"}}},
        {"room",
         {{"#F4E6D4", "#E8D2B8", "#C98E5E", "#A8734A", "#BFE0F2"},
          {"#E2EEF4", "#C9DDE8", "#D6A77A", "#B3845C", "#FFF4D6"}}},
        {"snow",
         {{"#CFE4F6", "#FFFFFF", "#E6F1FA", "#A9C9E6", "#F3F8FD"},
          {"#DCD8F2", "#FFFFFF", "#EDEBF9", "#B9B2E2", "#F6F5FD"}}},
        {"hearts",
         {{"#FDE6EC", "#F7BFCF", "#FFFFFF", "#F29BB4", "#FBD3DE"},
          {"#FCEBDD", "#F6C8B0", "#FFFFFF", "#EFA98C", "#F9DCCB"}}},
    };
    return palettes;
}

// One tone of the chosen palette.
struct Painter {
    // Refers into the static table of Palettes(), which outlives any painter.
    const Tones& tones;
    // SVG elements in drawing order: later ones cover earlier ones, so scenes are painted from
    // back to front.
    std::string body;
    // One sequence feeds the whole scene, so adding or removing a Uniform call changes everything
    // drawn after it for the same seed.
    std::mt19937 random;

    // Here and in the other shapes `tone` must be 0 to 4, as the index is not checked. Coordinates
    // are rounded to a tenth of a pixel.
    void Rect(double x, double y, double w, double h, int tone) {
        body += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"/>)", x, y, w, h,
                            tones[std::size_t(tone)]);
    }
    void Circle(double x, double y, double r, int tone) {
        body +=
            fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="{:.1f}" fill="{}"/>)", x, y, r, tones[std::size_t(tone)]);
    }
    void Path(const std::string& d, int tone) {
        body += fmt::format(R"(<path d="{}" fill="{}"/>)", d, tones[std::size_t(tone)]);
    }
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
};

// A band whose top edge rolls in gentle waves, from height `y` down to the bottom.
std::string Hill(double side, double y, double amplitude, double waves, double phase) {
    // Starts in the bottom left corner, follows the wave from left to right and closes through the
    // bottom right corner, so the band is filled down to the edge.
    std::string d = fmt::format("M0 {:.1f}", side);
    constexpr int kSteps = 48;
    // 48 steps need 49 points; the last one lands exactly on the right edge.
    for (int i = 0; i <= kSteps; ++i) {
        const double x = side * i / kSteps;
        const double t = double(i) / kSteps;
        // `waves` counts full periods across the picture, and a `phase` from 0 to 1 shifts the
        // edge by up to one period. With y = 660 and amplitude 35 the edge stays between 625 and
        // 695.
        d += fmt::format(" L{:.1f} {:.1f}", x, y + amplitude * std::sin((t * waves + phase) * 2 * std::numbers::pi));
    }
    return d + fmt::format(" L{0:.1f} {0:.1f} Z", side);
}

std::string Star(double cx, double cy, double outer, double turn) {
    std::string d;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : outer * 0.45;
        // Ten corners lie 36 degrees apart, alternating between the outer and inner radius. The
        // quarter turn back makes the first point straight up when `turn`, in radians, is 0, since
        // y grows downwards.
        const double a = turn + i * std::numbers::pi / 5 - std::numbers::pi / 2;
        d += fmt::format("{}{:.1f} {:.1f} ", i == 0 ? "M" : "L", cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return d + "Z";
}

// Two cubic curves: from the notch at cy - 0.3s down the left side to the tip at cy + 0.8s, and
// back up the right. Sharing the numbered arguments keeps the halves mirror images.
std::string Heart(double cx, double cy, double s) {
    return fmt::format("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {5:.1f} {0:.1f} {6:.1f} C{7:.1f} {5:.1f} {8:.1f} "
                       "{3:.1f} {0:.1f} {1:.1f} Z",
                       cx, cy - s * 0.3, cx - s * 0.1, cy - s * 0.9, cx - s * 1.1, cy - s * 0.1, cy + s * 0.8,
                       cx + s * 1.1, cx + s * 0.1);
}

void Cloud(Painter& p, double x, double y, double size, int tone) {
    p.Circle(x, y, size * 0.5, tone);
    p.Circle(x - size * 0.55, y + size * 0.15, size * 0.36, tone);
    p.Circle(x + size * 0.55, y + size * 0.12, size * 0.4, tone);
    // Fills the gaps under the three circles and gives the cloud a nearly flat base, ending level
    // with the bottom of the middle circle. All four shapes share a tone, so they read as one
    // area.
    p.Rect(x - size * 0.55, y + size * 0.1, size * 1.1, size * 0.4, tone);
}

void Meadow(Painter& p, double s) {
    p.Rect(0, 0, s, s, 0);
    p.Circle(s * p.Uniform(0.12, 0.88), s * 0.13, s * 0.085, 1);
    Cloud(p, s * p.Uniform(0.15, 0.45), s * 0.28, s * 0.16, 4);
    Cloud(p, s * p.Uniform(0.6, 0.85), s * 0.2, s * 0.12, 4);
    // The far hill dips to 0.695 of the side at most and the near one rises to 0.77, so their
    // edges cannot cross.
    p.Path(Hill(s, s * 0.66, s * 0.035, 1.5, p.Uniform(0, 1)), 2);
    p.Path(Hill(s, s * 0.8, s * 0.03, 2.2, p.Uniform(0, 1)), 3);
}

void Sea(Painter& p, double s) {
    p.Rect(0, 0, s, s, 0);
    // Towards the front the waves grow fewer and taller. The bands lie far enough apart for their
    // edges never to meet, so each stays one unbroken strip.
    p.Path(Hill(s, s * 0.3, s * 0.012, 5, p.Uniform(0, 1)), 1);
    p.Path(Hill(s, s * 0.5, s * 0.02, 3.5, p.Uniform(0, 1)), 2);
    p.Path(Hill(s, s * 0.72, s * 0.025, 2.5, p.Uniform(0, 1)), 3);
    p.Path(Hill(s, s * 0.9, s * 0.03, 1.5, p.Uniform(0, 1)), 4);
    // The highest bubble reaches 0.36 - 0.035 = 0.325 of the side, below the lowest dip of the
    // first wave at 0.312, so none melts into the background of the same tone.
    for (int i = 0; i < 7; ++i)
        p.Circle(s * p.Uniform(0.05, 0.95), s * p.Uniform(0.36, 0.85), s * p.Uniform(0.018, 0.035), 0);
}

void Sky(Painter& p, double s) {
    p.Rect(0, 0, s, s, 0);
    p.Circle(s * p.Uniform(0.75, 0.9), s * 0.12, s * 0.08, 3);
    for (int i = 0; i < 5; ++i) {
        // Each cloud keeps to its own fifth of the width, moved by at most a twentieth of the
        // side, so the five spread out whatever the seed. Tones 1 and 2 alternate.
        Cloud(p, s * (0.1 + 0.2 * i + p.Uniform(-0.05, 0.05)), s * p.Uniform(0.15, 0.9), s * p.Uniform(0.12, 0.18),
              1 + i % 2);
    }
    p.Path(Hill(s, s * 0.93, s * 0.015, 2, p.Uniform(0, 1)), 4);
}

void Table(Painter& p, double s) {
    const double top = s * p.Uniform(0.6, 0.68);
    // Gives 6 to 9 stripes. Only the even ones are painted; the wall's tone 0 shows as the others.
    const int stripes = 6 + int(p.Uniform(0, 4));
    p.Rect(0, 0, s, top, 0);
    for (int i = 0; i < stripes; i += 2)
        p.Rect(s * i / stripes, 0, s / stripes, top, 1);
    p.Rect(0, top, s, s - top, 3);
    const double cell = s / (6 + int(p.Uniform(0, 4)));
    // Goes on until the cloth is covered; the last row may reach past the bottom, outside the
    // viewBox.
    for (int row = 0; row * cell < s - top; ++row) {
        for (int column = 0; column * cell < s; ++column) {
            if ((row + column) % 2 == 0) p.Rect(column * cell, top + row * cell, cell, cell, 2);
        }
    }
    // Comes last and straddles the seam, half above and half below, covering the ends of the
    // stripes and the top of the checks.
    p.Rect(0, top - s * 0.015, s, s * 0.03, 4);
}

void Night(Painter& p, double s) {
    p.Rect(0, 0, s, s, 0);
    p.Circle(s * p.Uniform(0.72, 0.88), s * 0.15, s * 0.09, 3);
    // A disc in the sky's tone bites the moon into a crescent. It stays put while the moon moves
    // with the seed, so the crescent's shape varies. It must come before the stars, or it could
    // blot some out.
    p.Circle(s * 0.8 + s * 0.045, s * 0.13, s * 0.075, 0);
    for (int i = 0; i < 14; ++i) {
        p.Path(Star(s * p.Uniform(0.04, 0.96), s * p.Uniform(0.04, 0.8), s * p.Uniform(0.022, 0.04), p.Uniform(0, 1)),
               2);
    }
    p.Path(Hill(s, s * 0.86, s * 0.025, 1.7, p.Uniform(0, 1)), 1);
    p.Path(Hill(s, s * 0.93, s * 0.02, 2.4, p.Uniform(0, 1)), 4);
}

void Rays(Painter& p, double s) {
    p.Rect(0, 0, s, s, 0);
    // Must be even, so that painted and bare wedges still alternate where the circle closes: 18
    // wedges of 20 degrees, nine of them painted.
    constexpr int kWedges = 18;
    const double turn = p.Uniform(0, 1);
    for (int i = 0; i < kWedges; i += 2) {
        const double a0 = (i + turn) * 2 * std::numbers::pi / kWedges;
        const double a1 = (i + 1 + turn) * 2 * std::numbers::pi / kWedges;
        // A corner is about 0.71 of the side from the centre, while a wedge's straight outer edge
        // is about 0.98 away, so the rays always run off the picture.
        const double r = s;
        p.Path(fmt::format("M{0:.1f} {0:.1f} L{1:.1f} {2:.1f} L{3:.1f} {4:.1f} Z", s / 2, s / 2 + r * std::cos(a0),
                           s / 2 + r * std::sin(a0), s / 2 + r * std::cos(a1), s / 2 + r * std::sin(a1)),
               1);
    }
    // Covers the middle, where the wedges narrow to slivers.
    p.Circle(s / 2, s / 2, s * 0.3, 2);
}

void Dots(Painter& p, double s) {
    p.Rect(0, 0, s, s, 0);
    const double step = s / p.Uniform(4.2, 5.5);
    const double shift = p.Uniform(0, step);
    // Starting at -1 fills the strip that `shift` opens at the top and left. At the smallest step,
    // s / 5.5, row 6 already lies beyond the bottom, so the grid covers the square for every seed.
    for (int row = -1; row < 7; ++row) {
        for (int column = -1; column < 7; ++column) {
            // Odd rows move half a step. For row -1 the remainder is -1, which is not 0, so it
            // counts as odd too.
            const double x = column * step + (row % 2 == 0 ? 0 : step / 2) + shift;
            p.Circle(x, row * step + shift, step * 0.26, (row + column + 2) % 2 == 0 ? 1 : 3);
        }
    }
}

void Room(Painter& p, double s) {
    p.Rect(0, 0, s, s * 0.7, 0);
    // The window spans 0.08 to 0.34 or 0.66 to 0.92 of the width: the same margin on either side,
    // clear of the middle.
    const double window = s * (p.Uniform(0, 1) < 0.5 ? 0.08 : 0.66);
    p.Rect(window, s * 0.1, s * 0.26, s * 0.3, 3);
    p.Rect(window + s * 0.02, s * 0.12, s * 0.22, s * 0.26, 4);
    p.Rect(0, s * 0.6, s, s * 0.1, 1);
    p.Rect(0, s * 0.7, s, s * 0.3, 2);
    // Four dark gaps part the floor into five boards; i = 0 is left out because the floor's top
    // edge is there already.
    for (int i = 1; i < 5; ++i)
        p.Rect(0, s * 0.7 + i * s * 0.06, s, s * 0.012, 3);
}

void Snow(Painter& p, double s) {
    p.Rect(0, 0, s, s, 0);
    p.Path(Hill(s, s * 0.72, s * 0.04, 1.3, p.Uniform(0, 1)), 2);
    p.Path(Hill(s, s * 0.84, s * 0.03, 2, p.Uniform(0, 1)), 1);
    // Flakes are centred no lower than 0.68 of the side, the highest point the far hill can reach.
    for (int i = 0; i < 16; ++i)
        p.Circle(s * p.Uniform(0.03, 0.97), s * p.Uniform(0.03, 0.68), s * p.Uniform(0.012, 0.022), 4);
    p.Circle(s * 0.15, s * 0.15, s * 0.06, 3);
}

void Hearts(Painter& p, double s) {
    p.Rect(0, 0, s, s, 0);
    // The staggered grid of Dots with larger steps, so fewer rows do: at s / 4.5, row 5 is already
    // past the bottom.
    const double step = s / p.Uniform(3.5, 4.5);
    const double shift = p.Uniform(0, step);
    for (int row = -1; row < 6; ++row) {
        for (int column = -1; column < 6; ++column) {
            const double x = column * step + (row % 2 == 0 ? 0 : step / 2) + shift;
            p.Path(Heart(x, row * step + shift, step * 0.3), (row + column + 2) % 2 == 0 ? 1 : 3);
        }
    }
}

// The settings by name: each paints a square of side `s`.
const std::map<std::string_view, void (*)(Painter&, double)>& Settings() {
    // The names must match the keys of Palettes(): a setting found only there would come out as an
    // empty picture, as Draw skips names it does not find.
    static const std::map<std::string_view, void (*)(Painter&, double)> settings{
        {"meadow", &Meadow}, {"sea", &Sea},   {"sky", &Sky},   {"table", &Table}, {"night", &Night},
        {"rays", &Rays},     {"dots", &Dots}, {"room", &Room}, {"snow", &Snow},   {"hearts", &Hearts},
    };
    return settings;
}

void Draw(std::string_view name, Painter& p, double s) {
    if (const auto found = Settings().find(name); found != Settings().end()) found->second(p, s);
}

const std::map<std::string, std::vector<std::string>, std::less<>>& CategorySettings() {
    // Each list must have an entry, since its size is a divisor in SettingForCategory, and each
    // name must be a key of Palettes() for MakeSetting to accept it.
    static const std::map<std::string, std::vector<std::string>, std::less<>> settings{
        {"Animal", {"meadow", "rays", "dots", "sky"}},
        {"Dog", {"meadow", "room", "dots"}},
        {"Cat", {"room", "dots", "meadow"}},
        {"Bird", {"sky", "meadow"}},
        {"Butterfly", {"meadow", "sky"}},
        {"Marine", {"sea"}},
        {"Flower", {"meadow", "dots", "sky"}},
        {"Nature", {"meadow", "sky", "rays"}},
        {"Food", {"table", "dots"}},
        {"Place", {"meadow", "sky", "snow"}},
        {"Vehicle", {"meadow", "sky", "rays"}},
        {"Character", {"rays", "dots", "room"}},
        {"Cartoon", {"rays", "dots"}},
        {"Fashion", {"dots", "rays", "room"}},
        {"Festival", {"rays", "night", "dots"}},
        {"Christmas", {"snow", "night"}},
        {"Love", {"hearts"}},
        {"Heart", {"hearts"}},
        {"Fantasy", {"night", "sky"}},
        {"Interiors", {"room"}},
        {"Hobbies", {"rays", "dots", "room"}},
    };
    return settings;
}

} // namespace

const std::vector<std::string>& SettingNames() {
    // Built once, on first use, in the map's alphabetical order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& entry : Palettes())
            all.push_back(entry.first);
        return all;
    }();
    return names;
}

std::string SettingForCategory(std::string_view category, std::uint32_t seed) {
    static const std::vector<std::string> fallback{"rays", "dots", "sky"};
    const auto found = CategorySettings().find(category);
    const auto& choices = found == CategorySettings().end() ? fallback : found->second;
    // For "Dog", seed 7 gives 7 % 3 = 1, which is "room". The same category and seed always give
    // the same setting.
    return choices[seed % choices.size()];
}

std::optional<std::string> MakeSetting(std::string_view name, std::uint32_t seed, int side) {
    const auto palettes = Palettes().find(name);
    if (palettes == Palettes().end()) return std::nullopt;
    // Dividing by 7 keeps the palette from following the setting when one seed serves both
    // choices. For "Dog", seeds 0 and 9 both give "meadow", but 0 / 7 = 0 and 9 / 7 = 1 pick
    // different palettes. The initialisers follow the order of Painter's fields.
    Painter painter{palettes->second[(seed / 7) % palettes->second.size()], {}, std::mt19937(seed)};
    Draw(name, painter, side);
    // The viewBox has the side the scene was painted with, so one unit is one pixel.
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {0} {0}" width="{0}" height="{0}">)",
                       side) +
           painter.body + "</svg>";
}

} // namespace tools
