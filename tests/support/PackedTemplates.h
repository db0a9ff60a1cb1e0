#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "tests/support/SourceTree.h"

namespace pv::test {

/// The folder that the build packs the game's assets into: build/<preset>/share/prismvale, beside the bin/ folder
/// of the running test executable.
inline std::filesystem::path PackedShareFolder() {
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    return (program.parent_path().parent_path() / "share/prismvale").lexically_normal();
}

inline std::filesystem::path PackedTemplateFolder() {
    return PackedShareFolder() / "assets/templates";
}

/// Builds templates by name from the packed ones, as the game does; every test executable depends on them being packed.
inline void UsePackedTemplates() {
    engine::Templates::SetSource(engine::Templates::FolderSource(PackedTemplateFolder()));
}

/// The shader sources, which the game reads where they are.
inline std::vector<std::string> ShaderFolders() {
    return {SourcePath("assets/shaders")};
}

} // namespace pv::test
