/*
 * Turns one drawing into a picture package with its thumbnails and catalogue record. PackPicture
 * draws the SVG several times under different style sheets, takes the line strength from one pass
 * and hands the results to WritePicture. That function cuts the rooms, refuses an unusable cut
 * before touching the disk, then builds the images and metadata and writes package, thumbnails,
 * built-in copy and record in that order. Rasters have their top row first and engine images their
 * bottom row first, so pixels and room seeds are both flipped on the way out. Files written before
 * a later failure stay on disk.
 */
#include "tools/pack/PicturePacker.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/media/Image.h"
#include "game/paint/package/ImageDataParser.h"
#include "tools/pack/AnimationPacker.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr int kIconSide = 512;
constexpr int kRoomIdLimit = 65535; // room ids are stored per pixel in 16 bits, 0xFFFF meaning none

// Every shape is outlined; sub-colour shapes are not, open strokes are not filled.
constexpr std::string_view kLineSheet =
    "* { fill: #ffffff !important; fill-opacity: 1 !important; stroke: #000000 !important; "
    "stroke-opacity: 1 !important; } .sub, .noline { stroke: none !important; } .ln { fill: none !important; }";
// Same as the sheet above but without a stroke colour, so strokes keep their own while their
// opacity is still forced to full. LineImage relies on both passes covering a pixel equally.
constexpr std::string_view kOwnLineSheet =
    "* { fill: #ffffff !important; fill-opacity: 1 !important; stroke-opacity: 1 !important; } "
    ".sub, .noline { stroke: none !important; } .ln { fill: none !important; }";
// crispEdges turns anti-aliasing off, so a pixel holds one fill colour and not a blend that would
// look like a further colour to the cut. Fills are left as drawn.
constexpr std::string_view kFlatSheet =
    "* { stroke: none !important; shape-rendering: crispEdges !important; } .ln { fill: none !important; }";
// Drawn on a transparent background, so whatever is opaque in this pass belongs to a sub-colour
// shape. The class rule beats the universal one because both are !important and a class is more
// specific.
constexpr std::string_view kSubSheet = "* { fill-opacity: 0 !important; stroke: none !important; "
                                       "shape-rendering: crispEdges !important; } .sub { fill-opacity: 1 !important; }";
constexpr std::string_view kColourSheet = "* { stroke: none !important; } .ln { fill: none !important; }";

bool WriteFile(const fs::path& path, engine::ByteSpan bytes, std::string* error) {
    std::error_code code;
    // The error code goes unread: a bare file name has an empty parent, which is no failure, and a
    // folder that could not be made shows up as a failed write below.
    fs::create_directories(path.parent_path(), code);
    // Build outputs are remade from their sources, so they are not synced to disk.
    if (!engine::WriteFileAtomic(path, bytes, false)) {
        *error = fmt::format("cannot write {}", path.string());
        return false;
    }
    return true;
}

// Line art on white, as the lists show a picture before it is painted.
Raster LineArt(const std::vector<std::uint8_t>& alpha, int width, int height) {
    Raster raster(width, height);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        std::uint8_t* p = raster.rgba.data() + i * 4;
        // Strength 0 stays 255, 128 gives 255 - 107 = 148, and 255 gives 40, the darkest value.
        const std::uint8_t value = std::uint8_t(255 - alpha[i] * 215 / 255); // lines in a soft dark grey
        p[0] = p[1] = p[2] = value;
        p[3] = 255;
    }
    return raster;
}

// The picture as the player finishes it: every room in its colour, the lines over it.
Raster Finished(const PictureAnalysis& analysis, const std::vector<std::uint8_t>& alpha, const Raster& lineColours,
                const Raster* originalColours, int width, int height) {
    Raster raster(width, height);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        std::uint8_t* p = raster.rgba.data() + i * 4;
        const std::int32_t room = analysis.roomOf[i];
        std::uint32_t base = 0xFFFFFF;
        if (originalColours != nullptr) {
            const std::uint8_t* o = originalColours->rgba.data() + i * 4;
            base = (std::uint32_t(o[0]) << 16) | (std::uint32_t(o[1]) << 8) | o[2];
        } else if (room >= 0) {
            base = analysis.rooms[std::size_t(room)].colour;
        }
        const std::uint8_t* line = lineColours.rgba.data() + i * 4;
        const int a = room >= 0 ? alpha[i] : 255;
        for (int c = 0; c < 3; ++c) {
            const int under = int((base >> (16 - 8 * c)) & 0xFF);
            p[c] = std::uint8_t((line[c] * a + under * (255 - a) + 127) / 255);
        }
        p[3] = 255;
    }
    return raster;
}

