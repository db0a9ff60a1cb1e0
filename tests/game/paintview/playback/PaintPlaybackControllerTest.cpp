// The replay: the hand-over of the one grid data, the finish replay that borrows the paint engine's picture, running
// to the end, and the end of a replay by itself or by a reset.
#include <algorithm>

#include "game/core/loading/AssetbundleCache.h"
#include "tests/game/paintview/playback/PlaybackTestSupport.h"

namespace pv {
namespace {

using State = PaintPlaybackController::State;

// Tests how the replay and the paint engine share GridCoreData::Current(), the one slot that a
// normal replay and an open picture both need.
class PaintPlaybackThreaded : public test::PlaybackTest {
protected:
    // Opens a picture in the paint engine and waits for Ready. This succeeds only if the grid data
    // is free, so tests also use it as proof that a replay gave it back.
    bool PaintEngineOpens(std::shared_ptr<ImageData> package, const std::string& picNameID) {
        controller->SetConfig(std::move(package), picNameID);
        controller->StartPaint();
        // The second wait runs only if the first has used up its 2000 frames, and gives slow
        // processing another chance with the default limit.
        return FramesUntil([&] { return controller->CurrentState() == PaintController::State::Ready; }, 2000) ||
               FramesUntil([&] { return controller->CurrentState() == PaintController::State::Ready; });
    }
};

TEST_F(PaintPlaybackThreaded, ANormalReplayHoldsTheGridDataUntilItsResetThenAPictureOpens) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    const auto data = playback->GetCurrentPaintTextureData();
    ASSERT_TRUE(data);
    // The replay's picture and the shared slot must hold the same object, not two equal ones.
    EXPECT_EQ(GridCoreData::Current(), data->gridData);

    // The paint engine is started while the replay holds the slot. It must stay in
    // ProcessingTexture for all 30 frames and go on by itself after the reset, without a second
    // StartPaint.
    controller->SetConfig(test::QuartersPackage(), "other");
    controller->StartPaint();
    Frame(30);
    EXPECT_EQ(controller->CurrentState(), PaintController::State::ProcessingTexture) << "it waits for the grid data";

    PaintPlaybackHelper::BreakAndResetPlayback();
    EXPECT_EQ(playback->CurrentState(), State::None);
    // No frame has passed since the reset, so the slot is released within the call.
    EXPECT_FALSE(GridCoreData::Current());
    EXPECT_TRUE(FramesUntil([&] { return controller->CurrentState() == PaintController::State::Ready; }));
}

TEST_F(PaintPlaybackThreaded, AResetWhileProcessingGivesTheGridDataBackAndNeverAnswers) {
    int answers = 0;
    playback->StartPreprocess("quarters", test::QuartersPackage(), nullptr, PaintPlaybackType::Normal,
                              [&](bool) { ++answers; });
    // The state changes during StartPreprocess, so the reset that follows really hits a replay at
    // work.
    ASSERT_EQ(playback->CurrentState(), State::ProcessTex);
    PaintPlaybackHelper::BreakAndResetPlayback();
    EXPECT_EQ(playback->CurrentState(), State::None);
    // Opening another picture also lets many frames pass, in which a late answer from the dropped
    // processing would show up in the count below.
    EXPECT_TRUE(PaintEngineOpens(test::QuartersPackage(), "other")) << "the grid data came back";
    EXPECT_EQ(answers, 0);
}

// The replay here has not received the grid data yet. A reset that released the slot without
// checking its owner would take it from the picture being painted.
TEST_F(PaintPlaybackThreaded, AResetWhileWaitingLeavesThePaintEnginesGridDataAlone) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "painting"));
    const auto painting = GridCoreData::Current();
    // A normal replay wants grid data of its own, and the paint engine holds the slot, so this
    // call is left waiting.
    playback->StartPreprocess("quarters", test::QuartersPackage(), nullptr, PaintPlaybackType::Normal, nullptr);
    Frame(10);
    PaintPlaybackHelper::BreakAndResetPlayback();
    Frame(10);
    EXPECT_EQ(GridCoreData::Current(), painting);
    EXPECT_EQ(controller->GetCurrentPaintTextureData()->gridData, painting);

    // Letting the painting go frees the slot. The broken-off replay must not stand in the queue in
    // front of this new one.
    controller->ResetPaint(true);
    EXPECT_TRUE(Prepare(test::QuartersPackage(), "quarters")) << "and the next replay goes ahead";
}

