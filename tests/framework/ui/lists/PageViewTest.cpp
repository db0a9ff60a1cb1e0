/*
 * Checks a pager that shows one page at a time: where pages are placed, how flicks, slow drags and
 * calls turn them, and what is refused. PageViewTest drives a bare pager: a test usually calls
 * Fill, then GoTo or Swipe, then Step, because a turn runs over several frames before its result
 * can be read. Turn events collect in m_Began and m_Finished, which Fill leaves alone, so a test
 * clears them before it counts again. PagerOfListsTest uses pages that hold lists of their own, to
 * check which of the two scrollers a drag moves.
 */
#include "framework/ui/lists/PageView.h"

#include "engine/core/TypeName.h"
#include "engine/scene/Template.h"
#include "tests/framework/ui/lists/ListTest.h"

namespace pv::test {

/// A page that holds a vertical list of 50 rows, filled when the page gets its record.
class ListTestPage : public PageViewItem {
public:
    ScrollView* list() const { return gameObject().GetComponentInChildren<ScrollView>(true); }

protected:
    // The inner list is initialised along with its page, so that it is ready when OnRefreshData
    // fills it.
    void OnInit() override {
        PageViewItem::OnInit();
        list()->Init();
    }
    // Ignores both arguments, so each page gets the same 50 rows. With 20 units between rows of
    // 200 they come to 50 * 220 - 20 = 10980 units against a page height of 1400, which leaves
    // plenty to scroll.
    void OnRefreshData(int index, const std::any&) override {
        ScrollView& rows = *list();
        rows.Clear();
        ListTest::AddRecords(rows, "Row", 50, true, {900, 200});
        // Goes back to the top before Refresh picks the rows in view, so a scroll position from an
        // earlier filling does not carry over.
        rows.ResetContentAnchoredPosition();
        rows.Refresh();
    }
};

// The pager template further down names this component by text, so the class has to be registered.
ENGINE_REGISTER_CLASS(engine::Component, ListTestPage);

namespace {

// A horizontal pager 1000 x 1400 units in the middle of the screen: screen pixels 20..520 wide, one pixel is two units.
class PageViewTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // Page and viewport have the same size, so one page fills the view and a turn slides the
        // content by 1000 units.
        m_Pager = MakeList<PageView>(MakeCanvas(), {0, 0}, {1000, 1400}, false, {{"Page", {1000, 1400}}});
        m_Pager->OnBeginScrollToItem += [this](ScrollViewItem* page) { m_Began.push_back(page->dataIndex()); };
        m_Pager->OnFinishScrollToItem += [this](ScrollViewItem* page) { m_Finished.push_back(page->dataIndex()); };
    }
    void Fill(int pages) {
        m_Pager->Clear();
        AddRecords(*m_Pager, "Page", pages, true, {1000, 1400});
        m_Pager->Refresh();
        Step();
    }
    // -1 stands for no current page, as in an empty pager. MainLeft has no such check and needs a
    // current page.
    int Current() const { return m_Pager->mainItem() ? m_Pager->mainItem()->dataIndex() : -1; }
    float MainLeft() const { return m_Pager->mainItem()->GetBounds().left(); }
    float ContentX() const { return m_Pager->content->anchoredPosition().x; }
    void GoTo(int page) {
        m_Pager->ScrollToItemImmediately(page);
        Step();
    }
    /// A horizontal drag through the middle of the pager, `pixels` to the right, over `frames` frames.
    void Swipe(float pixels, int frames) { Drag({270 - pixels / 2, 480}, {pixels, 0}, frames); }

    PageView* m_Pager = nullptr;
    std::vector<int> m_Began, m_Finished;
};

