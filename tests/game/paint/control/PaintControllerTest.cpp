/*
 * Plays whole pictures through the paint controller, frame by frame, and judges the result by
 * three witnesses: the logged game events, the controller's state and the images written to disk.
 * A typical test opens a package, runs a frame so that the init event arrives, paints rooms and
 * then steps frames until the finish event or a frame limit. Completing a picture has two stages,
 * a pre-finish event raised with the last paint and a finish some frames later, and several tests
 * put a pause, a save or a reset between them. The current grid data and the time scale are
 * global, so tests check or restore them. The sample pictures are also compared with finished
 * artwork, and one animated picture is taken from the packed content if there is any.
 */
#include "game/paint/control/PaintController.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Bundle.h"
#include "engine/core/Files.h"
#include "engine/core/Time.h"
#include "engine/render/RenderStats.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paint/control/PaintUIBridge.h"
#include "game/paint/effects/PaintRoomAnimation.h"
#include "game/paint/view/NumberController.h"
#include "game/paint/view/PaintDragCtrl.h"
#include "tests/game/paint/control/PaintControlTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

using State = PaintController::State;
using Type = GameEventType;

class PaintControllerThreaded : public test::PaintControlTest {
protected:
    // A file that cannot be read gives an empty result, so a test can assert on a missing image
    // before it looks at pixels.
    static std::optional<engine::Image> ReadPng(const std::string& path) {
        const auto bytes = FileUtil::ReadAllBytes(path);
        if (!bytes) return std::nullopt;
        return engine::DecodeImage(*bytes, path);
    }
    // Fixes the aspect to Normal, so a wallpaper picture needs the full path call with its own
    // aspect.
    static std::string PngPath(const std::string& id, PicTextureType type) {
        return GamePathDefine::GetPicTexturePath(id, type, PicAspectType::Normal, false);
    }
};

