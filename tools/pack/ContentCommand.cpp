#include <cstdio>

#include <CLI/CLI.hpp>

#include "server/ContentPacker.h"
#include "tools/pack/PackCommands.h"

namespace tools {

// The served folder's catalogue, settings, translations and pages, from content/ and the packed pictures.
void AddContentCommand(CLI::App& app) {
    struct Arguments {
        std::string sources;
        std::string out;
        bool quiet = false;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command =
        app.add_subcommand("content", "Writes the catalogue, settings, translations and pages the server serves");
    command->add_option("sources", arguments->sources, "the content folder of the sources")->required();
    command->add_option("out", arguments->out, "the packed content folder, where the pictures already are")->required();
    command->add_flag("--quiet", arguments->quiet, "print only errors");
    command->callback([arguments] {
        const server::PackReport report = server::PackContent(arguments->sources, arguments->out);
        for (const std::string& error : report.errors)
            std::fprintf(stderr, "prismvale-pack: %s\n", error.c_str());
        if (!report.ok) throw CLI::RuntimeError(1);
        if (arguments->quiet) return;
        for (const std::string& warning : report.warnings)
            std::printf("%s\n", warning.c_str());
        std::printf("content: %d gallery pictures, %d daily pictures, %d translated texts\n", report.galleryPictures,
                    report.dailyPictures, report.translationKeys);
    });
}

} // namespace tools