TEST_F(PageViewTest, PagesSitInThreeSlotsAndTheContentShowsTheCurrentOne) {
    Fill(5);
    EXPECT_EQ(m_Pager->content->size().x, 3000);
    // Left edges by page number. The first page takes the slot at 0, the last one the slot at
    // 2000, and the pages between share the slot at 1000, which has room for a neighbour on both
    // sides.
    const float lefts[] = {0, 1000, 1000, 1000, 2000};
    // Steps forward through the pages, then jumps back over a page twice, from 4 to 2 and from 2
    // to 0.
    for (int page : {0, 1, 2, 3, 4, 2, 0}) {
        GoTo(page);
        EXPECT_EQ(Current(), page);
        EXPECT_EQ(MainLeft(), lefts[page]) << "page " << page;
        EXPECT_EQ(ContentX(), -lefts[page]) << "page " << page;
        EXPECT_TRUE(m_Pager->mainItem()->isMain());
    }
    EXPECT_TRUE(m_Began.empty()) << "a jump is not a turn";
}

TEST_F(PageViewTest, AFlickTurnsOnePageInItsDirectionExceptPastTheEnds) {
    Fill(5);
    GoTo(2);
    Swipe(-100, 18); // 200 units left in 0.3 s
    Step(25);
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(m_Began, std::vector<int>{3});
    EXPECT_EQ(m_Finished, std::vector<int>{3});
    EXPECT_EQ(ContentX(), -MainLeft());
    // Once the turn is over the neighbour has become the main item and no second page is held.
    EXPECT_EQ(m_Pager->backupItem(), nullptr);

    Swipe(100, 18);
    Step(25);
    EXPECT_EQ(Current(), 2);

    GoTo(4);
    m_Began.clear();
    // There is no page 5. The content is pulled past its limit of 3000 - 1000 = 2000 units and
    // springs back, and as no turn begins, m_Began stays empty.
    Swipe(-100, 18);
    Step(60);
    EXPECT_EQ(Current(), 4);
    EXPECT_TRUE(m_Began.empty());
    EXPECT_NEAR(ContentX(), -2000, 0.5f) << "the elastic edge brings the page back";
}

TEST_F(PageViewTest, ASlowDragSnapsToThePageThatCoversTheMiddle) {
    Fill(5);
    struct Case {
        float pixels;
        int page;
    };
    // About 40 % and 60 % of page 3 uncovered at the release, after the finger's first 10 pixels.
    for (const Case& c : {Case{-200, 2}, Case{-310, 3}}) {
        GoTo(2);
        m_Began.clear();
        m_Finished.clear();
        // Less the first 10 pixels and at two units a pixel, 310 pixels uncover 600 of 1000 units,
        // more than half, and page 3 wins. 200 pixels uncover 380, so page 2 comes back.
        Swipe(c.pixels, 72); // 1.2 s
        Step(30);
        EXPECT_EQ(Current(), c.page) << c.pixels;
        // Snapping back is reported like a turn: in the first case both events fire with page 2,
        // the page that was already current.
        EXPECT_EQ(m_Began, std::vector<int>{c.page});
        EXPECT_EQ(m_Finished, std::vector<int>{c.page});
        EXPECT_EQ(ContentX(), -MainLeft());
    }
}

TEST_F(PageViewTest, AFarTurnSlidesByOnePageAndLaysTheTargetOutAfterwards) {
    Fill(5);
    GoTo(4);
    // The target is four pages away, yet the content slides by one page only. Page 0 stands in
    // next to page 4 for the turn and moves to its own slot at 0 when the turn ends.
    m_Pager->ScrollToItem(0, engine::TweenCallback{});
    Step();
    ASSERT_NE(m_Pager->backupItem(), nullptr);
    EXPECT_EQ(m_Pager->backupItem()->dataIndex(), 0);
    // 2000 - 1000 = 1000, which is the middle slot and not the place where page 0 comes to rest.
    EXPECT_EQ(m_Pager->backupItem()->GetBounds().left(), MainLeft() - 1000) << "placed beside page 4";
    m_Pager->ScrollToItem(1, engine::TweenCallback{}); // refused during the turn
    Step(25);
    // Page 1 would be current here if the second call had been taken or queued.
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(MainLeft(), 0);
    EXPECT_EQ(ContentX(), 0);
}

