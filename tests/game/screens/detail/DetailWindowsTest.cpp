/*
 * Opens the detail window for a picture by name, steps frames until it has settled, fires its
 * buttons' click handlers and checks what shows and which exit events go out. What the window
 * offers depends on the player record, so the fixture writes that record and loads it before a
 * window is opened. Exit events are gathered in a list on the fixture, where the tests that
 * continue painting or delete a picture look for them. Two further tests cover the notice shown
 * after a deletion and the fitting of a tall replay picture.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paintview/export/FrameAnimationPlayer.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/screens/common/DetailPicturePanel.h"
#include "game/screens/detail/Panel_PaintDetail.h"
#include "game/screens/popups/Panel_CommonDownPopView.h"
#include "server/Files.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/support/PackedTemplates.h"

namespace pv::test {
namespace {

using Reason = DetailViewExitReason;

/// The my-paintings list, as far as a picture's list context asks.
class MyPaintingsList : public engine::Component, public IPictureWindowAgent {
public:
    // Null: this list has no place on screen to give for a picture. The tests need only its view
    // type.
    engine::ui::RectTransform* GetPictureRectTransform(const std::string&) override { return nullptr; }
    PicViewType GetPicViewType() const override { return PicViewType::MyPaint; }
};

/// The detail window over the real window manager, templates and player record: "cat" is half painted, "owl" is
/// finished. Neither has a picture package, so the time-lapse cannot be prepared.
class DetailWindowTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        PaintGpu::Ensure();
        for (const auto& folder : GamePathDefine::AllFolderPaths())
            std::filesystem::create_directories(folder);
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        // The result is dropped; the call brings the manager up once the template source and
        // screen size are set.
        UIManager::Instance();
        // The record has to be on disk before the load passes below read it.
        ASSERT_TRUE(server::WriteTextFile(Under("/PlayerSave/PlayerDataProxy.dat"),
                                          R"({"myPictures": [{"picNameID": "cat", "paintProgress": 0.5},
                                              {"picNameID": "owl", "paintProgress": 1, "isFinished": true}]})"));
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<PlayerDataProxy>());
        engine::RoutineHost host;
        // The passes depend on each other and must run in this order: load, decode, parse. No
        // frame is stepped between them, and the host goes out of scope with SetUp.
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            host.StartRoutine((data.*pass)());
        // Proves that the record went through all three passes. Without it, a failed load would
        // look like a picture that was never painted.
        ASSERT_TRUE(DataHelper::IsPictureHasFinished("owl"));
        GameEventManager::RegistEvent(GameEventType::UI_DetailViewExit_,
                                      EventHandler::Bind(m_Owner, [this](const std::any& args) {
                                          exits.push_back(std::any_cast<GameEventArgs::DetailViewExitArgs>(args));
                                      }));
    }
    void TearDown() override {
        // The template source outlives a single test, so it is emptied here before the base
        // fixture goes down.
        engine::Templates::SetSource({});
        CoreTest::TearDown();
    }

    // Carries nothing but the name. Progress and the finished flag come from the player record
    // under that name.
    static std::shared_ptr<IPicData> Picture(const std::string& name) {
        auto picture = std::make_shared<NormalPicture>();
        picture->SetPicName(name);
        return picture;
    }
    // Opens the window with an empty context or, for my paintings, with one holding a list whose
    // view type is MyPaint. The steps let the opening finish before a test looks at the window.
    Panel_PaintDetail* Open(const std::string& name, bool fromMyPaintings = false) {
        auto context = std::make_shared<HVAEnterGameCustomData>();
        if (fromMyPaintings) {
            auto* list = engine::Object::Create("MyPaintings")->AddComponent<MyPaintingsList>();
            context =
                std::make_shared<HVAEnterGameCustomData>(list, nullptr, PictureUnlockData::UnlockType::notLock, 0);
        }
        Panel_PaintDetail::ShowView(Picture(name), context);
        Step(60);
        return UIManager::Instance().GetWindow<Panel_PaintDetail>();
    }
    // Counts a button as hidden when its handle is empty or when a parent is inactive, not only
    // when the button itself is off.
    static bool Shown(const engine::Handle<engine::ui::Button>& button) {
        return button && button->gameObject().activeInHierarchy();
    }
    // Invokes the handler directly, so a hidden or covered button would answer as well. Visibility
    // has to be checked separately with Shown.
    static void Click(const engine::Handle<engine::ui::Button>& button) { button->onClick.Invoke(); }

    std::vector<GameEventArgs::DetailViewExitArgs> exits;

private:
    // Serves only as the owner given to EventHandler::Bind; the number is not read.
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

TEST_F(DetailWindowTest, TheWaysOnFollowWhetherThePictureIsFinishedAndWhereItWasOpened) {
    struct Case {
        const char* picture;
        bool fromMyPaintings;
        bool enter, save, badge, del;
    };
    // The half-painted "cat" can only be continued. The finished "owl" can be saved and shared and
    // has its badge, and delete joins them only when it was opened from my paintings. The save
    // column stands for the share button too.
    for (const Case& c : {Case{"cat", false, true, false, false, false}, Case{"owl", false, false, true, true, false},
                          Case{"owl", true, false, true, true, true}}) {
        Panel_PaintDetail* window = Open(c.picture, c.fromMyPaintings);
        ASSERT_TRUE(window);
        EXPECT_EQ(Shown(window->btn_enter), c.enter) << c.picture;
        EXPECT_EQ(Shown(window->btn_save), c.save) << c.picture;
        EXPECT_EQ(Shown(window->btn_share), c.save) << c.picture;
        EXPECT_EQ(window->m_waterMarkPanel->isShown(), c.badge) << c.picture;
        EXPECT_EQ(Shown(window->btn_delete), c.del) << c.picture;
        EXPECT_TRUE(Shown(window->btn_replay));
        EXPECT_TRUE(Shown(window->btn_close));
        // Without a package the time-lapse cannot start: the still picture stays and the rest shows.
        EXPECT_TRUE(window->otherPanel->activeSelf());
        EXPECT_FALSE(window->IsReplaying());
        // The window is closed before the next case, which opens the same window type for another
        // picture.
        Click(window->btn_close);
        Step(60);
        EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_PaintDetail>());
    }
}

TEST_F(DetailWindowTest, AnExitCarriesThePictureAndItsListContextThoughTheWindowForgetsThem) {
    Panel_PaintDetail* window = Open("cat", true);
    // No step runs between the click and the checks, so the event goes out within the click. The
    // window has dropped its picture by then, which is why the event must hold the picture and the
    // context itself.
    Click(window->btn_enter);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].exitReason, Reason::Color);
    ASSERT_TRUE(exits[0].picData);
    EXPECT_EQ(exits[0].picData->GetPicNameID(), "cat");
    ASSERT_TRUE(exits[0].customData);
    EXPECT_EQ(exits[0].customData->GetPicViewType(), PicViewType::MyPaint);
    EXPECT_TRUE(window->PicName().empty()) << "continue closes at once";
}

TEST_F(DetailWindowTest, DeleteActsOnlyOnceTheConfirmationHasClosedAndNeverWhileTheWindowIsLocked) {
    Panel_PaintDetail* window = Open("owl", true);
    window->Lock();
    Click(window->btn_delete);
    // Gives a pop-up time to open, so that its absence means the click was refused and not merely
    // slow.
    Step(60);
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_CommonDownPopView>()) << "a locked window asks nothing";
    window->Unlock();

    Click(window->btn_delete);
    Step(60);
    auto* confirm = UIManager::Instance().GetWindow<Panel_CommonDownPopView>();
    ASSERT_TRUE(confirm && UIManager::Instance().IsWindowShown<Panel_CommonDownPopView>());
    // OK only starts the pop-up's closing. The exit event follows once the closing has run, so
    // acting on it at once would come too early.
    confirm->okBtn->onClick.Invoke();
    EXPECT_TRUE(exits.empty()) << "the pop-up is still closing";
    Step(60);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].exitReason, Reason::Delete);
    EXPECT_EQ(exits[0].picData->GetPicNameID(), "owl");
}

TEST_F(DetailWindowTest, TheBadgeHidesWhenThisPictureLosesItsMarkAndNotForAnother) {
    Panel_PaintDetail* window = Open("owl");
    ASSERT_TRUE(window->m_waterMarkPanel->isShown());
    DataHelper::RemovePictureWatermark("cat");
    // The steps leave time for a fade, so a badge that reacted to the other picture's name would
    // be caught.
    Step(30);
    EXPECT_TRUE(window->m_waterMarkPanel->isShown());
    DataHelper::RemovePictureWatermark("owl");
    Step(30);
    const auto* group = window->m_waterMarkPanel->gameObject().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_TRUE(group);
    // The badge is checked by its alpha and not by its active state, since it goes by fading.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "faded out";
}

TEST_F(DetailWindowTest, TheDeletedNoticeClosesByItselfAfterTwoSecondsAndNotBefore) {
    Panel_DeletedTipView::ShowView();
    auto* tip = UIManager::Instance().GetWindow<Panel_DeletedTipView>();
    ASSERT_TRUE(tip);
    // The notice must still show after 110 steps and be gone after 130, which pins its closing to
    // a span of 20 steps.
    Step(60 + 50);
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_DeletedTipView>());
    EXPECT_FALSE(tip->CanHideNow);
    EXPECT_TRUE(tip->frameAnimationPlayer->gameObject().activeSelf()) << "the tick has played from 0.3 s";
    Step(20);
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_DeletedTipView>());
}

TEST_F(DetailWindowTest, ATallPictureShowsNarrowerInThePictureAreaNotSquashed) {
    Panel_PaintDetail* window = Open("owl");
    ASSERT_TRUE(window);
    DetailPicturePanel* panel = window->picturePanel.Get();
    // Measures the rectangle as laid out, so sizes that come from anchors are counted as well.
    const auto sizeOf = [](const engine::Handle<engine::ui::RawImage>& image) {
        return static_cast<engine::ui::RectTransform&>(image->transform()).rect().size();
    };
    const glm::vec2 square = sizeOf(panel->img_highPic);

    // Twice as tall as wide, so with the height kept the width halves: an area of 800 by 800 would
    // show it at 400 by 800.
    auto tall = engine::RenderTarget::Create(100, 200, "tall");
    panel->ShowReplayPicture(tall.get());
    const glm::vec2 fitted = sizeOf(panel->img_replayPic);
    EXPECT_FLOAT_EQ(fitted.y, square.y);
    EXPECT_FLOAT_EQ(fitted.x, square.y / 2) << "half as wide as it is tall";

    // Shown after the tall one to prove that the fit is worked out from the area and not from the
    // size left by the last picture.
    auto even = engine::RenderTarget::Create(300, 300, "square");
    panel->ShowReplayPicture(even.get());
    EXPECT_EQ(sizeOf(panel->img_replayPic), square) << "a square picture fills the area again";
    // The panel was given raw pointers, so the target is taken away from it before the shared
    // pointers here release theirs.
    panel->ShowReplayPicture(nullptr);
}

} // namespace
} // namespace pv::test
