#pragma once

#include <functional>
#include <string>
#include <vector>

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

} // namespace pv::bench
