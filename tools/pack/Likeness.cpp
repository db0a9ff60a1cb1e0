/*
 * Finds pictures that look alike by reducing each to a small fingerprint and comparing the
 * fingerprints in pairs. GlanceAtLibrary reads the records, loads two thumbnails for each through
 * LoadPng and hands them to GlanceOf, which averages them into grids with Cells and normalises the
 * lightness values. NearTwins then runs Compare on the pairs. Compare relies on that normalising:
 * its layout score comes from plain dot products, which are correlations only for vectors of mean
 * zero and length one.
 */
#include "tools/pack/Likeness.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <cairo.h>

#include "engine/core/Files.h"
#include "engine/core/Json.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr double kOneDesign = 0.85; // layouts this alike are one design, whatever their colours
constexpr double kNearlyOne = 0.7;  // this alike and close in colour, they are still twins
constexpr double kCloseDeltaE = 21;
constexpr double kFamilyLayout = 0.62; // members of one family are twins sooner

// The mean colour of each cell of a grid over the image, 0xRRGGBB; transparency shows white paper.
std::vector<std::uint32_t> Cells(const Pixels& image, int grid) {
    // Three colour sums and, last, the number of pixels that fell in the cell.
    std::vector<std::array<double, 4>> sums(std::size_t(grid * grid));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.argb[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
            const double alpha = double(pixel >> 24) / 255;
            // Integer scaling picks the cell: at 512 pixels and a grid of 16, x = 100 falls in
            // column 3 and x = 511 in column 15, so the index stays inside the grid.
            auto& sum = sums[std::size_t((y * grid / image.height) * grid + x * grid / image.width)];
            for (int c = 0; c < 3; ++c)
                sum[std::size_t(c)] += double((pixel >> (16 - 8 * c)) & 0xFF) * alpha + 255 * (1 - alpha);
            sum[3] += 1;
        }
    }
    std::vector<std::uint32_t> cells;
    for (const auto& sum : sums) {
        // An image with fewer pixels than cells across leaves some cells without a pixel; they
        // count as white instead of dividing by zero.
        const auto channel = [&](std::size_t i) {
            return std::uint32_t(std::clamp(sum[3] > 0 ? sum[i] / sum[3] : 255.0, 0.0, 255.0));
        };
        cells.push_back(channel(0) << 16 | channel(1) << 8 | channel(2));
    }
    return cells;
}

// Shifts the values to mean zero and scales them to length one: {1, 3} becomes about {-0.71,
// 0.71}, and so does {10, 30}.
template <std::size_t N>
void Normalise(std::array<double, N>& values) {
    double mean = 0, spread = 0;
    for (const double v : values)
        mean += v / N;
    for (double& v : values) {
        v -= mean;
        spread += v * v;
    }
    spread = std::sqrt(spread);
    // A flat image has no spread to divide by. Its values become zeros, so it correlates at 0 with
    // everything, even with another flat one.
    for (double& v : values)
        v = spread > 1e-9 ? v / spread : 0;
}

template <std::size_t N>
double Correlation(const std::array<double, N>& a, const std::array<double, N>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += a[i] * b[i];
    return sum;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

std::optional<Pixels> LoadPng(const fs::path& path) {
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> image(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    cairo_surface_flush(image.get());
    Pixels pixels;
    pixels.width = cairo_image_surface_get_width(image.get());
    pixels.height = cairo_image_surface_get_height(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    // Without an alpha channel the top byte of each word is undefined, so those pixels are taken
    // as opaque below.
    const bool alpha = cairo_image_surface_get_format(image.get()) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(image.get());
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < pixels.width; ++x) {
            // Cairo keeps colours premultiplied by their alpha.
            const std::uint32_t p = row[x];
            const std::uint32_t a = alpha ? p >> 24 : 0xFF;
            // Divides the alpha back out: 64 stored at alpha 128 gives 64 * 255 / 128 = 127. At
            // alpha 0 there is no colour to recover, and the division must be skipped.
            const auto un = [&](int shift) { return a == 0 ? 0u : std::min(255u, ((p >> shift) & 0xFF) * 255 / a); };
            pixels.argb.push_back(a << 24 | un(16) << 16 | un(8) << 8 | un(0));
        }
    }
    return pixels;
}

std::string FamilyOf(const engine::Json& record) {
    if (record.contains("pattern")) return "pattern " + record["pattern"].get<std::string>();
    std::string id = record["picName"].get<std::string>();
    // Only digits after an underscore are cut: "fox_12" becomes "fox", while "fox12", "fox_" and
    // an id of digits alone stay whole.
    const std::size_t last = id.find_last_not_of("0123456789");
    if (last != std::string::npos && last + 1 < id.size() && id[last] == '_') id.resize(last);
    return id;
}

} // namespace

