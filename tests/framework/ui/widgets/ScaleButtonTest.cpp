/*
 * Sends pointer events straight to the buttons and counts clicks and click-sound requests, with no
 * input system in between. A press shrinks the button and its followers, a release springs them
 * back, and a click made meanwhile is held until that is over. Accepted clicks start a half-second
 * cooldown, yet refused ones still ask for their sound. The long-press and sound variants are
 * tested through the same counters, and frames are sixtieths of a second.
 */
#include "framework/ui/widgets/ScaleButton.h"

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/core/AppEventManager.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv::test {
namespace {

using engine::ui::PointerEventData;

// Counters are shared by the buttons a test makes, so a click on any of them shows up in the same
// total.
class ScaleButtonTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Sound is requested through an application event, so counting the event replaces playing
        // audio.
        AppEventManager::RegistEvent(AppEventType::RequestPlayBtnSound,
                                     EventHandler::Bind(nullptr, [this](const std::any&) { ++sounds; }));
        // Past the cooldown that the game clock starts inside.
        Step(40);
    }
    template <class T>
    T* Make(const char* name) {
        auto* button = engine::Object::CreateWith<engine::ui::RectTransform>(name)->AddComponent<T>();
        button->onClick.Add(engine::Delegate<void()>::Bind(nullptr, [this] { ++clicks; }));
        return button;
    }
    static float ScaleOf(engine::Component* component) { return component->transform().localScale().x; }

    PointerEventData event;
    int clicks = 0, sounds = 0;
};

TEST_F(ScaleButtonTest, ShrinksWithItsActiveFollowersAndClicksOnceItHasSprungBack) {
    auto* button = Make<ScaleButton>("Play");
    auto* follower = Make<ScaleButton>("Icon");
    auto* hidden = Make<ScaleButton>("Hidden");
    hidden->gameObject().SetActive(false);
    // The inactive follower is listed on purpose: it must be skipped and keep its scale of 1.
    button->SetFollowList({follower, hidden});

    button->OnPointerDown(event);
    Step(10);
    EXPECT_FLOAT_EQ(ScaleOf(button), 0.9f);
    EXPECT_FLOAT_EQ(ScaleOf(follower), 0.9f);
    EXPECT_FLOAT_EQ(ScaleOf(hidden), 1.0f);

    button->OnPointerUp(event);
    // The sound is asked for at once, while onClick waits until the spring-back ends, within the
    // next five frames.
    button->OnPointerClick(event);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(clicks, 0) << "held while springing back";
    Step(5);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(follower), 1.0f);

    // Pressed again while springing back: shrinks from where it is.
    button->OnPointerDown(event);
    Step(10);
    button->OnPointerUp(event);
    Step(1);
    // One frame after the release the scale is still on its way from 0.9 to 1, and the new press
    // must shrink it further from that value.
    const float between = ScaleOf(button);
    button->OnPointerDown(event);
    Step(1);
    EXPECT_LT(ScaleOf(button), between);
}

TEST_F(ScaleButtonTest, ClicksInsideTheCooldownAreRefusedButStillSound) {
    auto* button = Make<ScaleButton>("Play");
    button->OnPointerClick(event);
    Step(18);
    // 18 frames are 0.3 s, so this click is refused. It must not restart the cooldown: 12 frames
    // later, 0.5 s after the accepted click, the next one goes through.
    button->OnPointerClick(event);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, 2);
    Step(12);
    button->OnPointerClick(event);
    EXPECT_EQ(clicks, 2) << "half a second after the accepted one";

    // Not interactable when pressed: the release starts nothing, and the click still asks for its sound.
    button->interactable = false;
    button->OnPointerDown(event);
    button->OnPointerUp(event);
    EXPECT_FALSE(button->IsReleasing());
    // Waits out the cooldown, so the refusal that follows can come from interactable alone.
    Step(40);
    button->OnPointerClick(event);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sounds, 4);
}

TEST_F(ScaleButtonTest, ALongPressFiresOnceAndLeavingTheButtonCancelsIt) {
    auto* button = Make<LongPressScaleButton>("Hold");
    int longPresses = 0;
    button->onTriggerLongPressHandler = engine::Delegate<void()>::Bind(nullptr, [&] { ++longPresses; });
    button->OnPointerDown(event);
    // The threshold lies between 20 and 30 frames of holding. Another 60 frames without release
    // must not fire it again.
    Step(20);
    EXPECT_EQ(longPresses, 0);
    Step(10);
    EXPECT_EQ(longPresses, 1);
    Step(60);
    EXPECT_EQ(longPresses, 1);
    button->OnPointerUp(event);

    button->OnPointerDown(event);
    Step(10);
    // Leaving after 10 frames, before the threshold, drops the pending long press, so the count
    // stays at 1.
    button->OnPointerExit(event);
    Step(60);
    EXPECT_EQ(longPresses, 1);
}

TEST_F(ScaleButtonTest, ASoundButtonWithoutASoundStillClicksAndCanWait) {
    auto* button = Make<SoundButton>("Sound");
    // Having no sound must not block the click.
    button->soundName.clear();
    button->OnPointerClick(event);
    EXPECT_EQ(clicks, 1);
    // The action now waits 0.5 s, or 30 frames: not yet run after 20, done after 35. This click
    // follows the first directly, so there is no cooldown in its way.
    button->delayDoAction = 0.5f;
    button->OnPointerClick(event);
    Step(20);
    EXPECT_EQ(clicks, 1);
    Step(15);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sounds, 0) << "no click-sound request of its own";
}

} // namespace
} // namespace pv::test
