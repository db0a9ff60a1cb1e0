/*
 * Builds the paint scene from its template and drives it as a player would: buttons go through the
 * UIBridge slots, taps straight to the controller. Game time moves only when a test calls Frame or
 * a helper built on it, such as FramesUntil and Open. Meanwhile EventLog gathers the raised events
 * with payload and frame number, and tests judge by that log. The process-wide paint settings are
 * put back before each scene is built, since opened pictures change them.
 */
#pragma once

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/EnumNames.h"
#include "engine/media/Image.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Transform.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paint/canvas/PaintAutoSaver.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/control/PaintCollectionCtrl.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/control/PaintListener.h"
#include "game/paint/control/PaintPicRenderer.h"
#include "game/paint/control/PaintUIBridge.h"
#include "game/paint/package/ImageDataParser.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/paint/PictureSamples.h"
#include "tests/game/paint/QuartersPicture.h"
#include "tests/support/PackedTemplates.h"
#include "tests/support/Stepping.h"

namespace pv::test {

/// The game events of the paint engine in the order they were raised, with their payloads.
struct EventLog {
    struct Entry {
        GameEventType type;
        // A copy of the payload, so it can still be read when the event is long over.
        std::any args;
        int frame;
    };
    std::vector<Entry> entries;
    // Raised by the fixture's Frame; an event that comes before the first frame carries 0.
    int frame = 0;

    // The handlers keep a raw pointer to this log, so it must not be moved or destroyed while they
    // are registered.
    void Listen(std::initializer_list<GameEventType> types) {
        for (GameEventType type : types)
            GameEventManager::RegistEvent(
                type, EventHandler([this, type](const std::any& args) { entries.push_back({type, args, frame}); }));
    }
    std::vector<GameEventType> Types() const {
        std::vector<GameEventType> types;
        types.reserve(entries.size());
        for (const auto& entry : entries)
            types.push_back(entry.type);
        return types;
    }
    // Searches from the newest entry back and gives null when there is none. The pointer is good
    // only until the next event is recorded, as the list may then move its entries.
    const Entry* Last(GameEventType type) const {
        for (auto at = entries.rbegin(); at != entries.rend(); ++at)
            if (at->type == type) return &*at;
        return nullptr;
    }
    // Needs a recorded event of the type, and T must be its exact payload type or the cast throws.
    // The reference points into entries, so copy the value if it has to survive further events or
    // a clear.
    template <class T>
    const T& LastArgs(GameEventType type) const {
        const Entry* entry = Last(type);
        EXPECT_TRUE(entry) << engine::EnumName(type);
        return std::any_cast<const T&>(entry->args);
    }
    int Count(GameEventType type) const {
        int count = 0;
        for (const auto& entry : entries)
            count += entry.type == type;
        return count;
    }
};

/// The process-wide paint settings as the program began. Each picture the game starts sets some of them (a smaller
/// search around a tap, big numbers), so a test that started one leaves them changed for the tests after it.
struct StartPaintSettings {
    // Each member copies its setting at the moment the object is built, which makes the object a
    // snapshot. A new setting needs both a member here and a line in Restore, or it leaks from one
    // test into the next.
    bool allowPaintTween = PaintSetting::AllowPaintTween;
    bool allowUsePremultipliedLineTex = PaintSetting::AllowUsePremultipliedLineTex;
    RoomGroupSortType roomGroupSortType = PaintSetting::roomGroupSortType;
    RoomGroupHighlightBlinkType roomGroupHighlightBlinkType = PaintSetting::roomGroupHighlightBlinkType;
    RoomNumberShowType roomNumberShowType = PaintSetting::roomNumberShowType;
    float bgGrayFactor = PaintSetting::bgGrayFactor;
    float paintScaleMin = PaintSetting::paintScale_Min, paintScaleMax = PaintSetting::paintScale_Max;
    float paintScaleMinAPScene = PaintSetting::paintScale_Min_APScene;
    float paintScaleMaxAPScene = PaintSetting::paintScale_Max_APScene;
    int paintHitCheckRadius = PaintSetting::paintHitCheckRadius;

