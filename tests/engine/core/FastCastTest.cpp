/*
 * Holds FastCast to the answers of dynamic_cast, for hits and misses, over a small hierarchy with
 * two polymorphic bases.
 */
#include "engine/core/FastCast.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

struct Base {
    virtual ~Base() = default;
    int base = 1;
};
struct Drawn {
    virtual ~Drawn() = default;
    int drawn = 2;
};
struct Plain : Base {};
// The interface sits behind Base, so that reaching it moves the pointer.
struct Both : Base, Drawn {
    int both = 3;
};
struct MoreThanBoth : Both {
    double extra = 4;
};

TEST(FastCastTest, AnswersAsDynamicCastDoesForEachDynamicTypeAgainAndAgain) {
    Plain plain;
    Both both;
    MoreThanBoth more;
    // Mixing the types makes neighbouring casts differ in their dynamic type, so an answer carried
    // over from the object before would show.
    const std::vector<Base*> objects = {&plain, &both, &more, &plain, &more, &both};
    // The second round repeats the same casts, whose answers must not change.
    for (int round = 0; round < 2; ++round) {
        for (Base* object : objects) {
            EXPECT_EQ(FastCast<Drawn>(object), dynamic_cast<Drawn*>(object));
            EXPECT_EQ(FastCast<Both>(object), dynamic_cast<Both*>(object));
            EXPECT_EQ(FastCast<MoreThanBoth>(object), dynamic_cast<MoreThanBoth*>(object));
            EXPECT_EQ(FastCast<const Drawn>(static_cast<const Base*>(object)),
                      dynamic_cast<const Drawn*>(static_cast<const Base*>(object)));
        }
    }
    // Across, from the interface back to the base.
    Drawn* drawn = &more;
    // Drawn does not derive from Base; only the whole object links them, and the pointer has to
    // move back.
    EXPECT_EQ(FastCast<Base>(drawn), static_cast<Base*>(&more));
    EXPECT_EQ(FastCast<Base>(drawn)->base, 1);
    // Null gives null, without looking at a type.
    EXPECT_EQ(FastCast<Base>(static_cast<Drawn*>(nullptr)), nullptr);
}

} // namespace
} // namespace engine::test
