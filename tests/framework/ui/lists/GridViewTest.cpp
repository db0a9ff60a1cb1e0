/*
 * Checks a grid's row layout, its handling of spacers and of records without a size, and which
 * views are live while it scrolls. The fixture makes a 1040 x 1600 viewport with 500-unit cells 20
 * apart, so rows and columns repeat every 520 units. Tests set straightCount, the number of cells
 * in a row, before Refresh, which turns the records into positions.
 */
#include "framework/ui/lists/GridView.h"

#include "tests/framework/ui/lists/ListTest.h"

namespace pv::test {
namespace {

class GridViewTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        m_Grid = MakeList<GridView>(MakeCanvas(), {0, 0}, {1040, 1600}, true, {{"Cell", {500, 500}}});
        m_Grid->SetSpace({20, 20});
    }
    void AddCell() { m_Grid->AddData(std::make_shared<ScrollViewItemData>("Cell", 0, glm::vec2(500, 500))); }
    // The last argument marks the record as a spacer; it is as wide as the viewport and only its
    // height varies.
    void AddSpacer(float height) {
        m_Grid->AddData(std::make_shared<ScrollViewItemData>("Cell", 0, glm::vec2(1040, height), true));
    }
    glm::vec2 At(int index) const { return m_Grid->dataList()[static_cast<std::size_t>(index)]->presetPos(); }

    GridView* m_Grid = nullptr;
};

TEST_F(GridViewTest, RecordsFillRowsAndASpacerTakesARowOfItsOwn) {
    m_Grid->straightCount = 2;
    for (int i = 0; i < 4; ++i)
        AddCell();
    AddSpacer(100);
    AddCell();
    m_Grid->Refresh();
    EXPECT_EQ(At(0), glm::vec2(0, 0));
    EXPECT_EQ(At(1), glm::vec2(520, 0));
    EXPECT_EQ(At(2), glm::vec2(0, -520));
    EXPECT_EQ(At(3), glm::vec2(520, -520));
    EXPECT_EQ(At(4), glm::vec2(0, -1040));
    // The spacer at -1040 is 100 high, so the next row starts at -1040 - 100 - 20 = -1160, back in
    // the first column.
    EXPECT_EQ(At(5), glm::vec2(0, -1160));

    // A spacer after an open row goes below that row, not beside its last cell.
    m_Grid->Clear();
    // With three cells a row, a plain third record would go to x 1040 at y 0. The spacer closes
    // the open row instead.
    m_Grid->straightCount = 3;
    AddCell();
    AddCell();
    AddSpacer(100);
    m_Grid->Refresh();
    EXPECT_EQ(At(2), glm::vec2(0, -520));
}

TEST_F(GridViewTest, RowsOfRecordsWithoutASizeComeAndGoWholeInBothDirections) {
    m_Grid->straightCount = 2;
    AddRecords(*m_Grid, "Cell", 200, false);
    m_Grid->Refresh();
    Step();
    ExpectShowsExactlyTheVisibleRecords(*m_Grid, {500, 500});
    for (int frame = 1; frame <= 60; ++frame) {
        // Sixty steps of 90 units cover 5400, a little over ten rows, so rows leave at one edge
        // and enter at the other.
        m_Grid->SetContentPosition({0, 90.0f * frame}, false);
        Step();
        ExpectShowsExactlyTheVisibleRecords(*m_Grid, {500, 500});
    }
    for (int frame = 59; frame >= 0; --frame) {
        m_Grid->SetContentPosition({0, 90.0f * frame}, false);
        Step();
        ExpectShowsExactlyTheVisibleRecords(*m_Grid, {500, 500});
    }
    EXPECT_EQ(LiveIndices(*m_Grid).front(), 0);
    // 200 records at two a row make 100 rows, with no gap after the last.
    EXPECT_EQ(m_Grid->content->size().y, 100 * 520 - 20) << "sized from the template";
}

TEST_F(GridViewTest, ViewsWhoseRecordsWereClearedAwayAddNothingUntilTheNextRefresh) {
    m_Grid->straightCount = 2;
    AddRecords(*m_Grid, "Cell", 200, false);
    m_Grid->Refresh();
    m_Grid->SetContentPosition({0, 20000}, false);
    Step();
    ASSERT_GT(LiveIndices(*m_Grid).front(), 40);
    const std::vector<int> before = LiveIndices(*m_Grid);
    m_Grid->ClearData();
    AddRecords(*m_Grid, "Cell", 10, false);
    // At 20000 the first row in sight is row 38, which starts at 19760. Going up to 19400 uncovers
    // row 37, whose records 74 and 75 no longer exist, so no view may be made for them.
    for (float y : {19400.0f, 20000.0f}) {
        m_Grid->SetContentPosition({0, y}, false);
        Step();
    }
    ExpectNoViewAddedSince(*m_Grid, before);
    m_Grid->Refresh();
    m_Grid->SetContentPosition({0, 0}, false);
    Step();
    ExpectShowsExactlyTheVisibleRecords(*m_Grid, {500, 500});
}

} // namespace
} // namespace pv::test