TEST_F(PaintPlaybackThreaded, APictureThatCannotBeProcessedFailsAndGivesTheGridDataBack) {
    auto broken = std::make_shared<ImageData>();
    // Three bytes are no image that can be decoded, so the processing fails after the slot was
    // taken.
    broken->imageBytes = {1, 2, 3};
    EXPECT_FALSE(Prepare(broken, "broken"));
    EXPECT_EQ(playback->CurrentState(), State::ProcessTex) << "until the caller resets";
    // The slot is already free before the reset, although the state still says ProcessTex. The
    // reset below must then cope with having nothing left to give back.
    EXPECT_FALSE(GridCoreData::Current());
    PaintPlaybackHelper::BreakAndResetPlayback();
    EXPECT_TRUE(PaintEngineOpens(test::QuartersPackage(), "other"));
}

// A finish replay shares the paint engine's data instead of processing its own. It has to keep
// that data alive after the engine lets go, and must not release the slot when it ends.
TEST_F(PaintPlaybackThreaded, AFinishReplayOutlivesThePaintEnginesPictureAndLeavesTheNextOneAlone) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    test::PlaybackTest::SaveSteps("quarters", {0, 1, 3});
    bool prepared = false;
    // The answer comes inside this call, with no frame run, because there is nothing to process.
    playback->StartPreprocess("quarters", test::QuartersPackage(), nullptr, PaintPlaybackType::OnPaintFinish,
                              [&](bool ok) { prepared = ok; });
    ASSERT_TRUE(prepared) << "the paint engine's picture is taken over at once";
    EXPECT_EQ(playback->GetCurrentPaintTextureData(), controller->GetCurrentPaintTextureData());
    PaintPlaybackHelper::Play("quarters", nullptr);
    Frame(3);

    // Continue: the paint engine lets its picture go before the window resets the replay.
    controller->ResetPaint(true);
    // The next picture can take the slot while the old replay is still playing, which shows that a
    // finish replay does not hold it.
    ASSERT_TRUE(PaintEngineOpens(test::QuartersPackage(), "next"));
    const auto next = GridCoreData::Current();
    Frame(20);
    // By now the slot belongs to the next picture. The reset must drop the replay's own share and
    // leave this one untouched.
    PaintPlaybackHelper::BreakAndResetPlayback();
    Frame(3);
    EXPECT_EQ(GridCoreData::Current(), next);
    ASSERT_TRUE(controller->GetCurrentPaintTextureData());
    EXPECT_EQ(controller->GetCurrentPaintTextureData()->rooms.size(), 4u) << "the next picture is whole";
}

TEST_F(PaintPlaybackThreaded, PlayToEndPaintsTheRestAndCallsBackBeforeReturning) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    // The steps name rooms by id. The invalid room has no step, so a full replay paints rooms 0, 1
    // and 3.
    test::PlaybackTest::SaveSteps("quarters", {0, 1, 3});
    PaintPlaybackHelper::PlayToEnd();
    EXPECT_EQ(playback->CurrentState(), State::Ready) << "nothing to run yet";

    int ended = 0;
    // Play compares the name with the prepared picture and ignores a call for another one; the
    // callback of that call is dropped too.
    PaintPlaybackHelper::Play("elsewhere", [&] { ++ended; });
    EXPECT_EQ(playback->CurrentState(), State::Ready) << "another picture's call";
    PaintPlaybackHelper::Play("quarters", [&] { ++ended; });
    // Ignored because a replay is already running. If this callback replaced or joined the first,
    // the count would jump by 100 instead of reaching 1.
    PaintPlaybackHelper::Play("quarters", [&] { ended += 100; });
    ASSERT_EQ(playback->CurrentState(), State::Playing);
    Frame(2);
    EXPECT_EQ(ReplayPaintAt(7, 4).a, 0) << "room 3 is the last step";

    // No frame runs between this call and the checks, so both the painting and the callback are
    // done when it returns.
    PaintPlaybackHelper::PlayToEnd();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(playback->CurrentState(), State::FinishPlaying);
    EXPECT_EQ(ReplayPaintAt(0, 0), test::kRed);
    EXPECT_EQ(ReplayPaintAt(8, 0), test::kBlue);
    EXPECT_EQ(ReplayPaintAt(7, 4), test::kRed);
    // The frames after the end must not call back a second time.
    Frame(10);
    EXPECT_EQ(ended, 1);
}

