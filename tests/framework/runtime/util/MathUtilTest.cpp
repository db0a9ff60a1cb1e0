/*
 * Checks the vector, collision, curve, rotation, comparison and sorting helpers against results
 * that can be worked out by hand. Most cases are direct calls with small numbers. The sorting test
 * also runs on a thread with a small stack, so that recursion growing with the length of the list
 * would show up as a crash.
 */
#include "framework/runtime/util/MathUtil.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include <gtest/gtest.h>
#include <pthread.h>

#include "engine/core/Random.h"

namespace pv {
namespace {

// Runs `work` to its end on a thread with a 256 KiB stack.
void RunWithSmallStack(std::function<void()> work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes,
    // so the work itself travels through the void pointer.
    const auto run = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    // Joining before returning keeps the work and the variables it captured by reference alive
    // while the thread uses them, and lets the caller read the results afterwards.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(MathUtil, AnglesBetweenVectors) {
    // The angle is signed, and a clockwise turn is positive: from right to up is -90, from up to
    // right is 90.
    EXPECT_FLOAT_EQ(MathUtil::VectorAngle({1, 0}, {0, 1}), -90);
    EXPECT_FLOAT_EQ(MathUtil::VectorAngle({0, 1}, {1, 0}), 90);
    // A zero vector has no direction, and the expected answer is 0 instead of NaN.
    EXPECT_FLOAT_EQ(MathUtil::VectorAngle({0, 0}, {1, 0}), 0);
    EXPECT_FLOAT_EQ(MathUtil::VectorAngle({2, 2}, {3, 3}), 0);
    EXPECT_FLOAT_EQ(MathUtil::GetAngleByVector({1, 0}, {0, -1}), 90);
    EXPECT_FLOAT_EQ(MathUtil::GetAngleByVector({1, 1}, {-1, -1}), 180);
    // Parallel vectors, whose cosine can round just past 1, still give an angle.
    float scale = 0.1f;
    for (int k = 0; k < 12; ++k, scale *= 1.7f) { // 0.1 up to about 34
        const glm::vec2 v(0.3f, 0.7f);
        // The arc cosine is steep near 1: a cosine only 6e-8 too low already means about 0.02
        // degrees, hence the wide tolerance. A NaN would fail the check.
        EXPECT_NEAR(MathUtil::GetAngleByVector(v, v * scale), 0, 0.05f) << scale;
        EXPECT_NEAR(MathUtil::GetAngleByVector(v, -v * scale), 180, 0.05f) << scale;
    }
}

TEST(MathUtil, CircleAgainstRectangleAndSegmentCrossing) {
    const glm::vec4 rect(1, 1, 2, 2);
    EXPECT_FALSE(MathUtil::CircleCollisionRect_2D({0, 0}, 1, rect)); // the corner is sqrt(2) away
    // The nearest corner, (1, 1), is about 1.414 away, so radius 1.5 reaches it where radius 1 did
    // not.
    EXPECT_TRUE(MathUtil::CircleCollisionRect_2D({0, 0}, 1.5f, rect));
    EXPECT_TRUE(MathUtil::CircleCollisionRect_2D({2, 0}, 1, rect)); // touches the bottom edge
    EXPECT_TRUE(MathUtil::CircleCollisionRect_2D({2, 2}, 0.1f, rect));
    EXPECT_FALSE(MathUtil::CircleCollisionRect_2D({2, 4.5f}, 1, rect));

    EXPECT_TRUE(MathUtil::LineIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_FALSE(MathUtil::LineIntersect({0, 0}, {1, 1}, {1, 1}, {2, 0})); // only touch
    EXPECT_FALSE(MathUtil::LineIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1})); // parallel
    // The lines meet at (1.5, 1.5), past the end of the first segment at (1, 1).
    EXPECT_FALSE(MathUtil::LineIntersect({0, 0}, {1, 1}, {3, 0}, {2, 1})); // the lines cross outside the segments
}

TEST(MathUtil, BezierPointsAndDerivatives) {
    const glm::vec2 p0(0, 0), p1(0, 1), p2(1, 1), p3(1, 0);
    // At t = 0.5 the cubic weights are 1/8, 3/8, 3/8, 1/8, so x = 3/8 + 1/8 and y = 3/8 + 3/8.
    // These values are exact in binary, which allows EXPECT_EQ.
    EXPECT_EQ(MathUtil::CalcBezierPoint(p0, p1, p2, p3, 0.5f), glm::vec2(0.5f, 0.75f));
    EXPECT_EQ(MathUtil::CalcBezierPoint_Derivative(p0, p1, p2, p3, 0.5f), glm::vec2(1.5f, 0));
    EXPECT_EQ(MathUtil::CalcBezierPoint(p0, p1, p2, 0.5f), glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(MathUtil::CalcBezierPoint_Derivative(p0, p1, p2, 0.5f), glm::vec2(1, 1));
    EXPECT_EQ(MathUtil::CalcBezierPoint(p0, p2, 2.0f), glm::vec2(2, 2)); // t is not limited
    EXPECT_EQ(MathUtil::CalcBezierPoint_Derivative(p0, p2, 0.3f), glm::vec2(1, 1));
    EXPECT_EQ(BezierLine::CalcBezierPoint(p0, p1, p2, p3, 0.5f), glm::vec2(0.5f, 0.75f));
}

TEST(MathUtil, RotationAndTolerantCompare) {
    // A positive angle turns clockwise here too, taking (1, 0) to (0, -1). The point's z of 5 is
    // not carried over.
    const glm::vec3 turned = MathUtil::Rotation({1, 0, 5}, {0, 0, 0}, 90);
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, -1, 1e-6);
    EXPECT_EQ(turned.z, 0);
    const glm::vec3 about = MathUtil::Rotation({2, 1, 0}, {1, 1, 0}, 180);
    EXPECT_NEAR(about.x, 0, 1e-6);
    EXPECT_NEAR(about.y, 1, 1e-6);

    // The tolerance grows with the values: a gap of 0.5 passes at a million, while 0.00001 fails
    // at 1. Next to zero even 1e-30 counts as a difference.
    EXPECT_TRUE(MathUtil::FloatAlmostEqual(1, 1.0000004f));
    EXPECT_FALSE(MathUtil::FloatAlmostEqual(1, 1.00001f));
    EXPECT_TRUE(MathUtil::FloatAlmostEqual(0, 0));
    EXPECT_FALSE(MathUtil::FloatAlmostEqual(0, 1e-30f));
    EXPECT_TRUE(MathUtil::FloatAlmostEqual(-1e6f, -1e6f - 0.5f));
}

TEST(MathUtil, QuickSortSortsRangesAndLongSortedLists) {
    // The comparer returns a negative, zero or positive number. Subtraction is enough for these
    // small values, but would overflow for large ones of opposite sign.
    const auto ascending = [](int a, int b) { return a - b; };
    engine::Random random(5);
    std::vector<int> values(2000);
    for (int& value : values)
        value = random.Range(0, 50); // many equal values
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    // The last index is inclusive. The cast comes before the subtraction, so an empty list would
    // give -1 and not a huge unsigned number.
    MathUtil::QuickSort(values, 0, static_cast<long long>(values.size()) - 1, ascending);
    EXPECT_EQ(values, expected);

    // Already sorted lists are the worst case for the pivot: on a thread with a small stack, a recursion one call
    // per element would overflow, while one that recurses on the smaller side stays a few calls deep.
    std::vector<int> sorted(20'000);
    std::iota(sorted.begin(), sorted.end(), 0);
    std::vector<int> reversed(sorted.rbegin(), sorted.rend());
    RunWithSmallStack([&] {
        MathUtil::QuickSort(sorted, 0, static_cast<long long>(sorted.size()) - 1, ascending);
        MathUtil::QuickSort(reversed, 0, static_cast<long long>(reversed.size()) - 1, ascending);
    });
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_TRUE(std::is_sorted(reversed.begin(), reversed.end()));

    std::vector<int> part = {5, 4, 3, 2, 1};
    // Only indices 1 to 3 are sorted: 4, 3, 2 becomes 2, 3, 4 between the untouched 5 and 1.
    MathUtil::QuickSort(part, 1, 3, ascending);
    EXPECT_EQ(part, (std::vector<int>{5, 2, 3, 4, 1}));
    MathUtil::QuickSort(part, -4, 99, ascending); // indices cut to the list
    EXPECT_EQ(part, (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<std::string> words = {"pear", "fig", "apple"};
    MathUtil::QuickSort(words, 0, 2, [](const std::string& a, const std::string& b) { return a.compare(b); });
    EXPECT_EQ(words, (std::vector<std::string>{"apple", "fig", "pear"}));
}

} // namespace
} // namespace pv
