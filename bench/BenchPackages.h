#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Bytes.h"
#include "tests/support/SourceTree.h"

namespace pv::bench {

/// Benchmarks made once for each picture package named on the command line (a name in tests/data/pictures, or a
/// path to a package file). A file adds its maker from a static initialiser.
using PackageBenchmarkMaker = std::function<void(const std::string& package)>;

inline std::vector<PackageBenchmarkMaker>& PackageBenchmarkMakers() {
    static std::vector<PackageBenchmarkMaker> makers;
    return makers;
}

struct AddPackageBenchmarks {
    explicit AddPackageBenchmarks(PackageBenchmarkMaker maker) { PackageBenchmarkMakers().push_back(std::move(maker)); }
};

/// Ends the game that the screens' benchmarks play, when one is running: a benchmark that makes a GL context or
/// singletons of its own calls it first, and the end of the run does.
void EndGame();

/// The source tree, found as the tests find it.
inline std::string SourceDir() {
    return test::SourceDir().string();
}

/// The bytes of a package named on the command line; empty when there is no such file.
inline engine::Bytes ReadPackage(const std::string& package) {
    const std::string path =
        package.ends_with(".npic") ? package : SourceDir() + "/tests/data/pictures/" + package + ".npic";
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace pv::bench
