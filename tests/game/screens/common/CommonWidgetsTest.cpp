/*
 * Checks the small widgets the screens share: the text agent that formats and styles labels, the
 * fading canvas group, the list measurements and the grey button. Objects are built by hand with
 * just the components a test needs, then driven by direct calls, frame steps or the language
 * reload event. The measurements depend on a global screen size and on a value cached by
 * ListSizeHelper, so a test sets the size first and the teardown resets both.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/common/CanvasGroupDispaly.h"
#include "game/screens/common/GrayBgBtn.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/common/LocalizationAgent.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv::test {
namespace {

class CommonWidgetsTest : public RuntimeTest {
protected:
    // Inset, size and the cached list values outlive a test, so they go back to their start before
    // the base class shuts the runtime down.
    void TearDown() override {
        engine::Screen::SetTopInset(0);
        Screen({0, 0});
        ListSizeHelper::Reset();
        RuntimeTest::TearDown();
    }
    // The window's pixels, which are the canvas without the UI.
    static void Screen(glm::ivec2 size) {
        // Camera and screen each keep a size, and both must agree for the canvas scale to come out
        // right.
        engine::Camera::SetScreenSize(size);
        engine::Screen::Set(nullptr, size);
    }
    static engine::Object* MakeUi(const char* name) {
        return engine::Object::CreateWith<engine::ui::RectTransform>(name, nullptr);
    }
    // Returns the agent on an inactive object, so its fields can be filled in before it awakes.
    // The caller has to activate the object; flags such as doOnAwake are of no use if set later.
    static LocalizationAgent* MakeAgent(const char* name, std::string authored = {}) {
        engine::Object* object = MakeUi(name);
        object->SetActive(false);
        object->AddComponent<engine::ui::Label>()->SetText(std::move(authored));
        auto* agent = object->AddComponent<LocalizationAgent>();
        return agent;
    }
};

// Placeholders are filled by index, and whatever cannot be filled is kept as written: an index
// without an argument, a stray or unclosed brace, a name or a negative number. Doubled braces
// collapse to one and shield what they enclose, so {{0}} shows {0} and not 3.
TEST_F(CommonWidgetsTest, FormattingKeepsWhatItCannotFill) {
    const std::vector<std::string> args{"3", "Anna"};
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"{0} of {1}", "3 of Anna"},
        {"{1}{0}{1}", "Anna3Anna"},
        {"Stray { brace {0}", "Stray { brace 3"},
        {"Closing } alone {0}", "Closing } alone 3"},
        {"{2} has no argument", "{2} has no argument"},
        {"{{0}} is literal", "{0} is literal"},
        {"{0", "{0"},
        {"{x} {-1} {}", "{x} {-1} {}"},
        {"ends with {", "ends with {"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizationAgent::FormatTolerant(c.text, args), c.shown) << c.text;
}

// The text is prefix, formatted key and suffix, and the style tag wraps the whole of it, prefix
// included. The unmatched brace in the second text must survive the formatting.
TEST_F(CommonWidgetsTest, AnAgentComposesItsTextAndStylesIt) {
    LocalizationAgent* agent = MakeAgent("Refresh");
    agent->gameObject().SetActive(true);
    engine::ui::Label& label = *agent->label();
    agent->SetText("", "Tap to Refresh", "!", {});
    EXPECT_EQ(label.text(), "Tap to Refresh!");

    agent->textStyle = TextStyle::b;
    agent->SetText("> ", "{0} pictures {", "", {"12"});
    EXPECT_EQ(label.text(), "<b>> 12 pictures {</b>");

    // The short form drops the stored prefix and suffix.
    agent->SetText("Done", {});
    EXPECT_EQ(agent->prefix, "");
    EXPECT_EQ(label.text(), "<b>Done</b>");
}

// One agent takes its key from the authored label text, the other has it set. After both labels
// are overwritten, a language reload repairs the text of the living agent alone.
TEST_F(CommonWidgetsTest, AgentsTakeTheirKeyFromTheLabelAndFollowReloadsUntilDestroyed) {
    LocalizationAgent* fromLabel = MakeAgent("FromLabel", "Settings");
    fromLabel->useTextContentForKey = true;
    fromLabel->doOnAwake = true;
    fromLabel->suffix = ":";
    LocalizationAgent* gone = MakeAgent("Gone");
    gone->textKey = "Close";
    fromLabel->gameObject().SetActive(true);
    gone->gameObject().SetActive(true);
    EXPECT_EQ(fromLabel->textKey, "Settings");
    EXPECT_EQ(fromLabel->label()->text(), "Settings:");

    fromLabel->label()->SetText("stale");
    // Fetched before the agent is destroyed, since the label is reached through the agent. Only
    // the component is destroyed, so object and label remain and can show that nobody writes to
    // them any more.
    engine::ui::Label* goneLabel = gone->label();
    goneLabel->SetText("stale");
    engine::DestroyImmediate(gone);
    GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadLanguageConfig_);
    EXPECT_EQ(fromLabel->label()->text(), "Settings:");
    EXPECT_EQ(goneLabel->text(), "stale");
}

// The values are stored even though there is nothing to write to, and the missing label must not
// stop the call.
TEST_F(CommonWidgetsTest, AnAgentWithoutALabelKeepsItsValues) {
    engine::Object* object = MakeUi("Bare");
    auto* agent = object->AddComponent<LocalizationAgent>();
    agent->SetText("(", "Key", ")", {"a"});
    EXPECT_EQ(agent->textKey, "Key");
    EXPECT_EQ(agent->suffix, ")");
    EXPECT_EQ(agent->label(), nullptr);
}

// Reversing a fade midway must not leave the group half transparent or open to the pointer too
// early. The flags open when alpha has reached 1, not when the fade begins.
TEST_F(CommonWidgetsTest, AFadeInAfterAFadeOutEndsFullyShownAndOnlyThenTakesThePointer) {
    engine::Object* object = MakeUi("Panel");
    auto* group = object->AddComponent<engine::ui::CanvasGroup>();
    auto* display = object->AddComponent<CanvasGroupDispaly>();
    display->Hide(true);
    Step(3);
    display->Show(true);
    // The interrupted fade-out left the group hidden and closed; the fade-in keeps it closed until it ends.
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    Step(6);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    Step(20);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);
    EXPECT_FALSE(display->IsFading());

    display->Hide(true);
    display->StopAllAnimation();
    // Stopping a fade takes it to its end rather than freezing it: alpha is 0 although no frame
    // has run since Hide.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    // Without animation the end state is set within the call, pointer flags included.
    display->Show(false);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
}

// At 1080 wide the design sizes hold as they are, and at 2160 they double. A 3:4 screen counts as
// a tablet and uses its own design widths.
TEST_F(CommonWidgetsTest, ListMetricsScaleWithTheCanvas) {
    Screen({1080, 1920});
    EXPECT_EQ(ListSizeHelper::GetListAdaptType(), ListAdaptType::normal);
    EXPECT_EQ(ListSizeHelper::Get_Real_Item_Size(ListAdaptType::normal), glm::vec2(490, 490));
    EXPECT_FLOAT_EQ(ListSizeHelper::Get_Real_ListPadding_LR(ListAdaptType::normal), 35);
    // The width is the canvas less both paddings: 1080 - 2 * 35 = 1010.
    EXPECT_EQ(ListSizeHelper::Get_Real_EndTip_Size(ListAdaptType::normal), glm::vec2(1010, 440));

    Screen({2160, 3840});
    EXPECT_EQ(ListSizeHelper::Get_Real_Item_Size(ListAdaptType::normal), glm::vec2(980, 980));
    EXPECT_FLOAT_EQ(ListSizeHelper::Get_Real_ListPadding_LR(ListAdaptType::normal), 70);
    // Only the widths of the tail rows grow.
    EXPECT_EQ(ListSizeHelper::Get_Real_InsertLoading_Size(ListAdaptType::normal), glm::vec2(2020, 510));

    Screen({1440, 1920});
    // The tablet design is 1536 wide, so at 1440 its sizes shrink by 0.9375; a width of 1410
    // becomes 1321.875.
    const float ratio = 1440.0f / 1536.0f;
    EXPECT_EQ(ListSizeHelper::GetListAdaptType(), ListAdaptType::pad) << "a tablet by its shape";
    EXPECT_FLOAT_EQ(ListSizeHelper::Get_Real_OneRawItem_Scale(ListAdaptType::pad), 1410.0f / 1010.0f * ratio);
    EXPECT_FLOAT_EQ(ListSizeHelper::Get_Real_DailyMonth_Size(ListAdaptType::pad).x, 1410.0f * ratio);
    EXPECT_FLOAT_EQ(ListSizeHelper::Get_Real_Item_Scale(ListAdaptType::pad), 450.0f / 490.0f * ratio);
    // Whatever the scale, a full-width row and its two paddings fill the canvas exactly.
    EXPECT_FLOAT_EQ(ListSizeHelper::Get_Real_OneRawItem_Width(ListAdaptType::pad) +
                        2 * ListSizeHelper::Get_Real_ListPadding_LR(ListAdaptType::pad),
                    1440);
}

TEST_F(CommonWidgetsTest, TopButtonsSitBelowTheNotchAtTheListPadding) {
    Screen({1080, 1920});
    engine::Screen::SetTopInset(40);
    // The two results differ by 40, the size of the inset.
    EXPECT_EQ(ListSizeHelper::Get_TopBtn_Dictanch(true), glm::vec2(35, 95));
    EXPECT_EQ(ListSizeHelper::Get_TopBtn_Dictanch(false), glm::vec2(35, 55));
    // The x is worked out once per run.
    Screen({2160, 3840});
    // The list padding is 70 at this size, but the x cached from the first call stays 35.
    // ListSizeHelper::Reset in the teardown drops that value.
    EXPECT_FLOAT_EQ(ListSizeHelper::Get_TopBtn_Dictanch(false).x, 35);
}

// Enabled and grey are separate settings: the first argument of SetEnable decides whether the
// button works, the second which background shows. A working button can therefore look grey until
// SetGray changes it.
TEST_F(CommonWidgetsTest, AGreyButtonSwapsItsBackgroundsAndCaptions) {
    engine::Object* object = MakeUi("Button");
    auto* button = object->AddComponent<GrayBgBtn>();
    engine::Object* normal = MakeUi("Normal");
    engine::Object* gray = MakeUi("Gray");
    button->normalBg = engine::Handle<engine::Object>(normal);
    button->grayBg = engine::Handle<engine::Object>(gray);
    LocalizationAgent* caption = MakeAgent("Caption");
    caption->gameObject().SetActive(true);
    // The empty second handle stands for a caption that is not there; SetBtnTxt has to pass over
    // it and still reach the first.
    button->btnTxts = {engine::Handle<LocalizationAgent>(caption), {}};

    button->SetEnable(false, true);
    EXPECT_FALSE(button->enabled());
    EXPECT_FALSE(normal->activeSelf());
    EXPECT_TRUE(gray->activeSelf());
    button->SetEnable(true, false);
    EXPECT_TRUE(button->enabled());
    EXPECT_TRUE(gray->activeSelf());
    button->SetGray(false);
    EXPECT_TRUE(normal->activeSelf());
    EXPECT_FALSE(gray->activeSelf());

    button->SetBtnTxt("Continue");
    EXPECT_EQ(caption->label()->text(), "Continue");
}

} // namespace
} // namespace pv::test
