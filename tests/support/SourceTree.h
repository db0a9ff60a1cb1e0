#pragma once

// Where a test program finds the data it reads (assets, content, fixtures): the source tree. ctest names it in
// PRISMVALE_SOURCE_DIR; a program started by hand finds it from its own place in the build tree
// (<source>/build/<preset>/bin). A program that finds neither says so in one line and ends.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace pv::test {

/// Whether a folder is the game's source tree.
inline bool IsSourceTree(const std::filesystem::path& folder) {
    std::error_code failure;
    return std::filesystem::is_regular_file(folder / "CMakePresets.json", failure) &&
           std::filesystem::is_directory(folder / "assets/shaders", failure) &&
           std::filesystem::is_directory(folder / "content", failure);
}

inline std::filesystem::path FindSourceTree() {
    if (const char* named = std::getenv("PRISMVALE_SOURCE_DIR"); named && *named) {
        if (IsSourceTree(named)) return std::filesystem::path(named).lexically_normal();
        std::fprintf(stderr, "PRISMVALE_SOURCE_DIR=%s is not the game's source tree\n", named);
        std::exit(EXIT_FAILURE);
    }
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    for (std::filesystem::path folder = program.parent_path(); !failure && folder.has_relative_path();
         folder = folder.parent_path())
        if (IsSourceTree(folder)) return folder.lexically_normal();
    std::fprintf(stderr, "%s: the source tree is neither above the program nor named in PRISMVALE_SOURCE_DIR\n",
                 program.filename().c_str());
    std::exit(EXIT_FAILURE);
}

/// The source tree, found once.
inline const std::filesystem::path& SourceDir() {
    static const std::filesystem::path folder = FindSourceTree();
    return folder;
}

/// A path below the source tree, as text.
inline std::string SourcePath(const std::string& relative) {
    return (SourceDir() / relative).string();
}

} // namespace pv::test