Glance GlanceOf(std::string id, std::string family, const Pixels& line, const Pixels& painting) {
    Glance glance;
    glance.id = std::move(id);
    glance.family = std::move(family);
    const auto paintingCells = Cells(painting, Glance::kGrid);
    const auto lineCells = Cells(line, Glance::kGrid);
    for (std::size_t i = 0; i < glance.grey.size(); ++i) {
        glance.grey[i] = ToLab(paintingCells[i]).L;
        // Dark strokes count as ink: black has lightness 0 and gives 100, white paper gives 0.
        glance.ink[i] = 100 - ToLab(lineCells[i]).L;
    }
    Normalise(glance.grey);
    Normalise(glance.ink);
    const auto colourCells = Cells(painting, Glance::kColourGrid);
    for (std::size_t i = 0; i < glance.colour.size(); ++i)
        glance.colour[i] = ToLab(colourCells[i]);
    return glance;
}

Likeness Compare(const Glance& a, const Glance& b) {
    Likeness likeness;
    // Painting and line drawing weigh the same: correlations of 0.9 and 0.6 make a layout of 0.75.
    likeness.layout = (Correlation(a.grey, b.grey) + Correlation(a.ink, b.ink)) / 2;
    for (std::size_t k = 0; k < a.colour.size(); ++k)
        likeness.deltaE += DeltaE(a.colour[k], b.colour[k]) / double(a.colour.size());
    // A layout of 0.75 is a twin at a colour difference of 20 but not at 25, unless the families
    // match; 0.65 needs the same family, and 0.9 needs nothing more.
    likeness.twin = likeness.layout >= kOneDesign ||
                    (likeness.layout >= kNearlyOne && likeness.deltaE < kCloseDeltaE) ||
                    (likeness.layout >= kFamilyLayout && a.family == b.family);
    return likeness;
}

// `error` must not be null, as it is written on failure. A records folder without .json files is
// no failure and gives an empty list.
std::optional<std::vector<Glance>> GlanceAtLibrary(const fs::path& content, std::string* error) {
    std::vector<fs::path> paths;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(content / "records", code)) {
        if (entry.path().extension() == ".json") paths.push_back(entry.path());
    }
    if (code) {
        *error = content.string() + " has no records/";
        return std::nullopt;
    }
    // Directory order is unspecified; sorting keeps the order of the glances, and which bad record
    // is reported first, the same between runs.
    std::sort(paths.begin(), paths.end());
    std::vector<Glance> glances;
    for (const fs::path& path : paths) {
        const auto text = engine::ReadText(path);
        const auto record = text ? engine::ParseJson(*text) : std::nullopt;
        if (!record || !record->is_object() || !record->contains("picName")) {
            *error = path.string() + ": not a picture record";
            return std::nullopt;
        }
        // The key alone counts, whatever its value. Skipping here, before the loading, means a
        // left-out picture needs no thumbnails.
        if (record->contains("leftOut")) continue;
        const std::string id = (*record)["picName"].get<std::string>();
        // A record can name its own thumbnail files; otherwise the names come from the id, as in
        // fox.png and fox_color.png.
        const engine::Json files = record->value("files", engine::Json::object());
        const fs::path folder = content / "cdn" / "pictures" / id;
        const auto line = LoadPng(folder / files.value("picThumbnail", id + ".png"));
        const auto painting = LoadPng(folder / files.value("picColorfulThumbnail", id + "_color.png"));
        if (!line || !painting || line->argb.empty() || painting->argb.empty()) {
            *error = id + ": its thumbnails cannot be read";
            return std::nullopt;
        }
        glances.push_back(GlanceOf(id, FamilyOf(*record), *line, *painting));
    }
    return glances;
}

// Twins are not passed along a chain: if A matches B and B matches C, A lists C only when those
// two match as well. Pictures without a twin do not appear.
std::vector<std::pair<std::string, std::vector<std::string>>> NearTwins(const std::vector<Glance>& glances) {
    std::map<std::string, std::vector<std::string>> twins;
    for (std::size_t i = 0; i < glances.size(); ++i) {
        // Starting past i compares each pair once and no picture with itself; a match is then
        // recorded under both ids.
        for (std::size_t j = i + 1; j < glances.size(); ++j) {
            if (!Compare(glances[i], glances[j]).twin) continue;
            twins[glances[i].id].push_back(glances[j].id);
            twins[glances[j].id].push_back(glances[i].id);
        }
    }
    return {twins.begin(), twins.end()};
}

} // namespace tools
