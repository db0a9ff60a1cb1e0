/*
 * Drives the paint bucket from the request raised on UIBridge to the rooms its trails fill, then
 * tests the pieces under it: grouping rooms, a single flight and the pooled burst. The bucket
 * tests open a picture, select a colour and step frames, reading progress from the global
 * isPlayingPaintBucketEffect flag and the controller's flying and launcher counts. The grouping
 * tests need no scene, but PartitionRooms works against the current GridCoreData, so that global
 * grid has to be set before rooms are partitioned. Flights and pooled effects are played directly,
 * without a picture.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/RenderTarget.h"
#include "engine/scene/Camera.h"
#include "framework/runtime/util/PoolManager.h"
#include "game/paint/model/GridCoreData.h"
#include "game/paint/model/PaintUtil.h"
#include "game/paint/model/Room.h"
#include "game/paint/view/PaintDragCtrl.h"
#include "game/paintview/animated/PaintBucketEffectController.h"
#include "game/paintview/start/GameStartController.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/paint/control/PaintControlTestSupport.h"

namespace pv::test {
namespace {

class PaintBucketEffectTest : public PaintControlTest {
protected:
    void SetUp() override {
        PaintControlTest::SetUp();
        // The flag is static and outlives the fixture, so it is lowered here and again in
        // TearDown; left raised, it would make FlyOut wait for a fill that the next test never
        // started.
        GameStatus::isPlayingPaintBucketEffect = false;
        bucket = controller->GetComponent<PaintBucketEffectController>();
        ASSERT_TRUE(bucket);
    }
    void TearDown() override {
        GameStatus::isPlayingPaintBucketEffect = false;
        PaintControlTest::TearDown();
    }
    /// The bucket used on a colour, as the paint view asks for it; what the request answered.
    std::optional<bool> UseBucket(int groupId) {
        // Stays empty if no handler answers, which matches neither true nor false in the tests.
        // The callback writes to this local by reference, so the answer must come before Raise
        // returns.
        std::optional<bool> answer;
        UIBridge::Raise(UIBridge::onUseBucket,
                        UseBucketArgs{.groupId = groupId, .onUseResult = [&](bool used) { answer = used; }});
        return answer;
    }
    bool Painted(int roomID) const {
        // The runtime data is fetched anew on each call, so the answer belongs to the picture open
        // now, even after an exit and a second open.
        for (const auto& room : controller->GetCurrentRuntimeData()->GetFinishedRooms(false))
            if (room->roomID == roomID) return true;
        return false;
    }
    void FlyOut() {
        // Waits on the flag rather than on a fixed time, with 2000 frames as the limit for a fill
        // that does not end.
        ASSERT_TRUE(FramesUntil([&] { return !GameStatus::isPlayingPaintBucketEffect; }, 2000));
    }

    PaintBucketEffectController* bucket = nullptr;
};

TEST_F(PaintBucketEffectTest, ABucketFillsEachRoomOfItsColourAsItsTrailLands) {
    Open(QuartersPackage(), "quarters");
    // The group is read from room 0 instead of being written as a number, so the test depends only
    // on rooms 0 and 3 sharing a colour that room 1 does not have.
    const int red = controller->GetCurrentPaintTextureData()->GetRoom(0)->groupID;
    Select(red);
    EXPECT_EQ(UseBucket(red), true);
    EXPECT_TRUE(GameStatus::isPlayingPaintBucketEffect);
    EXPECT_FALSE(Painted(0)) << "nothing is filled before its trail lands";
    // Asked while the first fill is still flying, so the refusal comes from the fill under way and
    // not from a lack of rooms; the last request of this test covers that other case.
    EXPECT_EQ(UseBucket(red), false) << "one fill at a time";
    FlyOut();
    EXPECT_TRUE(Painted(0));
    EXPECT_TRUE(Painted(3));
    EXPECT_FALSE(Painted(1));
    EXPECT_EQ(bucket->FlyingCount(), 0u);
    EXPECT_EQ(UseBucket(red), false) << "nothing is left of that colour";
}

TEST_F(PaintBucketEffectTest, ABucketWaitsForTheCanvasToStandStill) {
    Open(QuartersPackage(), "quarters");
    const int red = controller->GetCurrentPaintTextureData()->GetRoom(0)->groupID;
    Select(red);
    // Starts a canvas movement that is still running when the bucket is asked for. The assertion
    // after it makes sure the refusal is tested during the tween and not after it.
    controller->dragCtrl()->TweenFocusWithFactor({2, 2, 0}, 10, {});
    ASSERT_TRUE(controller->dragCtrl()->IsInTweening());
    EXPECT_EQ(UseBucket(red), false);
    EXPECT_FALSE(GameStatus::isPlayingPaintBucketEffect);
}

TEST_F(PaintBucketEffectTest, LeavingThePictureMidFlightStopsEverythingAndTheNextFillWorks) {
    Open(QuartersPackage(), "quarters");
    const int red = controller->GetCurrentPaintTextureData()->GetRoom(0)->groupID;
    Select(red);
    ASSERT_EQ(UseBucket(red), true);
    // Leaving before a trail is in the air would test only the launchers, so the exit waits for
    // the first one.
    ASSERT_TRUE(FramesUntil([&] { return bucket->FlyingCount() > 0; }, 200));
    Exit();
    EXPECT_FALSE(GameStatus::isPlayingPaintBucketEffect);
    EXPECT_EQ(bucket->FlyingCount(), 0u);
    EXPECT_EQ(bucket->LauncherCount(), 0u);
    // Frames run with the picture closed, giving any callback left over from the stopped fill the
    // time to fire before the picture is opened again.
    Frame(120);

    Open(QuartersPackage(), "quarters");
    EXPECT_FALSE(Painted(0)) << "a stopped trail fills nothing";
    Select(red);
    ASSERT_EQ(UseBucket(red), true);
    FlyOut();
    EXPECT_TRUE(Painted(0));
    EXPECT_TRUE(Painted(3));
}

TEST_F(PaintBucketEffectTest, TrailsFlyOverThePictureSeenAsTheMainCameraSeesIt) {
    Open(QuartersPackage(), "quarters");
    auto* overlay = scene->GetComponentInChildren<PaintOverlayEffectCamera>();
    ASSERT_TRUE(overlay);
    auto* effects = overlay->GetComponent<engine::Camera>();
    ASSERT_TRUE(effects);
    const int red = controller->GetCurrentPaintTextureData()->GetRoom(0)->groupID;
    Select(red);
    ASSERT_EQ(UseBucket(red), true);
    ASSERT_TRUE(FramesUntil([&] { return bucket->FlyingCount() > 0; }, 200));
    // No frame runs after this until the cameras have rendered, so all the renders below see the
    // same moment of the flight.
    Frame(3);

    auto target = engine::RenderTarget::Create(540, 960);
    ASSERT_TRUE(target);
    const auto render = [&](engine::Camera& with) {
        // The target is lent through a handle and taken back after the render, so the camera does
        // not keep pointing at it once the test's own target is gone.
        with.SetTargetTexture(engine::Handle<engine::Tracked>(target.get()), {540, 960});
        with.Render();
        with.SetTargetTexture(nullptr, {0, 0});
        return target->ReadPixels();
    };
    const engine::Bytes picture = render(*camera);
    // A second identical render proves the picture repeatable; without that, a difference found
    // below could not be put down to the effects camera.
    EXPECT_EQ(render(*camera), picture) << "the picture's own camera draws no trail";
    // Renders into the same target straight after the picture, so the comparison shows what this
    // camera changed in it.
    const engine::Bytes over = render(*effects);
    ASSERT_EQ(over.size(), picture.size());
    std::size_t lit = 0;
    // Walks four bytes a pixel and compares the first three, so a change in alpha alone does not
    // count as lit.
    for (std::size_t i = 0; i < over.size(); i += 4)
        lit += over[i] != picture[i] || over[i + 1] != picture[i + 1] || over[i + 2] != picture[i + 2];
    EXPECT_GT(lit, 0u) << "the trails draw over the picture";

    // Wherever the canvas camera goes, the effects follow.
    camera->orthographicSize = 4;
    camera->transform().SetPosition({1.5f, -2, -10});
    // The effects camera takes over size and position during a frame, so one has to pass before
    // they are compared.
    Frame();
    EXPECT_FLOAT_EQ(effects->orthographicSize, 4);
    EXPECT_EQ(glm::vec2(effects->transform().position()), glm::vec2(1.5f, -2));
}

// Rooms at grid points of a 50000-pixel-wide grid, each its own size.
std::vector<std::shared_ptr<Room>> RoomsAt(const std::vector<std::pair<int, int>>& points) {
    auto grid = std::make_shared<GridCoreData>();
    grid->width = grid->height = 50000;
    // Replaces the current grid for whatever runs next, so the caller has to clear it when its
    // partitions are done.
    GridCoreData::SetCurrent(grid);
    std::vector<std::shared_ptr<Room>> rooms;
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto room = std::make_shared<Room>(RoomGridStructureType::NormalList);
        room->roomID = static_cast<int>(i);
        // Packs a point into one cell index, x + y * width: {1000, 1000} becomes 50001000. The
        // farthest point used here, {25000, 25000}, gives 1250025000, which still fits a 32-bit
        // int.
        room->centerGrid = points[i].first + points[i].second * grid->width;
        // Radii run from 1 to 7 and start over: room 6 gets 7 and room 7 gets 1. Rooms of unequal
        // size give the choice of a cluster's largest room something to decide.
        room->centerGridRadius = static_cast<int>(i % 7) + 1;
        rooms.push_back(room);
    }
    return rooms;
}

TEST(PaintBucketClusters, FewRoomsFlyOneEachAndManyAreGroupedNearTheirSeed) {
    const auto few = RoomsAt({{0, 0}, {5, 0}, {10, 0}});
    // Three rooms are under the 15 asked for, so no grouping happens and the clusters keep the
    // order of the rooms.
    const auto single = PaintBucketEffectController::PartitionRooms(few, 15);
    ASSERT_EQ(single.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(single[i]->targetRoom, few[i]);

    // Forty rooms in four tight clumps far apart: four clusters, each around its clump.
    std::vector<std::pair<int, int>> clumps;
    // Rooms in a clump lie 3 cells apart, 27 from end to end, while clumps lie 1000 apart both
    // ways, so no reach that gathers one clump comes near the next.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 10; ++r)
            clumps.emplace_back(c * 1000 + r * 3, c * 1000);
    const auto clumped = RoomsAt(clumps);
    const auto clusters = PaintBucketEffectController::PartitionRooms(clumped, 15);
    ASSERT_EQ(clusters.size(), 4u);
    for (const auto& cluster : clusters) {
        EXPECT_EQ(cluster->rooms.size(), 10u);
        EXPECT_EQ(cluster->targetRoom, PaintUtil::GetMaxSizeRoom(cluster->rooms));
    }

    // Two rooms side by side and thirty-eight far apart: ten passes of reach from the closest two do not gather the
    // others, and the last pass stands.
    std::vector<std::pair<int, int>> spread = {{0, 0}, {10, 0}};
    // Eight to a row, 5000 cells apart. Rows start at 1, so none of these falls on the close pair
    // in row 0.
    for (int i = 0; i < 38; ++i)
        spread.emplace_back((i % 8) * 5000, (i / 8 + 1) * 5000);
    // The pair makes one cluster and the other 38 stay single, 39 in all. The 15 is therefore a
    // goal and not a hard limit on the result.
    EXPECT_EQ(PaintBucketEffectController::PartitionRooms(RoomsAt(spread), 15).size(), 39u);

    // A room joins only the seed it is near, not a member it is near.
    const auto chain = RoomsAt({{0, 0},
                                {40, 0},
                                {80, 0},
                                {3000, 0},
                                {3040, 0},
                                {3080, 0},
                                {3120, 0},
                                {3160, 0},
                                {3200, 0},
                                {3240, 0},
                                {3280, 0},
                                {3320, 0},
                                {3360, 0},
                                {3400, 0},
                                {3440, 0},
                                {3480, 0}});
    // With a reach of 50, a neighbour 40 away joins the seed and the next one, 80 away, does not.
    // The first three rooms need at least one cluster and the other thirteen at least five, hence
    // six or more.
    const auto links = PaintBucketEffectController::_DoPartitionRooms(chain, 50);
    for (const auto& cluster : links)
        EXPECT_LE(cluster->rooms.size(), 3u) << "the seed and its two neighbours, no further";
    EXPECT_GE(links.size(), 6u);
    GridCoreData::ClearCurrent();
}

TEST(PaintBucketItem, AFlightBendsAwayFromTheOthersAndAShortOneHasNoBend) {
    engine::Object* object = engine::Object::Create("item");
    auto* item = object->AddComponent<PaintBucketEffectItem>();
    // The three points are the start, the end and the place of the other flights. A third of 10 is
    // 3.33, which is cut to 2.
    item->Play({{0, 0, 0}, {10, 0, 0}, {0, 1, 0}}, nullptr, {});
    EXPECT_FLOAT_EQ(item->moveDuration(), 10 / item->moveSpeed);
    // The others lie above the way: this one bends below it, by a third of the distance at most 2.
    EXPECT_NEAR(item->moveVerticalVector().y, -2, 1e-5);
    // A third of 1 is 0.33, which is raised to 0.5. The others now lie below the way, so the bend
    // turns upwards.
    item->Play({{0, 0, 0}, {1, 0, 0}, {0, -1, 0}}, nullptr, {});
    EXPECT_NEAR(item->moveVerticalVector().y, 0.5, 1e-5) << "at least half a unit";

    int arrived = 0;
    // Start and end coincide, so there is no direction to bend away from; the flight must still
    // arrive, on its first update, and hand over its data once.
    item->Play({{2, 2, 0}, {2, 2, 0}, {0, 0, 0}}, std::make_shared<BucketEffectPaintData>(),
               [&](PaintBucketEffectItem&, const auto& data) { arrived += data != nullptr; });
    EXPECT_EQ(item->moveVerticalVector(), glm::vec3(0));
    item->_UpdateMove(1.0f / 60);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(item->IsMoving());
    engine::DestroyImmediate(object);
}

class PoolEffectTest : public engine::test::SceneTest {};

TEST_F(PoolEffectTest, AnEffectThatStopsGoesBackToItsPool) {
    engine::Object* prefab = engine::Object::Create("Burst");
    prefab->AddComponent<PoolEffect>();
    PoolManager& pools = PoolManager::Instance();
    pools.PreInitPool(prefab);
    ObjectPool<IPoolObject>* pool = pools.GetPool(PoolManager::PoolIdOf(prefab));
    ASSERT_TRUE(pool);
    // Preparing the pool makes one copy, the baseline for the count at the end of the test.
    EXPECT_EQ(pool->Count(), 1);
    auto* effect = dynamic_cast<PoolEffect*>(pools.TakeOut(prefab));
    ASSERT_TRUE(effect);
    // The 30 steps that follow fall short of this lifetime, and the 40 after them take the effect
    // past it.
    effect->SetLifeTimeMax(1);
    effect->Play();
    Step(30);
    EXPECT_TRUE(effect->IsPlaying());
    Step(40);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_FALSE(effect->gameObject().activeSelf());
    // Back in its pool: the next one out is the same copy, and none is made.
    EXPECT_EQ(dynamic_cast<PoolEffect*>(pools.TakeOut(prefab)), effect);
    EXPECT_EQ(pool->Count(), 1);
    // The pool manager is a shared instance, so its pools are emptied before the next test uses
    // it.
    pools.Clear();
}

} // namespace
} // namespace pv::test
