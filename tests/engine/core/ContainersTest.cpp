/*
 * Exercises OrderedMap as a map that iterates in insertion order, and Random as a seeded,
 * repeatable source of numbers. The map test carries one map through replacing, erasing and
 * re-adding, so each expectation depends on the steps before it. The random tests fix their seeds,
 * so a statistical check gives the same verdict on every run.
 */
#include <algorithm>
#include <numeric>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/OrderedMap.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

template <class Map>
std::vector<std::string> Keys(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    return keys;
}

TEST(OrderedMap, KeepsInsertionOrderThroughReplaceAndErase) {
    OrderedMap<std::string, int> map{{"c", 1}, {"a", 2}, {"b", 3}};
    int& b = map["b"];
    EXPECT_FALSE(map.Insert("a", 20)); // replaced in place
    EXPECT_TRUE(map.Insert("d", 4));
    EXPECT_TRUE(map.Erase("c"));
    EXPECT_FALSE(map.Erase("c"));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(*map.Get("a"), 20);
    EXPECT_EQ(map.Get("c"), nullptr);
    b = 30; // references survive erasing others
    EXPECT_EQ(map.Find("b")->second, 30);
    // Indexing a missing key adds it with a zero value, and an erased key comes back at the end,
    // not in its old place.
    map["c"];
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "b", "d", "c"}));

    // Erase returns the iterator after the erased entry. The values are now 20, 30, 4 and 0, all
    // even, so every entry goes.
    for (auto at = map.begin(); at != map.end();)
        at = at->second % 2 == 0 ? map.Erase(at) : std::next(at);
    EXPECT_EQ(Keys(map), (std::vector<std::string>{}));
    EXPECT_TRUE(map.Empty());

    OrderedMap<std::string, int> source{{"x", 1}, {"y", 2}};
    OrderedMap<std::string, int> copy = source;
    source.Erase("x");
    EXPECT_EQ(Keys(copy), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(copy.Erase("y")); // the copy's index points into its own entries
    EXPECT_EQ(copy.Size(), 1u);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42);
    Random b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.Next(), b.Next());

    Random random(1);
    bool seenLow = false;
    bool seenHigh = false;
    for (int i = 0; i < 10'000; ++i) {
        const int value = random.Range(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 3);
        seenLow |= value == -3;
        seenHigh |= value == 2;
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        // Reversed float bounds are accepted, and here both ends may occur, unlike the int form,
        // whose upper bound is excluded.
        const float ranged = random.Range(2.0f, -2.0f);
        ASSERT_GE(ranged, -2.0f);
        ASSERT_LE(ranged, 2.0f);
    }
    EXPECT_TRUE(seenLow && seenHigh);
    EXPECT_EQ(random.Range(5, 5), 5);
    // An empty or reversed int range gives back its first argument.
    EXPECT_EQ(random.Range(5, 1), 5);
    // The width of this range does not fit in an int.
    const int wide = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, ShuffleReachesEveryOrderEvenly) {
    Random random(3);
    std::map<std::vector<int>, int> counts;
    constexpr int Rounds = 24'000;
    for (int i = 0; i < Rounds; ++i) {
        std::vector<int> items = {0, 1, 2, 3};
        random.Shuffle(items);
        ++counts[items];
    }
    // Four items have 4! = 24 orders, so each is expected 24,000 / 24 = 1,000 times.
    ASSERT_EQ(counts.size(), 24u);
    const int expected = Rounds / 24;
    for (const auto& [order, count] : counts)
        EXPECT_NEAR(count, expected, 150); // about five standard deviations
}

TEST(Random, SharedInstanceFollowsItsSeed) {
    SeedSharedRandom(9);
    const auto first = SharedRandom().Next();
    SeedSharedRandom(9);
    EXPECT_EQ(SharedRandom().Next(), first);
}

} // namespace
} // namespace engine
