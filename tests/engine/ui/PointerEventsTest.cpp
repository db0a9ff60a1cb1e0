/*
 * Sends touches through the input queue and checks which handlers answer them and in what order.
 * Recording components append "object.event" strings to one shared list, which SetUp empties
 * before each test, and the tests compare that list or its length, so an extra or missing event
 * fails. Targets are placed by screen point, so that a tap's coordinates and the object under them
 * can be read side by side. Queued touches are answered in stepped frames, so a test that queues
 * its own has to step before it looks.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

std::vector<std::string> g_Events;

// Takes presses, clicks and drags in one component, so an object carrying it shows which of them
// the system chose. The object's name goes into each entry, which tells several recorders in one
// list apart.
struct Recording : Component,
                   IPointerDownHandler,
                   IPointerUpHandler,
                   IPointerClickHandler,
                   IBeginDragHandler,
                   IDragHandler,
                   IEndDragHandler {
    void Note(const char* what) { g_Events.push_back(name() + "." + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

class PointerEventsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_Events.clear();
        m_Canvas = MakeCanvas();
    }
    // A button-sized image at a point of the screen.
    Object* Target(const char* name, Object* parent, glm::vec2 screen) {
        // The rectangle is placed from its parent's centre, so half the screen is taken off: on
        // 540 by 960, {270, 480} becomes {0, 0}. This needs a parent centred on the screen, as the
        // canvas, the card and the mask are.
        Object* object = MakeRect(name, parent, screen - glm::vec2(kWidth, kHeight) * 0.5f, {100, 100});
        object->AddComponent<Image>();
        return object;
    }
    Object* m_Canvas = nullptr;
};

TEST_F(PointerEventsTest, ATapClicksTheNearestHandlerUpTheTree) {
    Object* card = MakeRect("Card", m_Canvas, {0, 0}, {300, 300});
    card->AddComponent<Recording>();
    Target("Icon", card, {270, 480}); // an image without handlers of its own

    Tap({270, 480});
    EXPECT_EQ(g_Events, (std::vector<std::string>{"Card.down", "Card.up", "Card.click"}));
}

TEST_F(PointerEventsTest, ADragPastTheThresholdCancelsTheClick) {
    Object* list = Target("List", m_Canvas, {270, 480});
    list->AddComponent<Recording>();

    Gesture(0, {{270, 480}, {272, 484}}); // under the threshold: still a click
    EXPECT_EQ(g_Events, (std::vector<std::string>{"List.down", "List.up", "List.click"}));

    g_Events.clear();
    // The first move, 20 units, crosses the threshold and gives the begin and a drag together; the
    // next gives one more drag. The click is dropped, and the end comes after the up.
    Gesture(0, {{270, 480}, {270, 500}, {270, 510}});
    EXPECT_EQ(g_Events,
              (std::vector<std::string>{"List.down", "List.begin", "List.drag", "List.drag", "List.up", "List.end"}));
}

TEST_F(PointerEventsTest, CoveredLockedAndHiddenControlsGetNothing) {
    Object* button = Target("Button", m_Canvas, {270, 480});
    int clicks = 0;
    button->AddComponent<Button>()->onClick.Add([&] { ++clicks; });

    Tap({270, 480});
    EXPECT_EQ(clicks, 1);

    // A graphic drawn over it takes the hit, though it handles nothing.
    Object* cover = Target("Cover", m_Canvas, {270, 480});
    // The cover is the later sibling and so lies on top. Neither it nor the canvas above it
    // handles a click, and the hit does not fall through to the button behind.
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);

    // A group that lets hits through uncovers it; one that is not interactable locks it.
    auto* group = cover->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    // This group sits on the canvas, so the lock has to reach the button from an ancestor.
    m_Canvas->AddComponent<CanvasGroup>()->interactable = false;
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEventsTest, FlattenedAndClippedGraphicsHitInTwoDimensions) {
    Object* flat = Target("Flat", m_Canvas, {100, 100});
    // A scale of 0 in z leaves the matrix without an inverse, so a hit test that inverts it in
    // three dimensions would miss the graphic.
    flat->transform().SetLocalScale({1, 1, 0});
    flat->AddComponent<Recording>();
    Tap({100, 100});
    EXPECT_EQ(g_Events.size(), 3u);

    // Outside its mask a graphic is not hit even where it is.
    Object* mask = MakeRect("Mask", m_Canvas, {0, 0}, {100, 100});
    mask->AddComponent<RectMask2D>();
    Object* wide = Target("Wide", mask, {270, 480});
    Rect(wide).SetSizeDelta({400, 100});
    wide->AddComponent<Recording>();
    g_Events.clear();
    // The wide image spans x 70 to 470 and its mask 220 to 320: 400 is on the image but outside
    // the mask, 300 is inside both.
    Tap({400, 480});
    EXPECT_TRUE(g_Events.empty());
    Tap({300, 480});
    EXPECT_EQ(g_Events.size(), 3u);
}

TEST_F(PointerEventsTest, EachFingerIsItsOwnPointer) {
    Target("Left", m_Canvas, {100, 480})->AddComponent<Recording>();
    Target("Right", m_Canvas, {440, 480})->AddComponent<Recording>();

    Input::Queue(0, TouchChange::Down, {100, 480});
    Input::Queue(1, TouchChange::Down, {440, 480});
    Step();
    // The second finger lifts while the first is still down, so its click must not end or disturb
    // the other press.
    Input::Queue(1, TouchChange::Up, {440, 480});
    Step();
    Input::Queue(0, TouchChange::Up, {100, 480});
    Step(2);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"Left.down", "Right.down", "Right.up", "Right.click", "Left.up",
                                                  "Left.click"}));
}

TEST_F(PointerEventsTest, ReleasingElsewhereDoesNotClick) {
    Target("A", m_Canvas, {100, 480})->AddComponent<Recording>();
    Target("B", m_Canvas, {440, 480});
    Input::Queue(0, TouchChange::Down, {100, 480});
    Step();
    // The up still goes to the object that took the press. A click would need the release over
    // that object too.
    Input::Queue(0, TouchChange::Up, {440, 480});
    Step(2);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"A.down", "A.up"}));
}

} // namespace
} // namespace engine::test
