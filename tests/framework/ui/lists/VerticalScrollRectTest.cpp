/*
 * Checks a vertical list built from named row templates of different heights: how rows stack,
 * which ones get items, and how a listener reacts to pulls at the ends. SetUp registers the
 * templates in m_pairList and calls Init; tests then append records by template name. Appending
 * already places a record and sizes the content, and Refresh or a scroll gives the visible records
 * their items. Tops reads the layout from the records, Shown reads the items on screen.
 */
#include "framework/ui/lists/VerticalScrollRect.h"

#include "engine/core/TypeName.h"
#include "framework/ui/lists/ScrollRectListener.h"
#include "tests/framework/ui/lists/ListTest.h"

namespace pv::test {
namespace {

// A 600 x 400 list of rows 100, 200 and 300 high ("S", "M", "L") and a self-sizing one ("Auto", 100 to start).
class VerticalScrollRectTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        Object* root = Object::CreateWith<RectTransform>("Rows", &MakeCanvas()->transform());
        static_cast<RectTransform&>(root->transform()).SetSizeDelta({600, 400});
        root->AddComponent<engine::ui::Image>();
        Object* content = Object::CreateWith<RectTransform>("Content", &root->transform());
        auto& moved = static_cast<RectTransform&>(content->transform());
        moved.SetAnchors({0, 1}, {0, 1});
        moved.SetPivot({0, 1});
        moved.SetSizeDelta({600, 0});
        m_List = root->AddComponent<VerticalScrollRect>();
        m_List->content = &moved;
        // Only "Auto" has sizeContrl set, so it is the one row whose later change of height the
        // list is to follow.
        for (auto [name, height, sizes] : {std::tuple{"S", 100.0f, false}, std::tuple{"M", 200.0f, false},
                                           std::tuple{"L", 300.0f, false}, std::tuple{"Auto", 100.0f, true}}) {
            Object* row = Object::CreateWith<RectTransform>(name, &root->transform());
            auto& rect = static_cast<RectTransform&>(row->transform());
            rect.SetAnchors({0, 1}, {0, 1});
            rect.SetPivot({0, 1});
            rect.SetSizeDelta({600, height});
            row->AddComponent<engine::ui::Image>();
            auto* item = row->AddComponent<VerticalScrollRectItem>();
            item->height = height;
            item->sizeContrl = sizes;
            m_List->m_pairList.push_back({name, item});
        }
        // Comes last, when m_pairList holds all four templates.
        m_List->Init();
    }
    std::vector<float> Tops() const {
        std::vector<float> tops;
        for (const auto& record : m_List->data()->m_list)
            tops.push_back(record->AnchorPositionY);
        return tops;
    }
    std::vector<int> Shown() const {
        std::vector<int> shown;
        // An entry may be empty or have no record, and both are skipped.
        for (const auto& item : m_List->ShowItems())
            if (item && item->record()) shown.push_back(item->record()->Index);
        // Sorted, so the checks do not depend on the order in which items were traded.
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    VerticalScrollRect* m_List = nullptr;
};

TEST_F(VerticalScrollRectTest, RecordsStackByTheirLengthsAndCentreWithinTheContent) {
    for (const char* name : {"S", "M", "L"})
        m_List->AppendItem(name, 0);
    EXPECT_EQ(Tops(), (std::vector<float>{0, -100, -300}));
    EXPECT_EQ(m_List->ContentHeight, 600);
    EXPECT_EQ(m_List->content->size().y, 600);

    m_List->ClearAll();
    for (int i = 0; i < 10; ++i)
        m_List->AppendItem("S", i);
    struct Case {
        float value;
        float y;
    };
    // A row's centre goes to the middle of the 400 high view: 5 * 100 + 50 - 200 = 350, and half a
    // row more for 5.5. Value 9 would give 750 but stops at 1000 - 400 = 600. -1 and 10 name no
    // row and give 0.
    for (const Case& c : {Case{5, 350}, Case{5.5f, 400}, Case{9, 600}, Case{-1, 0}, Case{10, 0}})
        EXPECT_EQ(m_List->CalcContentAnchorPosByValue(c.value).y, c.y) << c.value;
    EXPECT_EQ(m_List->CalcContentAnchorPosByIndex(5).y, 350);

    m_List->AppendItem("Missing", 0);
    EXPECT_TRUE(Logged("name<Missing> can not be find!"));
}

TEST_F(VerticalScrollRectTest, OnlyTheVisibleRecordsHaveItemsAndScrollingTradesThem) {
    for (int i = 0; i < 30; ++i)
        m_List->AppendItem("S", i);
    m_List->Refresh(RefreshMode::Max);
    // Row 4 starts at 400, exactly on the lower edge, and touching counts as visible.
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    m_List->ScrollToValueImmediately(20);
    // Centring row 20 puts the content at 1850, so 1850 to 2250 is in view: rows 18 to 22, the
    // outer two by half.
    EXPECT_EQ(Shown(), (std::vector<int>{18, 19, 20, 21, 22}));
    m_List->ScrollToBottomImmediately(0);
    EXPECT_EQ(Shown(), (std::vector<int>{25, 26, 27, 28, 29})); // 25 touches the top edge
    EXPECT_TRUE(m_List->CheckIsBottom(1));

    m_List->ScrollToIndex(2, 0.3f);
    // The scroll of 0.3 s takes 18 frames, so 30 are enough for it to end at 2 * 100 + 50 - 200 =
    // 50.
    Step(30);
    EXPECT_EQ(m_List->content->anchoredPosition().y, 50);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(VerticalScrollRectTest, ASelfSizingRowThatGrowsPushesTheLaterRowsDown) {
    m_List->AppendItem("S", 0);
    m_List->AppendItem("Auto", 1);
    m_List->AppendItem("S", 2);
    m_List->Refresh(RefreshMode::Max);
    const auto& items = m_List->ShowItems();
    // Looks for the item on show, not the template, which has the same flag set but belongs to no
    // record.
    const auto grown = std::find_if(items.begin(), items.end(), [](const auto& item) { return item->sizeContrl; });
    ASSERT_NE(grown, items.end());
    static_cast<RectTransform&>((*grown)->transform()).SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 140);
    // The row grew by 40, so the row after it moves from -200 to -240 and the content from 300 to
    // 340. The list does this on the size change itself, without a Refresh.
    EXPECT_EQ(Tops(), (std::vector<float>{0, -100, -240}));
    EXPECT_EQ(m_List->content->size().y, 340);
    // A row appended afterwards starts below the grown ones.
    m_List->AppendItem("S", 3);
    EXPECT_EQ(Tops().back(), -340);
}

TEST_F(VerticalScrollRectTest, AListenerCallsTheBottomHandlerForAPullPastTheEndAndNotTheTail) {
    for (int i = 0; i < 12; ++i)
        m_List->AppendItem("S", i);
    m_List->Refresh(RefreshMode::Max);
    auto* listener = m_List->gameObject().AddComponent<ScrollRectListener>();
    int bottom = 0, tail = 0, top = 0;
    // Heights are in units, two to a pixel: the pulls of 110 pixels below can pass 80, while the
    // one of 20 pixels moves 40 units at most and cannot.
    listener->ScrollOnBottomConfig = {.enable = true, .height = 80, .triggerHandler = [&bottom] { ++bottom; }};
    listener->ScrollTailConfig = {.enable = true, .height = 300, .triggerHandler = [&tail] { ++tail; }};
    listener->ScrollOnTopConfig = {.enable = true, .height = 80, .triggerHandler = [&top] { ++top; }};
    Step(120); // past the tail's interval of 0

    m_List->ScrollToBottomImmediately(0);
    Step();
    // Pulled up 100 past the end: the content follows the finger, and the edge gives some of it back.
    Drag({270, 400}, {0, 110}, 10);
    EXPECT_EQ(bottom, 1);
    // The release also lies within the tail's 300 units, but the bottom handler takes precedence
    // and the tail is not called.
    EXPECT_EQ(tail, 0);
    // Lets the content spring back, so the next pull starts from the end of the list again.
    Step(60);
    Drag({270, 400}, {0, 20}, 10);
    EXPECT_EQ(tail, 1) << "let go within 300 of the end";
    m_List->ScrollToValueImmediately(0);
    Step();
    // A downward pull at the first row, the mirror image of the one at the bottom.
    Drag({270, 400}, {0, -110}, 10);
    EXPECT_EQ(top, 1);
}

} // namespace
} // namespace pv::test