TEST_F(PaintControllerThreaded, APictureOpensPaintsFinishesInOrderAndSavesUprightImages) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    EXPECT_EQ(log.LastArgs<GameEventArgs::Paint_InitProcess>(Type::Paint_InitProcess_).phase,
              GameEventArgs::Paint_InitProcess::ProcessPhase::ProcessTexture);
    // Kept as a number because the next check compares frames: the init event has to carry exactly
    // this value plus one.
    const int preInit = log.Last(Type::Paint_PreInitFinish_)->frame;
    EXPECT_FALSE(log.Last(Type::Paint_InitFinish_));
    Frame();
    ASSERT_TRUE(log.Last(Type::Paint_InitFinish_));
    EXPECT_EQ(log.Last(Type::Paint_InitFinish_)->frame, preInit + 1) << "the init event follows one frame later";
    EXPECT_FALSE(log.LastArgs<GameEventArgs::Paint_InitFinish>(Type::Paint_InitFinish_).isFinishPaint);

    Select(1);
    Frame();
    // The counters are cleared after the colour is selected and a frame has run, so the bytes read
    // below belong to the tap alone.
    engine::RenderStats::Reset();
    TapRoom(0);
    const auto& painted = log.LastArgs<GameEventArgs::Paint_PaintRoom>(Type::Paint_PaintRoom_);
    EXPECT_EQ(painted.result, PaintResultType::Success);
    EXPECT_EQ(painted.roomID, 0);
    EXPECT_EQ(PaintAt(1, 1), test::kRed);
    // Has to be read before the next frame, which uploads the rectangle and leaves the texture no
    // longer dirty.
    EXPECT_EQ(PaintTexture().DirtyRect(), (engine::IntRect{0, 0, 5, 3})) << "the room and its outline alone";
    // The upload happens in this frame: 5 by 3 pixels are 15, and at 4 + 2 bytes each the tap
    // costs 90 bytes.
    Frame();
    // The colour, and the tag of the spreading fill in the mask (two bytes a pixel).
    EXPECT_EQ(engine::RenderStats::uploadedBytes, 5u * 3u * (4u + 2u)) << "a tap uploads only its room's rectangle";
    EXPECT_FALSE(PaintTexture().IsDirty());
    ASSERT_EQ(controller->recorder().Steps().size(), 1u);
    EXPECT_EQ(controller->recorder().Steps()[0].roomID, 0);

    // Room 0 is already painted, and rooms 1 and 3 complete the picture. The pre-finish event must
    // still be absent after room 1.
    PaintRooms({1});
    EXPECT_FALSE(log.Last(Type::Paint_PreFinishAllPaint_));
    const int lastPaintFrame = log.frame;
    PaintRooms({3});
    ASSERT_TRUE(log.Last(Type::Paint_PreFinishAllPaint_));
    EXPECT_EQ(log.Last(Type::Paint_PreFinishAllPaint_)->frame, lastPaintFrame) << "raised with the last paint";
    // The pre-finish event does not change the state. The controller stays Ready until the finish
    // itself runs in a later frame.
    EXPECT_EQ(controller->CurrentState(), State::Ready);
    ASSERT_TRUE(FramesUntil([&] { return log.Last(Type::Paint_FinishAllPaint_) != nullptr; }, 200));

    // Keeps just the three finish events, in the order they were raised. Comparing the whole list
    // also catches an event that is raised twice, which looking up the last one would miss.
    std::vector<Type> finish;
    for (Type type : log.Types())
        if (type == Type::Paint_PreFinishAllPaint_ || type == Type::Paint_SavePaintedData_ ||
            type == Type::Paint_FinishAllPaint_)
            finish.push_back(type);
    EXPECT_EQ(finish,
              (std::vector{Type::Paint_PreFinishAllPaint_, Type::Paint_SavePaintedData_, Type::Paint_FinishAllPaint_}));
    EXPECT_TRUE(log.LastArgs<GameEventArgs::Paint_SavePaintedData>(Type::Paint_SavePaintedData_).isFinishPaint);
    EXPECT_EQ(controller->CurrentState(), State::Finished);
    EXPECT_FALSE(controller->root->activeSelf()) << "a picture without an animated scene is hidden";

    const auto saved = FileHelper::LoadPicSaveData("quarters");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->record.steps.size(), 3u);
    const auto high = ReadPng(PngPath("quarters", PicTextureType::Paint_High));
    const auto low = ReadPng(PngPath("quarters", PicTextureType::Paint_Low));
    ASSERT_TRUE(high && low);
    EXPECT_EQ(high->width, 1024);
    EXPECT_EQ(high->height, 1024);
    EXPECT_EQ(low->width, 512);
    EXPECT_EQ(low->height, 512);
    // Rows are bottom-up in memory: the bottom-right room is blue and the top-left one holds the unpainted black.
    const auto pixel = [](const engine::Image& image, float u, float v) {
        // u and v are fractions of the image, so one probe fits both sizes: 0.9 lands on pixel 921
        // of 1024 and on pixel 460 of 512.
        const auto* p = image.Pixel(static_cast<int>(u * image.width), static_cast<int>(v * image.height));
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // The colours differ between left and right and between bottom and top, so an image saved
    // mirrored or upside down fails here.
    for (const auto* image : {&*high, &*low}) {
        EXPECT_EQ(pixel(*image, 0.1f, 0.1f), glm::ivec3(255, 0, 0));
        EXPECT_EQ(pixel(*image, 0.9f, 0.1f), glm::ivec3(0, 0, 255));
        EXPECT_EQ(pixel(*image, 0.9f, 0.9f), glm::ivec3(255, 0, 0));
        EXPECT_EQ(pixel(*image, 0.1f, 0.9f), glm::ivec3(0, 0, 0));
    }
}

TEST_F(PaintControllerThreaded, APictureLeftHalfWayReopensAsItWasLeft) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    ASSERT_TRUE(GridCoreData::Current());
    EXPECT_TRUE(GridCoreData::Current()->lineFactors.empty()) << "painted, saved and reopened without the line grid";
    Frame();
    // One room of the picture is painted, which is enough for the exit to save but not to finish.
    PaintRooms({1});
    Exit();
    EXPECT_EQ(controller->CurrentState(), State::None);
    const auto& exit = log.LastArgs<GameEventArgs::Paint_Exit>(Type::Paint_Exit_);
    EXPECT_TRUE(exit.isPainted);
    EXPECT_FALSE(exit.isFinishPaint);
    ASSERT_TRUE(exit.runtimeData) << "raised before the reset";
    // Leaving with new paint saves once, and the last check of this test relies on that count
    // staying at 1.
    EXPECT_EQ(log.Count(Type::Paint_SavePaintedData_), 1);
    EXPECT_TRUE(std::filesystem::exists(PngPath("quarters", PicTextureType::Paint_High)));
    EXPECT_TRUE(std::filesystem::exists(PngPath("quarters", PicTextureType::Paint_Low)));

    // The log keeps running across both openings, so the replay can only be judged against the
    // count taken before it.
    const int paintsBefore = log.Count(Type::Paint_PaintRoom_);
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    EXPECT_EQ(log.Count(Type::Paint_PaintRoom_), paintsBefore) << "the replay raises no paint events";
    // Pixel (6, 1) lies in room 1, which was painted, and pixel (1, 1) in room 0, which was not
    // and so must still have zero alpha.
    EXPECT_EQ(PaintAt(6, 1), test::kBlue);
    EXPECT_EQ(PaintAt(1, 1).a, 0);
    const auto runtime = controller->GetCurrentRuntimeData();
    EXPECT_EQ(runtime->GetFinishedRooms(false).size(), 1u);
    EXPECT_EQ(controller->recorder().Steps().size(), 1u);
    // Replayed steps are already on disk and must not count as new paint, otherwise the second
    // exit would write the same picture again.
    EXPECT_FALSE(controller->IsPaintDirty());

    Exit();
    EXPECT_EQ(log.Count(Type::Paint_SavePaintedData_), 1) << "leaving without new paint saves nothing";
}

