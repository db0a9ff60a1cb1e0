/*
 * Checks how number labels are scaled, ordered, given fade thresholds, placed over several steps
 * and turned into a mesh. The fixture joins a controller component to the fake host; tests feed it
 * groups of areas through a refresh and then read the resulting items or the mesh. Painted rooms
 * and highlighted groups reach the controller through the global event manager, and the zoom
 * through a global material vector. Both that vector and the display mode are shared state, so
 * they are set anew before each test.
 */
#include "game/paint/view/NumberController.h"

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/PaintSetting.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/paint/view/FakePaintViewHost.h"

namespace pv {
namespace {

TEST(NumberLabels, ScaleGrowsWithTheRadiusUpToTheCap) {
    // Linear in the radius: 10 gives 0.0175 + 0.1652 = 0.1827. At 44.6 the line reaches about
    // 0.754, where the cap already holds, and a negative radius counts as 0.
    EXPECT_FLOAT_EQ(NumberController::LabelScale(10, 1, 1), 0.0175f + 1.9825f * 10 / 120);
    EXPECT_FLOAT_EQ(NumberController::LabelScale(44.6f, 1, 1), NumberController::kMaxLabelScale);
    EXPECT_FLOAT_EQ(NumberController::LabelScale(500, 1, 1), NumberController::kMaxLabelScale);
    EXPECT_FLOAT_EQ(NumberController::LabelScale(-5, 1, 1), 0.0175f);
    // From 100 on the third argument acts as a factor on the scale, while 99 is left alone. A
    // factor of 0 means no shrinking, not a label of size 0.
    EXPECT_FLOAT_EQ(NumberController::LabelScale(10, 100, 0.8f), 0.8f * NumberController::LabelScale(10, 99, 0.8f));
    EXPECT_FLOAT_EQ(NumberController::LabelScale(10, 100, 0), NumberController::LabelScale(10, 99, 0));
    // The argument is the relative size, 0 for the smallest label and 1 for the largest, so bigger
    // labels get lower thresholds.
    EXPECT_FLOAT_EQ(NumberController::FadeThreshold(0), 0.35f);
    EXPECT_NEAR(NumberController::FadeThreshold(1), 0.02f, 1e-6f);
}

class NumberControllerTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        test::PaintGpu::Ensure();
        PaintSetting::roomNumberShowType = RoomNumberShowType::Normal;
        canvas = engine::Object::Create("Canvas");
        host = std::make_unique<test::FakePaintViewHost>(canvas);
        host->texture = std::make_shared<PaintTextureData>();
        host->texture->width = host->texture->height = 1000;
        numbers = engine::Object::Create("Numbers")->AddComponent<NumberController>();
        // The controller keeps a bare pointer; the fixture owns the host and destroys it only
        // after TearDown has run.
        numbers->host = host.get();
        Zoom(20);
    }
    // The third component is the current scale. Tests pass 0.7 for the widest view or 20, the same
    // numbers as in the first two components.
    static void Zoom(float scale) { engine::Material::SetGlobalVector("_PaintScaleParams", {0.7f, 20, scale, 0}); }
    void TearDown() override {
        // The mode is static, so a test that chose another one would otherwise hand it on to
        // whatever runs next in the process.
        PaintSetting::roomNumberShowType = RoomNumberShowType::Normal;
        RuntimeTest::TearDown();
    }
    // The room ID doubles as the x position, which lets a test recognise a room's vertices in the
    // mesh by where they lie.
    static AreaData Area(int roomID, float radius, int gridCount = 100) {
        return {
            .roomID = roomID, .gridCount = gridCount, .numPos = {static_cast<float>(roomID), 0, 0}, .numSize = radius};
    }
    // Passes the texture field itself rather than the host's TextureData(), so it also works while
    // the host is not ready and offers none.
    void Refresh(const std::vector<AreaGroupData>& groups) { numbers->RefreshData(groups, *host->texture); }
    std::vector<int> Order() const {
        std::vector<int> ids;
        for (const auto& item : numbers->Items())
            ids.push_back(item->roomID);
        return ids;
    }
    // The tests read the labels straight after this returns, so they count on the event being
    // handled within the dispatch.
    static void Paint(int roomID, PaintResultType result) {
        GameEventArgs::Paint_PaintRoom args;
        args.roomID = roomID;
        args.result = result;
        GameEventManager::DispatchEvent(GameEventType::Paint_PaintRoom_, args);
    }

    engine::Object* canvas = nullptr;
    std::unique_ptr<test::FakePaintViewHost> host;
    NumberController* numbers = nullptr;
};

