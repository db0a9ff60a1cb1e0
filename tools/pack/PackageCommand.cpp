/*
 * Registers a subcommand that gathers files into one in-memory bundle, has AssetPackageWriter
 * write it as a package, and then writes the list of built-in files. AddAsset parses each argument
 * and appends to the bundle, reporting its own failures, so the callback only has to stop. The
 * list comes last because it is made from the files the writer returns.
 */
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "engine/core/Files.h"
#include "engine/core/Text.h"
#include "framework/runtime/assets/AssetPackageWriter.h"
#include "tools/pack/PackCommands.h"

namespace tools {

namespace {

// "address=file", read whole.
bool AddAsset(const std::string& argument, engine::AssetKind kind, pv::PackageBundleSource& bundle) {
    // Splits at the first '=', so a file name may hold more of them but an address cannot:
    // "a=b=c.txt" is address "a" and file "b=c.txt". An empty address is refused.
    const auto split = argument.find('=');
    if (split == std::string::npos || split == 0) {
        std::fprintf(stderr, "prismvale-pack: \"%s\" is not address=file\n", argument.c_str());
        return false;
    }
    const std::string file = argument.substr(split + 1);
    auto bytes = engine::ReadFile(file);
    if (!bytes) {
        std::fprintf(stderr, "prismvale-pack: cannot read %s\n", file.c_str());
        return false;
    }
    // The bytes are moved, not copied, into the bundle, which owns them from here on.
    bundle.assets.push_back({argument.substr(0, split), kind, std::move(*bytes), {}});
    return true;
}

} // namespace

// An asset package built into the game: one scrambled bundle of the given files, its manifest and version under
// <root>/<name>/, and the list of built-in files (<root>/BuildinFileManifest.json) that names them.
void AddPackageCommand(CLI::App& app) {
    struct Arguments {
        std::string root, name, version;
        std::vector<std::string> texts, bytes;
    };
    // The callback holds its own reference, since it runs after this function has returned.
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("package", "Writes an asset package that is built into the game");
    command->add_option("root", arguments->root, "the folder of the built-in packages")->required();
    command->add_option("name", arguments->name, "the package's name")->required();
    command->add_option("version", arguments->version, "the package's version")->required();
    command->add_option("--text", arguments->texts, "a text asset, as address=file");
    command->add_option("--bytes", arguments->bytes, "an asset of plain bytes, as address=file");
    command->callback([arguments] {
        pv::PackageBundleSource bundle{arguments->name + ".bundle", {}};
        // Texts go in before plain bytes, whatever their order on the command line. The first
        // argument that fails ends the command before anything is written.
        for (const std::string& text : arguments->texts)
            if (!AddAsset(text, engine::AssetKind::Text, bundle)) throw CLI::RuntimeError(1);
        for (const std::string& bytes : arguments->bytes)
            if (!AddAsset(bytes, engine::AssetKind::Bytes, bundle)) throw CLI::RuntimeError(1);
        const std::filesystem::path root(arguments->root);
        std::string error;
        const auto files = pv::AssetPackageWriter::Write((root / arguments->name).string(), arguments->name,
                                                         arguments->version, {bundle}, error);
        // Stopping here leaves an existing list as it was when the package could not be written.
        if (!files) {
            std::fprintf(stderr, "prismvale-pack: package %s: %s\n", arguments->name.c_str(), error.c_str());
            throw CLI::RuntimeError(1);
        }
        // The list sits in the root, beside the package's folder, and is built from this run's
        // `files` alone.
        const auto list = root / "BuildinFileManifest.json";
        if (!engine::WriteFileAtomic(list, engine::AsBytes(pv::AssetPackageWriter::BuildinFileManifestJson(*files)),
                                     false)) {
            std::fprintf(stderr, "prismvale-pack: cannot write %s\n", list.c_str());
            throw CLI::RuntimeError(1);
        }
    });
}

} // namespace tools
