#include "engine/core/Handle.h"

#include <optional>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Base : Tracked {
    int value = 7;
};
struct Other {
    virtual ~Other() = default;
    int other = 1;
};
struct Derived : Other, Base {};

TEST(HandleTest, ReadsNullOnceDestroyedWhileMemoryWaitsForTheEndOfTheFrame) {
    auto owned = std::make_unique<Derived>();
    Derived* raw = owned.get();
    Handle<Derived> handle(raw);
    Handle<Base> base = handle;
    EXPECT_EQ(base.Get(), static_cast<Base*>(raw));

    ReleaseAtEndOfFrame(std::move(owned));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(base);
    EXPECT_FALSE(raw->IsAlive());
    EXPECT_EQ(raw->value, 7); // still mapped until the frame ends
    EXPECT_EQ(handle, Handle<Derived>(raw)) << "identity survives destruction";
    EXPECT_FALSE(Handle<Base>(raw)) << "a handle made after destruction";

    FlushReleased();
    EXPECT_FALSE(handle);
}

TEST(HandleTest, DestructorAndLateHandlesReadNull) {
    Handle<Base> early;
    {
        Base object;
        early = &object;
        EXPECT_EQ(early->value, 7);
    }
    EXPECT_FALSE(early);
    EXPECT_EQ(early, nullptr);
    EXPECT_FALSE(Handle<Base>());
}

TEST(HandleTest, AnObjectMadeWhereADestroyedOneWasIsAnotherObject) {
    // A material that kept a dead texture's handle would take a new texture made at the same address for the one it
    // holds, and go on reading null.
    std::optional<Base> slot;
    slot.emplace();
    const Handle<Base> old(&*slot);
    slot.reset();
    slot.emplace();
    const Handle<Base> now(&*slot);
    ASSERT_EQ(old.Raw(), now.Raw());
    EXPECT_FALSE(old);
    EXPECT_TRUE(now);
    EXPECT_NE(old, now);
    EXPECT_EQ(now, Handle<Base>(&*slot));
}

} // namespace
} // namespace engine