TEST_F(NumberControllerTest, LabelsSortBySizeAndEqualSizesKeepTheirOrder) {
    AreaData painted = Area(9, 30);
    painted.isAlreadyFill = true;
    Refresh({{1, {Area(1, 20), Area(2, 5), Area(3, 20), painted}}, {2, {Area(4, 5), Area(5, 80), Area(6, 20)}}});
    // Ascending by radius across both groups: 2 and 4 (5), then 1, 3 and 6 (20), then 5 (80). Ties
    // stay in input order, so the sort has to be stable. Room 9 is already filled and gets no
    // label.
    EXPECT_EQ(Order(), (std::vector<int>{2, 4, 1, 3, 6, 5}));
    EXPECT_FLOAT_EQ(numbers->Items().front()->GetInitFadeFactor(), 0.35f);
    EXPECT_NEAR(numbers->Items().back()->GetInitFadeFactor(), 0.02f, 1e-6f);
    // Every placed label draws its number: one glyph quad for "1" and "2".
    engine::Mesh mesh;
    numbers->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 6u * 4);
    EXPECT_EQ(mesh.indices.size(), 6u * 6);
}

TEST_F(NumberControllerTest, EqualSizesAllGetTheSmallestThreshold) {
    // The smallest and largest radius are equal here, so a relative size computed from that range
    // would be 0 / 0. The labels must all count as smallest instead of getting NaN.
    Refresh({{1, {Area(1, 20), Area(2, 20), Area(3, 20)}}});
    for (const auto& item : numbers->Items())
        EXPECT_FLOAT_EQ(item->GetInitFadeFactor(), 0.35f);
}

// A threshold of 0 is what marks a label as shown at every zoom.
TEST_F(NumberControllerTest, InTheBigNumberModeBigRoomsAndTheSixLargestAlwaysShow) {
    PaintSetting::roomNumberShowType = RoomNumberShowType::AlwaysShowBigNumber;
    host->texture->width = 1600;
    std::vector<AreaData> areas;
    areas.reserve(12);
    for (int id = 0; id < 12; ++id)
        areas.push_back(Area(id, static_cast<float>(id + 1)));
    areas[2].gridCount = 30001; // a small label on a big room
    Refresh({{1, areas}});
    std::vector<int> alwaysShown;
    for (const auto& item : numbers->Items())
        if (item->GetInitFadeFactor() == 0) alwaysShown.push_back(item->roomID);
    // Radii run from 1 for room 0 to 12 for room 11. Room 2 is in the set through its grid count,
    // in spite of a radius of only 3, and rooms 7 to 11 through having the five largest labels.
    // The order is that of the items, smallest label first.
    EXPECT_EQ(alwaysShown, (std::vector<int>{2, 7, 8, 9, 10, 11}));

    // Wider pictures need bigger rooms.
    host->texture->width = 1601;
    // One pixel of width moves the limit: 30001 cells count as big at 1600 and no longer at 1601.
    // With a radius of 3, room 2 has no other claim to a threshold of 0.
    Refresh({{1, areas}});
    EXPECT_NE(numbers->FindItem(2)->GetInitFadeFactor(), 0);
}

TEST_F(NumberControllerTest, TheBigRoomLimitFollowsTheWidthOfThePictureBeingStarted) {
    // The labels are placed before the controller is ready, while it offers no picture of its own.
    PaintSetting::roomNumberShowType = RoomNumberShowType::AlwaysShowBigNumber;
    // The host's TextureData() now returns null, so the width can only come from the texture
    // handed to the refresh.
    host->ready = false;
    std::vector<AreaData> areas;
    for (int id = 0; id < 12; ++id)
        areas.push_back(Area(id, static_cast<float>(id + 1)));
    areas[2].gridCount = 50000; // big on a narrow picture, not on a wide one
    // The wide picture comes first and the narrow one second on the same controller, so a width
    // remembered from the earlier refresh would fail the second round.
    for (const auto& [width, alwaysShown] : {std::pair{2048, false}, std::pair{1600, true}}) {
        host->texture->width = width;
        Refresh({{1, areas}});
        EXPECT_EQ(numbers->FindItem(2)->GetInitFadeFactor() == 0, alwaysShown) << width;
    }
}

TEST_F(NumberControllerTest, APaintedRoomLosesItsLabelAndAWrongColourKeepsIt) {
    Refresh({{1, {Area(1, 20), Area(2, 20)}}});
    Paint(1, PaintResultType::WrongColor);
    EXPECT_TRUE(numbers->FindItem(1));
    Paint(1, PaintResultType::Success);
    EXPECT_FALSE(numbers->FindItem(1));
    // Painting a room whose label is already gone must change nothing.
    Paint(1, PaintResultType::Success);
    EXPECT_EQ(Order(), (std::vector<int>{2}));
    engine::Mesh mesh;
    numbers->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u);
}