TEST_F(PaintPlaybackThreaded, AReplayEndsByItselfAndAResetMeanwhileNeverCallsBack) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    test::PlaybackTest::SaveSteps("quarters", {0, 1, 3});
    int ended = 0;
    PaintPlaybackHelper::Play("quarters", [&] { ++ended; });
    EXPECT_TRUE(FramesUntil([&] { return ended > 0; }, 200));
    EXPECT_EQ(playback->CurrentState(), State::FinishPlaying);
    EXPECT_EQ(ReplayPaintAt(7, 4), test::kRed);

    PaintPlaybackHelper::BreakAndResetPlayback();
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    // The saved steps are used again for the second replay. Adding 100 tells its callback apart
    // from the first one: any call after the reset would give 101.
    PaintPlaybackHelper::Play("quarters", [&] { ended += 100; });
    Frame(3);
    PaintPlaybackHelper::BreakAndResetPlayback();
    // 100 frames leave a replay that was not really stopped time to go on and call back.
    Frame(100);
    EXPECT_EQ(ended, 1);
}

TEST_F(PaintPlaybackThreaded, AReplayWithoutStepsEndsAtOnceOnTheWholePicture) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    // No steps are saved for the picture, so Play finds nothing to run and calls back before it
    // returns.
    int ended = 0;
    PaintPlaybackHelper::Play("quarters", [&] { ++ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(playback->CurrentState(), State::FinishPlaying);
}

TEST_F(PaintPlaybackThreaded, TheReplayDrawsTheUnpaintedPictureThenItsRooms) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    // Only room 0 has a step; the blue room on the right has none and must still be white at the
    // end.
    test::PlaybackTest::SaveSteps("quarters", {0});
    engine::RenderTarget* target = PaintPlaybackHelper::GetPlaybackTexture();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Width(), 4);
    EXPECT_EQ(target->Height(), 2);
    // The target is a quarter of this tiny picture, so the lines blur into every pixel.
    const auto whitish = [](glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const auto reddish = [](glm::u8vec4 p) { return p.r > 200 && p.g < 40 && p.b < 40; };
    bool ended = false;
    PaintPlaybackHelper::Play("quarters", [&] { ended = true; });
    Frame();
    EXPECT_TRUE(whitish(target->ReadPixel(0, 0))) << "white before its step";
    ASSERT_TRUE(FramesUntil([&] { return ended; }, 200));
    // One more frame lets the target take up the last step before it is read.
    Frame();
    EXPECT_TRUE(reddish(target->ReadPixel(0, 0)));
    EXPECT_TRUE(whitish(target->ReadPixel(3, 0))) << "the blue room was never painted";
}

