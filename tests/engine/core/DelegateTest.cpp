/*
 * Tests Delegate, a callable slot that may be tied to the life of a target, and DelegateList,
 * which calls several in order. A delegate whose target is gone tests false, does nothing when
 * called and returns a default value. Equality of delegates matters beyond comparison, since the
 * list uses it to find what to remove. Several tests change a slot or a list from within a running
 * call.
 */
#include "engine/core/Delegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Deriving from Tracked lets a delegate made from a plain pointer notice that the object has gone.
struct Target : Tracked {
    int calls = 0;
    int Calls() const { return calls; }
    // Here this points to a const Target, so the delegate must accept a const object with a const
    // method.
    Delegate<int()> Reader() const { return {this, &Target::Calls}; }
    int Add(int amount) { return calls += amount; }
    int Twice(int amount) { return calls += 2 * amount; }
};

// Not Tracked: its life can be followed only through shared_ptr and weak_ptr.
struct Shared {
    int calls = 0;
    void Hit() { ++calls; }
};

int Square(int x) {
    return x * x;
}

TEST(DelegateTest, MethodDelegateIsSkippedOnceItsTargetIsGone) {
    auto target = std::make_unique<Target>();
    Delegate<int(int)> add(target.get(), &Target::Add);
    EXPECT_EQ(add(3), 3);
    Delegate<int()> read = target->Reader();
    EXPECT_EQ(read(), 3) << "made inside a const method";
    Target* raw = target.get();
    // The delegate dies at this call, though the object stays in memory until FlushReleased. That
    // is why raw can still be read below, and must not be after the flush.
    ReleaseAtEndOfFrame(std::move(target));
    EXPECT_FALSE(add.IsAlive());
    EXPECT_EQ(add(3), 0) << "returns the default";
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(raw->calls, 3);
    FlushReleased();
    EXPECT_EQ(add(3), 0);
}

TEST(DelegateTest, EqualWhenTargetAndMethodAreEqual) {
    Target a, b;
    auto lambda = Delegate<int(int)>([](int x) { return x; });
    auto copy = lambda;
    struct Case {
        Delegate<int(int)> left, right;
        bool equal;
    };
    // Two lambdas with the same text are different functions and unequal, while a copy equals its
    // source. One lambda bound to two owners makes unequal delegates, as the owner counts as
    // target.
    std::vector<Case> cases = {
        {{&a, &Target::Add}, {Handle<Target>(&a), &Target::Add}, true},
        {{&a, &Target::Add}, {&a, &Target::Twice}, false},
        {{&a, &Target::Add}, {&b, &Target::Add}, false},
        {&Square, &Square, true},
        {lambda, copy, true},
        {lambda, Delegate<int(int)>([](int x) { return x; }), false},
        {Delegate<int(int)>::Bind(&a, lambda), Delegate<int(int)>::Bind(&b, lambda), false},
        {nullptr, Delegate<int(int)>(), true},
        {nullptr, lambda, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].left == cases[i].right, cases[i].equal) << i;
}

TEST(DelegateTest, BoundLambdaAndSharedTargetsFollowTheirOwner) {
    auto shared = std::make_shared<Shared>();
    // The delegate keeps no share of ownership; otherwise the reset further down would leave it
    // alive.
    Delegate<void()> method(shared, &Shared::Hit);
    Delegate<void()> weak(std::weak_ptr<Shared>(shared), &Shared::Hit);
    int bound = 0;
    auto owner = std::make_unique<Target>();
    // The lambda itself never touches the owner, which serves only as its life span.
    auto lambda = Delegate<void()>::Bind(owner.get(), [&bound] { ++bound; });

    method();
    weak();
    lambda();
    EXPECT_EQ(shared->calls, 2);
    EXPECT_EQ(bound, 1);

    shared.reset();
    owner.reset();
    method();
    weak();
    lambda();
    EXPECT_FALSE(method || weak || lambda);
    EXPECT_EQ(bound, 1);
}

TEST(DelegateTest, AnEmptyFunctionMakesAnEmptyDelegate) {
    // A slot filled from an optional std::function parameter: testing it must not promise a call that throws.
    std::function<int(int)> none;
    // Wrapped as an ordinary callable, an empty std::function would make the slot test true and
    // throw std::bad_function_call when called.
    Delegate<int(int)> slot = none;
    EXPECT_FALSE(slot);
    EXPECT_EQ(slot(3), 0);
    EXPECT_TRUE(slot == Delegate<int(int)>());
    slot = std::function<int(int)>(Square);
    EXPECT_EQ(slot(3), 9);
}

TEST(DelegateTest, MayBeReplacedFromInsideItsOwnCall) {
    Delegate<void()> slot;
    std::string log;
    auto big = std::make_shared<std::string>("captured state that must outlive the reassignment");
    slot = [&slot, &log, big] {
        // This replaces the very closure that is running. The next line still reads big from its
        // captures, so the old closure has to live until the call returns.
        slot = [&log] { log += "second;"; };
        log += *big == "captured state that must outlive the reassignment" ? "first;" : "corrupt;";
    };
    // Leaves the closure as the only holder of the string, so destroying it too early would free
    // the text as well.
    big.reset();
    slot();
    slot();
    EXPECT_EQ(log, "first;second;");
}

TEST(DelegateTest, ListCallsASnapshotWhileHandlersChangeIt) {
    DelegateList<void(int)> list;
    std::vector<std::string> calls;
    Delegate<void(int)> late = [&calls](int) { calls.push_back("late"); };
    Delegate<void(int)> second = [&calls](int) { calls.push_back("second"); };
    Delegate<void(int)> first = [&](int value) {
        calls.push_back("first" + std::to_string(value));
        list.Remove(second);
        list.Add(late);
    };
    list += first;
    list += second;
    // The first call works on first and second: second still runs though just removed, and late,
    // just added, waits. The next call finds first and late; it adds late once more, but runs it
    // only once.
    list(1);
    list(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second", "first2", "late"}));
}

TEST(DelegateTest, ListRunsDuplicatesTwiceRemovesTheLastAndSkipsTheDead) {
    DelegateList<void(int)> list;
    Target kept;
    auto gone = std::make_unique<Target>();
    list += Delegate<void(int)>(&kept, &Target::Add);
    list += Delegate<void(int)>(gone.get(), &Target::Add);
    list += Delegate<void(int)>(&kept, &Target::Add);
    // The dead entry stays between the two live ones; calling the list must pass over it and reach
    // the third.
    gone.reset();
    list(5);
    EXPECT_EQ(kept.calls, 10);
    // A newly built delegate finds the entry, since target and method match. One of two equal
    // entries goes, so the next call adds 1 once: 10 becomes 11.
    EXPECT_TRUE(list.Remove(Delegate<void(int)>(&kept, &Target::Add)));
    EXPECT_FALSE(list.Remove(Delegate<void(int)>(&kept, &Target::Twice)));
    list(1);
    EXPECT_EQ(kept.calls, 11);
}

} // namespace
} // namespace engine
