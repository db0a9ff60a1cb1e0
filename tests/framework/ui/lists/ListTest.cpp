/*
 * Supplies the shared set-up, input and checks for the list tests. The first SetUp creates a
 * hidden GL context and renderer that later tests reuse, while each test gets its own render
 * target. Touches are queued and then consumed by stepping frames, so a gesture runs at one point
 * a frame. The checks walk the list's chain of live views and compare it with the positions held
 * in its records.
 */
#include "tests/framework/ui/lists/ListTest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/TypeName.h"
#include "engine/host/GlContext.h"
#include "engine/media/Image.h"
#include "engine/render/Material.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/ui/CanvasDrawing.h"
#include "tests/support/SourceTree.h"

namespace pv::test {

ENGINE_REGISTER_CLASS(engine::Component, ListTestCell);

namespace {

// Members are destroyed in reverse order, so the renderer goes first, while its context still
// exists.
struct Gpu {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
};

std::unique_ptr<Gpu> s_Gpu;

// Ends the shared context after the last test, while the program can still make GL calls.
class GpuEnvironment : public ::testing::Environment {
public:
    void TearDown() override { s_Gpu.reset(); }
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment; the variable exists only to make the call happen.
[[maybe_unused]] const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new GpuEnvironment);

std::string ShaderFolder() {
    return SourcePath("assets/shaders");
}

} // namespace

void ListTestCell::OnRefreshData(int index, const std::any&) {
    ++refreshes;
    // A hue per record, so that a screenshot shows the order.
    const float t = static_cast<float>(index % 12) / 12.0f;
    if (auto* image = GetComponent<engine::ui::Image>()) image->color = {0.4f + 0.5f * t, 0.55f, 0.9f - 0.5f * t, 1};
}

void ListTest::SetUp() {
    RuntimeTest::SetUp();
    if (!s_Gpu) {
        s_Gpu = std::make_unique<Gpu>();
        std::string error;
        // The window's 64 x 64 size doesn't limit the drawing, which goes to the m_Screen target
        // made below.
        s_Gpu->context = engine::GlContext::Create({.width = 64, .height = 64, .hidden = true}, error);
        ASSERT_TRUE(s_Gpu->context) << error;
        s_Gpu->renderer = std::make_unique<engine::Renderer>(engine::Renderer::Settings{{ShaderFolder()}});
    }
    // Statistics, material globals and input outlive a test because the process and renderer are
    // shared, so each test starts by clearing them.
    engine::RenderStats::Reset();
    engine::Material::ResetGlobals();
    engine::Input::Reset();
    m_Screen = engine::RenderTarget::Create(kWidth, kHeight);
    engine::Screen::Set(m_Screen.get(), {kWidth, kHeight});
    engine::Camera::SetScreenSize({kWidth, kHeight});
    engine::ui::CanvasDrawing::Install();
}

void ListTest::TearDown() {
    engine::Input::Reset();
    RuntimeTest::TearDown();
    // The screen is pointed at nothing before its render target is freed, so it never holds a
    // dangling pointer.
    engine::Screen::Set(nullptr, {0, 0});
    m_Screen.reset();
}

void ListTest::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Input::BeginFrame();
        engine::FrameLoop::Step(1.0f / 60);
    }
}

// Needs at least one point, as front() and back() are read unchecked. The finger lifts where it
// last moved to, so the release adds no motion; n points take n + 1 frames.
void ListTest::Gesture(std::vector<glm::vec2> path) {
    engine::Input::Queue(0, engine::TouchChange::Down, path.front());
    Step();
    for (std::size_t i = 1; i < path.size(); ++i) {
        engine::Input::Queue(0, engine::TouchChange::Move, path[i]);
        Step();
    }
    engine::Input::Queue(0, engine::TouchChange::Up, path.back());
    Step();
}

// With `by` {0, 200} and 4 frames the path is the start followed by offsets of 50, 100, 150 and
// 200. The last factor is exactly 1, so the drag ends precisely at from + by.
void ListTest::Drag(glm::vec2 from, glm::vec2 by, int frames) {
    std::vector<glm::vec2> path{from};
    for (int i = 1; i <= frames; ++i)
        path.push_back(from + by * (static_cast<float>(i) / static_cast<float>(frames)));
    Gesture(path);
}

Object* ListTest::MakeCanvas() {
    m_Canvas = Object::CreateWith<RectTransform>("Canvas");
    m_Canvas->AddComponent<engine::ui::Canvas>();
    m_Canvas->AddComponent<engine::ui::CanvasScaler>();
    m_Canvas->AddComponent<engine::ui::GraphicRaycaster>();
    return m_Canvas;
}

