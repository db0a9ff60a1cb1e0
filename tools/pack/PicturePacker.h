#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/media/Image.h"
#include "tools/pack/PictureSpec.h"
#include "tools/pack/RegionMap.h"
#include "tools/pack/SvgRenderer.h"

namespace tools {

/// Where one picture's files go. Empty paths are not written.
struct PictureOutputs {
    std::filesystem::path package;      ///< the .npic
    std::filesystem::path thumbnailDir; ///< <id>.png, <id>_color.png and, for wallpapers, <id>_wallpaper(_color).png
    std::filesystem::path record;       ///< the picture's catalogue record (JSON)
    std::filesystem::path builtinDir;   ///< ImageDatas/<id>.npic and ImagePic/<id>.bytes, for built-in pictures
};

/// What packing one picture found, for the log and the tests.
struct PackSummary {
    int rooms = 0;
    int subRooms = 0;
    int colours = 0;
    int merged = 0;
    int madeLine = 0;
};

/// Picture sides that the package format and the game accept.
inline constexpr int kMinPictureSide = 64;
inline constexpr int kMaxPictureSide = 4096;

/// A raster as an engine image, whose row 0 is the bottom one.
engine::Image ToImage(const Raster& raster);
/// The byte that scrambles a picture's files, the same on every run.
std::uint8_t ScrambleKey(std::string_view id);

/// Rasterises, cuts and writes one picture. None, with a message naming the source in `error`, when the drawing
/// cannot be used (does not draw, has no room, too many rooms, or a file cannot be written).
std::optional<PackSummary> PackPicture(const PictureSpec& spec, const std::filesystem::path& source,
                                       const PictureOutputs& outputs, const RegionOptions& options, std::string* error);

/// The passes a picture is cut from, all of its size: line strength, flat colours, and optionally the sub-colour
/// areas, the colour image rooms are painted from, and the strokes' own colours.
struct PictureLayers {
    std::vector<std::uint8_t> lineAlpha;
    const Raster* flat = nullptr;
    const Raster* subColours = nullptr;
    const Raster* originalColours = nullptr;
    const Raster* lineColours = nullptr;
};

/// Cuts and writes a picture from passes already drawn; the second half of PackPicture.
std::optional<PackSummary> WritePicture(const PictureSpec& spec, const std::filesystem::path& source,
                                        PictureLayers layers, const PictureOutputs& outputs,
                                        const RegionOptions& options, std::string* error);

} // namespace tools
