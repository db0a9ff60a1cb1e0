#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/ColourSpace.h"

namespace tools {

/// What a picture looks like at a glance: the grey layout of its painting and the ink of its line drawing, each a
/// few cells a side and taken as deviations from its mean (so a lighter or darker copy still matches), and the
/// colours of the painting in fewer cells.
struct Glance {
    static constexpr int kGrid = 16;
    static constexpr int kColourGrid = 8;
    std::string id;
    std::string family; ///< its generated family, or for a drawing its id without a trailing number
    std::array<double, kGrid * kGrid> grey{};
    std::array<double, kGrid * kGrid> ink{};
    std::array<Lab, kColourGrid * kColourGrid> colour{};
};

/// Pixels as 0xAARRGGBB (not premultiplied), row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

Glance GlanceOf(std::string id, std::string family, const Pixels& line, const Pixels& painting);

/// How two pictures compare: `layout` from -1 to 1 (1 the same design), `deltaE` the mean colour difference.
struct Likeness {
    double layout = 0;
    double deltaE = 0;
    /// One design whatever the colours, or nearly one and either close in colour or of one family.
    bool twin = false;
};
Likeness Compare(const Glance& a, const Glance& b);

/// The glances of every picture a packed content folder holds (records/ and cdn/pictures/), left-out ones aside.
/// None, with the reason in `error`, for a record or thumbnail that cannot be read.
std::optional<std::vector<Glance>> GlanceAtLibrary(const std::filesystem::path& content, std::string* error);

/// The ids of the pictures that have a near-twin among `glances`, each with its twins.
std::vector<std::pair<std::string, std::vector<std::string>>> NearTwins(const std::vector<Glance>& glances);

} // namespace tools
