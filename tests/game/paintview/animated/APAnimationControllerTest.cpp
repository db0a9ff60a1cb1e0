/*
 * Lays a made-up animated scene over the quarters picture and checks how painting brings it to
 * life. SceneBundle packs the scene's JSON into a bundle in memory, and the controller must be
 * given it before the picture opens. Opening then builds the scene and maps rooms onto its areas
 * by shape, and an area wakes once its rooms are painted. Around that path the tests check who
 * holds the bundle, what the scene camera shows, and what reopening, replaying, releasing or a
 * broken scene leaves behind.
 */
#include "game/paintview/animated/APAnimationController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/core/Bytes.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/paintview/animated/APAnimPlayer.h"
#include "game/paintview/animated/APSceneCamera.h"
#include "tests/game/paint/control/PaintControlTestSupport.h"
#include "tests/support/LogCapture.h"

namespace pv::test {
namespace {

// Over the quarters picture (9 x 5 pixels on a 10 x 10 scene), room boxes in scene units: 0 is x -5..-0.56,
// y -5..-1; 1 is x 0.56..5, y -5..-1; 3 is x 0.56..5, y 1..5.
//
// "Wrap" is an L: a column over the right half and an arm along the top. Its bounding box holds room 0's box, but the
// L itself never comes near it. "Corner" is a small square inside room 0.
constexpr const char* kScene = R"({"name": "quarters", "children": [
    {"name": "Wrap",
     "components": [{"PolygonCollider2D": {"points": [[1, -5], [5, -5], [5, 5], [-4, 5], [-4, 4], [1, 4]]}},
                    {"APAreaMark": {"animPlayers": ["Wings"]}}],
     "children": [{"name": "Wings", "active": false, "components": ["APAnimPlayer_Active"]}]},
    {"name": "Corner",
     "components": [{"PolygonCollider2D": {"points": [[-4, -4], [-2, -4], [-2, -2], [-4, -2]]}},
                    {"APAreaMark": {"animPlayers": ["Flag"]}}],
     "children": [{"name": "Flag", "active": false, "components": ["APAnimPlayer_Active"]}]}]})";

// Copies the characters alone; no terminating zero goes into the bundle.
engine::Bytes Text(std::string_view text) {
    return engine::Bytes(text.begin(), text.end());
}

// The scene is stored under the picture's name. The small text asset goes in as well, so with an
// empty scene text the bundle still has content but no scene to find. The cache is returned with
// one reference taken for the caller.
std::shared_ptr<AssetbundleCache> SceneBundle(const std::string& picName, const std::string& scene) {
    engine::BundleWriter writer;
    if (!scene.empty()) writer.Add(picName, engine::AssetKind::Template, Text(scene));
    writer.Add("other", engine::AssetKind::Text, Text("x"));
    std::shared_ptr<engine::Bundle> bundle = engine::Bundle::OpenMemory(writer.Finish(), picName + ".aba");
    auto cache = AssetbundleCacheManager::Instance().CacheBundle(picName + ".aba", bundle, false);
    cache->Retain();
    return cache;
}

class APAnimationControllerTest : public PaintControlTest {
protected:
    void SetUp() override {
        PaintControlTest::SetUp();
        // Looks the controller up without creating one, so the paint scene set up by the base must
        // already have it.
        animation = APAnimationController::InstanceNotAutoCreate();
        ASSERT_TRUE(animation);
    }

    // The bundle has to be set before Open, because opening the picture is what decides whether
    // the scene is used.
    void OpenAnimated(const std::string& scene = kScene) {
        controller->SetAPScene(SceneBundle("quarters", scene));
        Open(QuartersPackage(), "quarters");
    }

    // Collects the rooms of the areas whose mark has this name, skipping areas without a mark. No
    // match gives an empty list. Sorting frees the comparisons from the order in which rooms were
    // mapped.
    std::vector<int> AreaRooms(const std::string& markName) const {
        std::vector<int> ids;
        for (const auto& area : animation->AnimAreaInfos())
            if (area.areaMark && area.areaMark->name() == markName)
                for (const auto& room : area.rooms)
                    ids.push_back(room->roomID);
        std::ranges::sort(ids);
        return ids;
    }
    // Takes a path below the scene's root, such as "Wrap/Wings". A path that is not found reads as
    // asleep too, so a false result does not show that the player exists. The scene must be
    // loaded.
    bool Awake(const std::string& player) const {
        auto* found = animation->SceneObject()->transform().Find(player);
        return found && found->gameObject().activeSelf();
    }
    // For names known to be in the loaded scene; the object found is used unchecked.
    APAreaMark* Mark(const std::string& name) const {
        return animation->SceneObject()->transform().Find(name)->gameObject().GetComponent<APAreaMark>();
    }

    APAnimationController* animation = nullptr;
};

