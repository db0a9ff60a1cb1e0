#include "engine/core/Random.h"

#include <chrono>
#include <limits>

namespace engine {

std::uint64_t Random::Below(std::uint64_t bound) {
    if (bound == 0) return 0;
    // Reject the top partial copy of [0, bound) so that every value is equally likely.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
    std::uint64_t value;
    do
        value = m_Engine();
    while (value >= limit);
    return value % bound;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
    // 24 random bits: every value is exact in a float and below 1.
    return static_cast<float>(m_Engine() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    // 24 bits over [0, 2^24] so that both ends can come up.
    const auto step = static_cast<double>(Below((std::uint64_t{1} << 24) + 1)) / 16777216.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * step);
}

Random& SharedRandom() {
    static Random shared(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return shared;
}

void SeedSharedRandom(std::uint64_t seed) {
    SharedRandom() = Random(seed);
}

} // namespace engine
