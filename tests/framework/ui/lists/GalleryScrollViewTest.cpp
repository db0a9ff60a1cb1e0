/*
 * Checks how a gallery places base cells around large records, reorders its data to match, sizes
 * its content and keeps views for what is in sight. Tests add records, call Refresh to lay them
 * out, and then read positions straight from the data list or scroll and compare the live views.
 * Positions are content units with y growing negative downwards, so a second row of base cells
 * sits at y -340.
 */
#include "framework/ui/lists/GalleryScrollView.h"

#include "tests/framework/ui/lists/ListTest.h"

namespace pv::test {
namespace {

// A gallery the width of the screen (1080 units), margins of 40, spacing 20, base cells of 320.
class GalleryScrollViewTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        m_Gallery = MakeList<GalleryScrollView>(MakeCanvas(), {0, 0}, {1080, 1600}, true,
                                                {{"Cell", {320, 320}}, {"Big", {660, 660}}});
        m_Gallery->SetPaddingLeft(40);
        m_Gallery->SetPaddingRight(40);
        m_Gallery->SetSpace({20, 20});
        m_Gallery->SetBaseItemSize({320, 320});
    }
    // `base` picks both the template and the placement rule. The record's size is passed on its
    // own and need not match the template's, as with the 1000 x 200 records using "Big".
    void Add(int payload, bool base, glm::vec2 size = {320, 320}) {
        m_Gallery->AddData(std::make_shared<GalleryScrollViewItemData>(base ? "Cell" : "Big", payload, size, base));
    }
    glm::vec2 At(int index) const { return m_Gallery->dataList()[static_cast<std::size_t>(index)]->presetPos(); }
    int PayloadAt(int index) const {
        return std::any_cast<int>(m_Gallery->dataList()[static_cast<std::size_t>(index)]->GetData());
    }

    GalleryScrollView* m_Gallery = nullptr;
};

TEST_F(GalleryScrollViewTest, BaseCellsFillRowsAndTheSlotsBesideALargeRecord) {
    for (int i = 0; i < 4; ++i)
        Add(i, true);
    m_Gallery->Refresh();
    // The third cell's right edge lands exactly on 1040.
    EXPECT_EQ(At(0), glm::vec2(40, 0));
    EXPECT_EQ(At(1), glm::vec2(380, 0));
    EXPECT_EQ(At(2), glm::vec2(720, 0));
    EXPECT_EQ(At(3), glm::vec2(40, -340));

    m_Gallery->Clear();
    // 660 is two base cells and the gap between them (320 + 20 + 320). The record ends at x 700,
    // leaving one column at 720 with room for two cells, at y 0 and -340. The next row starts at
    // 660 + 20 = 680.
    Add(0, false, {660, 660});
    for (int i = 1; i <= 3; ++i)
        Add(i, true);
    m_Gallery->Refresh();
    EXPECT_EQ(At(1), glm::vec2(720, 0));
    EXPECT_EQ(At(2), glm::vec2(720, -340));
    EXPECT_EQ(At(3), glm::vec2(40, -680));
    EXPECT_EQ(m_Gallery->contentHeight(), 680 + 320);

    // A full-width record leaves no room: the cells start the next row.
    m_Gallery->Clear();
    // 40 + 1000 reaches the right margin at 1040, so the cell goes below, at 200 + 20 = 220.
    Add(0, false, {1000, 200});
    Add(1, true);
    m_Gallery->Refresh();
    EXPECT_EQ(At(1), glm::vec2(40, -220));
}

// Refresh reorders the data list itself, so a position in it is not the order of adding. Records 2
// and 3 fill row 0 and move ahead of record 1, while their own order is kept, and index() is
// renumbered to match.
TEST_F(GalleryScrollViewTest, ACellThatFillsAnEarlierSlotMovesBeforeTheLargeRecordStably) {
    Add(0, true);               // row 0 at the left, two slots open beside it
    Add(1, false, {1000, 300}); // a full-width row below
    Add(2, true);               // into row 0's first slot
    Add(3, true);               // and its second
    Add(4, true);               // a new row under the large one
    m_Gallery->Refresh();
    std::vector<int> order;
    for (int i = 0; i < m_Gallery->DataCount(); ++i) {
        EXPECT_EQ(m_Gallery->dataList()[static_cast<std::size_t>(i)]->index(), i);
        order.push_back(PayloadAt(i));
    }
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 1, 4}));
    // A second layout keeps the order.
    m_Gallery->Refresh();
    EXPECT_EQ(PayloadAt(1), 2);
    EXPECT_EQ(PayloadAt(3), 1);
}

