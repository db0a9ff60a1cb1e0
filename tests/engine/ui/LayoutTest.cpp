#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

// A row of two columns, each column fitted to its three 50-unit cells: the frame's layout has to measure the columns
// before the row and place the row before the columns.
class LayoutTest : public UiTest {
protected:
    Object* Row(Object* canvas) {
        Object* row = MakeRect("Row", canvas, {0, 0}, {400, 0});
        auto* group = row->AddComponent<HorizontalLayoutGroup>();
        group->childForceExpandHeight = false;
        row->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
        for (int c = 0; c < 2; ++c) {
            Object* column = Object::CreateWith<RectTransform>("Column", &row->transform());
            auto* inner = column->AddComponent<VerticalLayoutGroup>();
            inner->spacing = 10;
            inner->childForceExpandHeight = false;
            for (int i = 0; i < 3; ++i) {
                Object* cell = Object::CreateWith<RectTransform>("Cell", &column->transform());
                cell->AddComponent<Image>();
                cell->AddComponent<LayoutElement>()->m_PreferredHeight = 50;
            }
        }
        return row;
    }
    static RectTransform& Child(Object* object, int index) {
        return static_cast<RectTransform&>(*object->transform().GetChild(index));
    }
};

TEST_F(LayoutTest, TheFrameLaysOutNestedGroupsOnlyUnderShownCanvasesAndAgainOnceReshown) {
    Object* shown = Row(MakeCanvas());
    Object* hiddenCanvas = MakeCanvas("Hidden");
    Object* hidden = Row(hiddenCanvas);
    hiddenCanvas->GetComponent<Canvas>()->SetEnabled(false);
    Step();
    EXPECT_EQ(Rect(shown).size(), glm::vec2(400, 170));
    EXPECT_EQ(Child(shown, 1).size(), glm::vec2(200, 170));
    EXPECT_EQ(Child(shown, 1).anchoredPosition().x, 300);
    EXPECT_EQ(Rect(hidden).size().y, 0) << "a disabled canvas is not laid out";

    // A column switched off and on again, with a fourth cell added meanwhile, takes part again.
    Object* column = &Child(shown, 0).gameObject();
    column->SetActive(false);
    Object* cell = Object::CreateWith<RectTransform>("Cell", &column->transform());
    cell->AddComponent<LayoutElement>()->m_PreferredHeight = 50;
    Step();
    EXPECT_EQ(Rect(shown).size().y, 170);
    column->SetActive(true);
    Step();
    EXPECT_EQ(Rect(shown).size().y, 230);
    EXPECT_EQ(Child(column, 3).anchoredPosition().y, -205);
}

} // namespace
} // namespace engine::test