TEST_F(PaintControllerThreaded, APackageThatCannotBeProcessedReportsAndTheNextPictureOpens) {
    auto broken = test::QuartersPackage();
    // Three bytes are too few for any image, so the decoding step fails while the rest of the
    // package stays valid.
    broken->imageBytes = {1, 2, 3};
    // Configured and started by hand, since this picture never gets ready and its end is a return
    // to the None state.
    controller->SetConfig(broken, "broken");
    controller->StartPaint();
    ASSERT_TRUE(FramesUntil([&] { return controller->CurrentState() == State::None; }, 2000));
    EXPECT_EQ(log.LastArgs<GameEventArgs::Paint_InitProcess>(Type::Paint_InitProcess_).phase,
              GameEventArgs::Paint_InitProcess::ProcessPhase::LoadImageDataFailed);
    // The current grid is reached through a static call, so a failed picture has to clear it or it
    // would outlive that picture.
    EXPECT_FALSE(GridCoreData::Current());
    EXPECT_FALSE(log.Last(Type::Paint_PreInitFinish_));

    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    EXPECT_TRUE(log.Last(Type::Paint_PreInitFinish_));
}

TEST_F(PaintControllerThreaded, AResetWhileProcessingOrFinishingEndsEverythingOfThatPicture) {
    controller->SetConfig(test::QuartersPackage(), "first");
    controller->StartPaint();
    // No frame runs between the start and this reset, so the picture is dropped before it can
    // report that it is ready.
    controller->ResetPaint(true);
    EXPECT_EQ(controller->CurrentState(), State::None);
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "second"));
    EXPECT_EQ(log.LastArgs<GameEventArgs::Paint_PreInitFinish>(Type::Paint_PreInitFinish_).picNameID, "second");
    // Both pictures share one log, so a late report from the first would raise this count to 2.
    EXPECT_EQ(log.Count(Type::Paint_PreInitFinish_), 1) << "the first picture never reports";

    Frame();
    PaintRooms({0, 1, 3});
    ASSERT_TRUE(log.Last(Type::Paint_PreFinishAllPaint_));
    // The second half resets in the gap between the pre-finish event and the finish, when all
    // rooms are painted but nothing has been saved.
    controller->ResetPaint(true);
    // A finish that was still scheduled would raise its events in a later frame, so frames have to
    // pass before their absence means anything.
    Frame(30);
    EXPECT_FALSE(log.Last(Type::Paint_FinishAllPaint_));
    EXPECT_FALSE(log.Last(Type::Paint_SavePaintedData_));
    EXPECT_FALSE(GridCoreData::Current());
}

TEST_F(PaintControllerThreaded, APauseBetweenTheLastPaintAndTheFinishStillRecordsTheFinish) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    Frame();
    PaintRooms({0, 1, 3});
    // Saves in the gap before the finish. No paint follows, so the second save below cannot depend
    // on new paint: it has to happen for the finish flag, which this first save writes as false.
    controller->CheckSave();
    ASSERT_EQ(log.Count(Type::Paint_SavePaintedData_), 1);
    EXPECT_FALSE(log.LastArgs<GameEventArgs::Paint_SavePaintedData>(Type::Paint_SavePaintedData_).isFinishPaint);
    ASSERT_TRUE(FramesUntil([&] { return log.Last(Type::Paint_FinishAllPaint_) != nullptr; }, 200));
    EXPECT_EQ(log.Count(Type::Paint_SavePaintedData_), 2);
    EXPECT_TRUE(log.LastArgs<GameEventArgs::Paint_SavePaintedData>(Type::Paint_SavePaintedData_).isFinishPaint);
}

