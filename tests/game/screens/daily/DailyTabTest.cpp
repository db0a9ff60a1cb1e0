/*
 * Puts the daily tab's panel in front of a picture feed served by the test's content server and
 * compares the rows it builds with a list of expected text. Making the panel starts the first
 * request; the tests then run frames until the feed stops loading, call OnBeforeShow and read the
 * rows. From there they pull for older months, send the day-change events or move the game's
 * clock, and check both the rows and how often the server was asked. The month header texts are
 * checked without a panel.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/ui/lists/GridView.h"
#include "game/core/catalogue/NetDailyDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/daily/NewDailyWindow.h"
#include "game/screens/list/PullRefresh.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/game/screens/list/ListTestSupport.h"

namespace pv::test {
namespace {

/// The daily tab on the content server, whose feed has one picture a day up to 2024-03-15.
class DailyTabThreaded : public GalleryListThreaded {
protected:
    void SetUp() override {
        GalleryListThreaded::SetUp();
        // FeedLoading dereferences what DataManager returns for this proxy, so it has to be
        // registered before a test body runs.
        AddLoadedProxy<NetDailyDataProxy>();
    }
    // Stands in for the window manager: it builds a 1080 by 1920 canvas, instantiates the template
    // under it and calls the two init steps by hand, in that order. It returns null when the
    // template or its component is missing, so callers assert on the result.
    NewDailyWindow* MakePanel() {
        engine::Object* canvas = engine::Object::CreateWith<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        static_cast<engine::ui::RectTransform&>(canvas->transform()).SetSizeDelta({1080, 1920});
        engine::Object* made = engine::Templates::Instantiate("Daily/NewDailyWindow", &canvas->transform());
        // The errors list may be empty even when the template fails, and back() on an empty vector
        // is undefined, hence the check.
        EXPECT_NE(made, nullptr) << (errors.empty() ? std::string() : errors.back());
        auto* panel = made ? made->GetComponent<NewDailyWindow>() : nullptr;
        if (!panel) return nullptr;
        panel->OnPanelInit();
        panel->OnPanelInitEnd();
        return panel;
    }
    static bool FeedLoading() { return DataManager::Instance().GetData<NetDailyDataProxy>()->IsLoading(); }
    bool UntilFed() {
        // One more frame runs after the loading flag falls. The comma makes the result true
        // whatever Frame gives; if the wait itself fails, the extra frame is skipped and the
        // result is false.
        return FramesUntil([] { return !FeedLoading(); }) && (Frame(), true);
    }

    /// The rows as text: "big 15", "month 3 2024", "day 14".
    static std::vector<std::string> Describe(const NewDailyWindow& panel) {
        std::vector<std::string> rows;
        for (const auto& row : panel.Rows()) {
            // Only the big and day rows read the picture, so those need an item with data. A month
            // row is described from m_dt alone and may have none.
            const auto picture = row->item ? row->item->picData : nullptr;
            switch (row->m_currentType) {
            case DailyData::DailyDataType::BigPic:
                rows.push_back("big " + std::to_string(picture->GetUnlockDate().Day()));
                break;
            case DailyData::DailyDataType::Month:
                rows.push_back("month " + std::to_string(row->m_dt.Month()) + " " + std::to_string(row->m_dt.Year()));
                break;
            case DailyData::DailyDataType::DoublePics:
                rows.push_back("day " + std::to_string(picture->GetUnlockDate().Day()));
                break;
            }
        }
        return rows;
    }
    // Builds March 2024 from lastDay down and then, if asked, February from firstMonthDays down.
    // Expected(15, 29, true) gives "big 15", "month 3 2024", days 14 to 1, "month 2 2024" and days
    // 29 to 1, which is 46 rows. The big day is not repeated among the day rows.
    static std::vector<std::string> Expected(int lastDay, int firstMonthDays, bool withFebruary) {
        std::vector<std::string> rows = {"big " + std::to_string(lastDay), "month 3 2024"};
        for (int day = lastDay - 1; day >= 1; --day)
            rows.push_back("day " + std::to_string(day));
        if (withFebruary) {
            rows.push_back("month 2 2024");
            for (int day = firstMonthDays; day >= 1; --day)
                rows.push_back("day " + std::to_string(day));
        }
        return rows;
    }
    // Counts from the start of the test, so a second request shows as 2, not as 1 again.
    std::size_t DailyCalls() const { return ApiCalls("daily").size(); }
};

TEST_F(DailyTabThreaded, TodayIsTheBigRowThenEachMonthUnderItsHeaderAndOlderMonthsComeOnPullingUp) {
    NewDailyWindow* panel = MakePanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(FeedLoading()) << "the tab asks as soon as it is made, shown or not";
    EXPECT_TRUE(panel->m_loadingMask->activeSelf());
    ASSERT_TRUE(UntilFed());
    panel->OnBeforeShow();
    EXPECT_FALSE(panel->m_loadingMask->activeSelf());
    // A single request fills two months, since the call count below is still 1.
    EXPECT_EQ(Describe(*panel), Expected(15, 29, true));
    EXPECT_EQ(DailyCalls(), 1u);

    // The end of the list asks for the month before; a loading row shows meanwhile.
    ASSERT_TRUE(panel->m_pullRefresh->tailRefreshSetting.triggerHandler);
    panel->m_pullRefresh->tailRefreshSetting.triggerHandler();
    // DataCount is read afresh for each check, because the last index moves when the January rows
    // come in and the loading row goes.
    const GridView& grid = *panel->m_gridView;
    EXPECT_EQ(grid.GetDataByIndex(grid.DataCount() - 1)->GetTemplateName(), NewDailyWindow::kLoadingRow);
    ASSERT_TRUE(UntilFed());
    const auto rows = Describe(*panel);
    EXPECT_EQ(std::ranges::count(rows, std::string("month 1 2024")), 1) << "the rows were rebuilt while shown";
    EXPECT_NE(grid.GetDataByIndex(grid.DataCount() - 1)->GetTemplateName(), NewDailyWindow::kLoadingRow);
    EXPECT_EQ(DailyCalls(), 2u);
}

TEST_F(DailyTabThreaded, AReplyRebuildsTheRowsWithoutAskingAgainButANewDayAsks) {
    NewDailyWindow* panel = MakePanel();
    ASSERT_TRUE(panel && UntilFed());
    panel->OnBeforeShow();
    // The feed needs its first page again, and a reply without pictures arrives: the rebuild it causes must not ask,
    // or every empty reply would ask once more.
    GameEventManager::DispatchEvent(GameEventType::RefreshGlobalDataWhileChangeDay);
    GameEventArgs::FinishLoadDailyPictureListArgs empty;
    empty.loadType = LoadType::RefreshAll;
    GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadDailyPictureList_, empty);
    // Time passes before the count is read, so that a request set off by the rebuild could show up
    // in it.
    Pass(1);
    EXPECT_EQ(DailyCalls(), 1u);
    EXPECT_FALSE(FeedLoading());
    EXPECT_EQ(Describe(*panel), Expected(15, 29, true)) << "the kept list still shows";

    // Unlike the event sent at the start of this test, this one makes the tab ask within the
    // dispatch itself: no frame runs before the loading flag is checked.
    GameEventManager::DispatchEvent(GameEventType::AfterRefreshGlobalDataWhileChangeDay);
    EXPECT_TRUE(FeedLoading()) << "the new day's rebuild asks from the new today";
    ASSERT_TRUE(UntilFed());
    EXPECT_EQ(DailyCalls(), 2u);
}

TEST_F(DailyTabThreaded, APictureWhoseUnlockTimeIsStillToComeWaitsForIt) {
    NewDailyWindow* panel = MakePanel();
    ASSERT_TRUE(panel && UntilFed());
    panel->OnBeforeShow();
    ASSERT_EQ(Describe(*panel).front(), "big 15");
    // The list holds the 15th, but the game's clock stands an hour before it unlocks.
    auto setClock = [this](std::chrono::system_clock::time_point at) {
        // The clock is set in milliseconds since the epoch.
        TimeManager::Instance().UpdateTime(static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count()));
        Pass(1.5f);
    };
    // Noon on the 14th plus 11 hours is 23:00 on the 14th.
    setClock(server::testing::LocalNoon(kYear, kMonth, 14) + std::chrono::hours(11));
    // Guards the row check below, which would mean nothing if the clock had not moved back.
    ASSERT_EQ(DataHelper::GetTime().Day(), 14);
    panel->MarkDirty();
    // The 14th takes the big row and the days under the header start at 13, although the feed
    // still holds the 15th.
    EXPECT_EQ(Describe(*panel), Expected(14, 29, true));
    setClock(server::testing::LocalNoon(kYear, kMonth, kDay));
    panel->MarkDirty();
    EXPECT_EQ(Describe(*panel), Expected(15, 29, true));
}

TEST_F(DailyTabThreaded, MonthHeadersReadTheMonthsNameAndYear) {
    struct Case {
        int month;
        const char* full;
        const char* simple;
    };
    // A month above 12 has no name, so 13 comes back as its digits from both functions. For real
    // months the full form is capitalised and the simple form, with both flags false, is three
    // lower-case letters.
    const Case cases[] = {{3, "March", "mar"}, {12, "December", "dec"}, {13, "13", "13"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DailyMonthItem::GetFullMonthString(c.month, true), c.full);
        EXPECT_EQ(DailyMonthItem::GetSimpleMonthString(c.month, false, false), c.simple);
    }
}

} // namespace
} // namespace pv::test
