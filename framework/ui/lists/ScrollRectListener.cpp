/*
 * Turns the end of a drag into at most one of three list events, by comparing the content's
 * vertical position with its height and the viewport's. It subscribes to the scroll rectangle's
 * onDragEnd on the first Awake, and the drag's direction then selects either the top check or the
 * bottom check followed by the tail check.
 */
#include "framework/ui/lists/ScrollRectListener.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, ScrollRectListener);

void ScrollRectListenerConfig::Describe(engine::Fields& fields) {
    fields("enable", enable)("height", height)("interval", interval);
}

void ScrollRectListener::Awake() {
    // The flag keeps a repeated Awake from subscribing twice, which would run the handlers twice
    // per drag.
    if (!haveInit) {
        haveInit = true;
        scrollRect = GetComponent<MyScrollRect>();
        if (scrollRect)
            scrollRect->onDragEnd += MyScrollRect::DragCallback::Entry(this, &ScrollRectListener::OnDragEnd);
    }
    if (engine::Tween* running = tweener.Get()) running->Kill();
    tweener = nullptr;
}

float ScrollRectListener::ContentY() const {
    return scrollRect && scrollRect->content ? scrollRect->content->anchoredPosition().y : 0.0f;
}

float ScrollRectListener::ContentHeight() const {
    return scrollRect && scrollRect->content ? scrollRect->content->size().y : 0.0f;
}

float ScrollRectListener::ViewHeight() const {
    return scrollRect ? scrollRect->viewRect().size().y : 0.0f;
}

void ScrollRectListener::OnDragEnd(PointerEvent& e) {
    // A finger that ended below its press pulled the list down, toward its top.
    if (e.position.y < e.pressPosition.y) {
        CheckTop();
        return;
    }
    // The tail is tried only when the bottom did not fire, so one release does not trigger both.
    if (!CheckBottom()) CheckTail();
}

// The content's y is negative while it is pulled below the top: with a height of 80, -100 fires
// and -50 does not.
bool ScrollRectListener::CheckTop() {
    if (!ScrollOnTopConfig.enable || ContentY() > -ScrollOnTopConfig.height) return false;
    ScrollOnTopConfig.triggerHandler();
    return true;
}

// Measures the overshoot past the end. Content 2000 high in a view of 800 ends at y = 1200, so y =
// 1300 gives 100, enough for a height of 80.
bool ScrollRectListener::CheckBottom() {
    if (!ScrollOnBottomConfig.enable || ContentY() - ContentHeight() + ViewHeight() < ScrollOnBottomConfig.height)
        return false;
    ScrollOnBottomConfig.triggerHandler();
    return true;
}

// Measures what is left below the view: 2000 - 1150 - 800 = 50 fires for a height of 100. The
// interval restarts only when the handler is called.
bool ScrollRectListener::CheckTail() {
    const float now = engine::Time::time();
    if (!ScrollTailConfig.enable || now - rect_scrollDownCoodTime < ScrollTailConfig.interval ||
        ContentHeight() - ContentY() - ViewHeight() > ScrollTailConfig.height)
        return false;
    rect_scrollDownCoodTime = now;
    ScrollTailConfig.triggerHandler();
    return true;
}

void ScrollRectListener::Describe(engine::Fields& fields) {
    fields("ScrollOnBottomConfig", ScrollOnBottomConfig)("ScrollOnTopConfig", ScrollOnTopConfig)("ScrollTailConfig",
                                                                                                 ScrollTailConfig);
}

} // namespace pv