TEST_F(PaintControllerThreaded, APausedGameHoldsTheSpreadingFillsAndTheFinish) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    Frame();
    PaintRooms({0, 1, 3});
    ASSERT_TRUE(log.Last(Type::Paint_PreFinishAllPaint_));
    // One frame lets the fills get under way, so that there is a radius to compare.
    Frame();
    const auto* fills = controller->roomAnimation();
    // Checked before the list is read, because calling front() on an empty list is undefined.
    ASSERT_TRUE(fills && !fills->IsAllFinish());
    const float radius = fills->RunningRenderers().front()->CurRadius();
    // The scale is global. The checks made while it is 0 are expectations that do not end the
    // test, so a failure among them still reaches the line that sets it back to 1.
    engine::Time::SetTimeScale(0);
    Frame(120);
    EXPECT_FALSE(fills->IsAllFinish());
    // An exact comparison of floats is right here, because a stopped clock must leave the value
    // untouched and not merely close.
    EXPECT_EQ(fills->RunningRenderers().front()->CurRadius(), radius) << "the disc stands still";
    EXPECT_FALSE(log.Last(Type::Paint_FinishAllPaint_));
    engine::Time::SetTimeScale(1);
    EXPECT_TRUE(FramesUntil([&] { return log.Last(Type::Paint_FinishAllPaint_) != nullptr; }, 200));
}

TEST_F(PaintControllerThreaded, AStepFileThatCannotBeWrittenLeavesThePictureToSave) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    Frame();
    PaintRooms({0});
    const std::string folder = GamePathDefine::PicSaveFolderPath();
    // The folder has to go first, as a file cannot be created under a name that a directory still
    // holds.
    std::filesystem::remove_all(folder);
    // The path ends in a separator, and dropping it turns "a/b/" into "a/b". A plain file of that
    // name keeps the folder from being created, so the write fails.
    std::ofstream(folder.substr(0, folder.size() - 1)) << "in the way";
    controller->CheckSave();
    // A failed write must leave the data dirty, as that is what makes the next CheckSave try
    // again.
    EXPECT_TRUE(controller->IsSaveDataDirty());

    // The blocking file is removed before the folder is made again, since both use the same name.
    std::filesystem::remove(folder.substr(0, folder.size() - 1));
    std::filesystem::create_directories(folder);
    controller->CheckSave();
    EXPECT_FALSE(controller->IsSaveDataDirty());
    EXPECT_TRUE(FileHelper::LoadPicSaveData("quarters"));
}

/// The share of points on a grid at which the saved image shows a colour that the finished artwork has nowhere near
/// that point: a wrong or missing colour, not a line edge drawn a pixel aside at another scale.
double ShareOfWrongPoints(const engine::Image& saved, const engine::Image& artwork) {
    constexpr int kSamples = 256;
    // The limit applies to each channel: a difference of 64 still passes and 65 does not.
    constexpr int kPlainDifference = 64;
    // Reaches 3 pixels to each side, so a point is compared with a block of 7 by 7 artwork pixels.
    constexpr int kNear = 3;
    // Compares red, green and blue. Alpha is left out.
    const auto close = [](const std::uint8_t* a, const std::uint8_t* b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])) > kPlainDifference) return false;
        return true;
    };
    int wrong = 0;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i) {
            // Half a step is added to sample cell centres, which keeps the index inside the image:
            // at a width of 1024 the first sample is pixel 2 and the last is pixel 1022.
            const double u = (i + 0.5) / kSamples;
            const double v = (j + 0.5) / kSamples;
            const auto* a = saved.Pixel(static_cast<int>(u * saved.width), static_cast<int>(v * saved.height));
            const int x = static_cast<int>(u * artwork.width);
            const int y = static_cast<int>(v * artwork.height);
            bool found = false;
            // Both loops stop at the first match. Positions are clamped to the artwork, so near a
            // border the edge pixels are simply compared more than once.
            for (int dy = -kNear; dy <= kNear && !found; ++dy)
                for (int dx = -kNear; dx <= kNear && !found; ++dx)
                    found = close(a, artwork.Pixel(std::clamp(x + dx, 0, artwork.width - 1),
                                                   std::clamp(y + dy, 0, artwork.height - 1)));
            wrong += !found;
        }
    // A share from 0 to 1, out of 256 * 256 = 65536 points.
    return static_cast<double>(wrong) / (kSamples * kSamples);
}