// The square the lists show: the whole picture, or the middle of a wallpaper.
Raster SquareThumbnail(const Raster& full) {
    if (full.width == full.height) return Downscale(full, kIconSide, kIconSide);
    const int side = std::min(full.width, full.height);
    Raster square(side, side);
    // A 1024 x 2048 wallpaper gives side 1024, top 512 and left 0, so rows 512 to 1535 are kept.
    // Cutting the square before scaling keeps the proportions.
    const int top = (full.height - side) / 2;
    const int left = (full.width - side) / 2;
    for (int y = 0; y < side; ++y) {
        std::copy_n(full.At(left, top + y), std::size_t(side) * 4, square.At(0, y));
    }
    return Downscale(square, kIconSide, kIconSide);
}

// Index 0 is red, 1 green and 2 blue: 0x2B2450 gives 43, 36 and 80. An index above 2 would make
// the shift negative.
int Channel(std::uint32_t colour, int index) {
    return int((colour >> (16 - 8 * index)) & 0xFF);
}

std::string Hex(std::uint32_t colour) {
    return fmt::format("#{:06X}", colour & 0xFFFFFF);
}

// The five renderings of one drawing a picture is cut from; the own-colour and original-colour passes exist exactly
// when the picture asks for them. They run one after another: librsvg is not safe to start on several threads at
// once, and the build already packs one picture a core.
struct Passes {
    std::optional<Raster> line, lineColours, flat, subs, colour;
};

std::optional<Passes> RenderPasses(const PictureSpec& spec, std::string& error) {
    const int width = spec.width;
    const int height = spec.height;
    Passes passes;
    // One string a pass, so that a later pass cannot overwrite an earlier message; the loop below
    // reports the first non-empty one in pass order.
    std::string errors[5];
    passes.line = RenderSvg(spec.svg, width, height, kLineSheet, 0xFFFFFF, &errors[0]);
    if (spec.lines == LineStyle::Own) {
        passes.lineColours = RenderSvg(spec.svg, width, height, kOwnLineSheet, 0xFFFFFF, &errors[1]);
    }
    passes.flat = RenderSvg(spec.svg, width, height, kFlatSheet, 0xFFFFFF, &errors[2]);
    passes.subs = RenderSvg(spec.svg, width, height, kSubSheet, std::nullopt, &errors[3]);
    if (spec.originalColours) passes.colour = RenderSvg(spec.svg, width, height, kColourSheet, 0xFFFFFF, &errors[4]);
    for (const auto& text : errors) {
        if (!text.empty()) {
            error = fmt::format("the drawing cannot be drawn: {}", text);
            return std::nullopt;
        }
    }
    // Catches a pass that gave neither an image nor a message. The comparisons also hold the
    // optional passes to exactly what the spec asked for, since PackPicture reads a missing one as
    // not wanted.
    if (!passes.line || !passes.flat || !passes.subs ||
        (spec.lines == LineStyle::Own) != passes.lineColours.has_value() ||
        spec.originalColours != passes.colour.has_value()) {
        error = "the drawing cannot be drawn";
        return std::nullopt;
    }
    return passes;
}

// Why a cut cannot be written, or nothing when it can.
std::optional<std::string> RoomCountFault(const PictureAnalysis& analysis, const RegionOptions& options) {
    if (analysis.topLevelRooms == 0) return "the drawing has no room to paint";
    // Counts sub-colour rooms too, because they take ids as well; the range check below looks at
    // top-level rooms alone. 65534 rooms pass and 65535 do not.
    if (analysis.rooms.size() >= std::size_t(kRoomIdLimit)) {
        return fmt::format("{} rooms are more than a picture can hold", analysis.rooms.size());
    }
    if (analysis.topLevelRooms < options.minRooms || analysis.topLevelRooms > options.maxRooms) {
        return fmt::format("{} rooms, outside {}..{}", analysis.topLevelRooms, options.minRooms, options.maxRooms);
    }
    return std::nullopt;
}

