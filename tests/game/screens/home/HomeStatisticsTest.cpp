// What the analytics learn of the home screens: the error dialog's scene follows the chosen tab, and a picture row
// counts as seen only inside the chosen tab's area between its top bar and the bottom menu.

#include "game/screens/home/HomeStatistics.h"

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/daily/NewDailyWindow.h"
#include "game/screens/gallery/GalleryWindow.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/mywork/MyPaintedWindow.h"
#include "game/services/analytics/LiquidityStatisticsProxy.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/analytics/StatisticsImageShowChecker.h"
#include "game/services/analytics/StatisticsProxy.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace pv::test {
namespace {

using Type = GameMainWindowNavigateType;

// Runs the real home window with the statistics proxies loaded, and reads back what they record.
// Rows are built by hand, so that their place on the screen is known exactly.
class HomeStatistics : public ScreensTest {
protected:
    void TearDown() override {
        // The area callback is static and would outlast the test. It is cleared before the base
        // takes the screens down, so that no row asks for the area of a window that is going away.
        StatisticsImageShowChecker::targetArea = nullptr;
        ScreensTest::TearDown();
    }
    GameMainWindow* ShowHome() {
        // The scene test has already installed the statistics once when it gets here, so
        // installing them again must do no harm.
        InstallHomeStatistics();
        AddPlayer();
        AddLoadedProxy<StatisticsProxy>();
        AddLoadedProxy<LiquidityStatisticsProxy>();
        GameMainWindow* home = UIManager::Instance().ShowWindow<GameMainWindow>();
        Settle();
        return home;
    }
    static void Tap(Type type) {
        GameEventManager::DispatchEvent(GameEventType::PlayerClickNavigate_, GameEventArgs::PlayerClickNavigate{type});
        // The tab change is allowed to finish before the caller looks at the scene.
        Settle();
    }
    /// A picture row of a tab, 300 units square, its lower edge at a height in world space; already loaded.
    static engine::Object* Row(const std::string& picture, int viewType, float bottomY) {
        engine::Object* row = engine::Object::CreateWith<engine::ui::RectTransform>("Row " + picture);
        auto& rect = static_cast<engine::ui::RectTransform&>(row->transform());
        rect.SetSizeDelta({300, 300});
        // The row has no parent and its position is that of its centre, so half its height is
        // added: a lower edge at 50 puts the centre at 200 and the upper edge at 350.
        rect.SetAnchoredPosition({0, bottomY + 150});
        auto* checker = row->AddComponent<StatisticsImageShowChecker>();
        checker->SetPicName(picture, true);
        checker->SetWindowType(viewType, "");
        checker->OnPicLoadFinish(true);
        return row;
    }
    std::vector<std::string> SeenPictures() const {
        std::vector<std::string> seen;
        // Other actions of the same event are passed over. Repeats are kept, so comparing with a
        // list of one picture also shows that it was counted once.
        for (const auto& record : Events("act_image_funnel"))
            if (record["params"]["e_action"] == "show") seen.push_back(record["params"]["e_object"]);
        return seen;
    }
};

TEST_F(HomeStatistics, TheErrorDialogsSceneIsTheChosenTabOrTheGallerysCategory) {
    EXPECT_EQ(StatisticsHelper::Get_Current_Dlg_Error_Scence(), "library");
    InstallHomeStatistics();
    EXPECT_EQ(StatisticsHelper::Get_Current_Dlg_Error_Scence(), "library") << "no home window yet";
    GameMainWindow* home = ShowHome();
    ASSERT_TRUE(home && GalleryWindow::m_instance);
    // The gallery adds its category's name to the scene; the other two tabs have a fixed word.
    EXPECT_EQ(StatisticsHelper::Get_Current_Dlg_Error_Scence(),
              "library_" + GalleryWindow::m_instance->GetCurClassName());
    Tap(Type::Daily);
    EXPECT_EQ(StatisticsHelper::Get_Current_Dlg_Error_Scence(), "daily");
    Tap(Type::Mine);
    ASSERT_EQ(home->GetCurrentNavigateType(), Type::Mine);
    EXPECT_EQ(StatisticsHelper::Get_Current_Dlg_Error_Scence(), "my_work");
}

TEST_F(HomeStatistics, ARowIsSeenOnlyBetweenItsTabsTopBarAndTheBottomMenu) {
    GameMainWindow* home = ShowHome();
    ASSERT_TRUE(home && home->GetBottomMenuRt());
    ASSERT_TRUE(NewDailyWindow::instance && MyPaintedWindow::m_instance && GalleryWindow::m_instance);
    // World corners run from the lower left to the upper left and on around, so [1] is on the top
    // edge of the menu and [0] on the bottom edge of the bar.
    const float menuTop = home->GetBottomMenuRt()->GetWorldCorners()[1].y;
    const float dailyBarBottom = NewDailyWindow::instance->rect_top->GetWorldCorners()[0].y;
    // The row inside reaches from 50 to 350 above the menu, so 400 leaves it clear of both bars.
    // The row under the bar starts more than 200 above the menu, so the top bar alone can rule it
    // out.
    ASSERT_GT(dailyBarBottom - menuTop, 400) << "room for a row between the bars";

    Row("inside", 1, menuTop + 50);
    Row("under_menu", 1, menuTop - 100);
    Row("under_bar", 1, dailyBarBottom - 200);
    // This row lies exactly where the seen one does, so its view type of -1 is all that keeps it
    // from counting.
    Row("no_list", -1, menuTop + 50);
    PumpSeconds(0.6f);
    EXPECT_TRUE(SeenPictures().empty()) << "not a whole second yet";
    // Together the two waits make 1.2 seconds, just past the second that a row must stay in view.
    PumpSeconds(0.6f);
    EXPECT_EQ(SeenPictures(), (std::vector<std::string>{"inside"}));

    // Each tab has an area of its own: under the gallery's header and the my-work header too.
    for (auto [viewType, bar] : {std::pair{0, GalleryWindow::m_instance->rect_follow.Get()},
                                 std::pair{2, MyPaintedWindow::m_instance->topPanel.Get()}}) {
        ASSERT_TRUE(bar);
        // The enum is one higher than the number given to a row: 0 becomes 1 for the gallery and 2
        // becomes 3 for my work. No tab is tapped before this, so the area goes by the view type
        // asked for.
        const auto area = StatisticsImageShowChecker::targetArea(static_cast<ImageShowCheckerViewType>(viewType + 1));
        ASSERT_TRUE(area);
        EXPECT_FLOAT_EQ((*area)[1].y, bar->GetWorldCorners()[0].y);
        EXPECT_FLOAT_EQ((*area)[0].y, menuTop);
    }
}

} // namespace
} // namespace pv::test