TEST_F(PaintControllerThreaded, AThousandsOfRoomsPicturePlacesItsNumbersOverFramesAndShowsThemAll) {
    const auto package = ImageDataParser::ToImageData(test::ReadPicture("mosaic.npic"));
    ASSERT_TRUE(package);
    ASSERT_NO_FATAL_FAILURE(Open(package, "mosaic"));
    NumberController* numbers = NumberController::InstanceNotAutoCreate();
    ASSERT_TRUE(numbers);
    std::size_t rooms = 0;
    for (const auto& group : controller->GetCurrentPaintTextureData()->roomGroups)
        rooms += group->rooms.size();
    // Guards the test's own premise: with fewer rooms the labels could be placed so quickly that
    // nothing would be left to spread over frames.
    ASSERT_GT(rooms, 2u * NumberController::kLabelsPerStep);
    EXPECT_TRUE(numbers->IsRefreshing()) << "the labels are not all placed in the frame the picture gets ready";
    // In the small picture the init event comes one frame after the pre-init event. Here it has to
    // wait for the labels, so the frames are counted, with 60 as the limit.
    int frames = 0;
    test::StepUntil([&] { return log.Last(Type::Paint_InitFinish_) != nullptr; },
                    [&] {
                        Frame();
                        ++frames;
                    },
                    60);
    ASSERT_TRUE(log.Last(Type::Paint_InitFinish_));
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(numbers->IsRefreshing());
    EXPECT_EQ(numbers->Items().size(), rooms) << "every room has its number when the paint view shows";
    // Labels are ordered by rising size, and equal sizes may stand side by side.
    EXPECT_TRUE(std::is_sorted(numbers->Items().begin(), numbers->Items().end(),
                               [](const auto& a, const auto& b) { return a->GetSize() < b->GetSize(); }));
}

class PaintedToTheEndThreaded : public PaintControllerThreaded, public ::testing::WithParamInterface<std::string> {};

TEST_P(PaintedToTheEndThreaded, APicturePaintedToTheEndLooksLikeItsArtwork) {
    const std::string name = GetParam();
    const auto package = ImageDataParser::ToImageData(test::ReadPicture(name + ".npic"));
    ASSERT_TRUE(package);
    ASSERT_NO_FATAL_FAILURE(Open(package, name));
    Frame();
    // The player has moved the view away from the whole picture.
    engine::Transform& canvas = controller->dragCtrl()->transform();
    // Moving the view must not change what is saved, as the image has to show the whole picture
    // wherever the player was looking.
    const glm::vec3 whole = canvas.position();
    canvas.SetPosition(whole + glm::vec3(2, 1, 0));
    const auto data = controller->GetCurrentPaintTextureData();
    for (const auto& group : data->roomGroups)
        EXPECT_TRUE(controller->PaintRoomGroup(group->groupID, false, {}));
    ASSERT_TRUE(FramesUntil([&] { return log.Last(Type::Paint_FinishAllPaint_) != nullptr; }, 200));
    // The aspect is part of the saved file's path, so the wrong one would look for a different
    // file.
    const auto wallpaper = data->isWallpaper ? PicAspectType::Wallpaper : PicAspectType::Normal;
    const auto saved = ReadPng(GamePathDefine::GetPicTexturePath(name, PicTextureType::Paint_High, wallpaper, false));
    const auto artwork = ReadPng(test::PicturePath(name + ".jpg"));
    ASSERT_TRUE(saved && artwork);
    // Only a wallpaper is saved twice as high as it is wide. For example, 1024 by 1024 fails the
    // equality, as a normal picture should.
    EXPECT_EQ(saved->width * 2 == saved->height, data->isWallpaper);
    // At most 327 of the 65536 points may be wrong, since 328 already exceed the limit.
    EXPECT_LT(ShareOfWrongPoints(*saved, *artwork), 0.005) << name;
}

// Each name needs both a .npic package and a .jpg of the finished artwork among the test pictures.
INSTANTIATE_TEST_SUITE_P(Samples, PaintedToTheEndThreaded,
                         ::testing::Values("daisy", "dusk", "rosette", "butterfly", "mosaic"));