TEST_F(NumberControllerTest, AHighlightedGroupShowsAtEveryZoomUntilHidden) {
    Refresh({{1, {Area(1, 5), Area(2, 50)}}, {2, {Area(3, 5)}}});
    using Change = GameEventArgs::Paint_HighlightRoomGroupChanged;
    GameEventManager::DispatchEvent(GameEventType::Paint_HighlightRoomGroupChanged_,
                                    Change{2, Change::ChangeType::Show});
    // The highlight changes only the current factor. The initial one stays as it was, which is how
    // hiding can bring it back.
    EXPECT_EQ(numbers->FindItem(3)->GetCurrentFadeFactor(), 0);
    EXPECT_EQ(numbers->FindItem(1)->GetCurrentFadeFactor(), numbers->FindItem(1)->GetInitFadeFactor());
    engine::Mesh mesh;
    numbers->BuildMesh(mesh);
    // Only room 3 lies beyond x = 2.5, as labels sit at x = room ID. The threshold travels in
    // `extra.w` of each vertex, so a highlight takes effect once the mesh is built again.
    for (const auto& vertex : mesh.vertices)
        if (vertex.position.x > 2.5f) EXPECT_EQ(vertex.extra.w, 0) << "the shader reads the new threshold";

    GameEventManager::DispatchEvent(GameEventType::Paint_HighlightRoomGroupChanged_,
                                    Change{2, Change::ChangeType::Hide});
    EXPECT_FLOAT_EQ(numbers->FindItem(3)->GetCurrentFadeFactor(), 0.35f);
}

TEST_F(NumberControllerTest, LabelsPlacedOverStepsMatchThoseOfOneCallAndKeepWhatHappenedMeanwhile) {
    // Two groups and more rooms than two steps place, one of them painted before.
    const int count = 2 * NumberController::kLabelsPerStep + 5;
    std::vector<AreaGroupData> groups{{1, {}}, {2, {}}};
    for (int id = 0; id < count; ++id) {
        AreaData area = Area(id, static_cast<float>(id % 37));
        // Radii repeat every 37 rooms, which gives many ties across both groups and puts the
        // stable order to the test.
        area.isAlreadyFill = id == 3;
        groups[id % 2 == 0 ? 0 : 1].areas.push_back(area);
    }
    Refresh(groups);
    std::vector<std::pair<int, float>> whole;
    // The reference list leaves out the two rooms painted midway further down. The other
    // thresholds are still those of the full set, so painting during the refresh must not shift
    // them.
    for (const auto& item : numbers->Items())
        if (item->roomID != 8 && item->roomID != count - 2) whole.emplace_back(item->roomID, item->GetInitFadeFactor());

    // The labels of the refresh above still exist at this point; starting a new one has to take
    // them out of both the lookup and the mesh at once.
    numbers->BeginRefresh(groups, *host->texture);
    EXPECT_FALSE(numbers->ContinueRefresh());
    EXPECT_FALSE(numbers->FindItem(0)) << "no label is found before all are placed";
    engine::Mesh mesh;
    numbers->BuildMesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());
    // Meanwhile room 8 (placed) and the last but one (not yet) are painted, and group 2 chosen.
    Paint(8, PaintResultType::Success);
    Paint(count - 2, PaintResultType::Success);
    using Change = GameEventArgs::Paint_HighlightRoomGroupChanged;
    GameEventManager::DispatchEvent(GameEventType::Paint_HighlightRoomGroupChanged_,
                                    Change{2, Change::ChangeType::Show});
    EXPECT_FALSE(numbers->ContinueRefresh());
    // The third call places the rest and returns true, which is when the labels become visible to
    // lookups.
    EXPECT_TRUE(numbers->ContinueRefresh());
    EXPECT_FALSE(numbers->IsRefreshing());

    std::vector<std::pair<int, float>> stepped;
    for (const auto& item : numbers->Items()) {
        stepped.emplace_back(item->roomID, item->GetInitFadeFactor());
        // The group was highlighted between two steps, so labels placed before and after the event
        // must both end with a current factor of 0.
        EXPECT_EQ(item->GetCurrentFadeFactor() == 0, item->groupID == 2 || item->GetInitFadeFactor() == 0)
            << item->roomID;
    }
    // Three rooms are missing: 3 was filled from the start, 8 and count - 2 were painted on the
    // way.
    EXPECT_EQ(stepped.size(), static_cast<std::size_t>(count - 3));
    EXPECT_EQ(stepped, whole) << "the same labels in the same order with the same thresholds, less the painted ones";

    numbers->BeginRefresh(groups, *host->texture);
    numbers->HideAllNumbers();
    // With no refresh under way the call reports true, so a loop that waits for completion ends.
    EXPECT_TRUE(numbers->ContinueRefresh()) << "hiding drops the refresh under way";
    EXPECT_TRUE(numbers->Items().empty());
}