// A step draws only the target's pixels that read the rooms it painted: the target comes out as the picture drawn
// over all of it, at the replay's half size of pictures whose halves are no whole number, and at a target larger than
// its picture, where a pixel's sampling reaches past the picture pixels under it; rooms at the edges and in the middle.
TEST_F(PaintPlaybackThreaded, AStepDrawnOnlyWhereItPaintedGivesThePictureDrawnWhole) {
    // The painted rectangles are x, y, width and height: {36, 22, 1, 1} is the last pixel of a
    // picture of 37 by 23, and {50, 0, 7, 57} a strip over the full height. The last case enlarges
    // 10 by 7 to 23 by 16.
    const struct {
        glm::ivec2 paint;
        engine::IntRect painted;
        /// None: the replay's own size for the picture.
        glm::ivec2 target{0};
    } cases[] = {
        {{37, 23}, {0, 0, 1, 1}},          {{37, 23}, {36, 22, 1, 1}},  {{37, 23}, {15, 9, 4, 3}},
        {{64, 128}, {20, 60, 9, 5}},       {{101, 57}, {50, 0, 7, 57}}, {{101, 57}, {3, 40, 2, 2}},
        {{10, 7}, {4, 3, 2, 2}, {23, 16}},
    };
    for (const auto& c : cases) {
        const std::string what = fmt::format("{}x{} at {},{}", c.paint.x, c.paint.y, c.painted.x, c.painted.y);
        auto paint = engine::Texture::Create(c.paint.x, c.paint.y, engine::TextureFormat::RGBA8, "paint");
        // A fixed seed gives the same noise on each run. Neighbouring pixels differ, so a target
        // pixel that should have been redrawn and was not is very likely to show.
        std::uint32_t seed = 7;
        for (std::uint8_t& byte : paint->Pixels()) {
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(seed >> 24);
        }
        // Alpha is the fourth byte of each pixel; making it opaque keeps the old content of the
        // target from shining through when it is drawn over.
        for (std::size_t i = 3; i < paint->Pixels().size(); i += 4)
            paint->Pixels()[i] = 255;
        paint->Apply();
        auto material = engine::Material::Create("UI/Default", "picture");
        ASSERT_TRUE(material);
        material->SetTexture("_MainTex", engine::TextureRef(paint.get()));
        const glm::ivec2 size = c.target.x > 0 ? c.target : PaintPlaybackRenderTex::CalcSize(c.paint.x, c.paint.y);
        auto target = engine::RenderTarget::Create(size.x, size.y, "replay");
        auto whole = engine::RenderTarget::Create(size.x, size.y, "whole");
        // The target gets the picture as it was before the step. The whole target is first drawn
        // after the change and serves as the reference.
        PaintPlaybackRenderTex::Draw(*target, *material);
        // Changes the three colour bytes inside the rectangle and leaves alpha alone. The value is
        // cut to a byte: at 15,9 it is 609, stored as 97.
        for (int y = c.painted.y; y < c.painted.Top(); ++y)
            for (int x = c.painted.x; x < c.painted.Right(); ++x)
                std::fill_n(paint->Pixels().begin() + (x + y * c.paint.x) * 4, 3,
                            static_cast<std::uint8_t>(x * 40 + y));
        // Only the painted rectangle is marked before Apply, as a step of the replay would do it.
        paint->MarkDirty(c.painted);
        paint->Apply();
        const engine::IntRect area = PaintPlaybackRenderTex::TargetArea(c.paint, size, c.painted);
        // The area has to be smaller than the target, or the comparison below would hold without
        // testing anything.
        EXPECT_LT(area.width * area.height, size.x * size.y) << what;
        // Redraws just that area. If it were one pixel too small, a target pixel whose sampling
        // reaches into the painted rectangle would keep its old colour and the pictures would
        // differ.
        PaintPlaybackRenderTex::Draw(*target, *material, area);
        PaintPlaybackRenderTex::Draw(*whole, *material);
        EXPECT_EQ(target->ReadPixels(), whole->ReadPixels()) << what;
    }
}

