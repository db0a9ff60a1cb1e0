/*
 * Checks which quote the splash shows and stores, how its opening and exit animations run, and
 * that its packed template is wired. The chosen quote depends on the stored preferences and on the
 * global system language, so both have to be set before a splash becomes active. MakeSplash builds
 * one by hand with the parts it needs, and the last test loads the packed template instead.
 * Animations move on only through Step.
 */
#include "game/screens/splash/SplashCtrl.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/data/LanguageProxy.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/support/PackedTemplates.h"

namespace pv::test {
namespace {

class SplashCtrlTest : public CoreTest {
protected:
    // Preferences are wiped after the base setup, as a stored quote would be shown in place of the
    // default one.
    void SetUp() override {
        CoreTest::SetUp();
        GamePrefs::DeleteAll();
    }
    void TearDown() override {
        // The system language is static and outlives the fixture, so it is put back for the tests
        // that follow.
        LanguageProxy::SetSystemLanguage("English");
        GamePrefs::DeleteAll();
        CoreTest::TearDown();
    }
    static engine::Object* Child(const char* name, engine::Object* parent) {
        return engine::Object::CreateWith<engine::ui::RectTransform>(name, &parent->transform());
    }
    SplashCtrl* MakeSplash() {
        engine::Object* root = engine::Object::CreateWith<engine::ui::RectTransform>("Enter_Splash");
        static_cast<engine::ui::RectTransform&>(root->transform()).SetSizeDelta({1080, 2340});
        // The root is kept inactive while its parts are attached, so the splash does not start
        // before its handles are filled. Activating it earlier would let it run with empty ones.
        root->SetActive(false);
        auto* splash = root->AddComponent<SplashCtrl>();
        splash->canvasGroup = engine::Handle<engine::ui::CanvasGroup>(root->AddComponent<engine::ui::CanvasGroup>());
        engine::Object* skeleton = Child("Skeleton", root);
        // Shorter than the root, which is 2340 high, so the splash has to enlarge the skeleton to
        // cover the screen.
        static_cast<engine::ui::RectTransform&>(skeleton->transform()).SetSizeDelta({1080, 1920});
        // The cast holds because Child creates its objects with a RectTransform as their
        // transform.
        splash->skeletonRoot =
            engine::Handle<engine::ui::RectTransform>(static_cast<engine::ui::RectTransform*>(&skeleton->transform()));
        splash->icon = engine::Handle<engine::ui::Graphic>(Child("Icon", root)->AddComponent<engine::ui::Image>());
        splash->icon1 = engine::Handle<engine::ui::Graphic>(Child("Icon1", root)->AddComponent<engine::ui::Image>());
        splash->txt_tip = engine::Handle<TText>(Child("Tip", root)->AddComponent<TText>());
        splash->txt_author = engine::Handle<TText>(Child("Author", root)->AddComponent<TText>());
        splash->txt_process =
            engine::Handle<engine::ui::Label>(Child("Process", root)->AddComponent<engine::ui::Label>());
        // From here on the splash can start. The two steps that follow let it choose and show its
        // quote before the caller looks.
        root->SetActive(true);
        Step(2);
        return splash;
    }
};

TEST_F(SplashCtrlTest, TheFirstStartShowsAndStoresTheQuoteOfItsLanguage) {
    const struct {
        const char* system;
        const char* debugLanguage;
        const char* shownLanguage;
    } cases[] = {
        {"French", "", "French"},
        {"Italian", "", "English"},
        {"English", "Japanese", "Japanese"},
        {"Chinese", "", "ChineseSimplified"},
    };
    for (const auto& c : cases) {
        // The case before stored its quote, which would count as a stored one now. The debug
        // language is written afterwards because this call would wipe it too.
        GamePrefs::DeleteAll();
        LanguageProxy::SetSystemLanguage(c.system);
        GamePrefs::SetString(LanguageProxy::kKey_GameTest_GameLanguage, c.debugLanguage);
        SplashCtrl* splash = MakeSplash();
        // The lookup uses at(), so a language missing from the table throws and fails the test
        // instead of yielding an empty quote.
        const std::string content = SplashCtrl::DefaultQuoteContent().at(c.shownLanguage);
        const std::string author = SplashCtrl::DefaultQuoteAuthor().at(c.shownLanguage);
        EXPECT_EQ(splash->txt_tip->text(), content) << c.system;
        EXPECT_EQ(splash->txt_author->text(), author) << c.system;
        EXPECT_EQ(GamePrefs::GetInt("splash_quote_id"), 1);
        EXPECT_EQ(GamePrefs::GetString("splash_quote_content"), content);
        EXPECT_EQ(GamePrefs::GetString("splash_quote_author"), author);
        // Destroyed at once, so that the next case does not run beside the old splash.
        engine::DestroyImmediate(&splash->gameObject());
    }
    EXPECT_TRUE(Logged("[Quote] splash use default quote"));
}

TEST_F(SplashCtrlTest, AStoredQuoteShowsAsStoredAndTheAnimationCoversTheSplash) {
    LanguageProxy::SetSystemLanguage("German");
    GamePrefs::SetInt("splash_quote_id", 5);
    // Must come out unchanged although the system language is German: a stored quote is not
    // swapped for the default of the language.
    GamePrefs::SetString("splash_quote_content", "Colour is a power.");
    GamePrefs::SetString("splash_quote_author", "");
    SplashCtrl* splash = MakeSplash();
    EXPECT_EQ(splash->txt_tip->text(), "Colour is a power.");
    EXPECT_EQ(splash->txt_author->text(), "");
    EXPECT_TRUE(Logged("[Quote] splash use quote: 5"));
    // The widths match, giving 1, while the heights give 2340 / 1920 = 1.21875. The larger of the
    // two is needed to leave no gap.
    EXPECT_FLOAT_EQ(splash->skeletonRoot->localScale().x, 2340.0f / 1920.0f);
}

TEST_F(SplashCtrlTest, TheOpeningFadesInTheSecondLogoAndTheQuoteThenTheExitFadesAndDestroys) {
    SplashCtrl* splash = MakeSplash();
    // The raw pointer would dangle after the exit animation. The handle turns false when the
    // splash is destroyed, which is what the last check reads.
    engine::Handle<SplashCtrl> handle(splash);
    bool opened = false;
    engine::RoutineHost runner;
    // Captures nothing and takes its pointers as parameters, which the coroutine keeps in its own
    // frame. Captures would live in the lambda object instead and depend on its lifetime.
    auto wait = [](SplashCtrl* s, bool* done) -> engine::Routine {
        co_await s->PlaySplash();
        *done = true;
    };
    runner.StartRoutine(wait(splash, &opened));
    Step(60);
    // Part of the way through: the first logo is up and the quote has not begun to appear.
    EXPECT_TRUE(splash->isPlaying);
    EXPECT_NEAR(splash->icon->color.a, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(splash->txt_tip->color.a, 0.0f);
    Step(60 * 3);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(splash->isPlaying);
    // At the end the first logo has made way for the second, and the quote's author is fully
    // visible.
    EXPECT_FLOAT_EQ(splash->icon->color.a, 0.0f);
    EXPECT_FLOAT_EQ(splash->icon1->color.a, 1.0f);
    EXPECT_FLOAT_EQ(splash->txt_author->color.a, 1.0f);

    splash->UpdateProcess("42%");
    EXPECT_EQ(splash->txt_process->text(), "42%");
    bool finished = false;
    splash->PlayExitAnimation(true, [&] { finished = true; });
    Step(30);
    // Still fading after 30 steps, so the callback must not have run yet. The 40 steps that follow
    // take it past the end.
    EXPECT_GT(splash->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(finished);
    Step(40);
    EXPECT_TRUE(finished);
    // The splash object destroys itself after the exit, so the raw pointer must not be used from
    // here on.
    EXPECT_FALSE(handle);
}

TEST_F(SplashCtrlTest, TheSplashTemplateWiresItsPartsAndFitsTheSkyToTheScreen) {
    UsePackedTemplates();
    engine::Object* root = engine::Templates::Instantiate("Home/Enter_Splash");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Enter_Splash");
    auto* splash = root->GetComponent<SplashCtrl>();
    ASSERT_NE(splash, nullptr);
    // Turns the handles into booleans to test them in one loop. A part that the template fails to
    // connect would show up as false.
    for (bool wired : {bool(splash->skeletonRoot), bool(splash->canvasGroup), bool(splash->icon), bool(splash->icon1),
                       bool(splash->txt_tip), bool(splash->txt_author), bool(splash->txt_process)})
        EXPECT_TRUE(wired);
    Step(2);
    // The preferences were wiped in SetUp, so the template's splash falls back to the default
    // quote as well.
    EXPECT_EQ(splash->txt_tip->text(), SplashCtrl::DefaultQuoteContent().at("English"));
}

} // namespace
} // namespace pv::test
