/*
 * Turns one YAML file into compact JSON: the callback reads it, converts it through YamlToJson and
 * writes the result. Both failure paths print one line to stderr and leave through
 * CLI::RuntimeError with exit code 1, so the output is touched only once the conversion has given
 * an object.
 */
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/YamlToJson.h"

namespace tools {

// One template from its YAML source into the JSON that the game builds it from. The root must be one node (a map).
void AddTemplateCommand(CLI::App& app) {
    struct Arguments {
        std::string input, output;
    };
    // Shared because the options hold references to these strings and the callback runs during
    // parsing, after this function has returned.
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("template", "Writes a template in the form that the game reads");
    command->add_option("input", arguments->input, "the template's YAML source")->required();
    command->add_option("output", arguments->output, "the JSON file to write")->required();
    command->callback([arguments] {
        const auto bytes = engine::ReadFile(arguments->input);
        std::string error = bytes ? "" : "cannot read it";
        std::optional<engine::Json> json = bytes ? YamlToJson(engine::AsText(*bytes), &error) : std::nullopt;
        // A list or a lone scalar converts without error, so it is turned away here; the reset
        // sends it down the same path as unreadable text.
        if (json && !json->is_object()) {
            error = "the root is not a node (a map of name, components, children ...)";
            json.reset();
        }
        if (!json) {
            std::fprintf(stderr, "prismvale-pack: %s: %s\n", arguments->input.c_str(), error.c_str());
            throw CLI::RuntimeError(1);
        }
        std::error_code failure;
        std::filesystem::create_directories(std::filesystem::path(arguments->output).parent_path(), failure);
        if (!engine::WriteFileAtomic(arguments->output, engine::AsBytes(json->dump()), false)) {
            std::fprintf(stderr, "prismvale-pack: cannot write %s\n", arguments->output.c_str());
            throw CLI::RuntimeError(1);
        }
    });
}

} // namespace tools