// The line image: its alpha is the line strength; its colours are black unless the strokes keep their own.
Raster LineImage(const std::vector<std::uint8_t>& alpha, const Raster* lineColours, int width, int height) {
    Raster lineImage(width, height);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        std::uint8_t* p = lineImage.rgba.data() + i * 4;
        p[3] = alpha[i];
        if (!lineColours || alpha[i] == 0) continue;
        // The own-colour pass is a * stroke + (1 - a) * white; solve for the stroke.
        const std::uint8_t* c = lineColours->rgba.data() + i * 4;
        for (int k = 0; k < 3; ++k) {
            // A stroke value of 200 at strength 128 was drawn as 227, and (227 * 255 - 127 * 255)
            // / 128 gives 199 back. Rounding in the pass can push the result outside a byte, hence
            // the clamp.
            const int value = (int(c[k]) * 255 - (255 - alpha[i]) * 255) / std::max<int>(1, alpha[i]);
            p[k] = std::uint8_t(std::clamp(value, 0, 255));
        }
    }
    return lineImage;
}

// The lines as the finished picture shows them: in one colour, unless the strokes keep their own. Pixels drawn into
// the line by a merge have no stroke colour of their own; they take their neighbours'.
Raster ShownLines(const Raster& lineImage, const PictureSpec& spec) {
    // A copy, because the package's line image must keep its own colours; a custom line colour
    // travels there as metadata from DescribeImage. Just the colour bytes change, and Finished
    // takes the strength from the alpha list, not from this raster.
    Raster shown = lineImage;
    if (spec.lines == LineStyle::Own) return shown;
    const std::uint32_t colour = spec.lines == LineStyle::Custom ? spec.customLineColour : 0x2B2450;
    for (std::size_t i = 0; i * 4 < shown.rgba.size(); ++i) {
        for (int c = 0; c < 3; ++c)
            shown.rgba[i * 4 + c] = std::uint8_t(Channel(colour, c));
    }
    return shown;
}

void DescribeImage(const PictureSpec& spec, const RegionOptions& options, pv::ImageMetaData& meta) {
    meta.lineFactorDiff = options.lineFactorDiff;
    meta.colorDiff = 0;
    meta.width = spec.width;
    meta.height = spec.height;
    meta.size = std::max(spec.width, spec.height);
    meta.useOriginLineColor = spec.lines == LineStyle::Own ? 1 : 0;
    meta.useCustomLineColor = spec.lines == LineStyle::Custom ? 1 : 0;
    if (spec.lines == LineStyle::Custom) {
        meta.customLineColor_R = Channel(spec.customLineColour, 0);
        meta.customLineColor_G = Channel(spec.customLineColour, 1);
        meta.customLineColor_B = Channel(spec.customLineColour, 2);
    }
    meta.useOriginPicColor = spec.originalColours ? 1 : 0;
}

// The rooms' records, and the stored runs of those that have them; counts the sub-colour rooms.
void StoreRooms(const PictureAnalysis& analysis, int height, pv::ImageMetaData& meta, pv::RoomAreaData& runs,
                PackSummary& summary) {
    meta.roomDatas.emplace();
    for (const AnalysedRoom& room : analysis.rooms) {
        pv::RoomData record;
        record.id = room.id;
        record.parent = room.parent;
        record.valid = 1;
        record.px = room.seedX;
        // Analysis counts rows from the top, the stored images from the bottom: in a 2048 high
        // picture a seed at row 10 is stored as 2037. ToImage turns the pixels the same way, so
        // the two must change together.
        record.py = height - 1 - room.seedY;
        record.pr = room.radius;
        record.R = Channel(room.colour, 0);
        record.G = Channel(room.colour, 1);
        record.B = Channel(room.colour, 2);
        // Rooms without runs get no entry, so entries are matched to rooms by roomID and not by
        // position. indexList and sizeList run in step: entry n of both describes one run.
        if (!room.runs.empty()) {
            record.useAreaData = 1;
            pv::RoomAreaRawData& stored = runs.datas.emplace_back();
            stored.roomID = room.id;
            for (const auto& [index, size] : room.runs) {
                stored.indexList.push_back(index);
                stored.sizeList.push_back(size);
            }
        }
        if (room.parent >= 0) ++summary.subRooms;
        meta.roomDatas->push_back(record);
    }
}

