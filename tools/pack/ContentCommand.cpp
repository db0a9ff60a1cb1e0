/*
 * Hands the content folder to the server's packer and turns its report into messages and an exit
 * code. When a list of drawings is given, the catalogue is first extended in memory and passed
 * along, and a credits file is written once the packer has succeeded. The credits are read back
 * from the records in the output folder, so the drawings must have been packed before this command
 * runs.
 */
#include <cstdio>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "server/ContentPacker.h"
#include "tools/pack/DrawingList.h"
#include "tools/pack/PackCommands.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Throws instead of exiting, so the stack unwinds and exit code 1 reaches whoever runs the parser.
[[noreturn]] void Fail(const std::string& error) {
    std::fprintf(stderr, "prismvale-pack: %s\n", error.c_str());
    throw CLI::RuntimeError(1);
}

// A file that cannot be read and one that does not parse end in the same message, since missing
// text is treated as a failed parse.
engine::Json ReadJson(const fs::path& file) {
    const auto text = engine::ReadText(file);
    auto json = text ? engine::ParseJson(*text) : std::nullopt;
    if (!json) Fail(file.string() + " does not read as JSON");
    return *json;
}

// Who drew the drawings the library serves, from the records the drawing packer wrote: one line a picture.
std::string Credits(const std::vector<ListedDrawing>& drawings, const fs::path& out) {
    std::string text = "The drawings of these pictures are public-domain clip art; their authors, as each drawing "
                       "names them (or its file name does):\n\n";
    for (const ListedDrawing& drawing : drawings) {
        const auto recordText = engine::ReadText(out / "records" / (drawing.id + ".json"));
        const auto record = recordText ? engine::ParseJson(*recordText) : std::nullopt;
        // The drawing command writes "leftOut" into the record of a drawing it could not use. Such
        // a drawing is not served, so it gets no credit line, and neither does one without a
        // usable record.
        if (!record || !record->is_object() || record->contains("leftOut")) continue;
        std::string author = record->value("author", "");
        std::string title = record->value("title", "");
        // The file name stands in for whatever the drawing does not say: art/red_fox.svg with
        // neither author nor title is credited as "red_fox" by unnamed (red_fox).
        const std::string file = fs::path(drawing.source).stem().string();
        if (author.empty()) author = "unnamed (" + file + ")";
        if (title.empty()) title = file;
        text += fmt::format("{}: \"{}\" by {}, {}\n", drawing.id, title, author, drawing.source);
    }
    return text;
}

} // namespace

// The served folder's catalogue, settings, translations and pages, from content/ and the packed pictures.
void AddContentCommand(CLI::App& app) {
    struct Arguments {
        std::string sources;
        std::string out;
        std::string drawings;
        bool quiet = false;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command =
        app.add_subcommand("content", "Writes the catalogue, settings, translations and pages the server serves");
    command->add_option("sources", arguments->sources, "the content folder of the sources")->required();
    command->add_option("out", arguments->out, "the packed content folder, where the pictures already are")->required();
    command->add_option("--drawings", arguments->drawings,
                        "the list of clip-art drawings to add to the catalogue, and to credit in cdn/credits.txt");
    command->add_flag("--quiet", arguments->quiet, "print only errors");
    command->callback([arguments] {
        const fs::path sources = arguments->sources;
        // Stays empty without a list, and the packer then gets a null pointer. It is declared out
        // here because the packer is handed its address, so it must outlive the block that fills
        // it.
        std::optional<engine::Json> catalogue;
        std::vector<ListedDrawing> drawings;
        if (!arguments->drawings.empty()) {
            std::string error;
            auto list = ReadDrawingList(arguments->drawings, &error);
            if (!list) Fail(error);
            drawings = std::move(*list);
            catalogue = WithDrawings(ReadJson(sources / "catalogue.json"), ReadJson(sources / "categories.json"),
                                     drawings, &error);
            if (!catalogue) Fail(error);
        }
        const server::PackReport report =
            server::PackContent(sources, arguments->out, catalogue ? &*catalogue : nullptr);
        // Print the whole list of errors before giving up, so that one run shows them together.
        for (const std::string& error : report.errors)
            std::fprintf(stderr, "prismvale-pack: %s\n", error.c_str());
        if (!report.ok) throw CLI::RuntimeError(1);
        if (!drawings.empty()) {
            const fs::path credits = fs::path(arguments->out) / "cdn" / "credits.txt";
            if (!engine::WriteFileAtomic(credits, engine::AsBytes(Credits(drawings, arguments->out)), false))
                Fail("cannot write " + credits.string());
        }
        // Quiet drops the warnings as well as the summary; the errors have gone to stderr by now.
        if (arguments->quiet) return;
        for (const std::string& warning : report.warnings)
            std::printf("%s\n", warning.c_str());
        std::printf("content: %d gallery pictures, %d daily pictures, %d translated texts\n", report.galleryPictures,
                    report.dailyPictures, report.translationKeys);
    });
}

} // namespace tools
