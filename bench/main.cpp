// The one entry point of prismvale-bench; benchmarks live in files of their own beside it. Arguments that are not
// benchmark flags name the picture packages to measure (rosette and mosaic without any).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchPackages.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("prismvale-bench %s\n", PRISMVALE_VERSION);
        return 0;
    }
    // Two rasteriser threads, as the driver draws, unless told otherwise.
    ::setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> packages(argv + 1, argv + argc);
    if (packages.empty()) packages = {"rosette", "mosaic"};
    for (const auto& package : packages)
        for (const auto& make : pv::bench::PackageBenchmarkMakers())
            make(package);
    benchmark::RunSpecifiedBenchmarks();
    pv::bench::EndGame();
    benchmark::Shutdown();
    return 0;
}
