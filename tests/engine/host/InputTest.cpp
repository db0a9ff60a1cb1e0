/*
 * Checks how queued touch, key and scroll changes are shared out over frames. Queue records a
 * change; BeginFrame applies what is waiting and sets the phase that the rest of the frame sees.
 * Changes that would hide a phase are held back for a later BeginFrame, so a quick tap still shows
 * both its press and its release.
 */
#include "engine/host/Input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The input state is static and outlives a test, so it is reset both before and after.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // An absent finger fails the test and gives Canceled, so the check goes on without reading
    // through a null pointer.
    static TouchPhase PhaseOf(int finger) {
        const Touch* touch = Input::FindTouch(finger);
        EXPECT_NE(touch, nullptr) << "finger " << finger;
        return touch ? touch->phase : TouchPhase::Canceled;
    }
};

TEST_F(InputTest, APressAndReleaseWithinOneFrameShowInTwo) {
    Input::Queue(0, TouchChange::Down, {10, 20});
    Input::Queue(0, TouchChange::Up, {10, 20});
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, FingersMoveStandAndEndEachInTheirOwnFrames) {
    Input::Queue(0, TouchChange::Down, {0, 0});
    Input::BeginFrame();
    Input::Queue(0, TouchChange::Move, {3, 0});
    // Two moves in one frame become one: the last position counts, and the delta runs from (0, 0)
    // to (5, 4).
    Input::Queue(0, TouchChange::Move, {5, 4});
    Input::Queue(1, TouchChange::Down, {50, 50});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
    EXPECT_EQ(Input::FindTouch(0)->position, glm::vec2(5, 4));
    EXPECT_EQ(Input::FindTouch(0)->deltaPosition, glm::vec2(5, 4));
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);

    // Finger 1 lifts and presses again in one frame: the second press waits for the frame after its release.
    Input::Queue(1, TouchChange::Up, {50, 50});
    Input::Queue(1, TouchChange::Down, {60, 60});
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
    EXPECT_EQ(Input::FindTouch(0)->deltaPosition, glm::vec2(0, 0));
    EXPECT_EQ(PhaseOf(1), TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    EXPECT_EQ(Input::FindTouch(1)->position, glm::vec2(60, 60));
    EXPECT_FALSE(Input::HasPending());
}

TEST_F(InputTest, StrayChangesAndKeysLastOneFrame) {
    // A move or release of a finger that is not down changes nothing.
    Input::Queue(3, TouchChange::Move, {1, 1});
    Input::Queue(3, TouchChange::Up, {1, 1});
    Input::QueueBack();
    Input::QueueScroll({0, 2}, {7, 8});
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_EQ(Input::ScrollDelta(), glm::vec2(0, 2));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(7, 8));
    // With nothing new queued, the back key and the scroll fall back to nothing.
    Input::BeginFrame();
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_EQ(Input::ScrollDelta(), glm::vec2(0, 0));
}

} // namespace
} // namespace engine
