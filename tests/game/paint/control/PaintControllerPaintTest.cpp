/*
 * Checks painting from the tap to the pixels: what taps, long presses and whole-group paints
 * report and record, and what is then drawn. The tap tests read the event log, which starts out
 * empty after the picture has opened. The drawing tests render into targets, read the pixels back
 * and compare two ways of drawing that must agree. Paints within a test add up, so the order of
 * its steps matters.
 */
#include <algorithm>
#include <cstdint>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Drawer.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/control/PaintPicRenderer.h"
#include "game/paint/effects/PaintRoomAnimation.h"
#include "tests/game/paint/control/PaintControlTestSupport.h"

namespace pv {
namespace {

using Type = GameEventType;
using FailedType = GameEventArgs::Paint_RoomHitFailed::FailedType;

class PaintTapThreaded : public test::PaintControlTest {
protected:
    void SetUp() override {
        PaintControlTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
        Frame();
        // Drops whatever opening the picture raised, so that counts and first entries belong to
        // the test.
        log.entries.clear();
    }
    // The shader value that blinks: 1 shows the highlight in full, and the blink test takes less
    // than 0.5 as hidden.
    float BlinkFactor() const { return controller->GetRenderMaterial()->GetFloat("_HighlightBlinkFactor"); }
};

TEST_F(PaintTapThreaded, EachTapReportsWhatItMeant) {
    struct Case {
        const char* what;
        int selected; // -1: no colour selected
        glm::ivec2 pixel;
        // Exactly one of the two optionals is set in each row and says which event the tap must
        // raise.
        std::optional<FailedType> failed;
        std::optional<PaintResultType> painted;
    };
    // The rows share one picture and build on each other: the third paints the room under (1, 1),
    // which the fourth then finds painted. Pixel (4, 0) in the last row is a line, so the tap
    // succeeds only because the search around it reaches the blue room next to it.
    const Case cases[] = {
        {"no colour selected, even on a room", -1, {1, 1}, FailedType::NoSelectedGroup, {}},
        {"another colour's room", 2, {1, 1}, {}, PaintResultType::WrongColor},
        {"the selected colour", 1, {1, 1}, {}, PaintResultType::Success},
        {"a painted room with none of its colour near", 1, {1, 1}, {}, PaintResultType::AlreadyPaint},
        {"the line beside a room of the selected colour", 2, {4, 0}, {}, PaintResultType::Success},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the counts below cover this tap alone.
        log.entries.clear();
        if (c.selected == -1)
            controller->ClearSelectedGroupID();
        else
            Select(c.selected);
        Tap(c.pixel.x, c.pixel.y);
        if (c.failed) {
            ASSERT_EQ(log.Count(Type::Paint_RoomHitFailed_), 1) << c.what;
            EXPECT_EQ(log.LastArgs<GameEventArgs::Paint_RoomHitFailed>(Type::Paint_RoomHitFailed_).type, *c.failed)
                << c.what;
        } else {
            ASSERT_EQ(log.Count(Type::Paint_PaintRoom_), 1) << c.what;
            EXPECT_EQ(log.LastArgs<GameEventArgs::Paint_PaintRoom>(Type::Paint_PaintRoom_).result, c.painted) << c.what;
        }
    }
    log.entries.clear();
    // A point to the left of the screen, where there is no picture to hit.
    controller->OnPressUp({-5, 100});
    EXPECT_EQ(log.LastArgs<GameEventArgs::Paint_RoomHitFailed>(Type::Paint_RoomHitFailed_).type, FailedType::NotHit);
}

TEST_F(PaintTapThreaded, ALockedRoomIsTheOnlyOneThatReacts) {
    Select(1);
    controller->LockPaintRoom(3);
    // Selecting has raised an event of its own, which would spoil the check for an empty log.
    log.entries.clear();
    // Room 0 has the selected colour and is unpainted, so the lock on room 3 alone keeps it
    // silent.
    TapRoom(0);
    EXPECT_TRUE(log.entries.empty()) << "no event at all";
    controller->OnPressUp({-5, 100});
    EXPECT_EQ(log.Count(Type::Paint_RoomHitFailed_), 1) << "a tap that finds no room still reports";
    TapRoom(3);
    EXPECT_EQ(log.LastArgs<GameEventArgs::Paint_PaintRoom>(Type::Paint_PaintRoom_).roomID, 3);
}

TEST_F(PaintTapThreaded, OnceModeWaitsForASuccessfulTapThenPaintsTheWholeGroup) {
    controller->SetPaintMode(PaintController::PaintMode::PaintAllGroupOnce);
    Select(2);
    // A tap with the wrong colour must not use up the mode, which is checked two lines on.
    TapRoom(0);
    EXPECT_EQ(log.LastArgs<GameEventArgs::Paint_PaintRoom>(Type::Paint_PaintRoom_).result, PaintResultType::WrongColor);
    EXPECT_EQ(controller->currentPaintMode(), PaintController::PaintMode::PaintAllGroupOnce);

    Select(1);
    log.entries.clear();
    TapRoom(0);
    // One tap on room 0 paints both rooms of group 1, and the mode falls back to Normal
    // afterwards.
    ASSERT_EQ(log.Count(Type::Paint_PaintRoom_), 2);
    // With the log cleared after the selection, the first entry is a paint event; the cast would
    // throw on another kind.
    const auto& first = std::any_cast<const GameEventArgs::Paint_PaintRoom&>(log.entries[0].args);
    const auto& last = log.LastArgs<GameEventArgs::Paint_PaintRoom>(Type::Paint_PaintRoom_);
    EXPECT_TRUE(first.isPaintAllGroup && last.isPaintAllGroup);
    EXPECT_EQ(first.triggeredScreenPos, last.triggeredScreenPos) << "all carry the tapped pixel";
    EXPECT_EQ(controller->currentPaintMode(), PaintController::PaintMode::Normal);
    const auto data = controller->GetCurrentPaintTextureData();
    const auto& steps = controller->recorder().Steps();
    ASSERT_EQ(steps.size(), 2u);
    for (const auto& step : steps) {
        const auto room = data->GetRoom(step.roomID);
        // centerGrid is x + y * width: in a picture 9 wide, the pixel (6, 3) has the index 33.
        EXPECT_EQ(step.x + step.y * data->width, room->centerGrid) << "each at its own room's centre";
    }
}

TEST_F(PaintTapThreaded, ALongPressNamesTheRoomAndWhetherItIsPainted) {
    PaintRooms({0});
    controller->OnLongPress(ScreenAt(1, 1));
    const auto& press = log.LastArgs<GameEventArgs::Paint_RoomLongPress>(Type::Paint_RoomLongPress_);
    EXPECT_EQ(press.roomID, 0);
    EXPECT_TRUE(press.isPainted);
    // The pixel lies beside a room, but the press isn't taken for one on that room.
    controller->OnLongPress(ScreenAt(4, 0));
    EXPECT_EQ(log.Count(Type::Paint_RoomLongPress_), 1) << "nothing on a line";
}

TEST_F(PaintTapThreaded, TheOnceBlinkComesWithTheFirstPickOfEachColour) {
    // The setting is shared by the process, so it is kept here and put back at the end.
    const auto saved = PaintSetting::roomGroupHighlightBlinkType;
    PaintSetting::roomGroupHighlightBlinkType = RoomGroupHighlightBlinkType::Once;
    const auto blinks = [&](int group, bool isRepeat) {
        Select(group, isRepeat);
        Frame();
        // One frame after the pick, a low value means that a blink has just begun.
        const bool blinking = BlinkFactor() < 0.5f;
        // Sixty frames of 1/64 s are a little under a second, enough for the blink to run out.
        Frame(60);
        EXPECT_EQ(BlinkFactor(), 1.0f) << "a blink ends shown";
        return blinking;
    };
    // Traced: group 1 and then group 2 blink on their first pick. Going back to group 1 doesn't,
    // though the colour did change, and neither does a repeated click.
    EXPECT_TRUE(blinks(1, false));
    EXPECT_TRUE(blinks(2, false));
    EXPECT_FALSE(blinks(1, false));
    EXPECT_FALSE(blinks(1, true));
    PaintSetting::roomGroupHighlightBlinkType = saved;
}

TEST_F(PaintTapThreaded, AWholeGroupPaintsOnceAndLeavesNothingForASecondTry) {
    EXPECT_TRUE(controller->PaintRoomGroup(1, false, {}));
    // Group 1 has two rooms, so there are two paints but only one group completion.
    EXPECT_EQ(log.Count(Type::Paint_PaintRoom_), 2);
    EXPECT_EQ(log.Count(Type::Paitn_FinishRoomGroup_), 1);
    EXPECT_FALSE(FileHelper::LoadPicSaveData("quarters")) << "two thirds of the picture at once, and no autosave";
    // The switch must be found on after the bulk paint, or later single paints would go unsaved.
    EXPECT_TRUE(PaintAutoSaver::Enable);
    // False means that nothing was painted, either because no room is left or because the group
    // doesn't exist.
    EXPECT_FALSE(controller->PaintRoomGroup(1, false, {}));
    EXPECT_FALSE(controller->PaintRoomGroup(7, false, {})) << "no such group";
}

TEST_F(PaintTapThreaded, TheMarkIsCompiledInOnlyWhileAColourIsChosenAndLeavesOtherPixelsAsTheyWere) {
    engine::Material& picture = *controller->GetRenderMaterial();
    // A plain mark that shows wherever it is drawn, whatever preset the player picked.
    picture.SetFloat("_Highlight_TypeNumber", 3);
    picture.SetColor("_Highlight_Color1", {1, 0, 1, 1});
    const auto draw = [&picture] {
        // One pixel a grid pixel, sampled at the texels' centres; row 0 at the bottom, as in the grid.
        auto target = engine::RenderTarget::Create(9, 5, "markTest");
        // The matrix passed below is the identity, so these corners from -1 to 1 cover the whole
        // target.
        const engine::Vertex corners[4] = {{.position = {-1, -1, 0}, .uv = {0, 0}},
                                           {.position = {-1, 1, 0}, .uv = {0, 1}},
                                           {.position = {1, 1, 0}, .uv = {1, 1}},
                                           {.position = {1, -1, 0}, .uv = {1, 0}}};
        const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        engine::Drawer::Immediate(*target, glm::mat4(1), {.material = &picture}, corners, indices);
        return target->ReadPixels();
    };
    EXPECT_FALSE(picture.IsKeywordEnabled("PAINT_MARK")) << "no colour chosen when a picture opens";
    // The picture with nothing painted, kept for the later check that room 0 has changed.
    const engine::Bytes unmarked = draw();

    // Room 0 painted, then its colour chosen: of group 1 only room 3 is left unpainted and marked.
    PaintRooms({0});
    Frame(60); // the fill and the blink run their course
    // Shows room 0 painted and room 3 marked; it has to match the picture drawn after the colour
    // is chosen again.
    const engine::Bytes painted = draw();
    EXPECT_TRUE(picture.IsKeywordEnabled("PAINT_MARK"));
    controller->HideHighlightRoomGroup();
    EXPECT_FALSE(picture.IsKeywordEnabled("PAINT_MARK"));
    Frame();
    // The two sides may be evaluated in either order. That does no harm, as the lambda turns the
    // keyword on for its own draw and leaves it off again.
    EXPECT_EQ(draw(), [&] {
        // The full shader with no group marked draws what the variant without the mark draws.
        picture.EnableKeyword("PAINT_MARK");
        const engine::Bytes full = draw();
        picture.DisableKeyword("PAINT_MARK");
        return full;
    }());
    const engine::Bytes paintedUnmarked = draw();

    Select(1);
    Frame(60);
    const engine::Bytes marked = draw();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            // Four bytes a pixel, row after row: (5, 3) starts at (5 + 3 * 9) * 4 = 128.
            const std::size_t at = static_cast<std::size_t>(x + y * 9) * 4;
            // Room 3 is the block with x from 5 to 8 and y from 3 to 4.
            const bool room3 = x >= 5 && y >= 3;
            const bool same = std::equal(marked.begin() + at, marked.begin() + at + 4, paintedUnmarked.begin() + at);
            // Works both ways: each pixel of room 3 must change with the mark, and no pixel
            // elsewhere may.
            EXPECT_EQ(same, !room3) << "pixel " << x << ", " << y;
            // Compares the green byte in the 8 pixels of room 0 before and after painting, both
            // times without a mark.
            if (x < 4 && y < 2)
                EXPECT_NE(unmarked[at + 1], paintedUnmarked[at + 1]) << "room 0 shows its paint " << x << ", " << y;
        }
    EXPECT_EQ(painted, marked) << "the colour chosen to paint room 0 stays chosen";

