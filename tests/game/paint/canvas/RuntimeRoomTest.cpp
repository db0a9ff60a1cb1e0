/*
 * Checks two small types that carry rooms and tap results: a cloned group must hold new room
 * objects with equal contents in all three of its lists, and a check result must decide from its
 * result value whether it counts as correct.
 */
#include "game/paint/canvas/RuntimeRoom.h"

#include <gtest/gtest.h>

#include "game/paint/canvas/PaintCheckResult.h"

namespace pv {
namespace {

TEST(RuntimeRoomGroup, ACloneHoldsCopiesOfItsRoomsWithTheSameIdsAndColours) {
    RuntimeRoomGroup group;
    group.groupID = 4;
    // Bytes become fractions of 255, so 51 turns into the 0.2 expected of the copy.
    group.color = ToColor({255, 0, 51, 255});
    group.subColor = ToColor({0, 0, 0, 0});
    const auto a = std::make_shared<RuntimeRoom>(1, Color32{10, 20, 30, 255});
    const auto b = std::make_shared<RuntimeRoom>(2, Color32{40, 50, 60, 255});
    // The lists share their room objects: each room stands in allRooms and in one of the other
    // two.
    group.remainRooms = {b};
    group.paintedRooms = {a};
    group.allRooms = {a, b};

    const auto copy = group.Clone();
    EXPECT_EQ(copy->groupID, 4);
    EXPECT_EQ(copy->color, glm::vec4(1, 0, 0.2f, 1));
    EXPECT_FALSE(copy->HasSubColor());
    ASSERT_EQ(copy->allRooms.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The pointers must differ while id and colour agree; a shared room would let changes to
        // the copy reach the original.
        EXPECT_NE(copy->allRooms[i], group.allRooms[i]);
        EXPECT_EQ(copy->allRooms[i]->roomID, group.allRooms[i]->roomID);
        EXPECT_EQ(copy->allRooms[i]->color, group.allRooms[i]->color);
    }
    EXPECT_EQ(copy->paintedRooms.front()->roomID, 1);
    EXPECT_EQ(copy->remainRooms.front()->roomID, 2);
}

TEST(PaintCheckResult, AnAlreadyPaintedRoomIsCorrectOnlyWhenNotOnlySuccessCounts) {
    using R = PaintCheckResult::Result;
    // Each row gives a result, then what IsCorrect(false) and IsCorrect(true) return for it.
    for (const auto [result, any, successOnly] : {std::tuple{R::Success, true, true},
                                                  {R::AlreadyPaint, true, false},
                                                  {R::WrongColor, false, false},
                                                  {R::NotFindRoom, false, false},
                                                  {R::NotHit, false, false},
                                                  {R::NoSelectedGroup, false, false}}) {
        // Room and position are the same empty values in each row, so the answers can differ only
        // through the result.
        const PaintCheckResult check(nullptr, 0, 0, result);
        EXPECT_EQ(check.IsCorrect(false), any) << static_cast<int>(result);
        EXPECT_EQ(check.IsCorrect(true), successOnly) << static_cast<int>(result);
    }
}

} // namespace
} // namespace pv