void StoreGroups(const PictureAnalysis& analysis, pv::ImageMetaData& meta) {
    meta.roomGroupsData.emplace();
    for (std::size_t g = 0; g < analysis.groups.size(); ++g) {
        const AnalysedGroup& group = analysis.groups[g];
        pv::RoomGroupData record;
        // Ids start at 100, so the third group is 102. The position in the list gives the id, and
        // reordering the groups would renumber them.
        record.id = 100 + int(g);
        record.roomIds = group.roomIds;
        record.R = Channel(group.colour, 0);
        record.G = Channel(group.colour, 1);
        record.B = Channel(group.colour, 2);
        if (group.subColour) {
            // All three zero means no sub-colour, so a black one is stored as the nearest colour that is not.
            const std::uint32_t sub = *group.subColour == 0 ? 0x010101 : *group.subColour;
            record.SR = Channel(sub, 0);
            record.SG = Channel(sub, 1);
            record.SB = Channel(sub, 2);
        }
        meta.roomGroupsData->push_back(std::move(record));
    }
}

// The package's bytes. The writer leaves out the stored runs; they follow the original-colour field, scrambled like
// the rest.
engine::Bytes PackageBytes(const pv::ImageData& data, const pv::RoomAreaData& runs, std::uint8_t key) {
    engine::Bytes package = pv::ImageDataParser::ToImageDataBytesAndEncode(data, key);
    // Packages without stored runs end here, with no zero length after them.
    if (runs.datas.empty()) return package;
    const engine::Bytes stored = pv::ImageDataParser::RoomAreaDataToBytes(runs);
    const auto length = std::uint32_t(stored.size());
    // The length goes in lowest byte first, scrambled like the runs: 300 with key 5 becomes 29 04
    // 05 05 in hex. It has to use the key the encoder was given, or one key could not undo the
    // whole package.
    for (int b = 0; b < 4; ++b)
        package.push_back(std::uint8_t((length >> (8 * b)) & 0xFF) ^ key);
    for (const std::uint8_t byte : stored)
        package.push_back(byte ^ key);
    return package;
}

// What the lists show of a picture before it is opened: its line art, its finished painting, and the icon's size.
struct Shown {
    // References to WritePicture's locals, so a Shown must not outlive that call.
    const Raster& art;
    const Raster& finished;
    int iconWidth;
    int iconHeight;
};

// The thumbnails (and a wallpaper's tall ones, a built-in picture's copy, an animated picture's scene) into the
// thumbnail folder, named in `files`.
bool WriteThumbnails(const PictureSpec& spec, const PictureOutputs& outputs, const Shown& shown, engine::Json& files,
                     std::string& message) {
    auto write = [&](const fs::path& path, engine::ByteSpan bytes) { return WriteFile(path, bytes, &message); };
    const engine::Bytes thumbnail = engine::EncodePng(ToImage(SquareThumbnail(shown.art)));
    const engine::Bytes coloured = engine::EncodePng(ToImage(SquareThumbnail(shown.finished)));
    const fs::path dir = outputs.thumbnailDir;
    if (!write(dir / (spec.id + ".png"), thumbnail) || !write(dir / (spec.id + "_color.png"), coloured)) return false;
    files["picThumbnail"] = spec.id + ".png";
    files["picColorfulThumbnail"] = spec.id + "_color.png";
    // Type 6 is the wallpaper kind set by ReadKind. The squares show just its middle, so it also
    // gets thumbnails of the whole picture, 256 x 512 for 1024 x 2048.
    if (spec.picType == 6) {
        const engine::Bytes tall = engine::EncodePng(ToImage(Downscale(shown.art, shown.iconWidth, shown.iconHeight)));
        const engine::Bytes tallColoured =
            engine::EncodePng(ToImage(Downscale(shown.finished, shown.iconWidth, shown.iconHeight)));
        if (!write(dir / (spec.id + "_wallpaper.png"), tall) ||
            !write(dir / (spec.id + "_wallpaper_color.png"), tallColoured)) {
            return false;
        }
        files["picWallpaperThumbnail"] = spec.id + "_wallpaper.png";
        files["picColorfulWallpaperThumbnail"] = spec.id + "_wallpaper_color.png";
    }
    if (spec.builtin && !outputs.builtinDir.empty() &&
        !write(outputs.builtinDir / "ImagePic" / (spec.id + ".bytes"), thumbnail)) {
        return false;
    }
    if (spec.animation) {
        // The three names below are built from the id here, not returned by PackAnimation, so a
        // change to its file names has to be repeated.
        if (!PackAnimation(spec, shown.art, shown.finished, dir, &message)) return false;
        files["picAb"] = spec.id + ".aba";
        files["picFaLine"] = "fa_line_" + spec.id + ".aba";
        files["picFaColor"] = "fa_color_" + spec.id + ".aba";
    }
    return true;
}