    // Without a pattern texture the mark leaves its read out, and draws what the read of the white one draws.
    EXPECT_FALSE(picture.IsKeywordEnabled("PAINT_MARK_TEXTURE"));
    // Turned on by hand, the variant that reads the texture must give the same bytes; it is turned
    // off again afterwards.
    picture.EnableKeyword("PAINT_MARK_TEXTURE");
    EXPECT_EQ(draw(), marked);
    picture.DisableKeyword("PAINT_MARK_TEXTURE");
}

// The quarters eight times larger, so that a fill's rectangle is a part of the picture and of its tween mask.
class PaintKeptPicture : public test::PaintControlTest {
protected:
    void SetUp() override {
        PaintControlTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(8), "quarters8"));
        Frame();
    }
};

TEST_F(PaintKeptPicture, GivesThePixelsOfThePictureDrawnStraight) {
    PaintPicRenderer& renderer = *controller->GetRenderer();
    const engine::Material& picture = *controller->GetRenderMaterial();
    auto screen = engine::RenderTarget::Create(540, 960, "screen");
    auto straight = engine::RenderTarget::Create(540, 960, "straight");
    // The lambdas capture the view by reference, so moving it later in the test moves both
    // pictures alike.
    glm::mat4 view = camera->projectionMatrix() * camera->worldToCameraMatrix();
    const auto draw = [&](const engine::RenderTarget& target, const engine::Material* material,
                          std::optional<engine::IntRect> clip) {
        engine::Mesh mesh;
        renderer.BuildMesh(mesh);
        engine::Drawer::Immediate(target, view, {.material = material, .clip = clip}, mesh.vertices, mesh.indices);
    };
    // A frame as the camera draws it (readied, then the quad with the material it was given and the parts over it)
    // against the picture drawn straight through its own material.
    const auto same = [&] {
        // Has to come before the draws: it decides how this frame is drawn and fills in the
        // material and the parts that the next lines use.
        renderer.PrepareDrawing(*screen, view);
        draw(*screen, renderer.material, std::nullopt);
        // Drawn after the quad because they lie on top of it, each clipped to its own pixel
        // rectangle.
        for (const auto& over : renderer.over)
            draw(*screen, over.material, over.pixels);
        draw(*straight, &picture, std::nullopt);
        // Compares all bytes with no tolerance, so a difference of one step in one channel fails.
        return screen->ReadPixels() == straight->ReadPixels();
    };

    // Each call of same counts as a frame for the renderer. The first draws straight; the second
    // finds view and material unchanged and switches to the kept target; the third shows that
    // reading from it again changes nothing.
    EXPECT_TRUE(same());
    EXPECT_FALSE(renderer.DrawsBaked()) << "first seen: drawn straight";
    EXPECT_TRUE(same());
    EXPECT_TRUE(renderer.DrawsBaked()) << "held still: drawn into the target and shown from it";
    EXPECT_TRUE(same());

    Select(1);
    Frame();
    EXPECT_TRUE(same()) << "a colour chosen changes the material: straight";
    EXPECT_FALSE(renderer.DrawsBaked());
    EXPECT_TRUE(same());
    EXPECT_TRUE(renderer.DrawsBaked()) << "a colour chosen, still";

    // Room 0 of the chosen colour: its fill runs for a few frames, each drawn into the target only where it is.
    TapRoom(0);
    const PaintRoomAnimation& fills = *controller->GetComponent<PaintRoomAnimation>();
    // Without a running fill the loop below would end at once and check nothing.
    ASSERT_FALSE(fills.IsAllFinish());
    int kept = 0;
    // The limit of 60 keeps a fill that never ends from hanging the test.
    for (int frame = 0; frame < 60 && !fills.IsAllFinish(); ++frame) {
        Frame();
        EXPECT_TRUE(same()) << "mid-fill, frame " << frame;
        // Counts the frames shown from the kept target, so the test also fails if the renderer
        // drew each one straight and was right for that reason alone.
        kept += renderer.DrawsBaked() ? 1 : 0;
    }
    EXPECT_GT(kept, 2) << "the fill's frames after the first are kept";
    Frame(60);

    // Moving while a fill runs: straight, the fills' variant only over the fill's rectangle.
    TapRoom(3);
    ASSERT_FALSE(fills.IsAllFinish());
    bool apart = false;
    for (int frame = 0; frame < 60 && !fills.IsAllFinish(); ++frame) {
        // A small shift in each frame, so the view is never the same twice and the kept target
        // can't be used.
        view = glm::translate(view, glm::vec3(0.01f, 0.0f, 0.0f));
        Frame();
        EXPECT_TRUE(same()) << "moving mid-fill, frame " << frame;
        EXPECT_FALSE(renderer.DrawsBaked());
        // It is enough that one frame drew the fill as a part of its own; the check after the loop
        // makes sure that this happened.
        apart = apart || !renderer.over.empty();
    }
    EXPECT_TRUE(apart);
    Frame(60);
    // Two calls with the view at rest are enough to bring the renderer back to its kept target.
    EXPECT_TRUE(same());
    EXPECT_TRUE(same());
    EXPECT_TRUE(renderer.DrawsBaked()) << "still again, once the fills are over";
}

} // namespace
} // namespace pv