TEST_F(PageViewTest, RecordsChangeOnlyAsAWholeAndAShorterListRestartsOnItsLastPage) {
    Fill(5);
    GoTo(4);
    // Both single-record calls only log a line and leave the count at 5. ClearData, new records
    // and a Refresh are the way to change a pager.
    m_Pager->InsertData(0, std::make_shared<ScrollViewItemData>("Page", 9, glm::vec2(1000, 1400)));
    m_Pager->DeleteData(0);
    EXPECT_EQ(m_Pager->DataCount(), 5);
    EXPECT_TRUE(Logged("PageView 不支持InsertData，请全量更新"));
    EXPECT_TRUE(Logged("PageView 不支持DeleteData，请全量更新"));

    m_Pager->ClearData();
    AddRecords(*m_Pager, "Page", 3, true, {1000, 1400});
    m_Pager->Refresh();
    // Page 4 was current and only 0 to 2 are left, so Refresh falls back to 2. As the last page it
    // sits in the slot at 2000.
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(MainLeft(), 2000);
}

TEST_F(PageViewTest, DragsThatCannotTurnDoNothing) {
    // An empty pager: a slow drag and a flick.
    Swipe(-200, 72);
    Swipe(-100, 10);
    EXPECT_TRUE(Logged("PageView Geature Check Error!"));
    m_Pager->InitItem(-1);
    EXPECT_EQ(Current(), -1);

    // A drag that begins during a turn ends during none, and turns nothing.
    Fill(5);
    GoTo(2);
    m_Pager->ScrollToItem(3, engine::TweenCallback{});
    engine::Input::Queue(0, engine::TouchChange::Down, {400, 480});
    Step();
    engine::Input::Queue(0, engine::TouchChange::Move, {300, 480});
    // Lets the turn to page 3 finish with the finger still down. The release then comes while no
    // turn is running, so only the refusal at the drag's begin keeps the page from turning.
    Step(30);
    EXPECT_EQ(Current(), 3);
    engine::Input::Queue(0, engine::TouchChange::Up, {300, 480});
    Step(30);
    EXPECT_EQ(Current(), 3) << "the flick was refused at its begin";

    // Nor does one while touch is off.
    m_Pager->SetAllowPlayerTouch(false);
    Swipe(-100, 10);
    Step(30);
    EXPECT_EQ(Current(), 3);
}

TEST_F(PageViewTest, AJumpToTheNeighboursPageMakesItCurrent) {
    Fill(5);
    GoTo(2);
    m_Pager->ScrollToItem(3, engine::TweenCallback{});
    m_Pager->StopScroll(false); // the neighbour is in place, the turn never finished
    ScrollViewItem* neighbour = m_Pager->backupItem();
    ASSERT_NE(neighbour, nullptr);
    // Page 3 already has a view beside the main one. The jump promotes that same view, which is
    // why the pointers are compared and not just the page numbers.
    m_Pager->ScrollToItemImmediately(3);
    EXPECT_EQ(m_Pager->mainItem(), neighbour);
    EXPECT_TRUE(neighbour->isMain());
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(ContentX(), -neighbour->GetBounds().left());
    Swipe(-100, 18);
    Step(25);
    EXPECT_EQ(Current(), 4) << "the next flick turns on from the page shown";
}

