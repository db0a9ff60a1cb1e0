/*
 * Steps a FrameAnimationPlayer by hand and compares the frames it reports with those its image
 * shows, for playing once, looping straight and looping back and forth. The player's three
 * handlers write into the fixture, which turns a run into a list of frames, a list of passes and a
 * count of endings. Play shows its first frame at once, so the list is one entry longer than the
 * moves made. The last test hangs a player on SaveFinishComp and times its callback.
 */
#include "game/paintview/export/FrameAnimationPlayer.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/paintview/export/SaveFinishComp.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv::test {
namespace {

using Loop = FrameAnimationPlayer::LoopType;

// Holds what the handlers recorded. The handlers capture the fixture, and ShownSprite reads the
// image of the player made last, so each test makes one player.
class FrameAnimationPlayerTest : public RuntimeTest {
protected:
    /// A player of `count` frames whose sprites tell their index by the left edge of their part of the texture.
    FrameAnimationPlayer* Make(int count, Loop loop) {
        engine::Object* object = engine::Object::Create("Frames");
        m_Image = object->AddComponent<engine::ui::Image>();
        auto* player = object->AddComponent<FrameAnimationPlayer>();
        player->loopType = loop;
        for (int i = 0; i < count; ++i) {
            engine::Sprite sprite;
            // The left edge is the index plus one, which ShownSprite takes off again; an edge of 0
            // would read as -1 and so pass for no frame.
            sprite.uv = {static_cast<float>(i + 1), 0, 1, 1};
            player->imgFrames.push_back(sprite);
        }
        player->playFrameHandler = [this](int frame) { shown.push_back(frame); };
        player->finishOncePlayHandler = [this](int passes) { passesSeen.push_back(passes); };
        player->finishPlayHandler = [this] { ++finished; };
        return player;
    }
    int ShownSprite() const { return static_cast<int>(m_Image->sprite().uv.x) - 1; }

    std::vector<int> shown;
    std::vector<int> passesSeen;
    int finished = 0;

private:
    engine::ui::Image* m_Image = nullptr;
};

TEST_F(FrameAnimationPlayerTest, OncePlaysEachFrameOnceAndStaysOnTheLast) {
    FrameAnimationPlayer* player = Make(10, Loop::Once);
    player->Play(0);
    // A frame time of three intervals still moves on one frame only.
    Step(1, 3.0f / 60);
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
    // More steps than the eight frames left, to show that the surplus neither repeats a frame nor
    // ends the animation twice.
    Step(20, 1.0f / 60);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ShownSprite(), 9);
}

TEST_F(FrameAnimationPlayerTest, LoopsCountTheirPassesAndEndAfterTheAskedNumber) {
    FrameAnimationPlayer* player = Make(3, Loop::StraightLoop);
    player->Play(3);
    Step(30, 1.0f / 60);
    // The third pass is not reported here, because the one that completes the asked number is
    // announced by the finish handler alone.
    EXPECT_EQ(passesSeen, (std::vector<int>{1, 2}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
}

TEST_F(FrameAnimationPlayerTest, CircularLoopsTurnAtBothEndsAndCountAPassOnTheWayBack) {
    FrameAnimationPlayer* player = Make(5, Loop::CircularLoop);
    player->Play(0);
    Step(9, 1.0f / 60);
    // One frame from Play and nine from the steps. The end frames 4 and 0 appear once at each
    // turn, so a full round of five frames takes eight moves.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));
    EXPECT_EQ(passesSeen, (std::vector<int>{1}));
    EXPECT_TRUE(player->isPlaying()) << "no count plays until stopped";
    // Stopping with true runs the finish handler, which an endless loop does not reach by itself.
    player->Stop(true);
    EXPECT_EQ(finished, 1);
}

TEST_F(FrameAnimationPlayerTest, ACircularLoopOfOneFrameStaysOnIt) {
    FrameAnimationPlayer* player = Make(1, Loop::CircularLoop);
    // With one frame there is no neighbour to turn to in either direction, yet the passes must
    // still be counted for the player to end after two.
    player->Play(2);
    Step(10, 1.0f / 60);
    for (int frame : shown)
        EXPECT_EQ(frame, 0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ShownSprite(), 0);
}

TEST_F(FrameAnimationPlayerTest, ANewIntervalWaitsForTheNextPass) {
    FrameAnimationPlayer* player = Make(2, Loop::StraightLoop);
    player->Play(0);
    player->SetInterval(0.5f);
    EXPECT_FLOAT_EQ(player->GetInterval(), 1.0f / 60);
    // Two frames make a pass, so two steps complete it and the waiting interval of 0.5 takes over.
    Step(2, 1.0f / 60);
    EXPECT_FLOAT_EQ(player->GetInterval(), 0.5f);
    // A negative interval is refused and the old one stays, so a single play lasts 2 frames * 0.5
    // = 1 second.
    player->SetInterval(-1);
    EXPECT_FLOAT_EQ(player->GetInterval(), 0.5f);
    EXPECT_FLOAT_EQ(player->GetSinglePlayTime(), 1.0f);
}

TEST_F(FrameAnimationPlayerTest, WithoutFramesNothingPlays) {
    FrameAnimationPlayer* player = Make(0, Loop::Once);
    player->Play(0);
    player->PlayInverse(0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(Logged("imgFrames is null or 0"));
}

TEST_F(FrameAnimationPlayerTest, TheSaveResultCallsBackAfterItsAnimationOrAfterASecondForAFailure) {
    FrameAnimationPlayer* player = Make(6, Loop::Once);
    auto* result = engine::Object::Create("Result")->AddComponent<SaveFinishComp>();
    result->sucAni = engine::Handle<FrameAnimationPlayer>(player);
    int calls = 0;
    // Resetting hides the animation's object, so nothing of it shows until PlayAni is called.
    result->ResetWithResult(true, false);
    EXPECT_FALSE(player->gameObject().activeSelf());
    result->PlayAni(true, [&] { ++calls; });
    // Six frames at 60 a second, then half a second.
    Step(30, 1.0f / 60);
    EXPECT_EQ(calls, 0);
    Step(12, 1.0f / 60);
    EXPECT_EQ(calls, 1);

    result->PlayAni(false, [&] { ++calls; });
    // 50 steps are 0.83 second, short of the second a failure waits; the next 15 bring it to 1.08.
    Step(50, 1.0f / 60);
    EXPECT_EQ(calls, 1);
    Step(15, 1.0f / 60);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace pv::test