    void Restore() const {
        PaintSetting::AllowPaintTween = allowPaintTween;
        PaintSetting::AllowUsePremultipliedLineTex = allowUsePremultipliedLineTex;
        PaintSetting::roomGroupSortType = roomGroupSortType;
        PaintSetting::roomGroupHighlightBlinkType = roomGroupHighlightBlinkType;
        PaintSetting::roomNumberShowType = roomNumberShowType;
        PaintSetting::bgGrayFactor = bgGrayFactor;
        PaintSetting::paintScale_Min = paintScaleMin;
        PaintSetting::paintScale_Max = paintScaleMax;
        PaintSetting::paintScale_Min_APScene = paintScaleMinAPScene;
        PaintSetting::paintScale_Max_APScene = paintScaleMaxAPScene;
        PaintSetting::paintHitCheckRadius = paintHitCheckRadius;
    }
};
// Built during static initialisation, before a test can change a setting; being inline, it is one
// object for all the test files.
inline const StartPaintSettings g_StartPaintSettings;

/// The paint scene as the game builds it, on a screen of 540 x 960 pixels with its own data folder and the paint
/// settings the program began with.
class PaintControlTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Comes before the scene is made, so that its components start from the original settings.
        g_StartPaintSettings.Restore();
        PaintGpu::Ensure();
        for (const auto& folder : GamePathDefine::AllFolderPaths())
            std::filesystem::create_directories(folder);
        // Tap positions and ScreenAt are in these pixels, so tests with fixed screen points depend
        // on this size.
        engine::Camera::SetScreenSize({540, 960});
        UsePackedTemplates();
        scene = engine::Templates::Instantiate("Paint/Paint");
        ASSERT_TRUE(scene);
        camera = scene->transform().Find("Main Camera")->gameObject().GetComponent<engine::Camera>();
        // Takes the controller that came with the template; the check below fails the set-up when
        // there is none.
        controller = PaintController::InstanceNotAutoCreate();
        ASSERT_TRUE(controller);
        listener = controller->GetComponent<PaintListener>();
        // A static switch, turned on here in case an earlier test left it off.
        PaintAutoSaver::Enable = true;
        // Listening starts once the scene stands, so events raised while it was being built are
        // not in the log.
        log.Listen({GameEventType::Paint_InitProcess_, GameEventType::Paint_PreInitFinish_,
                    GameEventType::Paint_InitFinish_, GameEventType::Paint_PaintRoom_,
                    GameEventType::Paint_SelectedRoomGroup_, GameEventType::Paitn_FinishRoomGroup_,
                    GameEventType::Paint_RoomHitFailed_, GameEventType::Paint_PreFinishAllPaint_,
                    GameEventType::Paint_FinishAllPaint_, GameEventType::Paint_Exit_,
                    GameEventType::Paint_SavePaintedData_, GameEventType::Paint_HighlightRoomGroupChanged_,
                    GameEventType::Paint_RoomLongPress_});
    }

    void TearDown() override {
        // The template source is shared by the whole process, so it is emptied for the tests that
        // follow.
        engine::Templates::SetSource({});
        CoreTest::TearDown();
    }

    void Frame(int frames = 1, float seconds = 1.0f / 64) {
        for (int i = 0; i < frames; ++i) {
            // Counted up before the step, so events of the first step carry frame 1. The default
            // step of 1/64 s is exact in binary, and sums of it don't drift.
            ++log.frame;
            Step(1, seconds);
        }
    }
    /// Frames until the condition holds, letting the worker threads run; false when it never does. The default limit
    /// is far beyond what a picture takes on a loaded machine, as the frames themselves cost next to nothing.
    template <class Condition>
    bool FramesUntil(Condition condition, int limit = 5'000'000) {
        // Each try is a full Frame, so waiting also moves the game clock and the log's frame
        // number.
        return test::StepUntil(condition, [this] { Frame(); }, limit);
    }
    // Returns once the picture is ready to paint. Its ASSERTs only leave this function, so tests
    // call it inside ASSERT_NO_FATAL_FAILURE.
    void Open(std::shared_ptr<ImageData> package, const std::string& picNameID) {
        controller->SetConfig(std::move(package), picNameID);
        controller->Show();
        controller->StartPaint();
        // Processing goes on across frames, so the state has to be polled. Leaving that state can
        // also mean a failure, hence the second check for Ready.
        ASSERT_TRUE(
            FramesUntil([&] { return controller->CurrentState() != PaintController::State::ProcessingTexture; }));
        ASSERT_EQ(controller->CurrentState(), PaintController::State::Ready);
    }
    void Select(int groupId, bool isRepeat = false) {
        // Goes through the slot that a click on a colour uses, so the bridge between interface and
        // controller is tested along with it.
        UIBridge::Raise(UIBridge::onClickColorBlock, ClickColorBlockArgs{.isRepeat = isRepeat, .groupId = groupId});
    }
    /// The screen point over a grid pixel.
    glm::vec2 ScreenAt(int gx, int gy) const { return controller->GridPosToScreenPos(gx, gy); }
    // A tap is the release alone; no press comes before it.
    void Tap(int gx, int gy) { controller->OnPressUp(ScreenAt(gx, gy)); }
    void TapRoom(int roomID) {
        const auto data = controller->GetCurrentPaintTextureData();
        const auto room = data->GetRoom(roomID);
        Tap(data->gridData->GetGX(room->centerGrid), data->gridData->GetGY(room->centerGrid));
    }
    /// Selects each room's colour and taps it, in the order given.
    void PaintRooms(const std::vector<int>& roomIDs) {
        const auto data = controller->GetCurrentPaintTextureData();
        for (const int id : roomIDs) {
            // The colour has to come first, as a tap with another one selected counts as
            // WrongColor and paints nothing.
            Select(data->GetRoom(id)->groupID);
            TapRoom(id);
        }
    }
    void Exit() {
        UIBridge::Raise(UIBridge::onBeforePaintViewExit,
                        PaintViewExitArgs{.exitReason = PaintViewExitArgs::ExitReason::ClickBack});
    }
    const engine::Texture& PaintTexture() const { return *controller->processor().GetPaintTexture(); }
    Color32 PaintAt(int gx, int gy) const {
        const auto& texture = PaintTexture();
        // Pixels lie row after row with four bytes each, so the texture must be in a 32-bit format
        // and the point inside it.
        return reinterpret_cast<const Color32*>(texture.Pixels().data())[gx + gy * texture.Width()];
    }

    // These pointers are borrowed from the scene and are not freed by this fixture.
    engine::Object* scene = nullptr;
    engine::Camera* camera = nullptr;
    PaintController* controller = nullptr;
    PaintListener* listener = nullptr;
    EventLog log;
};

} // namespace pv::test
