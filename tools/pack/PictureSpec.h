#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tools {

/// How a picture's lines reach the screen.
enum class LineStyle {
    Plain,  ///< the game draws the line alpha in its usual line colour
    Own,    ///< the line image keeps the colours of the drawing's strokes
    Custom, ///< the game draws the line alpha in `customLineColour`
};

/// The animated scene of a picture: a scene source, the drawing's top-level groups that move (drawn each into an
/// image of its own, the rest of the drawing into "base"), and the skeletons the scene names.
struct AnimationSpec {
    std::filesystem::path scene;
    std::vector<std::string> layers;
    /// Skeleton name and source.
    std::vector<std::pair<std::string, std::filesystem::path>> skeletons;
};

/// One picture as its source describes it: a `.yaml` record next to the drawing or the pattern it names.
struct PictureSpec {
    std::string id;
    std::string category;
    int picType = 0; ///< 0 an ordinary picture, 3 an animated one, 6 a wallpaper (exactly twice as high as wide)
    bool locked = false;
    bool builtin = false;
    std::string tags;
    int width = 2048;
    int height = 2048;
    LineStyle lines = LineStyle::Plain;
    std::uint32_t customLineColour = 0;
    bool originalColours = false;
    /// The generated family the picture belongs to (`pattern`), empty for a drawing.
    std::string pattern;
    /// The SVG text to pack, with any generated background already inside.
    std::string svg;
    std::optional<AnimationSpec> animation;
    /// Where a drawing came from and whom it credits, written into the record when `origin` is set.
    std::string origin;
    std::string author;
    std::string title;
    /// Files the picture was made from, for the build's dependency list.
    std::vector<std::filesystem::path> inputs;
};

/// Reads a picture source: a `.yaml` record (naming an SVG drawing or a pattern generator) or a bare `.svg`,
/// which takes its record from a `.yaml` of the same name when there is one. None, with a message that names
/// the file in `error`, for a source that cannot be used.
std::optional<PictureSpec> LoadPictureSpec(const std::filesystem::path& source, std::string* error);

/// "#RRGGBB" or "RRGGBB" as 0xRRGGBB; none for anything else.
std::optional<std::uint32_t> ParseColour(std::string_view text);

} // namespace tools