TEST_F(APAnimationControllerTest, KnowsItsSceneOnlyByTheWholePictureName) {
    EXPECT_FALSE(animation->CanUseAPScene("quarters"));
    animation->SetAPScene(SceneBundle("quarters", kScene));
    EXPECT_TRUE(animation->CanUseAPScene("quarters"));
    // One name is a beginning of the real one and the next is longer than it, so neither kind of
    // partial match may pass.
    EXPECT_FALSE(animation->CanUseAPScene("quart"));
    EXPECT_FALSE(animation->CanUseAPScene("quarters2"));
    EXPECT_FALSE(animation->CanUseAPScene(""));
    animation->ReleaseAPScene(true);
    EXPECT_FALSE(animation->CanUseAPScene("quarters"));
    // The name is the last part of the path, without its extension and without the query after it.
    EXPECT_EQ(APAnimationController::BundlePicName("https://cdn.example/pictures/owl/owl.aba?t=1"), "owl");
}

TEST_F(APAnimationControllerTest, HoldsOneReferenceOfTheBundleAndGivesItBack) {
    auto given = SceneBundle("quarters", kScene);
    animation->SetAPScene(given);
    // One reference came with the bundle from SceneBundle and the controller took the second.
    // Releasing the scene takes the count back to 1, which keeps the bundle loaded.
    EXPECT_EQ(given->referenceCount(), 2);
    animation->ReleaseAPScene(false);
    EXPECT_EQ(given->referenceCount(), 1);
    EXPECT_TRUE(given->GetBundle());

    // Given back at once, the giver's reference too: the picture is left for good.
    animation->SetAPScene(given);
    // The count goes from 2 to 1 here and to 0 with the release below. The local pointer keeps the
    // cache object itself alive, so it can still be asked for its bundle afterwards.
    given->Release();
    animation->ReleaseAPScene(true);
    EXPECT_FALSE(given->GetBundle());
    EXPECT_FALSE(AssetbundleCacheManager::Instance().GetBundleCache("quarters.aba"));
}

TEST_F(APAnimationControllerTest, MapsRoomsOntoAreasByTheirTrueShape) {
    OpenAnimated();
    ASSERT_TRUE(controller->IsUseAPScene());
    EXPECT_TRUE(controller->GetRenderMaterial()->IsKeywordEnabled("PIC_USE_ANIMATION_PIC"));
    // The L covers x 1..5 below its arm and y 4..5 along it. Rooms 1 and 3 reach past x 1 and so
    // overlap the column. Room 0 ends at x -0.56 and y -1, clear of both parts, though the
    // bounding box from x -4 and y -5 covers much of it.
    const auto wrap = AreaRooms("Wrap");
    EXPECT_TRUE(std::ranges::find(wrap, 1) != wrap.end());
    EXPECT_TRUE(std::ranges::find(wrap, 3) != wrap.end());
    EXPECT_TRUE(std::ranges::find(wrap, 0) == wrap.end()) << "a room under the bounding box only";
    EXPECT_EQ(AreaRooms("Corner"), std::vector<int>{0});
}

TEST_F(APAnimationControllerTest, AnAreaWakesWhenItsLastRoomIsPainted) {
    OpenAnimated();
    EXPECT_FALSE(Awake("Wrap/Wings"));
    EXPECT_FALSE(Mark("Wrap")->IsAreaMaskShown());

    PaintRooms({3});
    // Room 3 is done, but Wrap still waits for room 1, so neither its player nor its mask may
    // show.
    EXPECT_FALSE(Awake("Wrap/Wings"));
    EXPECT_FALSE(Mark("Wrap")->IsAreaMaskShown());
    PaintRooms({1});
    EXPECT_TRUE(Awake("Wrap/Wings"));
    EXPECT_TRUE(Mark("Wrap")->IsAreaMaskShown());
    EXPECT_FALSE(Awake("Corner/Flag"));

    // What the players did stays: a room painted again, or one of no area, starts nothing more.
    Mark("Wrap")->animPlayers.front()->Stop();
    // Stop has switched Wings off. If painting room 1 again woke the area a second time, Wings
    // would be on again.
    animation->OnPaintRoom(1);
    EXPECT_FALSE(Awake("Wrap/Wings"));
}

