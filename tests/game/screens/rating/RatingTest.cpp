/*
 * Checks when the rating window appears, what its stars lead to, and how it can be closed. A test
 * finishes pictures, asks CheckToShowPopWindowCtrl for the window as a return home does, lets the
 * screen settle and then reads the window, the stored preferences and the recorded events. The
 * window is destroyed once hidden, so its pointer has to be fetched again after an opening.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/ui/windows/PopManager.h"
#include "game/screens/common/GrayBgBtn.h"
#include "game/screens/rating/CheckToShowPopWindowCtrl.h"
#include "game/screens/rating/Panel_Comment.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace pv::test {
namespace {

class Rating : public ScreensTest {
protected:
    // The player and the active Menu scene are set up after the base boot, before a test asks the
    // popup queue for the window.
    void Boot() override {
        ScreensTest::Boot();
        AddPlayer();
        PopManager::Instance().SetActive(PopWindowScene::Menu, true);
    }
    void Finish(const std::string& name) { AddMyPicture(name, true); }
    /// A return home after a finished picture.
    void ComeHome() {
        CheckToShowPopWindowCtrl::Instance().CheckToShowCommentWindow();
        Settle();
    }
    // Gives null when the window is not there, so tests assert on it before they use it.
    static Panel_Comment* Window() { return UIManager::Instance().GetWindow<Panel_Comment>(); }
    // Finds the star by its Id and not by its place among the children. An unknown id clicks
    // nothing, which the caller notices from StarCount.
    static void TapStar(Panel_Comment& window, int id) {
        for (StarItem* star : window.starGroup->GetComponentsInChildren<StarItem>())
            if (star->Id() == id) Click(star->_btn);
    }
    static std::string RateText(Panel_Comment& window) { return window.rateBtn->btnTxts[0]->label()->text(); }
};

TEST_F(Rating, TheWindowComesAfterTheSecondFinishedPictureAndNeverAgain) {
    Finish("fox");
    ComeHome();
    EXPECT_FALSE(Shown<Panel_Comment>());
    Finish("owl");
    ComeHome();
    ASSERT_TRUE(Shown<Panel_Comment>());
    // The flag is stored as soon as the window shows, before the player has answered. Closing it
    // without a rating therefore uses up the one showing.
    EXPECT_TRUE(GamePrefs::GetBool(Panel_Comment::IsShownCommentWindow));
    Click(Window()->closeBtn);
    Settle();
    EXPECT_FALSE(Shown<Panel_Comment>());
    EXPECT_EQ(Window(), nullptr) << "destroyed once hidden";

    Finish("cat");
    ComeHome();
    Reboot();
    ComeHome();
    EXPECT_FALSE(Shown<Panel_Comment>()) << "queued once per installation, rated or not";
    // Counts over both runs: one show and one close. A second showing after the third picture or
    // after the reboot would add to it.
    const auto rates = Events("dlg_rate");
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0]["params"]["e_action"], "show");
    EXPECT_EQ(rates[1]["params"]["e_action"], "close");
}

TEST_F(Rating, FewerThanFiveStarsAskForFeedbackByMailAndFiveRateInTheStore) {
    struct Case {
        int star;
        const char* caption;
        const char* device;
        const char* channel;
    };
    // Three stars lead to a mail on the device channel, five to the store rating on the sdk
    // channel. The caption tells the player which of the two the button will do.
    const Case cases[] = {{3, "Give Feedback", "mail", "device"}, {5, "Rate", "show_app_rate", "sdk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        // Clears the flag left by the case before, without which the window would not come again.
        // The star number in the picture names keeps the second case's pictures apart from the
        // first's: fox3 and owl3, then fox5 and owl5.
        GamePrefs::DeleteAll();
        Finish("fox" + std::to_string(c.star));
        Finish("owl" + std::to_string(c.star));
        ComeHome();
        Panel_Comment* window = Window();
        ASSERT_TRUE(window);
        EXPECT_EQ(RateText(*window), "Rate");
        EXPECT_FALSE(window->rateBtn->enabled()) << "no star yet";
        TapStar(*window, c.star);
        EXPECT_EQ(window->StarCount(), c.star);
        EXPECT_EQ(RateText(*window), c.caption);
        EXPECT_TRUE(window->rateBtn->enabled());
        // Events pile up over the cases, so the check is for one more than before and not for a
        // fixed number.
        const std::size_t before = Events(c.device, c.channel).size();
        Click(window->rateBtn);
        Settle();
        Pump(2);
        EXPECT_EQ(Events(c.device, c.channel).size(), before + 1);
        EXPECT_EQ(GamePrefs::GetInt(Panel_Comment::CommentStarCountKey), c.star);
        EXPECT_FALSE(Shown<Panel_Comment>());
        EXPECT_EQ(Events("dlg_rate").back()["params"]["e_number"], std::to_string(c.star));
    }
}

TEST_F(Rating, BackClosesTheWindowEvenWhileItIsLockedAndReportsNothing) {
    Finish("fox");
    Finish("owl");
    // ComeHome would also settle, and the window would then have finished rising. Two frames are
    // enough to have it on screen while it is still locked.
    CheckToShowPopWindowCtrl::Instance().CheckToShowCommentWindow();
    Pump(2);
    Panel_Comment* window = Window();
    ASSERT_TRUE(window && window->IsLock()) << "still rising";
    Click(window->closeBtn);
    EXPECT_EQ(Events("dlg_rate").size(), 1u) << "the close button waits for the window";
    // The back key does not wait for the lock as the close button does, and it leaves no close
    // event behind.
    window->OnAndroidBackKey();
    Settle();
    EXPECT_FALSE(Shown<Panel_Comment>());
    EXPECT_EQ(Events("dlg_rate").size(), 1u) << "only the show";
}

// Two requests to pause and one to resume leave one open, so the queue stays paused until the
// second resume. Requests have to come in pairs, as the state sits in shared objects.
TEST_F(Rating, PauseRequestsAreCounted) {
    auto& checks = CheckToShowPopWindowCtrl::Instance();
    checks.TryToPause(true);
    checks.TryToPause(true);
    checks.TryToPause(false);
    EXPECT_TRUE(checks.GetCurrentPauseStatus());
    EXPECT_TRUE(PopManager::Instance().Pause);
    checks.TryToPause(false);
    EXPECT_FALSE(PopManager::Instance().Pause);
}

} // namespace
} // namespace pv::test
