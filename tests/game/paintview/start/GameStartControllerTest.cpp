/*
 * Checks how starting a picture runs from the catalogue through loading into processing, and how a
 * start fails, waits or gives way to another. SetUp puts up the real paint scene, reads the
 * catalogue and records the phase events. A test puts a package into the cache with InMemory,
 * calls StartGame, advances frames with Step or Processed, and then compares the start controller,
 * the load states and the paint controller. A cached package loads inside the call, so several
 * checks come before the first frame.
 */
#include "game/paintview/start/GameStartController.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/scene/Template.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/core/util/GameUtil.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/package/ImageDataParser.h"
#include "server/Files.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/paint/PictureSamples.h"
#include "tests/support/PackedTemplates.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

using State = GameStartLoadStateManager::LoadState;
using Phase = GameEventArgs::Paint_InitProcess::ProcessPhase;

/// The real paint scene and a catalogue of two built-in pictures; a package in memory answers inside the load call.
class GameStartControllerThreaded : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        PaintGpu::Ensure();
        // The template source has to be in place before the scene can be instantiated from it.
        UsePackedTemplates();
        ASSERT_TRUE(engine::Templates::Instantiate("Paint/Paint"));
        server::WriteTextFile(root / "share" / "builtin" / "buildin_pic.json",
                              R"([{"picName": "daisy", "picClassName": "Flower"},
                                  {"picName": "dusk", "picClassName": "Place"}])");
        ConfigDataProxy::SetTextAssets(std::make_shared<engine::Resources>(root / "share"));
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<ConfigDataProxy>());
        engine::RoutineHost host;
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            host.StartRoutine((data.*pass)());
        // Phases are appended in order of arrival, so a test can compare the whole sequence or
        // just the last outcome.
        GameEventManager::RegistEvent(
            GameEventType::Paint_InitProcess_, EventHandler::Bind(m_Owner, [this](const std::any& args) {
                phases.push_back(std::any_cast<const GameEventArgs::Paint_InitProcess&>(args).phase);
            }));
        errors.clear(); // the catalogue has no quote table
    }
    void TearDown() override {
        // Assets and template source are static and would otherwise stay set for the next test.
        ConfigDataProxy::SetTextAssets(nullptr);
        engine::Templates::SetSource({});
        CoreTest::TearDown();
    }

    // Has to come before StartGame, which looks for the package while it runs. The returned
    // reference is released at once, so the fixture keeps no hold on the picture.
    static void InMemory(const std::string& id, std::shared_ptr<ImageData> package) {
        GameDataCacheManager::Instance().CacheImageData(id, std::move(package), false)->Release();
    }
    // Relies on the scene from SetUp: the pointer is dereferenced without a check.
    static PaintController& Paint() { return *PaintController::InstanceNotAutoCreate(); }
    static State StateOf(const std::string& id) { return GameStartLoadStateManager::Instance().GetState(id); }
    /// Frames until the picture is processed on the paint threads or given up; true when it paints.
    bool Processed() {
        // Waits only for the end of ProcessingTexture. A picture that never got that far ends the
        // wait at once, and the result is false.
        test::StepUntil([] { return Paint().CurrentState() != PaintController::State::ProcessingTexture; },
                        [] { Step(); }, 5'000'000);
        return Paint().CurrentState() == PaintController::State::Ready;
    }

    std::vector<Phase> phases;

private:
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

TEST_F(GameStartControllerThreaded, APackageInMemoryIsEnteredBeforeItsLoaderIsListedAndPaintsWithTheStartSettings) {
    InMemory("daisy", ImageDataParser::ToImageData(ReadPicture("daisy.npic")));
    GameStartController& controller = GameStartController::Instance();
    controller.StartGame("daisy", true, true);

    // Entered inside the call: the loader is listed after its load has ended, and goes at the next frame.
    EXPECT_TRUE(controller.CanStart());
    EXPECT_EQ(StateOf("daisy"), State::ProcessingImageData);
    EXPECT_EQ(Paint().CurrentState(), PaintController::State::ProcessingTexture);
    // The start settings are already in force when StartGame returns, before processing has
    // finished.
    EXPECT_EQ(PaintSetting::paintHitCheckRadius, 51);
    EXPECT_EQ(PaintSetting::roomNumberShowType, RoomNumberShowType::AlwaysShowBigNumber);
    ASSERT_EQ(controller.LoaderCount(), 1u);
    Step();
    EXPECT_EQ(controller.LoaderCount(), 0u);

    ASSERT_TRUE(Processed());
    EXPECT_EQ(StateOf("daisy"), State::Idle); // painting is forgotten
    // The whole sequence is compared, so a repeated phase or a failure in between would show as
    // well.
    EXPECT_EQ((std::vector{Phase::LoadImageData, Phase::ProcessTexture}), phases);
    EXPECT_FALSE(Logged("_DoEnterGame"));
}