TEST_F(PaintPlaybackThreaded, ThePaintTextureStartsUnpaintedAndClearingAfterAFullReplayGivesItBack) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    const auto data = playback->GetCurrentPaintTextureData();
    // Painting a room is therefore a matter of alpha: the same pixel turns from {255, 0, 0, 0}
    // into plain red once its room is painted.
    EXPECT_EQ(ReplayPaintAt(0, 0), (Color32{255, 0, 0, 0})) << "the colour waits under alpha 0";
    EXPECT_EQ(ReplayPaintAt(4, 0), (Color32{0, 0, 0, 255})) << "a line";
    EXPECT_EQ(ReplayPaintAt(1, 4), (Color32{0, 0, 0, 255})) << "the invalid room";
    const auto* texture = playback->processor().GetPaintTexture();
    // A copy, because painting changes the texture's bytes in place.
    const std::vector<std::uint8_t> unpainted(texture->Pixels().begin(), texture->Pixels().end());
    for (const auto& room : data->rooms)
        playback->PaintRoom(room.get(), false);
    EXPECT_EQ(ReplayPaintAt(0, 0), test::kRed);
    playback->ClearAllRooms();
    // Compares every byte, so the colours under alpha 0 must survive the painting and clearing
    // too.
    EXPECT_TRUE(std::equal(unpainted.begin(), unpainted.end(), texture->Pixels().begin()));

    // The same picture shown with its own colour image, and with rooms that carry their outlines.
    const auto variant = [&](bool originalColours, bool extruded) {
        // Shares the grid data, line layer and rooms with the prepared picture and changes just
        // the two flags, so any difference below comes from them.
        auto copy = std::make_shared<PaintTextureData>();
        copy->width = data->width;
        copy->height = data->height;
        copy->gridData = data->gridData;
        copy->lineLayer = data->lineLayer;
        copy->rooms = data->rooms;
        copy->useOriginalPicColors = originalColours;
        copy->isExtrudeRoomOutline = extruded;
        return copy;
    };
    // A processor of its own, so the texture of the running playback is not touched.
    PaintPlaybackProcessor processor;
    processor.Create(variant(true, false));
    ASSERT_TRUE(processor.IsUse8BitPaintTex());
    // With the picture's own colours the paint texture holds a single byte a pixel, so the index
    // is not multiplied by 4.
    const auto alpha = [&](int x, int y) { return processor.GetPaintTexture()->Pixels()[x + y * data->width]; };
    EXPECT_EQ(alpha(4, 0), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    processor.PaintRoom(data->GetRoom(0).get());
    EXPECT_EQ(alpha(0, 0), 255);
    EXPECT_EQ(alpha(8, 0), 0) << "another room";
    // The same processor is created again for another kind of picture, and has to switch from the
    // single-byte texture to one with four bytes a pixel.
    processor.Create(variant(false, true));
    EXPECT_FALSE(processor.IsUse8BitPaintTex());
    // Byte 19 is the alpha of pixel 4,0. The plain picture shows this line from the start with
    // alpha 255; with extruded outlines it appears together with its room.
    EXPECT_EQ(processor.GetPaintTexture()->Pixels()[4 * 4 + 3], 0) << "the line waits for its room";
}

TEST_F(PaintPlaybackThreaded, AResetStopsASceneLoadOfAFinishReplay) {
    auto scene = std::make_unique<test::FakeAnimatedScene>();
    // The fake never answers the load, so the replay stays in ProcessTex and the reset comes in
    // the middle of the loading.
    scene->answerLoads = false;
    scene->bundlePicture = "quarters";
    // The scene is moved away in the next line, so this pointer is the way to read its call
    // counts.
    auto* fake = scene.get();
    PlaybackAnimatedScene::Set(std::move(scene));
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    int answers = 0;
    // The same finish replay without an asset bundle cache is ready at once in the test above;
    // here a scene has to be loaded first.
    playback->StartPreprocess("quarters", test::QuartersPackage(), std::make_shared<AssetbundleCache>(nullptr),
                              PaintPlaybackType::OnPaintFinish, [&](bool) { ++answers; });
    EXPECT_EQ(fake->Count("LoadAPScene"), 1) << "the painting scene cannot serve";
    EXPECT_EQ(playback->CurrentState(), State::ProcessTex);

    PaintPlaybackHelper::BreakAndResetPlayback();
    EXPECT_EQ(fake->Count("ForceStopLoading"), 1);
    // Stopping the load and releasing the scene are separate: a reset that also released it would
    // take away data that the replay does not own.
    EXPECT_EQ(fake->Count("ReleaseData"), 0) << "a finish replay's scene is the paint engine's";
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace pv
