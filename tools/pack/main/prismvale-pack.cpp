// prismvale-pack: turns the text and drawing sources of assets/ and content/ into what the game and the server read.

#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>

#include "tools/pack/PackCommands.h"

int main(int argc, char** argv) {
    // A command that fails for a reason of its own (a full disk, an unreadable source) ends the run with its message
    // and a failing status instead of an abort.
    try {
        CLI::App app{"Packs the game's assets and the server's content"};
        app.set_version_flag("--version", std::string("prismvale-pack ") + PRISMVALE_VERSION);
        app.require_subcommand(1);
        tools::AddPictureCommand(app);
        tools::AddSheetCommand(app);
        tools::AddBuiltinListCommand(app);
        tools::AddContentCommand(app);
        tools::AddSoundsCommand(app);
        tools::AddTableCommand(app);
        tools::AddTemplateCommand(app);
        tools::AddVideosCommand(app);
        tools::AddImageCommand(app);
        tools::AddEndingFramesCommand(app);
        tools::AddPackageCommand(app);
        tools::AddDrawingCommand(app);
        tools::AddSurveyCommand(app);
        tools::AddTwinsCommand(app);
        try {
            app.parse(argc, argv);
        } catch (const CLI::ParseError& error) {
            return app.exit(error);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "prismvale-pack: %s\n", error.what());
        return 1;
    }
}
