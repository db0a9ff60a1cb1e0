/*
 * Renders SVG text to straight RGBA rasters through librsvg and cairo, and shrinks such rasters by
 * area averaging. RenderSvg is the full-picture case of RenderSvgPlaced, which parses the
 * document, applies the style sheet, paints the optional background, draws, and then converts
 * cairo's pixels. Each failing step returns nullopt with a message, and the smart pointers release
 * whatever was made up to that point.
 */
#include "tools/pack/SvgRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace tools {
namespace {

struct HandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes ownership of the error: the text is copied out before the error is freed, so callers must
// not touch it afterwards. The fallback serves when there is no error or it has no message.
std::string TakeMessage(GError* gerror, std::string_view fallback) {
    std::string message = gerror != nullptr && gerror->message != nullptr ? gerror->message : std::string(fallback);
    if (gerror != nullptr) g_error_free(gerror);
    return message;
}

} // namespace

std::optional<Raster> RenderSvg(std::string_view svg, int width, int height, std::string_view stylesheet,
                                std::optional<std::uint32_t> background, std::string* error) {
    return RenderSvgPlaced(svg, width, height, {0, 0, double(width), double(height)}, stylesheet, background, error);
}

std::optional<Raster> RenderSvgPlaced(std::string_view svg, int width, int height, const Placement& placement,
                                      std::string_view stylesheet, std::optional<std::uint32_t> background,
                                      std::string* error) {
    // The caller may pass a null error pointer when only success or failure matters.
    auto fail = [&](std::string message) -> std::optional<Raster> {
        if (error != nullptr) *error = std::move(message);
        return std::nullopt;
    };
    if (svg.empty()) return fail("the document is empty");
    // GLib expects this to be null whenever it is passed in. Sharing one variable between the
    // calls works because each failure returns at once.
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror));
    if (!handle) return fail(TakeMessage(gerror, "not an SVG document"));
    if (!stylesheet.empty() &&
        !rsvg_handle_set_stylesheet(handle.get(), reinterpret_cast<const guint8*>(stylesheet.data()), stylesheet.size(),
                                    &gerror)) {
        return fail(TakeMessage(gerror, "the style sheet does not apply"));
    }

    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return fail("no memory for the picture");
    std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    // Without a background the new surface stays fully transparent; with one, every pixel starts
    // opaque.
    if (background) {
        cairo_set_source_rgb(context.get(), ((*background >> 16) & 0xFF) / 255.0, ((*background >> 8) & 0xFF) / 255.0,
                             (*background & 0xFF) / 255.0);
        cairo_paint(context.get());
    }
    // The viewport may be smaller than the surface or reach past it: the document is fitted to
    // this rectangle, and what falls outside the surface is clipped.
    RsvgRectangle viewport{placement.x, placement.y, placement.width, placement.height};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &gerror)) {
        return fail(TakeMessage(gerror, "the document cannot be drawn"));
    }
    // Cairo requires a flush before its pixel memory is read directly, or pending drawing could be
    // missing.
    cairo_surface_flush(surface.get());

    // Cairo keeps premultiplied native-endian ARGB words; the rest of the packer works on straight RGBA bytes.
    Raster raster(width, height);
    const auto* data = cairo_image_surface_get_data(surface.get());
    // The stride counts bytes, not pixels, and may include padding, so rows are found through the
    // byte pointer before the cast to words.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t word = row[x];
            const std::uint32_t alpha = word >> 24;
            std::uint8_t* out = raster.At(x, y);
            out[3] = std::uint8_t(alpha);
            // Avoids dividing by zero below; the colour bytes keep what the Raster was created
            // with.
            if (alpha == 0) continue;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t value = (word >> (16 - 8 * c)) & 0xFF;
                // Divides the alpha back out, rounded to nearest: a stored 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. The cap stops a channel slightly above its alpha from
                // wrapping round.
                out[c] = std::uint8_t(std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
            }
        }
    }
    return raster;
}

// Each target pixel averages its own block of whole source pixels, without weighting partly
// covered ones.
Raster Downscale(const Raster& source, int width, int height) {
    Raster result(width, height);
    const double sx = double(source.width) / width;
    const double sy = double(source.height) / height;
    for (int y = 0; y < height; ++y) {
        const int y0 = int(y * sy);
        // A block ends where the next one starts, so shrinking leaves no gaps or overlaps: 10 rows
        // to 4 gives 0-2, 2-5, 5-7 and 7-10, ends excluded. The outer max keeps at least one row
        // in a block when the target is larger than the source.
        const int y1 = std::max(y0 + 1, std::min(source.height, int((y + 1) * sy)));
        for (int x = 0; x < width; ++x) {
            const int x0 = int(x * sx);
            const int x1 = std::max(x0 + 1, std::min(source.width, int((x + 1) * sx)));
            // Average premultiplied, so that transparent pixels do not darken the edges.
            double sum[4] = {0, 0, 0, 0};
            for (int yy = y0; yy < y1; ++yy) {
                for (int xx = x0; xx < x1; ++xx) {
                    const std::uint8_t* p = source.At(xx, yy);
                    const double a = p[3];
                    sum[0] += p[0] * a;
                    sum[1] += p[1] * a;
                    sum[2] += p[2] * a;
                    sum[3] += a;
                }
            }
            std::uint8_t* out = result.At(x, y);
            const double count = double(x1 - x0) * (y1 - y0);
            out[3] = static_cast<std::uint8_t>(std::lround(sum[3] / count));
            // Alpha is averaged over the whole block, but colour is divided by the summed alpha.
            // One opaque red pixel beside one transparent pixel gives alpha 128 and still full
            // red, 255. A block with no alpha has no colour to recover and would divide by zero.
            if (sum[3] > 0) {
                for (int c = 0; c < 3; ++c)
                    out[c] = std::uint8_t(std::min(255.0, sum[c] / sum[3] + 0.5));
            }
        }
    }
    return result;
}

} // namespace tools