// The picture's catalogue record.
engine::Json PictureRecord(const PictureSpec& spec, const PackSummary& summary, engine::Json files) {
    engine::Json record = engine::Json::object();
    record["picName"] = spec.id;
    record["picClass"] = spec.category;
    record["picType"] = spec.picType;
    record["picUnlockType"] = spec.locked ? "1" : "";
    record["picTags"] = spec.tags;
    record["builtin"] = spec.builtin;
    record["width"] = spec.width;
    record["height"] = spec.height;
    record["rooms"] = summary.rooms;
    record["colours"] = summary.colours;
    record["subRooms"] = summary.subRooms;
    record["lines"] = spec.lines == LineStyle::Own ? "own" : spec.lines == LineStyle::Custom ? "custom" : "plain";
    if (spec.lines == LineStyle::Custom) record["lineColour"] = Hex(spec.customLineColour);
    record["originalColours"] = spec.originalColours;
    if (!spec.pattern.empty()) record["pattern"] = spec.pattern;
    if (!spec.origin.empty()) {
        record["origin"] = spec.origin;
        record["author"] = spec.author;
        record["title"] = spec.title;
    }
    record["files"] = std::move(files);
    return record;
}

} // namespace

engine::Image ToImage(const Raster& raster) {
    engine::Image image(raster.width, raster.height);
    const std::size_t rowBytes = std::size_t(raster.width) * 4;
    for (int y = 0; y < raster.height; ++y) {
        std::copy_n(raster.At(0, y), rowBytes, image.Pixel(0, raster.height - 1 - y));
    }
    return image;
}

std::uint8_t ScrambleKey(std::string_view id) {
    // FNV-1a over the id's bytes, wrapping at 32 bits. The key depends on the id alone, so
    // renaming a picture changes its package bytes.
    std::uint32_t hash = 2166136261u;
    for (const char c : id)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    // Gives 1 to 255: a remainder of 0 becomes 1 and 254 becomes 255. Zero must not occur, because
    // XOR with it would leave the bytes unscrambled.
    return std::uint8_t(hash % 255 + 1);
}

std::optional<PackSummary> PackPicture(const PictureSpec& spec, const fs::path& source, const PictureOutputs& outputs,
                                       const RegionOptions& options, std::string* error) {
    auto fail = [&](const std::string& text) -> std::optional<PackSummary> {
        if (error != nullptr) *error = fmt::format("{}: {}", source.string(), text);
        return std::nullopt;
    };
    const int width = spec.width;
    const int height = spec.height;
    // Checked before anything is drawn, so a bad size costs no rendering. Both limits are
    // included: 64 and 4096 pass, 63 and 4097 do not.
    if (width < kMinPictureSide || height < kMinPictureSide || width > kMaxPictureSide || height > kMaxPictureSide) {
        return fail(fmt::format("a picture of {} x {} pixels is outside {}..{}", width, height, kMinPictureSide,
                                kMaxPictureSide));
    }
    std::string message;
    std::optional<Passes> passes = RenderPasses(spec, message);
    if (!passes) return fail(message);

    // Line strength is how far a pixel is from white in the pass where every fill is white and every stroke black.
    const std::size_t total = std::size_t(width) * height;
    std::vector<std::uint8_t> alpha(total);
    // Black and white blend to grey, so the green byte alone tells the strength: 127 gives 128,
    // pure white gives 0.
    for (std::size_t i = 0; i < total; ++i)
        alpha[i] = std::uint8_t(255 - passes->line->rgba[i * 4 + 1]);
    PictureLayers layers;
    layers.lineAlpha = std::move(alpha);
    // The layers point into `passes`, which stays alive here until WritePicture returns. A null
    // pointer says the pass was not asked for.
    layers.flat = &*passes->flat;
    layers.subColours = &*passes->subs;
    layers.originalColours = passes->colour ? &*passes->colour : nullptr;
    layers.lineColours = passes->lineColours ? &*passes->lineColours : nullptr;
    return WritePicture(spec, source, std::move(layers), outputs, options, error);
}

