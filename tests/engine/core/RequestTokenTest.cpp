/*
 * Tests RequestToken, whose tickets read true while the request they were taken for is current.
 * Renew and Drop both turn earlier tickets false, while a Lifetime ticket lasts until the token
 * itself is gone. Tickets may outlive their token, and a Delegate bound to a ticket or token skips
 * its call once that has ended.
 */
#include "engine/core/RequestToken.h"

#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/Delegate.h"

namespace engine {
namespace {

TEST(RequestTokenTest, RenewAndDropEndEveryEarlierTicketForGood) {
    RequestToken token;
    RequestToken::Ticket first = token.Current();
    RequestToken::Ticket copy = first;
    EXPECT_TRUE(first && copy);
    EXPECT_EQ(first, token.Current()) << "tickets of one request are equal";

    RequestToken::Ticket second = token.Renew();
    EXPECT_FALSE(first);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(second);
    EXPECT_FALSE(first == second);

    token.Drop();
    EXPECT_FALSE(second);
    // Drop leaves the token usable: a ticket taken now is current, though the dropped one stays
    // false.
    EXPECT_TRUE(token.Current());

    // Renewing again never brings an old ticket back, however many times it runs.
    for (int i = 0; i < 3; ++i)
        token.Renew();
    EXPECT_FALSE(first || second);
    EXPECT_FALSE(RequestToken::Ticket()) << "a default ticket is never current";
}

TEST(RequestTokenTest, TicketsOutliveTheirTokenAndReadFalse) {
    // Declared outside the block so that the tickets survive the token, which the unique_ptr
    // destroys at the closing brace.
    std::optional<RequestToken::Ticket> kept, life;
    {
        auto owner = std::make_unique<RequestToken>();
        kept = owner->Current();
        life = owner->Lifetime();
        owner->Renew();
        EXPECT_FALSE(*kept);
        EXPECT_TRUE(*life) << "a lifetime ticket lasts through renewals";
        kept = owner->Current();
    }
    EXPECT_FALSE(*kept);
    EXPECT_FALSE(*life);
}

TEST(RequestTokenTest, MovingHandsTheTicketsOverAndTheSourceStartsAfresh) {
    RequestToken source;
    RequestToken::Ticket ticket = source.Current();
    RequestToken target = std::move(source);
    EXPECT_TRUE(ticket) << "the moved token still answers the request";
    target.Renew();
    EXPECT_FALSE(ticket);

    RequestToken::Ticket fresh = source.Current(); // NOLINT(bugprone-use-after-move): a moved token is usable
    EXPECT_TRUE(fresh);
    // Source and target now stand for separate requests, so their tickets must differ even though
    // both are current.
    EXPECT_FALSE(fresh == target.Current());
}

TEST(RequestTokenTest, DelegatesBoundToATokenOrTicketAreSkippedOnceItEnds) {
    int calls = 0;
    auto owner = std::make_unique<RequestToken>();
    Delegate<void()> lifetime = Delegate<void()>::Bind(*owner, [&calls] { ++calls; });
    Delegate<int()> request = Delegate<int()>::Bind(owner->Current(), [&calls] { return ++calls; });

    lifetime();
    // The lifetime call made calls 1, so the ++calls here returns 2.
    EXPECT_EQ(request(), 2);

    owner->Renew();
    // A skipped call returns 0 and leaves calls at 2; the lifetime call below then makes it 3.
    EXPECT_EQ(request(), 0) << "an earlier request's answer is dropped";
    EXPECT_FALSE(request);
    lifetime();
    EXPECT_EQ(calls, 3) << "bound to the token itself: lasts as long as the token";

    DelegateList<void()> list;
    list += Delegate<void()>::Bind(*owner, [&calls] { ++calls; });
    owner.reset();
    list();
    lifetime();
    EXPECT_EQ(calls, 3) << "skipped once the owner is gone";
}

} // namespace
} // namespace engine
