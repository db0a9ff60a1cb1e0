/*
 * Checks that a long vertical list keeps views only for the records in its viewport, through small
 * moves, jumps, flings, tweens and changes to its records. Fill lays records out and shows them;
 * MoveContentTo shifts the content and runs a frame, in which the list trades its views. Many
 * tests then compare the live views with the records that should be visible. Records and views are
 * separate, and views keep their record numbers until the list is refreshed or rebuilt, so the
 * order of data calls, Refresh and Step matters.
 */
#include "framework/ui/lists/ScrollView.h"

#include <algorithm>

#include "tests/framework/ui/lists/ListTest.h"

namespace pv::test {
namespace {

// A vertical list 600 x 800 units in the middle of the screen (screen pixels 120..420 x 280..680), rows of 100 units
// 10 apart.
class ScrollViewTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        m_List = MakeList<ScrollView>(MakeCanvas(), {0, 0}, {600, 800}, true, {{"Cell", {600, 100}}});
        m_List->SetSpace({0, 10});
        // Collects the direction of each report. Tests clear m_Reused just before the move they
        // look at.
        m_List->OnReuseItem = [this](ScrollDirection direction) { m_Reused.push_back(direction); };
    }
    void Fill(int count) {
        m_List->Clear();
        AddRecords(*m_List, "Cell", count, true, {600, 100});
        m_List->Refresh();
        Step();
    }
    void MoveContentTo(float y) {
        m_List->SetContentPosition({0, y}, false);
        Step();
    }
    float ContentY() const { return m_List->content->anchoredPosition().y; }
    // Counts views wherever they are: pooled, waiting or live. With reuse the sum stays near the
    // number in view, however far the list scrolls.
    std::size_t ViewsMade() const {
        return m_List->PooledCount() + m_List->WaitingCount() + LiveIndices(*m_List).size();
    }

    ScrollView* m_List = nullptr;
    std::vector<ScrollDirection> m_Reused;
};