TEST_F(APAnimationControllerTest, TheSceneShowsThroughOnlyWhereAnAreaLives) {
    OpenAnimated();
    auto* camera = animation->sceneCamera.Get();
    ASSERT_TRUE(camera);
    ASSERT_TRUE(camera->GetRenderTarget());
    // Renders the scene anew for each reading, since the masks change between calls. The point x
    // 3, y 0 lies at 0.8 of the target's width and 0.5 of its height.
    const auto alphaAt = [&](float x, float y) {
        camera->RenderScene();
        const auto* target = camera->GetRenderTarget();
        // Scene units to target pixels: the 10 x 10 scene over the whole square target.
        const int px = static_cast<int>((x + 5) / 10 * static_cast<float>(target->Width()));
        const int py = static_cast<int>((y + 5) / 10 * static_cast<float>(target->Height()));
        return static_cast<int>(target->ReadPixel(px, py).a);
    };
    // The same point is read before and after painting, so the 255 below comes from the area
    // waking up.
    EXPECT_EQ(alphaAt(3, 0), 0);
    PaintRooms({1, 3});
    EXPECT_EQ(alphaAt(3, 0), 255) << "inside the L";
    // The point x -2, y 0 is left of the column, which starts at x 1, and below the arm, which
    // starts at y 4.
    EXPECT_EQ(alphaAt(-2, 0), 0) << "inside the L's bounding box only";
    // Inside Corner, whose room 0 has not been painted.
    EXPECT_EQ(alphaAt(-3, -3), 0) << "an area that sleeps";
}

TEST_F(APAnimationControllerTest, AReopenedPictureWakesTheAreasItFinished) {
    OpenAnimated();
    PaintRooms({1, 3});
    ASSERT_TRUE(Awake("Wrap/Wings"));
    Exit();
    // A frame has to pass after leaving before the scene object is gone.
    Frame();
    EXPECT_FALSE(animation->SceneObject());
    EXPECT_TRUE(animation->AnimAreaInfos().empty());

    OpenAnimated();
    // Nothing is painted after the second opening, so the area wakes from the saved progress
    // alone.
    EXPECT_TRUE(Awake("Wrap/Wings"));
    EXPECT_TRUE(Mark("Wrap")->IsAreaMaskShown());
    EXPECT_FALSE(Awake("Corner/Flag"));
}

TEST_F(APAnimationControllerTest, ABrokenSceneLeavesAStillPictureThatPaints) {
    const std::vector<std::pair<std::string, std::string>> scenes = {
        {"no scene in the bundle", ""},
        {"not JSON", "{\"name\": "},
        {"a component no scene may hold", R"({"name": "quarters", "components": ["Panel_Loading"]})"},
        {"a field that does not exist", R"({"name": "quarters", "components": [{"APRoot": {"nope": 1}}]})"},
    };
    // Each scene fails at a different stage, from a missing asset to an unknown field, and must
    // end the same way: no scene object, the keyword off, and a picture that still takes paint.
    for (const auto& [reason, scene] : scenes) {
        SCOPED_TRACE(reason);
        // Made anew in each pass, so what one broken scene logs is not mixed with the next.
        LogCapture capture;
        OpenAnimated(scene);
        EXPECT_FALSE(controller->IsUseAPScene());
        EXPECT_FALSE(controller->GetRenderMaterial()->IsKeywordEnabled("PIC_USE_ANIMATION_PIC"));
        EXPECT_FALSE(animation->SceneObject());
        PaintRooms({0});
        EXPECT_EQ(controller->GetCurrentRuntimeData()->GetFinishedRooms(false).size(), 1u);
        // The picture is left and a frame run, so the next scene is given to a controller with
        // nothing open.
        Exit();
        Frame();
    }
}

TEST_F(APAnimationControllerTest, ReleasingTheSceneStopsItsLoad) {
    animation->SetAPScene(SceneBundle("quarters", kScene));
    bool called = false;
    // The callback writes to a local of this test. It must stay uncalled after the release, with
    // failure as well as with success.
    animation->LoadAPScene([&](bool) { called = true; });
    ASSERT_TRUE(animation->IsLoading());
    animation->ReleaseAPScene(true);
    EXPECT_FALSE(animation->IsLoading());
    // Gives a load that was not stopped several frames in which to finish and show itself.
    Frame(5);
    EXPECT_FALSE(called);
    EXPECT_FALSE(animation->SceneObject());
}

TEST_F(APAnimationControllerTest, AReplayStartsTheAreasAgainWithoutReloading) {
    OpenAnimated();
    PaintRooms({1, 3});
    ASSERT_TRUE(Awake("Wrap/Wings"));
    // Puts the areas back to the start while the scene object stays, so no bundle is read again.
    // The picture keeps its painted rooms.
    animation->ResetDataToInit();
    EXPECT_FALSE(Awake("Wrap/Wings"));
    EXPECT_FALSE(Mark("Wrap")->IsAreaMaskShown());
    // The rooms count from zero again: 3 alone is not enough, and 1 completes the area. The calls
    // go straight to the animation, as the picture has both rooms painted already.
    animation->OnPaintRoom(3);
    EXPECT_FALSE(Awake("Wrap/Wings"));
    animation->OnPaintRoom(1);
    EXPECT_TRUE(Awake("Wrap/Wings"));
}

} // namespace
} // namespace pv::test
