// The one entry point of prismvale-bench; benchmarks live in files of their own beside it.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
