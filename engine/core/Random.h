#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

namespace engine {

/// A seedable source of random numbers: the same seed gives the same sequence on every machine. Not thread-safe.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_Engine(seed) {}

    /// Uniform in [min, maxExclusive); `min` when the range is empty.
    int Range(int min, int maxExclusive);
    /// Uniform in [min, max]; either order.
    float Range(float min, float max);
    /// Uniform in [0, 1).
    float Value();
    /// Uniform in [0, bound); 0 when `bound` is 0. Without the bias of a modulo.
    std::uint64_t Below(std::uint64_t bound);
    std::uint64_t Next() { return m_Engine(); }

    /// Fisher-Yates: every order equally likely.
    template <class RandomIt>
    void Shuffle(RandomIt first, RandomIt last) {
        const auto count = static_cast<std::uint64_t>(std::distance(first, last));
        for (std::uint64_t i = count; i > 1; --i) {
            using std::swap;
            swap(first[static_cast<std::ptrdiff_t>(i - 1)], first[static_cast<std::ptrdiff_t>(Below(i))]);
        }
    }
    template <class Range>
    void Shuffle(Range& range) {
        Shuffle(std::begin(range), std::end(range));
    }

private:
    std::mt19937_64 m_Engine;
};

/// The process's own instance, for game logic on the main thread. The host seeds it at start (from the clock, or from
/// a fixed seed for reproducible runs and tests).
Random& SharedRandom();
void SeedSharedRandom(std::uint64_t seed);

} // namespace engine
