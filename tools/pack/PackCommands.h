#pragma once

namespace CLI {
class App;
}

namespace tools {

/// Each command adds its subcommand to the program; the program runs the one named on its command line.
void AddPictureCommand(CLI::App& app);
void AddSheetCommand(CLI::App& app);
void AddBuiltinListCommand(CLI::App& app);
void AddContentCommand(CLI::App& app);
void AddSoundsCommand(CLI::App& app);
void AddTableCommand(CLI::App& app);
void AddTemplateCommand(CLI::App& app);
void AddVideosCommand(CLI::App& app);
void AddImageCommand(CLI::App& app);
void AddEndingFramesCommand(CLI::App& app);
void AddPackageCommand(CLI::App& app);
void AddDrawingCommand(CLI::App& app);
void AddSurveyCommand(CLI::App& app);
void AddTwinsCommand(CLI::App& app);

} // namespace tools