TEST_F(GameStartControllerThreaded, EveryWayAStartCanFailReportsItAndLeavesThePictureFreeToStartAgain) {
    // One way to fail: arrange sets up the obstacle just before the start, and picture is the id
    // then asked for.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* picture;
    };
    const Case cases[] = {
        // The catalogue does not know it.
        {"unknown", [] {}, "fox"},
        // Loaded, but the package holds nothing to paint.
        {"broken package", [] { InMemory("dusk", std::make_shared<ImageData>()); }, "dusk"},
        // Another picture still holds the paint controller.
        {"busy controller",
         [] {
             // The dusk package itself is good, so this start can fail only because daisy has the
             // paint controller.
             InMemory("dusk", ImageDataParser::ToImageData(ReadPicture("dusk.npic")));
             Paint().SetConfig(ImageDataParser::ToImageData(ReadPicture("daisy.npic")), "daisy");
             Paint().StartPaint();
         },
         "dusk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases end in the same failure phase, so a leftover from the one before would let a
        // silent failure pass.
        phases.clear();
        c.arrange();
        GameStartController::Instance().StartGame(c.picture, true, true);
        // The result is ignored on purpose. In the busy case it is daisy that is being processed,
        // and the fate of dusk is read from its state and phases.
        Processed();
        EXPECT_EQ(StateOf(c.picture), State::Idle);
        // Must stop here when empty, because back() on an empty vector is undefined.
        ASSERT_FALSE(phases.empty());
        EXPECT_EQ(phases.back(), Phase::LoadImageDataFailed);
        EXPECT_TRUE(GameStartController::Instance().CanStart());
        // Clears the way for the next case: the controller gives up its picture, cached packages
        // are dropped, and the frame lets a finished loader leave the list.
        Paint().ResetPaint(true);
        GameDataCacheManager::Instance().ReleaseAllImageDatas();
        Step();
    }

    // After all that, a good picture still opens.
    InMemory("daisy", ImageDataParser::ToImageData(ReadPicture("daisy.npic")));
    GameStartController::Instance().StartGame("daisy", true, true);
    EXPECT_TRUE(Processed());
}

TEST_F(GameStartControllerThreaded, AStartThatThrowsStillLetsTheNextStartIn) {
    InMemory("daisy", ImageDataParser::ToImageData(ReadPicture("daisy.npic")));
    auto owner = std::make_shared<int>(0);
    // Kept in a variable because RemoveEvent below needs the same handler again.
    EventHandler thrower = EventHandler::Bind(owner, [](const std::any&) { throw std::runtime_error("screen broke"); });
    GameEventManager::RegistEvent(GameEventType::Paint_InitProcess_, thrower);
    // The handler throws while the start is under way. Nothing here catches it, so an exception
    // that got out of StartGame would fail the test.
    GameStartController::Instance().StartGame("daisy", true, true);
    EXPECT_TRUE(GameStartController::Instance().CanStart());

    GameEventManager::RemoveEvent(GameEventType::Paint_InitProcess_, thrower);
    // Errors from the broken start are expected and dropped, and one frame passes before the
    // retry.
    errors.clear();
    Step();
    GameStartController::Instance().StartGame("daisy", true, true);
    EXPECT_TRUE(Processed());
}

TEST_F(GameStartControllerThreaded, AKeptPictureWaitsForItsEventAndAForceStopGivesItUp) {
    InMemory("daisy", ImageDataParser::ToImageData(ReadPicture("daisy.npic")));
    GameStartController& controller = GameStartController::Instance();
    // With the last argument false the picture is loaded but not entered; it waits for
    // TryEnterGameOnEvent.
    controller.StartGame("daisy", true, false);
    // Held by the test so that the loader can still be questioned after the second start has
    // replaced it.
    auto loader = controller.GetLoader("daisy");
    ASSERT_TRUE(loader);
    Step(3);
    EXPECT_EQ(controller.LoaderCount(), 1u); // waiting loaders stay listed
    EXPECT_EQ(Paint().CurrentState(), PaintController::State::None);

    // A second start stops the waiting one, which lets its picture go, and then starts afresh.
    InMemory("dusk", ImageDataParser::ToImageData(ReadPicture("dusk.npic")));
    controller.StartGame("dusk", true, true);
    EXPECT_TRUE(loader->IsForceStopped());
    EXPECT_EQ(StateOf("daisy"), State::Idle);
    // An event that comes late must not bring a stopped loader back to life. The state None also
    // shows that dusk, though in memory, was not entered inside its own StartGame call.
    loader->TryEnterGameOnEvent();
    EXPECT_EQ(Paint().CurrentState(), PaintController::State::None);
    // The replacement gets going only in the frames after the call.
    Step(2);
    EXPECT_EQ(Paint().currentPicNameID(), "dusk");
    EXPECT_TRUE(Processed());
}

TEST_F(GameStartControllerThreaded, TheStartEntryAnnouncesTheStartOnceAndRefusesWhilePreparing) {
    int announced = 0;
    auto owner = std::make_shared<int>(0);
    GameEventManager::RegistEvent(GameEventType::Paint_UI_StartGame_,
                                  EventHandler::Bind(owner, [&announced](const std::any&) { ++announced; }));
    InMemory("daisy", ImageDataParser::ToImageData(ReadPicture("daisy.npic")));
    InMemory("dusk", ImageDataParser::ToImageData(ReadPicture("dusk.npic")));
    // A waiting loader from before keeps the next start preparing until it has gone.
    GameStartController::Instance().StartGame("dusk", true, false);
    GameUtil::StartPaintGame("daisy", nullptr, true);
    // Refused and not announced, since the first call is still preparing behind the waiting
    // loader.
    GameUtil::StartPaintGame("daisy", nullptr, true);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(GameStartController::Instance().CanStart());
    // These frames let the old loader go and daisy enter, after which the controller takes starts
    // again.
    Step(2);
    EXPECT_TRUE(GameStartController::Instance().CanStart());
    EXPECT_TRUE(Processed());
    EXPECT_EQ(Paint().currentPicNameID(), "daisy");
}

} // namespace
} // namespace pv::test
