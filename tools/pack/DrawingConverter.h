#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/SvgRenderer.h"

namespace tools {

/// How a coloured clip-art drawing becomes a picture. Lengths are pixels of the square picture.
struct DrawingOptions {
    int side = 2048;
    /// The subject's longer side, as a share of the picture's side.
    double subjectShare = 0.84;
    /// The palette is cut from this many clusters, then merged until every two colours differ by
    /// kMinColourDeltaE and at most maxColours remain.
    int clusters = 40;
    int minColours = 8;
    int maxColours = 30;
    /// An area whose largest inscribed circle is smaller than this joins the neighbour of the closest colour.
    int minTapRadius = 10;
    /// Dark strokes up to twice this wide are the drawing's outlines and become lines; wider dark areas are rooms.
    int outlineHalfWidth = 14;
    /// L* below which a colour counts as an outline's ink.
    float inkLightness = 30;
    /// Lines drawn along the boundaries between colours are this wide.
    double boundaryWidth = 3;
    /// Below this share of the subject in colours other than ink and white, a drawing is a sketch or a silhouette.
    double minColouredShare = 0.25;
};

/// A drawing turned into flat colours and lines, ready to be cut into rooms.
struct ConvertedDrawing {
    Raster colours;                      ///< every pixel in its palette colour, opaque
    std::vector<std::uint8_t> lineAlpha; ///< line strength per pixel (row 0 at the top)
    std::vector<std::uint32_t> palette;  ///< 0xRRGGBB, most used first
    std::string author;                  ///< from the drawing's metadata, empty when it names none
    std::string title;
};

/// Renders `drawing` (an SVG document) centred on `setting` (an SVG document drawn behind it over the whole
/// square), reduces it to a palette of flat colours, merges areas too small to tap and draws the lines. None, with
/// the reason in `error`, for a drawing that does not render, renders empty, is mostly text, or is a line sketch
/// or silhouette rather than a coloured drawing.
std::optional<ConvertedDrawing> ConvertDrawing(std::string_view drawing, std::string_view setting,
                                               const DrawingOptions& options, std::string* error);

/// The settings a drawing can be placed on, and the one that suits a gallery category.
const std::vector<std::string>& SettingNames();
std::string SettingForCategory(std::string_view category, std::uint32_t seed);
/// An SVG document of a setting, `side` pixels square; its colours vary with `seed`. None for an unknown name.
std::optional<std::string> MakeSetting(std::string_view name, std::uint32_t seed, int side);

/// The author and title that a drawing's metadata names (Dublin Core creator and title), each empty when absent.
std::pair<std::string, std::string> DrawingCredit(std::string_view svg);

} // namespace tools