// A pager whose pages are vertical lists that forward their drags, as a screen's template describes it.
constexpr const char* kPagerOfLists = R"({
  "name": "Pager", "rect": {"size": [1000, 1400]},
  "components": ["Image", "RectMask2D",
    {"PageView": {"content": "Content", "horizontal": true, "vertical": false,
                  "rect_templatePool": "Templates", "rect_itemPool": "Pool"}}],
  "children": [
    {"name": "Content", "rect": {"size": [1000, 1400]}},
    {"name": "Pool", "rect": {}},
    {"name": "Templates", "rect": {}, "children": [
      {"name": "Page", "rect": {"size": [1000, 1400]}, "components": ["ListTestPage"], "children": [
        {"name": "Rows", "rect": "stretch",
         "components": ["Image", "RectMask2D",
           {"ScrollView": {"content": "Content", "horizontal": false, "vertical": true,
                           "rect_templatePool": "Templates", "rect_itemPool": "Pool",
                           "m_space": [0, 20], "OpenAutoSendScrollEvent": true}}],
         "children": [
           {"name": "Content", "rect": {"size": [1000, 1400]}},
           {"name": "Pool", "rect": {}},
           {"name": "Templates", "rect": {}, "children": [
             {"name": "Row", "rect": {"size": [900, 200]},
              "components": [{"Image": {"cornerRadius": 24}}, "ListTestCell"]}]}]}]}]}]
})";

class PagerOfListsTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        Object* made = engine::Templates::InstantiateText("PagerOfLists", kPagerOfLists, &MakeCanvas()->transform());
        ASSERT_NE(made, nullptr) << ::testing::PrintToString(errors);
        m_Pager = made->GetComponent<PageView>();
        // The pager comes from the text template, and Init runs before the first records are
        // added.
        m_Pager->Init();
        AddRecords(*m_Pager, "Page", 4, true, {1000, 1400});
        m_Pager->Refresh();
        Step();
    }
    // The cast relies on the pager's one template, "Page", carrying a ListTestPage.
    ScrollView& CurrentList() const { return *static_cast<ListTestPage*>(m_Pager->mainItem())->list(); }
    float PagerX() const { return m_Pager->content->anchoredPosition().x; }

    PageView* m_Pager = nullptr;
};

TEST_F(PagerOfListsTest, APagerOfListsFollowsASidewaysDragTurnsOnAFlickAndNeverOnAVerticalDrag) {
    ScrollView& first = CurrentList();
    ASSERT_EQ(LiveIndices(first).front(), 0);

    // Sideways over a list: the pager follows the finger while it is down.
    engine::Input::Queue(0, engine::TouchChange::Down, {400, 480});
    Step();
    for (int x = 380; x >= 200; x -= 20) {
        engine::Input::Queue(0, engine::TouchChange::Move, {static_cast<float>(x), 482});
        Step();
    }
    // The drag begins at the first move, x = 380, not at the press, so the pager has followed 180
    // pixels, which is -360 units.
    EXPECT_NEAR(PagerX(), -(380 - 200) * kUnitsPerPixel, 1) << "the pager is under the finger";
    EXPECT_EQ(first.content->anchoredPosition().y, 0) << "the list stays";
    engine::Input::Queue(0, engine::TouchChange::Up, {200, 482});
    Step(30);
    // 360 units are less than half a page, so a slow drag of this length would have snapped back.
    // The quick release is what turns the page.
    EXPECT_EQ(m_Pager->mainItem()->dataIndex(), 1) << "and turns on release";

    // A vertical drag, fast or slow, scrolls the list and never turns the page.
    for (int frames : {6, 60}) {
        ScrollView& list = CurrentList();
        const float at = PagerX();
        // 300 pixels upward with 30 sideways, once as a flick and once slowly. The sideways part
        // must not reach the pager, so its position is compared exactly. The second run scrolls
        // the same list further.
        Drag({270, 300}, {30, 300}, frames);
        Step(30);
        EXPECT_EQ(m_Pager->mainItem()->dataIndex(), 1);
        EXPECT_EQ(PagerX(), at);
        EXPECT_GT(list.content->anchoredPosition().y, 300);
        ExpectShowsExactlyTheVisibleRecords(list);
    }
    SaveScreen("pager-of-lists");
}

} // namespace
} // namespace pv::test
