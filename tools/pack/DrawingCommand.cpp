/*
 * Two commands share PackDrawing, which converts one SVG drawing and passes the result to the
 * picture writer. The first packs a single picture at full size and treats an unusable drawing as
 * a normal outcome: it records the reason and succeeds, so that a build can go on. The second runs
 * many drawings through the same path at a smaller size, asks for thumbnails and prints a
 * tab-separated verdict for each.
 */
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "tools/pack/DrawingConverter.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PicturePacker.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// A converted drawing has between these many rooms: a few minutes of painting, and not an afternoon.
constexpr int kMinRooms = 30;
constexpr int kMaxRooms = 600;

// Reserved for output that cannot be written. A drawing that cannot be used takes the error string
// of PackDrawing instead and does not end the command.
[[noreturn]] void Fail(const std::string& error) {
    std::fprintf(stderr, "prismvale-pack: %s\n", error.c_str());
    throw CLI::RuntimeError(1);
}

// Mixes the bytes of the id in one by one, with 32-bit wraparound, so an id gives the same seed in
// each build, which std::hash does not promise. The cast makes the result independent of whether
// char is signed.
std::uint32_t Seed(std::string_view id) {
    std::uint32_t hash = 2166136261u;
    for (const char c : id)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return hash;
}

// The drawing command has no option for the side, so it packs at the 2048 given here; the survey
// sets its own.
struct DrawingJob {
    std::string id;
    std::string category;
    std::string setting; // empty: the category's
    bool builtin = false;
    bool locked = false;
    int side = 2048;
};

// Converts and writes one drawing; the reason it cannot be used otherwise.
std::optional<PackSummary> PackDrawing(const DrawingJob& job, const fs::path& source, const PictureOutputs& outputs,
                                       std::string* error) {
    const auto text = engine::ReadText(source);
    if (!text) {
        *error = "cannot be read";
        return std::nullopt;
    }
    // The seed depends on the id alone, so neither the path of the source nor the other pictures
    // packed change the setting that is chosen.
    const std::uint32_t seed = Seed(job.id);
    const std::string settingName = job.setting.empty() ? SettingForCategory(job.category, seed) : job.setting;
    const auto setting = MakeSetting(settingName, seed, job.side);
    if (!setting) {
        *error = "names an unknown setting " + settingName;
        return std::nullopt;
    }
    // Lengths scale with the picture, so that a survey at a smaller size judges as the full build does.
    const double scale = job.side / 2048.0;
    // The radius and the two line widths are lengths in pixels and shrink with the side: at 1024
    // the scale is 0.5. The lower limits keep them from rounding down to nothing on a small
    // survey. Options that are shares or counts need no scaling and keep their defaults.
    DrawingOptions options;
    options.side = job.side;
    options.minTapRadius = std::max(2, int(std::lround(options.minTapRadius * scale)));
    options.outlineHalfWidth = std::max(1, int(std::lround(options.outlineHalfWidth * scale)));
    options.boundaryWidth = std::max(1.0, options.boundaryWidth * scale);
    auto converted = ConvertDrawing(*text, *setting, options, error);
    if (!converted) return std::nullopt;

    PictureSpec spec;
    spec.id = job.id;
    spec.category = job.category;
    spec.builtin = job.builtin;
    spec.locked = job.locked;
    spec.width = spec.height = job.side;
    spec.origin = source.string();
    spec.author = converted->author;
    spec.title = converted->title;
    PictureLayers layers;
    layers.lineAlpha = std::move(converted->lineAlpha);
    // The layers only point at the colours, so `converted` must stay alive until WritePicture
    // returns. Its line alpha has been moved out and must not be read again.
    layers.flat = &converted->colours;
    RegionOptions regions;
    // The writer gets the scaled radius the converter merged with, so both work to the same idea
    // of a room large enough to tap.
    regions.minTapRadius = options.minTapRadius;
    regions.minRooms = kMinRooms;
    regions.maxRooms = kMaxRooms;
    std::string message;
    auto summary = WritePicture(spec, source, std::move(layers), outputs, regions, &message);
    if (!summary) {
        // The writer names the source itself; the caller does too.
        const std::string prefix = source.string() + ": ";
        *error = message.starts_with(prefix) ? message.substr(prefix.size()) : message;
    }
    return summary;
}

} // namespace