TEST_F(NumberControllerTest, AStepMakesTheGlyphsOfAFewNewDigitsAtMostUnlessTheyWereMadeBefore) {
    // Groups 1 to 12, a room each: 1-3, 4-6 and 7-9 bring three new digits each, 10 the last one (0), 11 and 12 none.
    std::vector<AreaGroupData> groups;
    for (int id = 1; id <= 12; ++id)
        groups.push_back({id, {Area(id, 20)}});
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "digits made a frame each beforehand" : "no digit made yet");
        if (prepared) {
            // A new controller starts without glyphs, while the one from the first round has made
            // all ten by now.
            numbers = engine::Object::Create("Prepared")->AddComponent<NumberController>();
            numbers->host = host.get();
            int made = 0;
            // Each call that returns true makes one glyph, so ten calls cover the digits 0 to 9
            // and the eleventh returns false.
            while (numbers->PrepareGlyphs())
                ++made;
            EXPECT_EQ(made, 10);
        }
        numbers->BeginRefresh(groups, *host->texture);
        // Starts at 1 because the call that returns true ends the loop without being counted.
        int steps = 1;
        while (!numbers->ContinueRefresh())
            ++steps;
        // Unprepared, three steps stop after three new digits each, and the fourth makes the 0 and
        // places groups 10 to 12. With the digits ready, all twelve labels fit in one step.
        EXPECT_EQ(steps, prepared ? 1 : 4);
        EXPECT_EQ(numbers->Items().size(), 12u);
    }
}

TEST_F(NumberControllerTest, OnlyLabelsThatTheZoomShowsAndThatAreInViewReachTheDrawer) {
    std::vector<AreaData> areas;
    areas.reserve(40);
    for (int id = 0; id < 40; ++id) {
        const int column = id % 8, row = id / 8; // five rows of eight labels
        areas.push_back({.roomID = id,
                         .gridCount = 100,
                         .numPos = {static_cast<float>(column) - 4.0f, static_cast<float>(row) - 2.0f, 0},
                         .numSize = static_cast<float>(5 + id)});
    }
    Refresh({{1, areas}});
    // The quad count belongs to the latest mesh build, so each reading builds a mesh first.
    const auto drawn = [&] {
        engine::Mesh mesh;
        numbers->BuildMesh(mesh);
        return numbers->LastDrawnQuads();
    };
    // This fixture makes no camera of its own, so here the zoom alone decides, and at 20 it lets
    // all 40 through.
    EXPECT_EQ(drawn(), 40);
    Zoom(0.7f);
    EXPECT_EQ(drawn(), 1) << "at the widest view only the largest label has a threshold that low";

    // A camera that sees the left half of the labels only.
    Zoom(20);
    engine::Object* cameraObject = engine::Object::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    engine::Camera::SetScreenSize({100, 100});
    camera->orthographicSize = 1;
    // Moves the view to x = -3.5, near the two leftmost columns at -4 and -3. The checks ask only
    // that some labels are drawn and some are not.
    cameraObject->transform().SetPosition({-3.5f, 0, -10});
    const int inView = drawn();
    EXPECT_GT(inView, 0);
    EXPECT_LT(inView, 40);
}

TEST_F(NumberControllerTest, LabelsFollowTheCanvasThroughTheMoveMatrixAlone) {
    Refresh({{1, {Area(4, 20)}}});
    engine::Mesh before;
    numbers->BuildMesh(before);
    canvas->transform().SetPosition({3, 1, 0});
    canvas->transform().SetLocalScale({2, 2, 1});
    engine::Mesh after;
    numbers->BuildMesh(after);
    ASSERT_EQ(before.vertices.size(), after.vertices.size());
    // Vertices stay in canvas space and do not change when the canvas moves or scales, so a pan or
    // zoom needs no new label positions.
    for (std::size_t i = 0; i < before.vertices.size(); ++i)
        EXPECT_EQ(before.vertices[i].position, after.vertices[i].position);
    // The pointer is null when the global is unset or holds another type, hence the assertion
    // before it is dereferenced.
    const auto* matrix =
        std::get_if<glm::mat4>(engine::Material::FindGlobal(engine::PropertyId("_AreaNumberMoveMatrix")));
    ASSERT_TRUE(matrix);
    EXPECT_EQ(*matrix, canvas->transform().localToWorldMatrix());
}

} // namespace
} // namespace pv