std::optional<PackSummary> WritePicture(const PictureSpec& spec, const fs::path& source, PictureLayers layers,
                                        const PictureOutputs& outputs, const RegionOptions& options,
                                        std::string* error) {
    std::string message;
    auto fail = [&](const std::string& text) -> std::optional<PackSummary> {
        if (error != nullptr) *error = fmt::format("{}: {}", source.string(), text);
        return std::nullopt;
    };
    const int width = spec.width;
    const int height = spec.height;
    std::vector<std::uint8_t>& alpha = layers.lineAlpha;
    const Raster* colour = layers.originalColours;
    RegionOptions cut = options;
    cut.averageColours = spec.originalColours;
    // Rooms are cut from the original colours when they exist, otherwise from the flat pass, which
    // then must not be null. The images further down are made from `alpha` as this call leaves it,
    // so they have to come after it.
    const PictureAnalysis analysis =
        AnalyseRegions(width, height, alpha, colour ? *colour : *layers.flat, layers.subColours, cut);
    // Nothing has been written yet, so a refused cut leaves earlier outputs untouched.
    if (const auto fault = RoomCountFault(analysis, options)) return fail(*fault);

    const Raster lineImage = LineImage(alpha, layers.lineColours, width, height);
    pv::ImageData data;
    DescribeImage(spec, options, data.metaData);
    pv::RoomAreaData runs;
    PackSummary summary;
    StoreRooms(analysis, height, data.metaData, runs, summary);
    StoreGroups(analysis, data.metaData);
    summary.rooms = analysis.topLevelRooms;
    summary.colours = int(analysis.groups.size());
    summary.merged = analysis.mergedRegions;
    summary.madeLine = analysis.regionsMadeLine;

    const Raster art = LineArt(alpha, width, height);
    const Raster finished = Finished(analysis, alpha, ShownLines(lineImage, spec), colour, width, height);
    // The longer side becomes 512 and the other keeps the proportion, rounded down: 1024 x 2048
    // gives 512 * 1024 / 2048 = 256 by 512.
    const Shown shown{art, finished, width >= height ? kIconSide : kIconSide * width / height,
                      height >= width ? kIconSide : kIconSide * height / width};
    data.imageBytes = engine::EncodePng(ToImage(lineImage));
    data.imageIconBytes = engine::EncodePng(ToImage(Downscale(art, shown.iconWidth, shown.iconHeight)));
    if (colour) data.imageOriginalColorBytes = engine::EncodePng(ToImage(*colour));
    if (data.imageBytes.empty() || data.imageIconBytes.empty()) return fail("the images cannot be encoded");
    const engine::Bytes package = PackageBytes(data, runs, ScrambleKey(spec.id));

    auto write = [&](const fs::path& path, engine::ByteSpan bytes) { return WriteFile(path, bytes, &message); };
    if (!outputs.package.empty() && !write(outputs.package, package)) return fail(message);
    engine::Json files = engine::Json::object();
    files["picNpic"] = outputs.package.filename().string();
    if (!outputs.thumbnailDir.empty() && !WriteThumbnails(spec, outputs, shown, files, message)) return fail(message);
    // Same bytes as the main package, but named after the id, whatever name the caller gave that
    // one.
    if (spec.builtin && !outputs.builtinDir.empty() &&
        !write(outputs.builtinDir / "ImageDatas" / (spec.id + ".npic"), package)) {
        return fail(message);
    }
    // Written last, after the files it names, so a failure above leaves no new record pointing at
    // missing files. `files` is moved from here and must not be read again.
    if (!outputs.record.empty()) {
        const std::string text = PictureRecord(spec, summary, std::move(files)).dump(2) + "\n";
        if (!write(outputs.record, engine::AsBytes(text))) return fail(message);
    }
    return summary;
}

} // namespace tools