TEST_F(ScrollViewTest, ARefreshShowsOnlyTheRecordsInTheViewportAndSizesTheContent) {
    Fill(1000);
    // Record 7 spans 770 to 870 below the top; record 8 starts at 880.
    EXPECT_EQ(LiveIndices(*m_List), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Each row takes 100 units plus a gap of 10, and the last row has no gap after it: 109990.
    EXPECT_EQ(m_List->content->size().y, 1000 * 110 - 10);
    EXPECT_EQ(m_List->dataList()[7]->presetPos(), glm::vec2(0, -770));
    ExpectShowsExactlyTheVisibleRecords(*m_List);
    EXPECT_EQ(m_List->FirstItem()->objName(), "Cell0");
}

TEST_F(ScrollViewTest, ScrollingMovesViewsFromOneEndToTheOtherAndReportsOnlyFramesThatAddedOne) {
    Fill(1000);
    int lastShown = 7;
    for (int frame = 1; frame <= 40; ++frame) {
        m_Reused.clear();
        MoveContentTo(50.0f * frame);
        ExpectShowsExactlyTheVisibleRecords(*m_List);
        const int shown = LiveIndices(*m_List).back();
        // In frame 1 the lower edge is at 850, still within record 7, so nothing is reported. In
        // frame 2 it is at 900, past the start of record 8 at 880, so a view is added and
        // reported.
        EXPECT_EQ(!m_Reused.empty(), shown > lastShown) << "frame " << frame;
        if (!m_Reused.empty()) EXPECT_EQ(m_Reused, std::vector<ScrollDirection>{ScrollDirection::Up});
        lastShown = shown;
    }
    // And back down again.
    for (int frame = 39; frame >= 0; --frame) {
        MoveContentTo(50.0f * frame);
        ExpectShowsExactlyTheVisibleRecords(*m_List);
    }
    // A row of 100 can touch the viewport over a span of 900 units. At 110 a row that is at most 9
    // views at once, so 10 leaves one spare.
    EXPECT_LE(ViewsMade(), 10u) << "views are reused, not made anew";
}

TEST_F(ScrollViewTest, AMoveOfAWholeViewportRebuildsInsteadOfWalking) {
    Fill(1000);
    m_Reused.clear();
    // The move is far longer than the viewport's 800 units, so the views are placed anew and
    // OnReuseItem is not called.
    MoveContentTo(50000);
    EXPECT_TRUE(m_Reused.empty());
    ExpectShowsExactlyTheVisibleRecords(*m_List);
    // Record 454 spans 49940 to 50040, and record 453 ends at 49930, just out of view.
    EXPECT_EQ(LiveIndices(*m_List).front(), 454); // 50000 / 110

    // A record resized since the last layout: the rebuild lays the list out again first.
    m_List->GetDataByIndex(0)->SetSize({600, 300});
    MoveContentTo(1000);
    // Record 0 now takes 300 units plus the gap of 10, so record 1 starts at 310 instead of 110.
    EXPECT_EQ(m_List->dataList()[1]->presetPos().y, -310);
    ExpectShowsExactlyTheVisibleRecords(*m_List);
}

TEST_F(ScrollViewTest, MoreThanTenViewsAtOneEndComeOverTwoFrames) {
    m_List->SetSpace({0, 0});
    m_List->Clear();
    AddRecords(*m_List, "Cell", 500, true, {600, 10});
    m_List->Refresh();
    Step();
    ASSERT_EQ(LiveIndices(*m_List).back(), 80); // the row at 800 touches the bottom edge
    // The lower edge goes to 950, where row 95 starts, so 15 rows are due after row 80. One frame
    // adds ten at this end, logs the message and stops at row 90.
    MoveContentTo(150);
    EXPECT_EQ(LiveIndices(*m_List).back(), 90);
    EXPECT_TRUE(Logged("__CheckLastItemIsNeedUpdate, 循环超过了10次，请检查代码"));
    // The next frame adds the remaining rows, 91 to 95.
    MoveContentTo(151);
    ExpectShowsExactlyTheVisibleRecords(*m_List);
}

TEST_F(ScrollViewTest, AHardFlingThroughTenThousandRecordsLeavesNoGapAndOnlyTheVisibleViews) {
    Fill(10000);
    // A real swipe upward, then a far harder fling that runs past the end of the list.
    Gesture({{270, 300}, {270, 330}, {270, 500}, {270, 680}});
    EXPECT_GT(m_List->velocity().y, 5000);
    Step();
    ExpectShowsExactlyTheVisibleRecords(*m_List);
    // At 60 frames a second this is about 50000 units in the first frame, over sixty viewports, so
    // the list passes through the rebuild as well as the walk before it comes to rest.
    m_List->SetVelocity({0, 3.0e6f});
    // Ends at the first failure, so that one gap is not reported again for hundreds of frames.
    for (int frame = 0; frame < 600 && !HasFailure(); ++frame) {
        Step();
        ExpectShowsExactlyTheVisibleRecords(*m_List);
    }
    EXPECT_NEAR(ContentY(), m_List->content->size().y - 800, 1) << "the fling ends at the bottom";
    EXPECT_EQ(LiveIndices(*m_List).back(), 9999);
    EXPECT_LE(ViewsMade(), 20u);
}

TEST_F(ScrollViewTest, AListPulledFarPastItsTopFillsAgainWhenItSpringsBack) {
    Fill(20);
    // Each move is 300 units, less than a viewport, so the views leave step by step. At -900
    // record 0 starts 900 units below the top edge, beyond the 800 in view.
    for (int frame = 1; frame <= 3; ++frame)
        MoveContentTo(-300.0f * frame);
    EXPECT_TRUE(LiveIndices(*m_List).empty()) << "every view left the viewport";
    Step(90);
    EXPECT_NEAR(ContentY(), 0, 0.5f);
    EXPECT_EQ(LiveIndices(*m_List), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ScrollViewTest, ScrollToItemCentresClampsAndRefusesWhatItCannotDo) {
    Fill(100);
    int finished = 0;
    const engine::TweenCallback done = [&finished] { ++finished; };
    m_List->ScrollToItem(99, done);
    m_List->ScrollToItem(10, done); // refused while the first runs
    Step(40);
    // Centring record 99 would need 99 * 110 + 50 - 400 = 10540, but the content can go no further
    // than 10190.
    EXPECT_NEAR(ContentY(), 100 * 110 - 10 - 800, 0.01f) << "the last record ends at the bottom, not centred";
    EXPECT_EQ(finished, 1);
    ExpectShowsExactlyTheVisibleRecords(*m_List);

    m_List->ScrollToItem(20, done);
    Step(40);
    EXPECT_NEAR(ContentY(), 20 * 110 + 50 - 400, 0.01f) << "centred";

    // A record that was never laid out does nothing and never finishes.
    m_List->AddData(std::make_shared<ScrollViewItemData>("Cell", 100, glm::vec2(600, 100)));
    m_List->ScrollToItem(100, done);
    EXPECT_FALSE(m_List->IsTweening());

    m_List->ScrollToItem(50, done);
    // Stopping with false drops the callback, so the count stays at 2. Stopping with true moves
    // the content to the target, 5150, and calls it.
    m_List->StopScroll(false);
    EXPECT_EQ(finished, 2);
    m_List->ScrollToItem(50, done);
    m_List->StopScroll(true);
    EXPECT_EQ(finished, 3);
    EXPECT_NEAR(ContentY(), 50 * 110 + 50 - 400, 0.01f);
}

TEST_F(ScrollViewTest, InsertAndDeleteRenumberAndRefresh) {
    Fill(5);
    m_List->InsertData(5, std::make_shared<ScrollViewItemData>("Cell", 50, glm::vec2(600, 100)));
    // Six records exist by now, so position 7 is past the end and is refused. Position 5 above
    // equalled the count and appended.
    m_List->InsertData(7, std::make_shared<ScrollViewItemData>("Cell", 70, glm::vec2(600, 100)));
    m_List->InsertData(0, std::make_shared<ScrollViewItemData>("Cell", -1, glm::vec2(600, 100)));
    ASSERT_EQ(m_List->DataCount(), 7);
    // After the insert at the front, index 3 holds payload 2, which is why 2 is absent below.
    // Index 9 does not exist and changes nothing.
    m_List->DeleteData(3);
    m_List->DeleteData(9);
    std::vector<int> payloads;
    for (const auto& record : m_List->dataList()) {
        EXPECT_EQ(record->index(), static_cast<int>(payloads.size()));
        payloads.push_back(std::any_cast<int>(record->GetData()));
    }
    EXPECT_EQ(payloads, (std::vector<int>{-1, 0, 1, 3, 4, 50}));
    // The views already match the six records, though the test made no Refresh call after the
    // changes.
    EXPECT_EQ(LiveIndices(*m_List), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m_List->GetDataByIndex(6), nullptr);

    // Emptied: every view goes, the content keeps its size.
    const glm::vec2 size = m_List->content->size();
    m_List->ClearData();
    m_List->Refresh();
    Step();
    EXPECT_TRUE(LiveIndices(*m_List).empty());
    EXPECT_EQ(m_List->content->size(), size);
}

TEST_F(ScrollViewTest, ADragAcrossTheAxisMovesNothingAndADragEndedDuringATweenEndsIt) {
    Fill(100);
    // 30 degrees from the horizontal.
    Drag({270, 480}, {100, 58}, 6);
    EXPECT_EQ(ContentY(), 0);

    engine::Input::Queue(0, engine::TouchChange::Down, {270, 400});
    Step();
    engine::Input::Queue(0, engine::TouchChange::Move, {270, 450});
    Step();
    ASSERT_TRUE(m_List->isDrag());
    // The tween starts while the finger is still down. The release has to end the drag all the
    // same, and the last check shows that the list still takes a new one.
    m_List->ScrollToItem(40);
    engine::Input::Queue(0, engine::TouchChange::Up, {270, 450});
    Step();
    EXPECT_FALSE(m_List->isDrag());
    Step(40);
    const float at = ContentY();
    Drag({270, 400}, {0, 100}, 5);
    // 100 pixels are 200 units. Asking for more than 100 leaves room for movement lost before the
    // drag starts.
    EXPECT_GT(ContentY(), at + 100) << "the next drag scrolls again";
}

TEST_F(ScrollViewTest, ViewsAreNamedAfterTheirRecordAndPlacedByTheirCorners) {
    Fill(20);
    ScrollViewItem* third = m_List->FirstItem()->nextItem()->nextItem();
    EXPECT_EQ(third->objName(), "Cell2");
    // The view is kept in the pool, not destroyed, so the pointer third can still be read
    // afterwards.
    m_List->RecycleAllItem(true);
    EXPECT_EQ(third->objName(), "Cell") << "back in the pool under its template's name";
    EXPECT_EQ(third->transform().parent(), &m_List->rect_itemPool->transform().gameObject().transform());

    m_List->Refresh();
    ScrollViewItem* view = m_List->FirstItem();
    ASSERT_TRUE(view);
    view->SetSize(100, 50);
    static_cast<RectTransform&>(view->transform()).SetPivot({0.5f, 0.5f});
    view->SetAnchoredPositionByLeftTopPos({10, -20});
    // With the pivot in the centre of a 100 x 50 view, the position lies half a size from the
    // corner: 10 + 50 = 60 and -20 - 25 = -45.
    EXPECT_EQ(static_cast<RectTransform&>(view->transform()).anchoredPosition(), glm::vec2(60, -45));
}

TEST_F(ScrollViewTest, ARecordWithoutASizeTakesItsTemplatesUntilItIsGivenOne) {
    m_List->Clear();
    AddRecords(*m_List, "Cell", 3, false);
    m_List->Refresh();
    // The template's height of 100 is used, so record 2 starts at 2 * 110. With record 0 at 300 it
    // starts at 310 + 110 = 420.
    EXPECT_EQ(m_List->dataList()[2]->presetPos(), glm::vec2(0, -220));
    m_List->dataList()[0]->SetSize({600, 300});
    m_List->Refresh();
    EXPECT_EQ(m_List->dataList()[2]->presetPos(), glm::vec2(0, -420));
    EXPECT_EQ(m_List->FirstItem()->rectTransform().size(), glm::vec2(600, 300));
}

TEST_F(ScrollViewTest, ViewsWhoseRecordsWereClearedAwayAddNothingUntilTheNextRefresh) {
    Fill(100);
    MoveContentTo(5000);
    ASSERT_GT(LiveIndices(*m_List).front(), 40);
    // The views still name records 45 and on; only ten records are left.
    const std::vector<int> before = LiveIndices(*m_List);
    m_List->ClearData();
    AddRecords(*m_List, "Cell", 10, true, {600, 100});
    // Both moves would call for a new view: at 4900 record 44 comes into view at the top, and at
    // 5100 record 53 at the bottom. Neither record exists any more, so nothing may be added.
    MoveContentTo(4900);
    MoveContentTo(5100);
    ExpectNoViewAddedSince(*m_List, before);
    m_List->Refresh();
    MoveContentTo(0);
    ExpectShowsExactlyTheVisibleRecords(*m_List);
}

} // namespace
} // namespace pv::test
