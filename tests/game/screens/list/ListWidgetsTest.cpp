/*
 * Checks the small widgets around the picture lists without a server: the pull widget, the loading
 * indicator, the progress badge, the animated background and the event subscription of a list
 * page. The objects are built by hand with round sizes, so the expected numbers can be worked out
 * from the setup. Time moves only when a test calls Step, which makes fades, rests and settling
 * repeatable. Callbacks count their calls, and the tests compare those counts after each action.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/lists/ScrollView.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/list/BasePictureComp.h"
#include "game/screens/list/GalleryMainListItem.h"
#include "game/screens/list/MainBgComp.h"
#include "game/screens/list/PictureListPage.h"
#include "game/screens/list/PullRefresh.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv::test {
namespace {

using engine::Object;
using engine::ui::RectTransform;

// The cast is unchecked, so the object must have been created with a RectTransform, as the objects
// in these tests are.
RectTransform& Rect(Object* object) {
    return static_cast<RectTransform&>(object->transform());
}

/// A list of 1000 x 1600 units over a content of 1000 x 5000, with a pull widget on it.
class PullRefreshTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Object* root = Object::CreateWith<RectTransform>("List");
        Rect(root).SetSizeDelta({1000, 1600});
        Object* content = Object::CreateWith<RectTransform>("Content", &root->transform());
        Rect(content).SetSizeDelta({1000, 5000});
        list = root->AddComponent<ScrollView>();
        list->content = &Rect(content);
        list->vertical = true;
        list->horizontal = false;
        pull = root->AddComponent<PullRefresh>();
        // A pull has to pass height to fire, and elasticHeight is where the content is held while
        // a taken pull is waiting. The tail's height is a distance from the end instead, and its
        // interval is the rest after a call that was taken.
        pull->pullDownSetting = {.enable = true, .height = 120, .elasticHeight = 80};
        pull->pullUpSetting = {.enable = true, .height = 150, .elasticHeight = 100};
        pull->tailRefreshSetting = {.enable = true, .height = 700, .interval = 1};
        pull->Init();
        // The comma operator counts the call first and then returns the flag. The flag is read at
        // call time through this, so a test can change the answer between two releases.
        pull->SetPullDownAction([this] { return ++downs, downAnswer; });
        pull->SetPullUpAction([this] { return ++ups, false; });
        pull->SetTailRefreshAction([this] { return ++tails, tailAnswer; });
    }
    /// A drag that ends with the content at `y`, the finger having moved by `dy` (screen units, up positive).
    void Release(float y, float dy) {
        list->content->SetAnchoredPosition({0, y});
        PointerEvent e;
        e.pressPosition = {500, 800};
        e.position = {500, 800 + dy};
        // Init is expected to have hooked the widget to this callback. Calling it directly
        // replaces a real drag: the position is set by hand and just the end of the touch is
        // reported.
        ASSERT_TRUE(list->OnTouchScrollEnd);
        list->OnTouchScrollEnd(e.pressPosition, e.position, e);
        Step();
    }

    ScrollView* list = nullptr;
    PullRefresh* pull = nullptr;
    int downs = 0, ups = 0, tails = 0;
    bool downAnswer = false, tailAnswer = false;
};

TEST_F(PullRefreshTest, AReleaseChecksTheEndItMovedTowardAndPullUpComesBeforeTheTail) {
    // The content's end is 5000 units down; the viewport shows 1600 of it.
    struct Case {
        const char* name;
        float y, dy;
        int downs, ups, tails;
    };
    // The furthest normal position is 5000 - 1600 = 3400. 3560 is 160 past it, more than the 150
    // for a pull up, and the tail stays silent although the end is near. 2800 leaves 600 to go,
    // within the tail's 700, while 2000 leaves 1400. At the top, -130 passes the 120 and -100
    // doesn't.
    const Case cases[] = {
        {"pulled down past the top", -130, -200, 1, 0, 0},
        {"pulled down, but not far enough", -100, -200, 0, 0, 0},
        {"past the top, finger moving up", -130, 200, 0, 0, 0},
        {"pulled up past the bottom", 3560, 200, 0, 1, 0},
        {"near the end, not past it", 2800, 200, 0, 0, 1},
        {"far from the end", 2000, 200, 0, 0, 0},
        {"near the end, finger moving down", 2800, -200, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One widget serves all the cases, so the counters start from zero each time. The tail
        // answers false here, so no rest is carried from one case to the next.
        downs = ups = tails = 0;
        Release(c.y, c.dy);
        EXPECT_EQ(downs, c.downs);
        EXPECT_EQ(ups, c.ups);
        EXPECT_EQ(tails, c.tails);
        // Both answers are false, so nothing is held: the widget is idle and the list usable one
        // step after the release.
        EXPECT_EQ(pull->status(), PullRefresh::Status::None);
        EXPECT_TRUE(list->enabled());
    }
}

TEST_F(PullRefreshTest, TheTailRestsOnlyAfterItsHandlerTookTheCall) {
    Release(2800, 200);
    Release(2800, 200);
    EXPECT_EQ(tails, 2) << "a handler that answered false leaves no rest";
    tailAnswer = true;
    // The first of these two releases is taken and starts the rest, the second falls into it. The
    // count goes from 2 to 3, not to 4.
    Release(2800, 200);
    Release(2800, 200);
    EXPECT_EQ(tails, 3);
    EXPECT_TRUE(pull->IsTailResting());
    // Enough steps to outlast the interval of 1, after which the same release counts again.
    Step(61);
    Release(2800, 200);
    EXPECT_EQ(tails, 4);
}

TEST_F(PullRefreshTest, AHandlerThatTakesThePullHoldsTheListOpenUntilFinished) {
    downAnswer = true;
    Release(-130, -200);
    EXPECT_TRUE(pull->IsWaitPullDownRefresh());
    EXPECT_FALSE(list->enabled());
    // The content was let go at -130 and settles at -80, the elastic height, where it stays while
    // the handler works.
    Step(20);
    EXPECT_FLOAT_EQ(list->content->anchoredPosition().y, -80);
    // Finishing by force needs no further step: the list is enabled and back at 0 at once, without
    // an animation to wait for.
    pull->ForceFinish();
    EXPECT_FALSE(pull->IsWaitPullDownRefresh());
    EXPECT_TRUE(list->enabled());
    EXPECT_FLOAT_EQ(list->content->anchoredPosition().y, 0);
}

TEST_F(PullRefreshTest, SettingsLeftOffNeverFire) {
    pull->pullDownSetting.enable = false;
    pull->pullUpSetting.enable = false;
    pull->tailRefreshSetting.enable = false;
    // Both positions are well beyond their limits: 500 against 120 at the top, and 3600 is 200
    // past the end against 150. Only the switches can keep the handlers quiet.
    Release(-500, -200);
    Release(3600, 200);
    // The counters never go down, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(downs + ups + tails, 0);
}

class LoadingIndicatorTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Object* object = Object::CreateWith<RectTransform>("Loading");
        group = object->AddComponent<engine::ui::CanvasGroup>();
        loading = object->AddComponent<PicLoadingComp>();
        loading->canvasGroup = group;
        // The object starts inactive, so it is ShowLoading that has to make it visible.
        object->SetActive(false);
    }
    engine::ui::CanvasGroup* group = nullptr;
    PicLoadingComp* loading = nullptr;
};

TEST_F(LoadingIndicatorTest, AQuickLoadHidesAtOnceAndASlowOneFadesOut) {
    loading->ShowLoading(false, {});
    Step(3);
    int hidden = 0;
    // Both hides in this test pass true. Whether the indicator vanishes at once or fades depends
    // on how long it has been shown, and in either case the callback runs once.
    loading->HideLoading(true, [&hidden] { ++hidden; });
    EXPECT_FALSE(loading->gameObject().activeSelf()) << "seen for less than a tenth of a second";
    EXPECT_EQ(hidden, 1);

    loading->ShowLoading(false, {});
    Step(30);
    loading->HideLoading(true, [&hidden] { ++hidden; });
    // Checked in the middle of the fade: after 24 steps the object must still be active with an
    // alpha strictly between the ends. Another 26 steps finish it, and only then is it switched
    // off and the callback counted.
    Step(24);
    EXPECT_TRUE(loading->gameObject().activeSelf());
    EXPECT_GT(group->alpha, 0.05f);
    EXPECT_LT(group->alpha, 0.95f);
    Step(26);
    EXPECT_FALSE(loading->gameObject().activeSelf());
    EXPECT_EQ(hidden, 2);
    EXPECT_FLOAT_EQ(group->alpha, 0);

    loading->ShowLoading(true, {});
    EXPECT_TRUE(loading->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 0) << "a shown indicator fades in";
    // Twenty steps are enough for the fade in to reach full alpha.
    Step(20);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST(ProgressBadge, ShowsWholePercentAndAtLeastOne) {
    struct Case {
        float progress;
        const char* text;
    };
    // The percentage is cut off, not rounded: 0.999 gives 99%, so an unfinished picture doesn't
    // read as complete. 0.004 would give 0 and is raised to 1, as is a progress of exactly 0.
    for (const Case& c : {Case{0.004f, "1%"}, Case{0.0f, "1%"}, Case{0.5f, "50%"}, Case{0.999f, "99%"}})
        EXPECT_EQ(GalleryPicTagComp::ProgressText(c.progress), c.text) << c.progress;
}

class MainBgLayoutTest : public RuntimeTest {
protected:
    // Inset and screen size are static, so they are cleared here; otherwise the layout of a later
    // test would start from the last case's numbers.
    void TearDown() override {
        engine::Screen::SetTopInset(0);
        engine::Screen::Set(nullptr, {0, 0});
        RuntimeTest::TearDown();
    }
    // Builds the background with known sizes but leaves Init to the caller, because the layout
    // depends on the screen values set before it.
    MainBgComp* Make() {
        Object* root = Object::CreateWith<RectTransform>("Bg");
        auto child = [root](const char* name, glm::vec2 size) {
            Object* made = Object::CreateWith<RectTransform>(name, &root->transform());
            Rect(made).SetSizeDelta(size);
            return &Rect(made);
        };
        auto* bg = root->AddComponent<MainBgComp>();
        bg->skeletonScaleRoot = child("ScaleRoot", {1200, 600});
        bg->skeletonRoot = child("Root", {1200, 600});
        bg->topPanel = child("Top", {1080, 500});
        RectTransform* down = child("Down", {1080, 1000});
        // The panel stretches over its parent. With these anchors offsetMax.y measures its top
        // edge from the parent's top, so a negative value means that the edge lies lower.
        down->SetAnchorMin({0, 0});
        down->SetAnchorMax({1, 1});
        bg->downPanel = down;
        return bg;
    }
};

TEST_F(MainBgLayoutTest, TheAnimationCoversTheWidthOrTheTopInsetWhicheverNeedsMore) {
    struct Case {
        const char* name;
        glm::vec2 canvas;
        float notch, scale;
    };
    // The scale is the larger of canvas width / 1200 and (600 + inset) / 600. The phone gives 0.9
    // and 720 / 600 = 1.2, so the inset decides. The tablet's 1536 / 1200 = 1.28 beats 1.0 without
    // an inset and 660 / 600 = 1.1 with one of 60.
    const Case cases[] = {
        {"a phone narrower than the animation: only the inset scales", {1080, 2340}, 120, 720.0f / 600},
        {"a tablet wider than the animation", {1536, 2048}, 0, 1536.0f / 1200},
        {"a tablet with an inset that needs less", {1536, 2048}, 60, 1536.0f / 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No window manager: canvas units are the screen's pixels.
        engine::Screen::Set(nullptr, glm::ivec2(c.canvas));
        engine::Camera::SetScreenSize(glm::ivec2(c.canvas));
        engine::Screen::SetTopInset(static_cast<int>(c.notch));
        MainBgComp* bg = Make();
        bg->Init();
        bg->Init(); // laid out once
        EXPECT_FLOAT_EQ(bg->skeletonScaleRoot->localScale().x, c.scale);
        EXPECT_FLOAT_EQ(bg->skeletonScaleRoot->localScale().y, c.scale);
        // The inset must be added once in spite of two Init calls. With 120 the heights are 720
        // and 620, and the lower panel begins at -620, right beneath the top panel. A repeated
        // layout would give 840 here.
        EXPECT_FLOAT_EQ(bg->skeletonRoot->sizeDelta().y, 600 + c.notch);
        EXPECT_FLOAT_EQ(bg->topPanel->sizeDelta().y, 500 + c.notch);
        EXPECT_FLOAT_EQ(bg->downPanel->offsetMax().y, -(500 + c.notch));
        // Each case gets a background of its own, so this one is removed at once and doesn't
        // linger into the next.
        engine::DestroyImmediate(&bg->gameObject());
    }
}

TEST_F(MainBgLayoutTest, AFadeCarriesEveryGraphicFromTheLastAlphaSet) {
    MainBgComp* bg = Make();
    // The two images sit under different parts of the background, so the fade has to reach
    // graphics across the whole tree.
    auto* a = bg->topPanel->gameObject().AddComponent<engine::ui::Image>();
    auto* b = bg->skeletonRoot->gameObject().AddComponent<engine::ui::Image>();
    bg->SetTotalAlpha(0.2f);
    EXPECT_FLOAT_EQ(a->color.a, 0.2f);
    bg->DOFadeAlpha(1);
    Step(31);
    EXPECT_FLOAT_EQ(a->color.a, 1);
    EXPECT_FLOAT_EQ(b->color.a, 1);
    EXPECT_FLOAT_EQ(bg->TotalAlpha(), 1);
    bg->DOFadeAlpha(0);
    // The fade is stopped on its way down. The alpha read afterwards must be above 0, or the fade
    // would already have ended, and 30 more steps must not move it.
    Step(10);
    bg->StopAllTween();
    const float stopped = a->color.a;
    Step(30);
    EXPECT_FLOAT_EQ(a->color.a, stopped);
    EXPECT_GT(stopped, 0);
}

/// A picture page that counts the deletions it hears.
class CountingPage : public PictureListPage {
public:
    // Only declares the interest. The page begins to receive the event on Activate and stops on
    // Recycle, so this can be called once before either.
    void Listen() {
        ListenWhileActive(GameEventType::Data_AfterDeletePicture_, EventHandler(this, &CountingPage::OnDeleted));
    }
    int heard = 0;

private:
    // Does nothing because this page has no list to fill; the tests look at the events alone.
    void RefreshSubList() override {}
    void OnDeleted(const std::any&) { ++heard; }
};

using PictureListPageTest = RuntimeTest;

TEST_F(PictureListPageTest, APageHearsItsEventOnceWhileActiveAndNotOnceRecycled) {
    auto* page = Object::CreateWith<RectTransform>("Page")->AddComponent<CountingPage>();
    page->Listen();
    const auto deleted = [] { GameEventManager::DispatchEvent(GameEventType::Data_AfterDeletePicture_); };
    deleted();
    EXPECT_EQ(page->heard, 0) << "not active yet";
    page->Activate();
    // The second call must not subscribe again, or one deletion would be counted twice.
    page->Activate();
    deleted();
    EXPECT_EQ(page->heard, 1) << "activated twice, heard once";
    page->Recycle();
    deleted();
    EXPECT_EQ(page->heard, 1) << "recycled";
    page->Activate();
    deleted();
    EXPECT_EQ(page->heard, 2) << "bound again";
    // Leaves the page unsubscribed, so that events dispatched later no longer reach it.
    page->Recycle();
}

} // namespace
} // namespace pv::test
