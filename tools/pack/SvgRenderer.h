#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

/// Straight (not premultiplied) RGBA pixels, four bytes a pixel, row 0 at the top as in the drawing.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Raster() = default;
    Raster(int width, int height) : width(width), height(height), rgba(std::size_t(width) * height * 4, 0) {}
    std::uint8_t* At(int x, int y) { return rgba.data() + (std::size_t(y) * width + x) * 4; }
    const std::uint8_t* At(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

/// Renders an SVG document scaled to fill width x height, with `stylesheet` applied over the document's own styles,
/// onto an opaque `background` (0xRRGGBB) or, when none, onto transparency. None, with a message in `error`, when
/// the text is not an SVG document librsvg can draw.
std::optional<Raster> RenderSvg(std::string_view svg, int width, int height, std::string_view stylesheet,
                                std::optional<std::uint32_t> background, std::string* error);

/// Where a document is drawn on the raster: its own box is fitted into this one, keeping its shape, centred.
struct Placement {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

/// RenderSvg with the document fitted into `placement` instead of the whole raster; it may reach past the edges.
std::optional<Raster> RenderSvgPlaced(std::string_view svg, int width, int height, const Placement& placement,
                                      std::string_view stylesheet, std::optional<std::uint32_t> background,
                                      std::string* error);

/// Scales a raster down (box filter over the covered source area) to the given size.
Raster Downscale(const Raster& source, int width, int height);

} // namespace tools
