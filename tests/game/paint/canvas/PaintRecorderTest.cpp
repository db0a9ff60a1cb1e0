/*
 * Checks that PaintRecorder starts from a save's steps, or from none when the save is null,
 * appends newly painted ones behind them, and is empty again after a reset.
 */
#include "game/paint/canvas/PaintRecorder.h"

#include <gtest/gtest.h>

namespace pv {
namespace {

std::vector<int> Rooms(const RecordInfo& record) {
    std::vector<int> ids;
    ids.reserve(record.steps.size());
    for (const auto& step : record.steps)
        ids.push_back(step.roomID);
    return ids;
}

TEST(PaintRecorder, SavedStepsComeFirstAndNewStepsFollowInPaintingOrder) {
    PaintRecorder recorder;
    recorder.SetFrom(nullptr);
    EXPECT_TRUE(recorder.GetResult().steps.empty());

    PictureSaveData saved;
    // The room id comes first in a step. 7 before 3 shows that saved order is kept, not sorted.
    saved.record.steps = {{7, 1, 2}, {3, 4, 5}};
    recorder.SetFrom(&saved);
    Room room(RoomGridStructureType::CompressedList);
    room.roomID = 9;
    recorder.AddStep(room, 8, 0);
    const auto record = recorder.GetResult();
    EXPECT_EQ(Rooms(record), (std::vector<int>{7, 3, 9}));
    EXPECT_EQ(record.steps.back().x, 8);
    EXPECT_EQ(record.steps.back().y, 0);

    recorder.Reset();
    EXPECT_TRUE(recorder.GetResult().steps.empty());
}

} // namespace
} // namespace pv
