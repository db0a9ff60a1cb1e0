/*
 * Reads the picture records named on the command line in their given order, keeps those flagged as
 * built in and writes them out as one JSON array. The callback runs while the command line is
 * parsed, after the registering function has returned, so it holds the parsed options through a
 * shared pointer. The output is opened after the last record has been read, so a bad record ends
 * the command with an existing list untouched.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "engine/core/Json.h"
#include "tools/pack/PackCommands.h"

namespace tools {

// The game's list of built-in pictures, in the stored form of its catalogue records, from the pictures' records.
void AddBuiltinListCommand(CLI::App& app) {
    struct Arguments {
        std::string output;
        std::vector<std::string> records;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("builtin-list", "Writes the list of built-in pictures");
    command->add_option("output", arguments->output, "the list to write (JSON)")->required();
    command->add_option("records", arguments->records, "the pictures' catalogue records");
    command->callback([arguments] {
        engine::Json list = engine::Json::array();
        for (const std::string& path : arguments->records) {
            std::ifstream file(path);
            std::stringstream text;
            text << file.rdbuf();
            const auto record = engine::ParseJson(text.str());
            if (!file || !record || !record->is_object() || !record->contains("picName")) {
                std::fprintf(stderr, "prismvale-pack: %s: not a picture record\n", path.c_str());
                throw CLI::RuntimeError(1);
            }
            if (!record->value("builtin", false)) continue;
            engine::Json entry = engine::Json::object();
            entry["picName"] = (*record)["picName"];
            entry["picClassName"] = (*record)["picClass"];
            entry["picDataType"] = 0;
            entry["picSelfType"] = (*record)["picType"];
            entry["unlockDate"] = "12/01/2026 00:00:00";
            entry["picTags"] = record->value("picTags", "");
            entry["unlockType"] = 0;
            // The position is the length of the list so far, so skipped records leave no gap: if
            // the second of three records is not built in, the others get 0 and 1.
            entry["order"] = int(list.size());
            list.push_back(std::move(entry));
        }
        std::ofstream out(arguments->output, std::ios::trunc);
        out << list.dump(2) << "\n";
        // A stream that failed to open stays failed through the write, so this one test covers
        // that too.
        if (!out) {
            std::fprintf(stderr, "prismvale-pack: cannot write %s\n", arguments->output.c_str());
            throw CLI::RuntimeError(1);
        }
    });
}

} // namespace tools