TEST_F(GalleryScrollViewTest, AnEmptyGalleryIsAsHighAsItsMarginTheViewportOrItsMinimum) {
    // Thirty cells make ten rows, 10 * 340 - 20 = 3380 units high, so the empty gallery has to
    // shrink rather than keep its old height.
    for (int i = 0; i < 30; ++i)
        Add(i, true);
    m_Gallery->Refresh();
    EXPECT_GT(m_Gallery->content->size().y, 3000);
    m_Gallery->SetPaddingBottom(50);
    m_Gallery->MinContentHeigth = 2000;
    m_Gallery->Clear();
    m_Gallery->Refresh();
    // The largest of margin 50, viewport 1600 and minimum 2000 wins. With the minimum at 0 the
    // viewport's 1600 does.
    EXPECT_EQ(m_Gallery->content->size().y, 2000);
    m_Gallery->MinContentHeigth = 0;
    m_Gallery->Refresh();
    EXPECT_EQ(m_Gallery->content->size().y, 1600);
}

TEST_F(GalleryScrollViewTest, MixedRowsShowExactlyTheVisibleRecordsWhileScrollingBothWays) {
    for (int i = 0; i < 400; ++i)
        Add(i, i % 9 != 4, i % 9 == 4 ? glm::vec2(660, 660) : glm::vec2(320, 320));
    m_Gallery->Refresh();
    Step();
    ExpectShowsExactlyTheVisibleRecords(*m_Gallery, {0, 0}, true);
    // The furthest scroll position: content height less the 1600 of the viewport.
    const float end = m_Gallery->content->size().y - 1600;
    for (int y = 0; static_cast<float>(y) <= end; y += 130) {
        m_Gallery->SetContentPosition({0.0f, static_cast<float>(y)}, false);
        Step();
        ExpectShowsExactlyTheVisibleRecords(*m_Gallery, {0, 0}, true);
        // Each later position would probably fail for the same reason, so the test stops at the
        // first bad one.
        if (HasFailure()) return;
    }
    // The way back uses steps of 170 from the end instead of 130, so it stops at other offsets
    // than the way down.
    for (int k = 0; end - 170.0f * static_cast<float>(k) >= 0; ++k) {
        m_Gallery->SetContentPosition({0, end - 170.0f * static_cast<float>(k)}, false);
        Step();
        ExpectShowsExactlyTheVisibleRecords(*m_Gallery, {0, 0}, true);
        if (HasFailure()) return;
    }
    SaveScreen("gallery");
}

TEST_F(GalleryScrollViewTest, ViewsWhoseRecordsWereClearedAwayAddNothingUntilTheNextRefresh) {
    for (int i = 0; i < 200; ++i)
        Add(i, true);
    m_Gallery->Refresh();
    m_Gallery->SetContentPosition({0, 10000}, false);
    Step();
    // Makes sure the live views stand for records far beyond the ten added below; otherwise the
    // scrolling would not meet views without a record.
    ASSERT_GT(LiveIndices(*m_Gallery).front(), 40);
    const std::vector<int> before = LiveIndices(*m_Gallery);
    // The records go but the views stay, still holding their old indices, until Refresh lays the
    // list out again.
    m_Gallery->ClearData();
    for (int i = 0; i < 10; ++i)
        Add(i, true);
    for (float y : {9900.0f, 10100.0f}) {
        m_Gallery->SetContentPosition({0, y}, false);
        Step();
    }
    ExpectNoViewAddedSince(*m_Gallery, before);
    m_Gallery->Refresh();
    m_Gallery->SetContentPosition({0, 0}, false);
    Step();
    ExpectShowsExactlyTheVisibleRecords(*m_Gallery, {0, 0}, true);
}

} // namespace
} // namespace pv::test
