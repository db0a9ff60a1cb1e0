/*
 * Registers the sheet subcommand, which draws PNG images into a captioned grid and writes it as
 * one PNG. Registration only binds the options to a shared argument block; the drawing happens
 * later, in the callback that CLI11 runs when it parses the command. The callback sizes the sheet
 * from the image count, fills the cells row by row in input order and writes the file last, so an
 * unreadable image ends the command before any output exists.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <CLI/CLI.hpp>
#include <cairo.h>

#include "tools/pack/PackCommands.h"

namespace tools {
namespace {

// Releases a surface on every way out of a scope, thrown errors included. Cairo hands back an
// error surface rather than null, and that may be destroyed like any other.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

} // namespace

// A contact sheet: thumbnails in a grid, each captioned with its file name, to judge a whole set at a glance.
void AddSheetCommand(CLI::App& app) {
    struct Arguments {
        std::string output;
        std::vector<std::string> images;
        int columns = 8;
        int cell = 192;
    };
    // The options keep references to these fields and fill them after this function has returned;
    // the callback's copy of the pointer keeps them alive until then.
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("sheet", "Lays PNG thumbnails out on one contact sheet");
    command->add_option("output", arguments->output, "the PNG to write")->required();
    command->add_option("images", arguments->images, "the PNG thumbnails")->required();
    command->add_option("--columns", arguments->columns, "thumbnails a row")->check(CLI::Range(1, 64));
    command->add_option("--cell", arguments->cell, "width of a thumbnail in pixels")->check(CLI::Range(32, 1024));
    command->callback([arguments] {
        const int columns = arguments->columns;
        const int cell = arguments->cell;
        const int caption = 16;
        // Rounds up: 17 images in 8 columns give (17 + 7) / 8 = 3 rows. The range check on the
        // option keeps the divisor above zero.
        const int rows = int((arguments->images.size() + columns - 1) / columns);
        Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cell, rows * (cell + caption)));
        cairo_t* context = cairo_create(sheet.get());
        cairo_set_source_rgb(context, 0.98, 0.97, 0.95);
        cairo_paint(context);
        for (std::size_t i = 0; i < arguments->images.size(); ++i) {
            const std::string& path = arguments->images[i];
            Surface image(cairo_image_surface_create_from_png(path.c_str()));
            if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "prismvale-pack: %s: not a PNG image\n", path.c_str());
                // The context is a bare pointer, so it must be destroyed by hand before the throw.
                cairo_destroy(context);
                throw CLI::RuntimeError(1);
            }
            const std::size_t column = i % columns, row = i / columns;
            const double x = double(column) * cell;
            const double y = double(row) * (cell + caption);
            const int w = cairo_image_surface_get_width(image.get());
            const int h = cairo_image_surface_get_height(image.get());
            // The smaller ratio keeps the proportions and a margin of at least 2 pixels. In a 192
            // cell, a 400 x 200 image gets min(0.47, 0.94) = 0.47, is drawn at 188 x 94 and starts
            // 2 pixels in and 49 down. Smaller images are enlarged by the same rule.
            const double scale = std::min(double(cell - 4) / w, double(cell - 4) / h);
            cairo_save(context);
            cairo_translate(context, x + (cell - w * scale) / 2, y + (cell - h * scale) / 2);
            cairo_scale(context, scale, scale);
            cairo_set_source_surface(context, image.get(), 0, 0);
            cairo_paint(context);
            cairo_restore(context);
            cairo_set_source_rgb(context, 0.17, 0.14, 0.31);
            cairo_set_font_size(context, 11);
            cairo_move_to(context, x + 4, y + cell + 12);
            cairo_show_text(context, std::filesystem::path(path).stem().string().c_str());
        }
        cairo_destroy(context);
        if (cairo_surface_write_to_png(sheet.get(), arguments->output.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "prismvale-pack: cannot write %s\n", arguments->output.c_str());
            throw CLI::RuntimeError(1);
        }
    });
}

} // namespace tools
