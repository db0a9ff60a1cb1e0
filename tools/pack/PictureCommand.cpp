/*
 * Adds the "picture" subcommand to the tool's command line. Parsing fills a shared argument
 * struct, then the callback loads the spec, packs it, and afterwards writes the make rule and the
 * summary line if they are wanted. A failed load, pack or make rule prints one message and leaves
 * by an exception with status 1.
 */
#include <cstdio>

#include <CLI/CLI.hpp>

#include "tools/pack/PackCommands.h"
#include "tools/pack/PicturePacker.h"

namespace tools {
namespace {

[[noreturn]] void Fail(const std::string& error) {
    std::fprintf(stderr, "prismvale-pack: %s\n", error.c_str());
    // Thrown rather than exiting, so the stack unwinds to whoever parses the command line. The
    // callback dereferences its results straight after their checks, relying on this function not
    // returning.
    throw CLI::RuntimeError(1);
}

} // namespace

void AddPictureCommand(CLI::App& app) {
    struct Arguments {
        std::string source;
        std::string package;
        std::string thumbnails;
        std::string record;
        std::string builtin;
        std::string depfile;
        bool quiet = false;
    };
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned; the callback's copy of the pointer keeps the struct alive until then.
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("picture", "Packs one drawing or pattern record into a picture package");
    command->add_option("source", arguments->source, "the .yaml record or .svg drawing")->required();
    command->add_option("package", arguments->package, "the .npic to write")->required();
    command->add_option("--thumbnails", arguments->thumbnails, "folder for the thumbnails");
    command->add_option("--record", arguments->record, "the catalogue record to write (JSON)");
    command->add_option("--builtin", arguments->builtin, "the game's built-in picture folder");
    command->add_option("--depfile", arguments->depfile, "a make rule naming the files the package was made from");
    command->add_flag("--quiet", arguments->quiet, "print nothing on success");
    command->callback([arguments] {
        std::string error;
        const auto spec = LoadPictureSpec(arguments->source, &error);
        if (!spec) Fail(error);
        PictureOutputs outputs;
        outputs.package = arguments->package;
        outputs.thumbnailDir = arguments->thumbnails;
        outputs.record = arguments->record;
        outputs.builtinDir = arguments->builtin;
        const auto summary = PackPicture(*spec, arguments->source, outputs, RegionOptions{}, &error);
        if (!summary) Fail(error);
        if (!arguments->depfile.empty()) {
            // A source fox.svg with a record beside it gives "out.npic: fox.yaml fox.svg", in the
            // order the loader listed them.
            std::string rule = arguments->package + ":";
            for (const auto& input : spec->inputs)
                rule += " " + input.string();
            std::FILE* file = std::fopen(arguments->depfile.c_str(), "w");
            if (file == nullptr || std::fputs((rule + "\n").c_str(), file) < 0)
                Fail("cannot write " + arguments->depfile);
            std::fclose(file);
        }
        if (!arguments->quiet) {
            std::printf("%s: %d rooms (%d sub-colour), %d colours, %d small regions merged, %d drawn into the line\n",
                        spec->id.c_str(), summary->rooms, summary->subRooms, summary->colours, summary->merged,
                        summary->madeLine);
        }
    });
}

} // namespace tools
