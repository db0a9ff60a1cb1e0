#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <CLI/CLI.hpp>
#include <cairo.h>

#include "engine/core/Files.h"
#include "engine/media/Image.h"
#include "tools/pack/PackCommands.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

constexpr int kFrameCount = 40;
constexpr int kJpegQuality = 85;
/// The logo is in by this share of the frames; the rest hold it.
constexpr double kInShare = 0.7;

struct Rgb {
    double r, g, b;
};
constexpr Rgb Hex(unsigned value) {
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}
// The dusk of the house look, top to bottom, and the colours of the mark.
constexpr Rgb kSky[] = {Hex(0x2B2460), Hex(0x6C3C9C), Hex(0xD9628C), Hex(0xFBA56F)};
constexpr Rgb kPaper = Hex(0xFAF7F2), kGold = Hex(0xFFC95C);
constexpr Rgb kMark[] = {Hex(0x6C4FD8), Hex(0xFF6F7D), Hex(0xFFC95C), Hex(0x35B89A)};

double EaseOutBack(double t) {
    constexpr double c1 = 1.70158, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
}

void Sky(cairo_t* context, int width, int height) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    for (int i = 0; i < 4; ++i)
        cairo_pattern_add_color_stop_rgb(gradient, i / 3.0, kSky[i].r, kSky[i].g, kSky[i].b);
    cairo_set_source(context, gradient);
    cairo_paint(context);
    cairo_pattern_destroy(gradient);
}

// Stars in the upper sky, each twinkling on its own beat; the same on every run.
void Stars(cairo_t* context, int width, int height, int frame) {
    unsigned seed = 20240611u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 28; ++i) {
        const double x = next() * width, y = next() * height * 0.45, r = (0.6 + next() * 1.4) * width / 768.0;
        const double phase = next() * 6.283;
        const double glow = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(phase + frame * 0.35));
        cairo_set_source_rgba(context, kPaper.r, kPaper.g, kPaper.b, glow * 0.85);
        cairo_arc(context, x, y, r, 0, 6.283);
        cairo_fill(context);
    }
}

// Soft hills along the bottom edge.
void Hills(cairo_t* context, int width, int height) {
    const Rgb colours[] = {Hex(0x4A2F7E), Hex(0x2B2460)};
    for (int layer = 0; layer < 2; ++layer) {
        const double base = height * (0.86 + 0.06 * layer), amplitude = height * 0.035;
        cairo_move_to(context, 0, height);
        for (int x = 0; x <= width; x += 8)
            cairo_line_to(context, x, base - amplitude * std::sin(x * 6.283 / width * (1.2 + layer) + layer * 2));
        cairo_line_to(context, width, height);
        cairo_close_path(context);
        cairo_set_source_rgba(context, colours[layer].r, colours[layer].g, colours[layer].b, 0.9);
        cairo_fill(context);
    }
}

// The mark (four colour drops around a paper circle) and the name under it, growing in and then held.
void Logo(cairo_t* context, int width, int height, double t) {
    const double grow = EaseOutBack(std::clamp(t, 0.0, 1.0));
    const double fade = std::clamp(t * 1.6, 0.0, 1.0);
    const double unit = width / 768.0;
    const double cx = width / 2.0, cy = height * 0.42 + (1 - grow) * 40 * unit;

    cairo_save(context);
    cairo_translate(context, cx, cy);
    cairo_scale(context, 0.6 + 0.4 * grow, 0.6 + 0.4 * grow);
    cairo_push_group(context);
    const double ring = 86 * unit;
    cairo_set_source_rgb(context, kPaper.r, kPaper.g, kPaper.b);
    cairo_arc(context, 0, 0, ring, 0, 6.283);
    cairo_fill(context);
    for (int i = 0; i < 4; ++i) {
        // The drops turn into place as the logo comes in.
        const double angle = -1.5708 + i * 1.5708 + (1 - grow) * 1.2;
        cairo_set_source_rgb(context, kMark[i].r, kMark[i].g, kMark[i].b);
        cairo_arc(context, std::cos(angle) * ring * 0.48, std::sin(angle) * ring * 0.48, ring * 0.3, 0, 6.283);
        cairo_fill(context);
    }
    cairo_select_font_face(context, "Quicksand", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(context, 92 * unit);
    cairo_text_extents_t extents;
    const char* name = "Prismvale";
    cairo_text_extents(context, name, &extents);
    cairo_set_source_rgb(context, kPaper.r, kPaper.g, kPaper.b);
    cairo_move_to(context, -extents.width / 2 - extents.x_bearing, ring + 40 * unit - extents.y_bearing);
    cairo_show_text(context, name);
    cairo_set_font_size(context, 34 * unit);
    const char* line = "painted by you";
    cairo_text_extents(context, line, &extents);
    cairo_set_source_rgb(context, kGold.r, kGold.g, kGold.b);
    cairo_move_to(context, -extents.width / 2 - extents.x_bearing, ring + 150 * unit - extents.y_bearing);
    cairo_show_text(context, line);
    cairo_pop_group_to_source(context);
    cairo_paint_with_alpha(context, fade);
    cairo_restore(context);
}

/// One frame as a JPEG, rows top-down as the file wants them.
engine::Bytes Frame(int width, int height, int frame) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_t* context = cairo_create(surface.get());
    Sky(context, width, height);
    Stars(context, width, height, frame);
    Hills(context, width, height);
    Logo(context, width, height, frame / ((kFrameCount - 1) * kInShare));
    cairo_destroy(context);
    cairo_surface_flush(surface.get());

    // The surface is top-down in native-endian words; the image is bottom-up RGBA.
    engine::Image image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.Pixel(x, height - 1 - y);
            p[0] = static_cast<std::uint8_t>(row[x] >> 16);
            p[1] = static_cast<std::uint8_t>(row[x] >> 8);
            p[2] = static_cast<std::uint8_t>(row[x]);
            p[3] = 255;
        }
    }
    return engine::EncodeJpeg(image, kJpegQuality);
}

void PutInt32(engine::Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

// The frames every time-lapse video ends with: the logo coming in over the dusk, 40 frames for square videos and 40
// for wallpaper videos, in one pack: the frame count, then each frame as its length and its JPEG bytes, all
// integers 32-bit little-endian.
void AddEndingFramesCommand(CLI::App& app) {
    struct Arguments {
        std::string output;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("ending-frames", "Makes the pack of video ending frames");
    command->add_option("output", arguments->output, "the pack to write")->required();
    command->callback([arguments] {
        engine::Bytes pack;
        PutInt32(pack, kFrameCount);
        // The sizes of the recorded frames: square videos, then wallpaper videos.
        const int sizes[2][2] = {{768, 768}, {640, 1280}};
        for (const auto& size : sizes)
            for (int frame = 0; frame < kFrameCount; ++frame) {
                const engine::Bytes jpeg = Frame(size[0], size[1], frame);
                if (jpeg.empty()) {
                    std::fprintf(stderr, "prismvale-pack: cannot encode ending frame %d\n", frame);
                    throw CLI::RuntimeError(1);
                }
                PutInt32(pack, static_cast<std::uint32_t>(jpeg.size()));
                pack.insert(pack.end(), jpeg.begin(), jpeg.end());
            }
        const fs::path output(arguments->output);
        std::error_code failure;
        fs::create_directories(output.parent_path(), failure);
        if (!engine::WriteFileAtomic(output, pack, false)) throw CLI::RuntimeError(1);
    });
}

} // namespace tools
