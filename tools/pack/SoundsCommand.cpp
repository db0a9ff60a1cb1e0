/*
 * Registers two subcommands that write game assets: one synthesises the built-in sounds as WAV
 * files, the other parses a JSON table and stores it in binary. Both bind their options to shared
 * storage that the callback keeps alive, create the target folder, write through
 * engine::WriteFileAtomic, and report a failure on stderr before throwing exit code 1.
 */
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "engine/assets/Table.h"
#include "engine/core/Files.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/SoundSynth.h"

namespace tools {

// The game's built-in sounds, made from nothing but code: one WAV file per sound, named as the game asks for it.
void AddSoundsCommand(CLI::App& app) {
    auto folder = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand("sounds", "Writes the built-in sounds");
    command->add_option("output", *folder, "the folder to write them into")->required();
    command->callback([folder] {
        std::error_code failure;
        // The error_code overload does not throw; the command's success is decided by the writes
        // below.
        std::filesystem::create_directories(*folder, failure);
        for (const std::string& name : BuiltinSoundNames()) {
            const auto path = std::filesystem::path(*folder) / (name + ".wav");
            if (!engine::WriteFileAtomic(path, EncodeWav(SynthesiseSound(name)), false)) {
                std::fprintf(stderr, "prismvale-pack: cannot write %s\n", path.c_str());
                // The first failed write ends the command; sounds written before it stay in the
                // folder.
                throw CLI::RuntimeError(1);
            }
        }
    });
}

// A configuration table from its JSON source into the binary form that the game loads.
void AddTableCommand(CLI::App& app) {
    struct Arguments {
        std::string input, output;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("table", "Writes a configuration table in its binary form");
    command->add_option("input", arguments->input, "the table's JSON source")->required();
    command->add_option("output", arguments->output, "the binary table to write")->required();
    command->callback([arguments] {
        const auto bytes = engine::ReadFile(arguments->input);
        std::string error;
        // An unreadable file skips the parse and also yields no table, so one check covers both
        // failures; whether bytes is set then picks the message.
        const auto table = bytes ? engine::Table::Parse(*bytes, arguments->input, &error) : std::nullopt;
        if (!table) {
            std::fprintf(stderr, "prismvale-pack: %s: %s\n", arguments->input.c_str(),
                         bytes ? error.c_str() : "cannot read it");
            throw CLI::RuntimeError(1);
        }
        std::error_code failure;
        // A bare file name has an empty parent path; an error from that is ignored here and the
        // write decides.
        std::filesystem::create_directories(std::filesystem::path(arguments->output).parent_path(), failure);
        if (!engine::WriteFileAtomic(arguments->output, table->ToBinary(), false)) {
            std::fprintf(stderr, "prismvale-pack: cannot write %s\n", arguments->output.c_str());
            throw CLI::RuntimeError(1);
        }
    });
}

} // namespace tools