void AddDrawingCommand(CLI::App& app) {
    struct Arguments {
        DrawingJob job;
        std::string source;
        std::string package;
        std::string thumbnails;
        std::string record;
        std::string builtinDir;
        std::string depfile;
        bool quiet = false;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("drawing", "Turns a coloured clip-art drawing into a picture package");
    command->add_option("source", arguments->source, "the .svg drawing")->required();
    command->add_option("package", arguments->package, "the .npic to write")->required();
    command->add_option("--id", arguments->job.id, "the picture id")->required();
    command->add_option("--category", arguments->job.category, "the picture's first category name")->required();
    command->add_option("--setting", arguments->job.setting, "the ground it is set on (the category's by default)");
    command->add_flag("--builtin-picture", arguments->job.builtin, "the game ships the picture");
    command->add_flag("--locked", arguments->job.locked, "a rewarded video unlocks the picture");
    command->add_option("--thumbnails", arguments->thumbnails, "folder for the thumbnails");
    command->add_option("--record", arguments->record, "the catalogue record to write (JSON)")->required();
    command->add_option("--builtin", arguments->builtinDir, "the game's built-in picture folder");
    command->add_option("--depfile", arguments->depfile, "a make rule naming the files the record was made from");
    command->add_flag("--quiet", arguments->quiet, "print nothing on success");
    command->callback([arguments] {
        PictureOutputs outputs;
        outputs.package = arguments->package;
        outputs.thumbnailDir = arguments->thumbnails;
        outputs.record = arguments->record;
        outputs.builtinDir = arguments->builtinDir;
        std::string error;
        const auto summary = PackDrawing(arguments->job, arguments->source, outputs, &error);
        if (!summary) {
            // One line names what is left out; the record says so, and the build goes on without it.
            std::fprintf(stderr, "prismvale-pack: left out %s (%s): %s\n", arguments->job.id.c_str(),
                         arguments->source.c_str(), error.c_str());
            std::error_code code;
            // A package from an earlier run would otherwise stay beside a record that says the
            // picture is left out. The error code is ignored, as there is often nothing to remove.
            fs::remove(arguments->package, code);
            engine::Json record{{"picName", arguments->job.id}, {"leftOut", error}, {"origin", arguments->source}};
            const std::string text = record.dump(2) + "\n";
            // A failure here needs no message of its own: the write that follows fails too and
            // reports it.
            fs::create_directories(fs::path(arguments->record).parent_path(), code);
            if (!engine::WriteFileAtomic(arguments->record, engine::AsBytes(text), false))
                Fail("cannot write " + arguments->record);
        } else if (!arguments->quiet) {
            std::printf("%s: %d rooms, %d colours, %d small regions merged\n", arguments->job.id.c_str(),
                        summary->rooms, summary->colours, summary->merged);
        }
        // The rule is written for a left-out drawing as well, so that the build tool tries again
        // once the source changes. It has the form "out/fox.json: art/fox.svg".
        if (!arguments->depfile.empty()) {
            const std::string rule = arguments->record + ": " + arguments->source + "\n";
            if (!engine::WriteFileAtomic(arguments->depfile, engine::AsBytes(rule), false))
                Fail("cannot write " + arguments->depfile);
        }
    });
}

// Judges many drawings quickly at a smaller size: one line each with the verdict, rooms and colours, and the
// thumbnails of those that pass, for contact sheets.
void AddSurveyCommand(CLI::App& app) {
    struct Arguments {
        std::vector<std::string> sources;
        std::string out;
        std::string category = "Other";
        int side = 1024;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("survey", "Judges clip-art drawings as pictures, at a smaller size");
    command->add_option("out", arguments->out, "folder for the thumbnails")->required();
    command->add_option("sources", arguments->sources, "the .svg drawings")->required();
    command->add_option("--category", arguments->category, "the category whose setting they are shown on");
    command->add_option("--side", arguments->side, "the picture side")->check(CLI::Range(256, 2048));
    command->callback([arguments] {
        // A drawing that fails gets its verdict line and the loop goes on to the next.
        for (const std::string& path : arguments->sources) {
            DrawingJob job;
            job.category = arguments->category;
            job.side = arguments->side;
            std::string stem = fs::path(path).stem().string();
            // The id is also a folder name, so it is reduced to lower-case ASCII letters, digits
            // and underscores: "Red Fox-2" becomes "red_fox_2". The cast matters because tolower
            // is undefined for negative values.
            for (char& c : stem) {
                c = char(std::tolower(static_cast<unsigned char>(c)));
                if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
            }
            job.id = stem;
            PictureOutputs outputs;
            outputs.thumbnailDir = fs::path(arguments->out) / stem;
            std::string error;
            const auto summary = PackDrawing(job, path, outputs, &error);
            if (summary) {
                std::printf("%s\tok\t%d\t%d\n", path.c_str(), summary->rooms, summary->colours);
            } else {
                std::printf("%s\tleft out\t%s\n", path.c_str(), error.c_str());
            }
            // Piped output is usually buffered in blocks; flushing shows each verdict as soon as
            // it is known.
            std::fflush(stdout);
        }
    });
}

} // namespace tools