// Without `sized` the `size` argument is ignored and the record is left without one.
void ListTest::AddRecords(ScrollView& list, const std::string& templateName, int count, bool sized, glm::vec2 size) {
    for (int i = 0; i < count; ++i) {
        if (sized)
            list.AddData(std::make_shared<ScrollViewItemData>(templateName, i, size));
        else
            list.AddData(std::make_shared<ScrollViewItemData>(templateName, i));
    }
}

std::vector<int> ListTest::LiveIndices(const ScrollView& list) {
    std::vector<int> indices;
    for (const ScrollViewItem* view = list.FirstItem(); view; view = view->nextItem())
        indices.push_back(view->dataIndex());
    return indices;
}

// Compares record indices and not view objects: views that went away are fine, and so is one that
// left and came back for the same record.
void ListTest::ExpectNoViewAddedSince(const ScrollView& list, const std::vector<int>& before) {
    for (int index : LiveIndices(list))
        EXPECT_NE(std::find(before.begin(), before.end(), index), before.end()) << "a view added for record " << index;
}

// Call it only when the records match the live views, after a Refresh, because each view's
// dataIndex() is used unchecked to index the data list.
void ListTest::ExpectShowsExactlyTheVisibleRecords(const ScrollView& list, glm::vec2 unsized, bool contiguous) {
    const ViewBounds& view = list.viewportBounds();
    const glm::vec2 c = list.content->anchoredPosition();
    std::vector<int> expected;
    for (const auto& record : list.dataList()) {
        // Adding the content's offset brings a record into the viewport's coordinates. p is its
        // top left corner and y falls downwards, so with c.y 130 a 320-high record at -340 spans
        // -210 to -530.
        const glm::vec2 p = c + record->presetPos(), s = record->IsSizeValid() ? record->size() : unsized;
        // Strictly inside: a record that only touches an edge may or may not have a view.
        if (p.x < view.right() && p.x + s.x > view.left() && p.y > view.bottom() && p.y - s.y < view.top())
            expected.push_back(record->index());
    }
    const std::vector<int> live = LiveIndices(list);
    bool sawOneInSight = false;
    for (ScrollViewItem* at = list.FirstItem(); at; at = at->nextItem()) {
        const auto& record = list.dataList()[static_cast<std::size_t>(at->dataIndex())];
        const ViewBounds b = at->GetViewportBounds();
        EXPECT_NEAR(b.left() - c.x, record->presetPos().x, 0.01f) << "view of record " << at->dataIndex();
        EXPECT_NEAR(b.top() - c.y, record->presetPos().y, 0.01f) << "view of record " << at->dataIndex();
        // A neighbour is brought in as soon as the gap before it shows.
        const float gap = std::max(list.spaceX(), list.spaceY()) + 0.01f;
        const bool inSight = b.right() >= view.left() - gap && b.left() <= view.right() + gap &&
                             b.top() >= view.bottom() - gap && b.bottom() <= view.top() + gap;
        if (inSight) sawOneInSight = true;
        // Views are walked in list order, so `contiguous` excuses one out of sight only after an
        // earlier one was in sight. Leading views left behind by scrolling still fail.
        EXPECT_TRUE(inSight || (contiguous && sawOneInSight))
            << "record " << at->dataIndex() << " is live but out of sight";
    }
    // Views that merely touch an edge or lie within the gap are dropped before comparing. What
    // remains must equal `expected` in order as well as content.
    std::vector<int> strict;
    std::copy_if(live.begin(), live.end(), std::back_inserter(strict),
                 [&](int index) { return std::find(expected.begin(), expected.end(), index) != expected.end(); });
    EXPECT_EQ(strict, expected) << "a visible record has no view";
    int activeChildren = 0;
    // Catches views the chain doesn't show, such as one unlinked but left active under the
    // content.
    for (engine::Transform* child : list.content->children())
        if (child->gameObject().activeSelf()) ++activeChildren;
    EXPECT_EQ(activeChildren, static_cast<int>(live.size())) << "views alive beyond the visible ones";
}

void ListTest::SaveScreen(const std::string& name) {
    const char* dir = std::getenv("PRISMVALE_SHOT_DIR");
    // An unset variable and an empty one both mean that no picture is wanted.
    if (!dir || !*dir) return;
    engine::Image image(kWidth, kHeight);
    image.pixels = m_Screen->ReadPixels();
    engine::WriteFileAtomic(std::filesystem::path(dir) / (name + ".png"), engine::EncodePng(image), false);
}

} // namespace pv::test
