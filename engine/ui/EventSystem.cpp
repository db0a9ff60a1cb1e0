/*
 * Turns each frame's touches and wheel movement into calls on handler components. Process keeps
 * one PointerEventData per finger in a shared map and routes each touch phase to Press, Move or
 * Release, which hit-test through RaycastAll and send events through ExecuteEvents. Press records
 * the press and drag targets that the other two work from, so it has to run first. The last click
 * is kept outside the map, so it outlives the pointer that made it.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/host/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine::ui {

namespace {

constexpr float kDoubleClickSeconds = 0.3f;

struct EventState {
    std::map<int, PointerEventData> pointers;
    Handle<Object> lastPress;
    float lastClickTime = -1;
    int lastClickCount = 0;
};

EventState& State() {
    static EventState state;
    return state;
}

// Every enabled filter on the graphic's object and its ancestors must accept the point; one
// refusal rejects the graphic. Disabled filters have no say.
bool PassesFilters(const Graphic& graphic, glm::vec2 screen, const Camera* camera) {
    for (Transform* at = &graphic.transform(); at; at = at->parent()) {
        for (ICanvasRaycastFilter* filter : at->gameObject().GetComponents<ICanvasRaycastFilter>()) {
            auto* component = dynamic_cast<Component*>(filter);
            if (component && component->isActiveAndEnabled() && !filter->IsRaycastLocationValid(screen, camera))
                return false;
        }
    }
    return true;
}

std::vector<Object*> Chain(Object* object) {
    std::vector<Object*> chain;
    for (Transform* at = object ? &object->transform() : nullptr; at; at = at->parent())
        chain.push_back(&at->gameObject());
    return chain;
}

// Exits the objects that the pointer left and enters the ones it reached; both leaf first.
void UpdateEnter(PointerEventData& data, Object* now) {
    Object* before = data.pointerEnter.Get();
    if (before == now) return;
    // Objects on both chains get neither event: when the pointer goes from one child of a panel to
    // another, the first child exits, the second enters and the panel hears nothing.
    const auto old = Chain(before), fresh = Chain(now);
    for (Object* object : old)
        if (std::ranges::find(fresh, object) == fresh.end())
            ExecuteEvents::Execute<IPointerExitHandler>(object, data, &IPointerExitHandler::OnPointerExit);
    // Set between the two passes, so exit handlers still read the old object in pointerEnter and
    // enter handlers read the new one.
    data.pointerEnter = Handle<Object>(now);
    for (Object* object : fresh)
        if (std::ranges::find(old, object) == old.end())
            ExecuteEvents::Execute<IPointerEnterHandler>(object, data, &IPointerEnterHandler::OnPointerEnter);
}

std::pair<Object*, Camera*> Hit(glm::vec2 screen) {
    auto hits = EventSystem::RaycastAll(screen);
    if (hits.empty()) return {nullptr, nullptr};
    return {&hits.front().graphic->gameObject(), hits.front().camera};
}

void Press(PointerEventData& data, const Touch& touch) {
    EventState& state = State();
    // Clears what an earlier press left, so pointerEnter is empty and UpdateEnter enters the whole
    // chain of the hit.
    data = PointerEventData{};
    data.pointerId = touch.fingerId;
    data.position = data.pressPosition = touch.position;
    auto [hit, camera] = Hit(touch.position);
    data.enterEventCamera = data.pressEventCamera = camera;
    UpdateEnter(data, hit);
    data.eligibleForClick = true;
    Object* press =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, data, &IPointerDownHandler::OnPointerDown);
    // An object with only a click handler still becomes the press object, because Release clicks
    // only when the press object is also the nearest click handler.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    const float now = Time::unscaledTime();
    // Time runs from press to press, since Release stores the press's clickTime. With clicks
    // pressed at 1.0 s and 1.2 s on one object, the second gets clickCount 2; a third pressed at
    // 1.6 s comes 0.4 s later and starts again at 1.
    if (press && state.lastPress.Get() == press && now - state.lastClickTime < kDoubleClickSeconds)
        data.clickCount = state.lastClickCount + 1;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = Handle<Object>(press);
    data.rawPointerPress = Handle<Object>(hit);
    data.pointerDrag = Handle<Object>(ExecuteEvents::GetEventHandler<IDragHandler>(hit));
    if (data.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            data.pointerDrag.Get(), data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void Move(PointerEventData& data, const Touch& touch) {
    data.delta = touch.position - data.position;
    data.position = touch.position;
    // A still finger that is not dragging is not hit-tested again, so its entered objects stay as
    // they were.
    if (data.delta == glm::vec2(0.0f) && !data.dragging) return;
    auto [hit, camera] = Hit(touch.position);
    data.enterEventCamera = camera;
    UpdateEnter(data, hit);
    // Distance is taken from the press position, not summed over frames: with the threshold at 10,
    // a press at (100, 100) that reaches (106, 108) has moved exactly 10 and begins the drag.
    if (data.pointerDrag && !data.dragging &&
        (!data.useDragThreshold ||
         glm::length(data.position - data.pressPosition) >= EventSystem::pixelDragThreshold)) {
        // A press that turns into a drag no longer clicks.
        data.eligibleForClick = false;
        // When another object takes the drag, the pressed one gets its up event now, and clearing
        // pointerPress keeps Release from sending a second. If both are the same object, the up
        // event waits for the release.
        if (data.pointerPress != data.pointerDrag) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
            data.pointerPress = {};
        }
        data.dragging = true;
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
    }
    if (data.dragging && data.pointerDrag && data.delta != glm::vec2(0.0f))
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void Release(PointerEventData& data, const Touch& touch, bool canClick) {
    EventState& state = State();
    data.delta = touch.position - data.position;
    data.position = touch.position;
    if (data.dragging && data.pointerDrag && data.delta != glm::vec2(0.0f))
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
    auto [hit, camera] = Hit(touch.position);
    data.enterEventCamera = camera;
    Object* press = data.pointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
    Object* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // A canceled touch arrives with canClick false: its up and end-drag events are still sent, but
    // no click.
    if (canClick && press && data.eligibleForClick && press == clickHandler) {
        state.lastPress = Handle<Object>(press);
        state.lastClickTime = data.clickTime;
        state.lastClickCount = data.clickCount;
        ExecuteEvents::Execute<IPointerClickHandler>(press, data, &IPointerClickHandler::OnPointerClick);
    }
    if (data.dragging && data.pointerDrag)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerPress = {};
    data.pointerDrag = {};
    UpdateEnter(data, nullptr);
}

[[maybe_unused]] const bool s_Installed = [] {
    FrameLoop::AddPhase(Phase::PointerEvents, &EventSystem::Process);
    Singletons::AddReset(&EventSystem::Reset);
    return true;
}();

} // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screen) {
    struct Scored {
        std::tuple<int, float, int, int, int> key;
        RaycastResult result;
    };
    std::vector<Scored> scored;
    std::vector<CanvasItem> items;
    int sequence = 0;
    for (Canvas* canvas : RootCanvases()) {
        Camera* camera = canvas->eventCamera();
        if (canvas->renderMode == RenderMode::WorldSpace && !camera) continue;
        const glm::vec2 world = RectTransformUtility::ScreenToWorld2D(camera, screen);
        items.clear();
        WalkCanvas(*canvas, items);
        for (const CanvasItem& item : items) {
            // Counted before the tests and across canvases, so no two hits share a number and the
            // later item wins a tie.
            ++sequence;
            Graphic* graphic = item.graphic;
            if (!graphic || !item.raycastable || !graphic->raycastTarget) continue;
            if (item.clip && !item.clip->Contains(world)) continue;
            auto local = RectTransformUtility::WorldToLocal2D(graphic->transform(), world);
            if (!local || !graphic->HitTest(*local)) continue;
            if (!PassesFilters(*graphic, screen, camera)) continue;
            // The key is compared left to right, highest first, so an overlay hit beats a camera
            // hit whatever their layers: (1, 0, 0, 0, 3) sorts before (0, 0, 5, 0, 9). Between
            // cameras the greater depth wins, then layer, order and sequence.
            const int overlay = camera ? 0 : 1;
            const float depth = camera ? camera->depth : 0.0f;
            scored.push_back({{overlay, depth, item.sort.layer, item.sort.order, sequence}, {graphic, camera}});
        }
    }
    std::ranges::sort(scored, [](const Scored& a, const Scored& b) { return a.key > b.key; });
    std::vector<RaycastResult> results;
    results.reserve(scored.size());
    for (const Scored& entry : scored)
        results.push_back(entry.result);
    return results;
}

Object* EventSystem::ObjectUnder(glm::vec2 screen) {
    return Hit(screen).first;
}

// The result points into the map: it stays valid while other fingers come and go, until this
// finger's entry is erased or Reset runs.
const PointerEventData* EventSystem::Pointer(int pointerId) {
    auto& pointers = State().pointers;
    auto found = pointers.find(pointerId);
    return found == pointers.end() ? nullptr : &found->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    for (const auto& [id, data] : State().pointers)
        if ((pointerId < 0 || id == pointerId) && data.pointerEnter) return true;
    return false;
}

void EventSystem::Process() {
    EventState& state = State();
    std::vector<int> seen;
    for (const Touch& touch : Input::Touches()) {
        // Noted even while events are off, so the sweep after the loop keeps the pointer of a
        // finger still in the touch list.
        seen.push_back(touch.fingerId);
        if (!sendNavigationEvents) continue;
        auto [entry, fresh] = state.pointers.try_emplace(touch.fingerId);
        PointerEventData& data = entry->second;
        switch (touch.phase) {
        case TouchPhase::Began:
            Press(data, touch);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // No pointer is known yet, for instance because the finger went down while
            // sendNavigationEvents was false, so this counts as the press.
            if (fresh)
                Press(data, touch);
            else
                Move(data, touch);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!fresh) Release(data, touch, touch.phase == TouchPhase::Ended);
            state.pointers.erase(touch.fingerId);
            break;
        }
    }
    std::erase_if(state.pointers,
                  [&](const auto& entry) { return std::ranges::find(seen, entry.first) == seen.end(); });

    const glm::vec2 scroll = Input::ScrollDelta();
    if (sendNavigationEvents && scroll != glm::vec2(0.0f)) {
        // A temporary pointer that never enters the map, so scrolling leaves the fingers' press,
        // drag and enter state alone.
        PointerEventData data;
        data.pointerId = -1;
        data.position = Input::PointerPosition();
        data.scrollDelta = scroll * pixelsPerScrollNotch;
        auto [hit, camera] = Hit(data.position);
        data.enterEventCamera = camera;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, data, &IScrollHandler::OnScroll);
    }
}

void EventSystem::Reset() {
    State() = EventState{};
}

} // namespace engine::ui
