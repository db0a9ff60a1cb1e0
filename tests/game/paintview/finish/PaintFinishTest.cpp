#include <gtest/gtest.h>

#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/paintview/finish/Panel_PaintFinish.h"
#include "game/paintview/playback/PaintPlaybackAssetLoader.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/screens/common/LocalizationAgent.h"
#include "game/screens/detail/Panel_ShareAndSaveView.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/PackedTemplates.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

/// The finish window over the real paint scene, for a picture whose replay cannot be prepared.
class PaintFinishTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        ASSERT_TRUE(engine::Templates::Instantiate("Paint/Paint"));
        UIManager::Instance();
        CGameSettings::picName = "gone";
        GameEventManager::RegistEvent(GameEventType::Paint_UI_PaintFinish_Close,
                                      EventHandler::Bind(m_Owner, [this](const std::any&) { ++closed; }));
    }
    void TearDown() override {
        test::StepUntil([] { return Panel_PaintView::RefCount() == 0; }, [] { Panel_PaintView::HideView(); }, 100);
        engine::Templates::SetSource({});
        RuntimeTest::TearDown();
    }
    static bool Touchable(const engine::Handle<engine::ui::CanvasGroup>& group) {
        return group && group->blocksRaycasts && group->interactable;
    }

    int closed = 0;

private:
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

TEST_F(PaintFinishTest, WithoutAReplayTheButtonsComeUpAndTheReplayButtonStaysAReplayButton) {
    auto* window = UIManager::Instance().ShowWindow<Panel_PaintFinish>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Panel_PaintView::RefCount(), 1); // the canvas stays on screen underneath
    EXPECT_FALSE(Touchable(window->group_middle_1));

    Step(5 * 60);
    EXPECT_FALSE(window->IsLock()); // the entry has completed
    EXPECT_FALSE(Touchable(window->group_middle_0));
    EXPECT_TRUE(Touchable(window->group_middle_1));
    EXPECT_TRUE(Touchable(window->group_down));
    EXPECT_FALSE(window->IsReplayShown());
    EXPECT_TRUE(window->obj_effect_0->activeSelf());

    // A replay that cannot be prepared leaves the still picture and its button in place.
    window->btn_video->onClick.Invoke();
    Step(30);
    EXPECT_FALSE(window->IsReplayShown());
    EXPECT_TRUE(window->obj_video->activeSelf());
    EXPECT_FALSE(window->obj_skip2->activeSelf());

    // The back key has no say here: only Continue leaves.
    window->OnAndroidBackKey();
    EXPECT_EQ(closed, 0);
    window->btn_finished->onClick.Invoke();
    EXPECT_EQ(closed, 1);
    UIManager::Instance().HideWindow<Panel_PaintFinish>(true);

    // While it slides out its buttons still show, and do nothing.
    Step(10);
    ASSERT_TRUE(window->IsShown());
    for (auto* button : {window->btn_save.Get(), window->btn_share.Get(), window->btn_finished.Get()})
        button->onClick.Invoke();
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_ShareAndSaveView>());
    EXPECT_EQ(closed, 1);
    Step(60);
    EXPECT_EQ(Panel_PaintView::RefCount(), 0);
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_PaintFinish>());
}

TEST_F(PaintFinishTest, TheReplayIsPreparedOnlyOnceTheSkyCoversTheCanvas) {
    // Preparing it takes the paint off the canvas, which an animated picture keeps showing around the card.
    auto* window = UIManager::Instance().ShowWindow<Panel_PaintFinish>();
    ASSERT_NE(window, nullptr);
    Step(90); // 1.5 s: the card has lifted and the sky is coming up
    EXPECT_LT(window->group_bg->alpha, 1);
    EXPECT_EQ(PaintPlaybackAssetLoader::InstanceNotAutoCreate(), nullptr) << "prepared while the canvas shows";
    Step(20);
    EXPECT_EQ(window->group_bg->alpha, 1);
    EXPECT_NE(PaintPlaybackAssetLoader::InstanceNotAutoCreate(), nullptr);
}

TEST_F(PaintFinishTest, EachCaptionIsTranslatedByTheAgentOfItsTemplateAlone) {
    auto* window = UIManager::Instance().ShowWindow<Panel_PaintFinish>();
    ASSERT_NE(window, nullptr);
    int captions = 0;
    for (TText* text : window->gameObject().GetComponentsInChildren<TText>(true)) {
        const auto agents = text->gameObject().GetComponents<LocalizationAgent>();
        EXPECT_LE(agents.size(), 1u) << text->gameObject().name();
        captions += agents.size() == 1 && agents.front()->useTextContentForKey;
    }
    EXPECT_GE(captions, 5) << "skip, save, replay, share, continue";
}

} // namespace
} // namespace pv::test
