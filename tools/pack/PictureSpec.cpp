/*
 * Reads the settings of one picture from a .yaml record, or from an .svg drawing and the record
 * beside it, and ends with SVG text ready to draw. LoadPictureSpec settles which files apply, then
 * runs the reading steps in a fixed order: the kind sets the size and the lines settle the stroke
 * before a pattern is generated from both. Steps return a problem as text, while YAML conversions
 * and the pattern helpers throw; both end as one message that starts with the source path. The
 * files used are gathered in spec.inputs, which feeds the make rule.
 */
#include "tools/pack/PictureSpec.h"

#include <stdexcept>

#include <yaml-cpp/yaml.h>

#include "engine/core/Files.h"
#include "tools/pack/art/Generators.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

bool IsValidId(std::string_view id) {
    // The id becomes part of file names and record entries. 64 characters pass and 65 do not;
    // Fox_1 fails for its capital.
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::vector<std::uint32_t> ReadPalette(const YAML::Node& node) {
    std::vector<std::uint32_t> palette;
    // No palette gives an empty list, and what to draw with is then up to the generator. A bad
    // entry throws, to be caught in LoadPictureSpec.
    if (!node) return palette;
    if (!node.IsSequence()) throw std::runtime_error("palette is not a list of colours");
    for (const auto& entry : node) {
        // Read as text, so 112233 works without quotes. With a leading # the entry needs them,
        // since YAML takes an unquoted one as a comment.
        const auto colour = ParseColour(entry.as<std::string>());
        if (!colour) throw std::runtime_error(fmt::format("'{}' is not a colour", entry.as<std::string>()));
        palette.push_back(*colour);
    }
    return palette;
}

// The body of a pattern drawing, from the record's pattern, seed and palette.
std::string GeneratePattern(const YAML::Node& node, int width, int height) {
    // `node` is either the whole record or its background section, so a background has its own
    // pattern, seed and palette. A missing pattern name makes the conversion throw.
    const auto family = node["pattern"].as<std::string>();
    const PatternGenerator* generator = FindGenerator(family);
    if (generator == nullptr) {
        std::string known;
        for (const auto& name : GeneratorNames())
            known += (known.empty() ? "" : ", ") + name;
        throw std::runtime_error(fmt::format("unknown pattern '{}' (known: {})", family, known));
    }
    PatternInput input;
    input.width = width;
    input.height = height;
    // Without a seed, 1 is used, so the generator gets the same input on each run.
    input.seed = node["seed"] ? node["seed"].as<std::uint32_t>() : 1;
    // Points at the caller's node, so a generator must not keep it after returning.
    input.settings = &node;
    input.palette = ReadPalette(node["palette"]);
    return (*generator)(input);
}

// The root of a generated drawing: its strokes are the picture's lines.
std::string RootOpen(int width, int height, std::uint32_t stroke, double strokeWidth) {
    // The viewBox equals the pixel size, so generators work in pixels: one unit is one pixel.
    // Shapes inherit the stroke settings from the root unless they set their own.
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {0} {1}" width="{0}" height="{1}" )"
                       R"(stroke="#{2:06X}" stroke-width="{3}" stroke-linejoin="round" stroke-linecap="round">)",
                       width, height, stroke, strokeWidth);
}

// Places a generated background behind the drawing: right after the root element's opening tag.
std::optional<std::string> InsertBackground(const std::string& svg, const std::string& background) {
    const auto root = svg.find("<svg");
    if (root == std::string::npos) return std::nullopt;
    const auto open = svg.find('>', root);
    if (open == std::string::npos) return std::nullopt;
    // SVG paints in document order, so content placed first in the root lies under what comes
    // after it.
    return svg.substr(0, open + 1) + background + svg.substr(open + 1);
}

} // namespace

std::optional<std::uint32_t> ParseColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        // Six digits fill 24 bits at most, so this cannot overflow. 3A grows as 3, then 3 * 16 +
        // 10 = 58; the whole is 0xRRGGBB, the layout Channel takes apart.
        value = value * 16 + std::uint32_t(digit);
    }
    return value;
}

