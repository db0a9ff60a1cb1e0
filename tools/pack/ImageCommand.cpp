/*
 * Registers a subcommand whose callback reads an SVG, has RenderSvg rasterise it, turns the rows
 * over into an engine::Image and writes that as a PNG. A failure in reading, drawing or writing
 * prints a message to stderr and throws CLI::RuntimeError(1).
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Files.h"
#include "engine/media/Image.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/SvgRenderer.h"

namespace tools {

// A built-in image drawn from an SVG source at the size the game shows it: marks, badges, small pictures.
void AddImageCommand(CLI::App& app) {
    struct Arguments {
        std::string source;
        std::string output;
        int width = 0;
        int height = 0;
    };
    // Shared with the callback, which runs during parsing, after this function has returned and
    // its locals are gone.
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("image", "Draws an SVG into a PNG with transparency");
    command->add_option("source", arguments->source, "the SVG to draw")->required();
    command->add_option("output", arguments->output, "the PNG to write")->required();
    command->add_option("--width", arguments->width, "width in pixels")->required()->check(CLI::Range(1, 4096));
    command->add_option("--height", arguments->height, "height in pixels")->required()->check(CLI::Range(1, 4096));
    command->callback([arguments] {
        const auto svg = engine::ReadText(arguments->source);
        std::string error;
        // An unread source skips the drawing, so an empty raster covers both failures and `svg`
        // decides which message is printed.
        const auto raster =
            svg ? RenderSvg(*svg, arguments->width, arguments->height, "", std::nullopt, &error) : std::nullopt;
        if (!raster) {
            std::fprintf(stderr, "prismvale-pack: %s: %s\n", arguments->source.c_str(),
                         svg ? error.c_str() : "cannot read");
            throw CLI::RuntimeError(1);
        }
        // The raster is top-down, the engine's images bottom-up.
        engine::Image image(raster->width, raster->height);
        const std::size_t row = static_cast<std::size_t>(raster->width) * 4;
        // At a height of 100, image row 0 takes raster row 99.
        for (int y = 0; y < raster->height; ++y)
            std::copy_n(raster->At(0, raster->height - 1 - y), row, image.Pixel(0, y));
        // The code is not checked: a bare file name has an empty parent and needs no folder, and a
        // folder that could not be made shows up as a failed write.
        std::error_code failure;
        std::filesystem::create_directories(std::filesystem::path(arguments->output).parent_path(), failure);
        if (!engine::WriteFileAtomic(arguments->output, engine::EncodePng(image), false)) {
            std::fprintf(stderr, "prismvale-pack: cannot write %s\n", arguments->output.c_str());
            throw CLI::RuntimeError(1);
        }
    });
}

} // namespace tools
