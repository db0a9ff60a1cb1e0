#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Bytes.h"
#include "tests/support/SourceTree.h"

namespace pv::test {

/// The packages in tests/data/pictures, written by a packer that shares no code with the game.
inline std::string PicturePath(const std::string& name) {
    return SourcePath("tests/data/pictures/" + name);
}

inline engine::Bytes ReadPicture(const std::string& name) {
    std::ifstream file(PicturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace pv::test
