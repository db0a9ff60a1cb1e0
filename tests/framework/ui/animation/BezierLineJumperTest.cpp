/*
 * Drives a BezierLineJumper with queued touches and stepped frames, then checks where the player
 * stands and what it looks like. MakeJumper builds the stations and the player under one holder,
 * Tap feeds a press and its release through two frames, and At and UvStart read the result back.
 * Each test takes a fresh jumper, lets frames pass and compares its status, indices, position and
 * sprite, so the number of frames between steps decides which part of a hop is seen.
 */
#include "framework/ui/animation/BezierLineJumper.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "tests/framework/ui/UiScreenTest.h"

namespace pv::test {
namespace {

class BezierLineJumperTest : public UiScreenTest {
protected:
    // A jumper over stations at the given anchored positions; it is made inactive, filled in, then woken.
    BezierLineJumper* MakeJumper(const std::vector<glm::vec2>& stations) {
        engine::Object* holder = MakeRect("Jumper", {0, 0}, {400, 400});
        // Inactive while the lists are empty, so the jumper does not start before it has stations,
        // a player and sprites.
        holder->SetActive(false);
        auto* jumper = holder->AddComponent<BezierLineJumper>();
        for (std::size_t i = 0; i < stations.size(); ++i) {
            engine::Object* station = MakeRect("Station", stations[i], {10, 10}, holder);
            jumper->m_transList.emplace_back(static_cast<engine::ui::RectTransform*>(&station->transform()));
        }
        // The player shares the stations' parent, so its anchored position can be compared with
        // theirs directly.
        engine::Object* player = MakeRect("Player", {300, 300}, {20, 20}, holder);
        jumper->m_playerTrans = static_cast<engine::ui::RectTransform*>(&player->transform());
        auto* image = player->AddComponent<engine::ui::Image>();
        jumper->m_playerImage = image;
        // Left half for standing, right half for jumping: a uv start of 0 or 0.5 tells which
        // sprite is shown.
        jumper->m_spriteList = {{.uv = {0, 0, 0.5f, 1}}, {.uv = {0.5f, 0, 1, 1}}};
        holder->SetActive(true);
        return jumper;
    }
    static void Tap() {
        engine::Input::Queue(0, engine::TouchChange::Down, {10, 10});
        Frame();
        engine::Input::Queue(0, engine::TouchChange::Up, {10, 10});
        Frame();
    }
    static glm::vec2 At(const BezierLineJumper& jumper) { return jumper.m_playerTrans->anchoredPosition(); }
    static float UvStart(const BezierLineJumper& jumper) { return jumper.m_playerImage->sprite().uv.x; }
};

TEST_F(BezierLineJumperTest, ATapQueuedDuringAHopCarriesThePlayerOnAndTheStationsGoRound) {
    BezierLineJumper& jumper = *MakeJumper({{0, 0}, {100, 0}, {200, 50}});
    EXPECT_EQ(At(jumper), glm::vec2(0, 0));
    Frame(3);
    EXPECT_EQ(At(jumper), glm::vec2(0, 0)) << "no hop without a tap";

    Tap();
    Frame(10);
    // Half-way up the arc towards station 1, facing right, in the jumping sprite.
    EXPECT_EQ(jumper.m_currentStatus, BezierLineJumper::PlayerStatus::Jump);
    EXPECT_GT(At(jumper).x, 0.0f);
    EXPECT_LT(At(jumper).x, 100.0f);
    EXPECT_GT(At(jumper).y, 20.0f);
    // Nothing here sets a scale, so the 2 comes from the jumper, and its sign gives the direction.
    EXPECT_EQ(jumper.m_playerTrans->localScale().x, 2.0f);
    EXPECT_EQ(UvStart(jumper), 0.5f);

    Tap();
    std::vector<int> landings;
    for (int frame = 0; frame < 200; ++frame) {
        // A landing shows as a change of m_startIndex, so comparing it around each frame records
        // the order of the stations reached.
        const int before = jumper.m_startIndex;
        Frame();
        if (jumper.m_startIndex != before) landings.push_back(jumper.m_startIndex);
    }
    EXPECT_EQ(landings, (std::vector<int>{1, 2})) << "the queued tap makes one more hop, no further";
    EXPECT_EQ(jumper.m_currentStatus, BezierLineJumper::PlayerStatus::Stand);
    EXPECT_EQ(At(jumper), glm::vec2(200, 50));
    EXPECT_EQ(UvStart(jumper), 0.0f);
    // From the last station the next hop goes back to the first, to the left.
    EXPECT_EQ(jumper.m_targetIndex, 0);
    EXPECT_EQ(jumper.m_playerTrans->localScale().x, -2.0f);
}

TEST_F(BezierLineJumperTest, WithOneStationATapMovesNothing) {
    BezierLineJumper& jumper = *MakeJumper({{40, 40}});
    Tap();
    Frame(40);
    EXPECT_EQ(jumper.m_currentStatus, BezierLineJumper::PlayerStatus::Stand);
    EXPECT_EQ(At(jumper), glm::vec2(40, 40));
}

} // namespace
} // namespace pv::test