namespace {

// Each step below reads one group of a record's settings into `spec` and gives what is wrong with them, if anything.
using Problem = std::optional<std::string>;

// A plain picture keeps the spec's default size and type. An animated one keeps its size too
// unless `tall` is set, which changes the width alone.
Problem ReadKind(const YAML::Node& node, const std::string& kind, PictureSpec& spec) {
    if (kind == "wallpaper") {
        spec.picType = 6;
        spec.width = 1024;
        spec.height = 2048;
    } else if (kind == "animated") {
        spec.picType = 3;
        if (node["tall"] && node["tall"].as<bool>()) spec.width = 1024;
    } else if (kind != "picture") {
        return fmt::format("unknown kind '{}' (picture, animated or wallpaper)", kind);
    }
    return std::nullopt;
}

Problem ReadAnimation(const YAML::Node& node, const std::string& kind, const fs::path& recordPath, PictureSpec& spec) {
    const YAML::Node animation = node["animation"];
    // The animated kind and the animation section go together: either one without the other is
    // refused.
    if (!animation) {
        if (kind == "animated") return "an animated picture needs an animation";
        return std::nullopt;
    }
    if (kind != "animated") return "only an animated picture has an animation";
    if (!animation["scene"]) return "the animation names no scene";
    AnimationSpec scene;
    // Relative paths in the record count from the record's own folder, not the working directory.
    scene.scene = recordPath.parent_path() / animation["scene"].as<std::string>();
    spec.inputs.push_back(scene.scene);
    if (animation["layers"])
        for (const auto& layer : animation["layers"])
            scene.layers.push_back(layer.as<std::string>());
    if (animation["skeletons"])
        for (const auto& skeleton : animation["skeletons"]) {
            scene.skeletons.emplace_back(skeleton.first.as<std::string>(),
                                         recordPath.parent_path() / skeleton.second.as<std::string>());
            spec.inputs.push_back(scene.skeletons.back().second);
        }
    spec.animation = std::move(scene);
    return std::nullopt;
}

Problem ReadLines(const YAML::Node& node, std::optional<std::uint32_t>& lineColour, PictureSpec& spec) {
    const auto lines = node["lines"] ? node["lines"].as<std::string>() : "plain";
    // Checked for any line style, so a mistyped colour is reported even where it is not used. It
    // is handed back because ReadDrawing needs it for own-coloured patterns.
    lineColour = node["lineColour"] ? ParseColour(node["lineColour"].as<std::string>()) : std::nullopt;
    if (node["lineColour"] && !lineColour) return "lineColour is not a colour such as \"#3A2E6E\"";
    if (lines == "own") {
        spec.lines = LineStyle::Own;
    } else if (lines == "custom") {
        spec.lines = LineStyle::Custom;
        if (!lineColour) return "custom lines need a lineColour such as \"#3A2E6E\"";
        spec.customLineColour = *lineColour;
    } else if (lines != "plain") {
        return fmt::format("unknown lines '{}' (plain, own or custom)", lines);
    }
    return std::nullopt;
}

// The drawing is the .svg source, the record's drawing or a generated pattern, with the record's background under it.
Problem ReadDrawing(const YAML::Node& node, const fs::path& recordPath, fs::path drawingPath,
                    std::optional<std::uint32_t> lineColour, PictureSpec& spec) {
    // A drawing file wins over a pattern: the pattern is generated only when neither the source
    // nor the record gives a drawing.
    if (node["drawing"]) {
        if (!drawingPath.empty()) return "an .svg source takes no drawing of its own";
        drawingPath = recordPath.parent_path() / node["drawing"].as<std::string>();
    }
    if (!drawingPath.empty()) {
        const auto text = engine::ReadText(drawingPath);
        if (!text) return fmt::format("cannot read the drawing {}", drawingPath.string());
        spec.svg = *text;
        spec.inputs.push_back(drawingPath);
    } else if (node["pattern"]) {
        // Generated strokes are black unless the picture keeps its own line colour.
        const std::uint32_t stroke = spec.lines == LineStyle::Own && lineColour ? *lineColour : 0;
        const double strokeWidth = node["lineWidth"] ? node["lineWidth"].as<double>() : 6;
        spec.pattern = node["pattern"].as<std::string>();
        spec.svg = RootOpen(spec.width, spec.height, stroke, strokeWidth) +
                   GeneratePattern(node, spec.width, spec.height) + "</svg>";
    } else {
        return "names neither a drawing nor a pattern";
    }
    // Works on hand-made and generated drawings alike, since by now both are SVG text.
    if (node["background"]) {
        const auto background = GeneratePattern(node["background"], spec.width, spec.height);
        auto combined = InsertBackground(spec.svg, background);
        if (!combined) return "the drawing has no <svg> root element";
        spec.svg = std::move(*combined);
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureSpec> LoadPictureSpec(const fs::path& source, std::string* error) {
    auto fail = [&](const std::string& message) -> std::optional<PictureSpec> {
        if (error != nullptr) *error = fmt::format("{}: {}", source.string(), message);
        return std::nullopt;
    };
    fs::path recordPath = source;
    fs::path drawingPath;
    if (source.extension() == ".svg") {
        drawingPath = source;
        // fox.svg looks for fox.yaml in the same folder. An empty path means there is none, and an
        // empty map stands in for it below.
        recordPath = fs::path(source).replace_extension(".yaml");
        if (!fs::exists(recordPath)) recordPath.clear();
    } else if (source.extension() != ".yaml") {
        return fail("a picture source is a .yaml record or an .svg drawing");
    }
    if (!fs::exists(source)) return fail("no such file");

    PictureSpec spec;
    spec.id = source.stem().string();
    try {
        YAML::Node node = recordPath.empty() ? YAML::Node(YAML::NodeType::Map) : YAML::LoadFile(recordPath.string());
        if (!node.IsMap()) return fail("the record is not a map of settings");
        if (!recordPath.empty()) spec.inputs.push_back(recordPath);
        if (!IsValidId(spec.id))
            return fail(fmt::format("'{}' is not a picture id: name the file in lower case, digits and _", spec.id));
        spec.category = node["category"] ? node["category"].as<std::string>() : "";
        if (spec.category.empty()) return fail("no category");
        const auto kind = node["kind"] ? node["kind"].as<std::string>() : "picture";
        if (auto problem = ReadKind(node, kind, spec)) return fail(*problem);
        if (auto problem = ReadAnimation(node, kind, recordPath, spec)) return fail(*problem);
        spec.locked = node["locked"] && node["locked"].as<bool>();
        spec.builtin = node["builtin"] && node["builtin"].as<bool>();
        if (spec.locked && spec.builtin) return fail("a built-in picture cannot be locked");
        if (node["tags"]) spec.tags = node["tags"].as<std::string>();
        spec.originalColours = node["originalColours"] && node["originalColours"].as<bool>();
        std::optional<std::uint32_t> lineColour;
        if (auto problem = ReadLines(node, lineColour, spec)) return fail(*problem);
        if (auto problem = ReadDrawing(node, recordPath, drawingPath, lineColour, spec)) return fail(*problem);
    } catch (const std::exception& exception) {
        return fail(exception.what());
    }
    // ReadKind's 1024 x 2048 meets this; the check guards the ratio should those numbers change.
    if (spec.picType == 6 && spec.height != 2 * spec.width) return fail("a wallpaper is twice as high as wide");
    return spec;
}

} // namespace tools
