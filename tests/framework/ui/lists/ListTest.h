#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/Input.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/lists/ScrollView.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv::test {

using engine::Object;
using engine::ui::RectTransform;

/// A cell that counts its hooks and shows its record's number as a colour.
class ListTestCell : public ScrollViewItem {
public:
    int refreshes = 0;
    int activations = 0;
    int recycles = 0;

protected:
    void OnRefreshData(int index, const std::any& data) override;
    void OnActivate() override { ++activations; }
    void OnRecycle() override { ++recycles; }
};

/// A template of a list: its object name and size.
struct CellTemplate {
    std::string name;
    glm::vec2 size;
};

/// A fresh game on the real renderer: a 540 x 960 screen under a canvas of 1080 x 1920 units, so one pixel of a
/// finger is two units of a list. Frames are stepped by hand at 60 a second.
class ListTest : public RuntimeTest {
protected:
    static constexpr int kWidth = 540, kHeight = 960;
    static constexpr float kUnitsPerPixel = 2;

    void SetUp() override;
    void TearDown() override;

    static void Step(int frames = 1);
    /// A finger that goes down, moves through `path` one frame a point, and lifts at the last point.
    static void Gesture(std::vector<glm::vec2> path);
    /// A straight drag from `from` by `by` pixels in `frames` steps, lifted at the end.
    static void Drag(glm::vec2 from, glm::vec2 by, int frames);

    Object* MakeCanvas();
    /// A list of class T centred at `at` (units from the canvas centre), `size` units, scrolling on one axis, with a
    /// content, a template holder with the given cell templates and a holder of idle views; Init has run.
    template <class T>
    T* MakeList(Object* parent, glm::vec2 at, glm::vec2 size, bool verticalList,
                const std::vector<CellTemplate>& cells);

public:
    /// Plain records of the template, each its number as payload.
    static void AddRecords(ScrollView& list, const std::string& templateName, int count, bool sized = true,
                           glm::vec2 size = {0, 0});

protected:
    /// The indices of the live views, first to last.
    static std::vector<int> LiveIndices(const ScrollView& list);
    /// No view is live now but those that were: each live index is one of `before`.
    static void ExpectNoViewAddedSince(const ScrollView& list, const std::vector<int>& before);
    /// Every record that overlaps the viewport has a live view at its laid-out place, and no other view is live.
    /// Records without a size of their own count as `unsized`. With `contiguous` a view out of sight may stay while
    /// one before it in the list is still in sight (a gallery's cell beside a tall record).
    static void ExpectShowsExactlyTheVisibleRecords(const ScrollView& list, glm::vec2 unsized = {0, 0},
                                                    bool contiguous = false);
    /// Writes the screen to <dir>/<name>.png when PRISMVALE_SHOT_DIR names a folder.
    void SaveScreen(const std::string& name);

    std::unique_ptr<engine::RenderTarget> m_Screen;
    Object* m_Canvas = nullptr;
};

template <class T>
T* ListTest::MakeList(Object* parent, glm::vec2 at, glm::vec2 size, bool verticalList,
                      const std::vector<CellTemplate>& cells) {
    Object* root = Object::CreateWith<RectTransform>("List", &parent->transform());
    auto& rect = static_cast<RectTransform&>(root->transform());
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    auto* background = root->AddComponent<engine::ui::Image>();
    background->color = {0.95f, 0.94f, 0.92f, 1};
    root->AddComponent<engine::ui::RectMask2D>();
    Object* content = Object::CreateWith<RectTransform>("Content", &root->transform());
    static_cast<RectTransform&>(content->transform()).SetSizeDelta(size);
    Object* templates = Object::CreateWith<RectTransform>("Templates", &root->transform());
    for (const CellTemplate& cell : cells) {
        Object* made = Object::CreateWith<RectTransform>(cell.name, &templates->transform());
        static_cast<RectTransform&>(made->transform()).SetSizeDelta(cell.size);
        auto* image = made->AddComponent<engine::ui::Image>();
        image->cornerRadius = 24;
        made->AddComponent<ListTestCell>();
    }
    Object* pool = Object::CreateWith<RectTransform>("Pool", &root->transform());
    T* list = root->AddComponent<T>();
    list->content = static_cast<RectTransform*>(&content->transform());
    list->horizontal = !verticalList;
    list->vertical = verticalList;
    list->rect_templatePool = static_cast<RectTransform*>(&templates->transform());
    list->rect_itemPool = static_cast<RectTransform*>(&pool->transform());
    list->Init();
    return list;
}

} // namespace pv::test