// The first animated picture the build packed, with its scene bundle; none when the content is not packed.
struct AnimatedPicture {
    // Left empty when there is no usable picture, which is how the caller decides to skip.
    std::string id;
    std::shared_ptr<ImageData> package;
    std::shared_ptr<AssetbundleCache> scene;
};

AnimatedPicture FirstAnimatedPicture() {
    namespace fs = std::filesystem;
    // Goes up from the running program's own folder: /x/bin/tests leads to
    // /x/share/prismvale/content/cdn/pictures, whatever the working directory is.
    const fs::path pictures =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/prismvale/content/cdn/pictures";
    std::vector<std::string> ids;
    std::error_code code;
    // With the error code, a missing folder gives an empty loop and not an exception. A picture
    // counts as animated when its folder holds a bundle of the same name, such as rose/rose.aba.
    for (const auto& entry : fs::directory_iterator(pictures, code))
        if (fs::exists(entry.path() / (entry.path().filename().string() + ".aba")))
            ids.push_back(entry.path().filename());
    if (ids.empty()) return {};
    // Directory order is unspecified, so sorting makes every run pick the same picture.
    std::ranges::sort(ids);
    AnimatedPicture picture{.id = ids.front()};
    const fs::path folder = pictures / picture.id;
    const auto package = engine::ReadFile(folder / (picture.id + ".npic"));
    const auto bundleBytes = engine::ReadFile(folder / (picture.id + ".aba"));
    // The bundle is stored encoded and has to be decoded before it can be opened. An unreadable
    // file and a failed decoding both end up as no value.
    auto decoded = bundleBytes ? EorEcrypt::DecodeBundleBytes(*bundleBytes) : std::nullopt;
    if (!package || !decoded) return {};
    picture.package = ImageDataParser::ToImageData(*package);
    std::shared_ptr<engine::Bundle> bundle = engine::Bundle::OpenMemory(std::move(*decoded), picture.id + ".aba");
    picture.scene = AssetbundleCacheManager::Instance().CacheBundle(picture.id + ".aba", bundle, false);
    return picture;
}

TEST_F(PaintControllerThreaded, AnAnimatedPictureGlidesBackToItsWholeViewBeforeItIsShownFinished) {
    const AnimatedPicture picture = FirstAnimatedPicture();
    if (picture.id.empty()) GTEST_SKIP() << "this build does not pack the content";
    ASSERT_TRUE(picture.package && picture.scene);
    // The test holds the scene only while handing it over, so its own reference does not keep the
    // scene alive during the painting.
    picture.scene->Retain();
    controller->SetAPScene(picture.scene);
    picture.scene->Release();
    ASSERT_NO_FATAL_FAILURE(Open(picture.package, picture.id));
    ASSERT_TRUE(controller->IsUseAPScene());

    // The player has moved the view away from the whole picture.
    engine::Transform& canvas = controller->dragCtrl()->transform();
    const glm::vec3 whole = canvas.position();
    canvas.SetPosition(whole + glm::vec3(2, 1, 0));
    const auto data = controller->GetCurrentPaintTextureData();
    // Rooms are painted directly at their centre cell with a ready-made success result, because a
    // tap on the screen would depend on the view that was just moved.
    for (const auto& group : data->roomGroups)
        for (const auto& room : group->rooms)
            controller->PaintRoom({room, data->gridData->GetGX(room->centerGrid),
                                   data->gridData->GetGY(room->centerGrid), PaintCheckResult::Result::Success},
                                  PaintRoomFlags::Tap(false));
    ASSERT_TRUE(log.Last(Type::Paint_PreFinishAllPaint_));
    // The tween is visible only in some of the frames, so this remembers that it was seen once and
    // never falls back to false.
    bool glided = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            glided =
                glided || (controller->CurrentState() == State::Finished && controller->dragCtrl()->IsInTweening());
            return log.Last(Type::Paint_FinishAllPaint_) != nullptr;
        },
        2000));
    EXPECT_TRUE(glided) << "the finish tween ran between the save and the finish";
    EXPECT_FALSE(controller->dragCtrl()->IsInTweening()) << "the finish is raised once the view is back";
    // The tween computes the position in floats, so it is allowed to end a thousandth of a unit
    // away.
    EXPECT_LT(glm::length(canvas.position() - whole), 1e-3f);
    EXPECT_TRUE(controller->root->activeSelf()) << "an animated picture stays shown";
    Exit();
}

} // namespace
} // namespace pv
