#pragma once

// Pointer events. Each finger of the touch list (the mouse is finger 0) gets its own pointer. In the PointerEvents
// step of each frame the event system hit-tests new and moving fingers against the canvases, topmost graphic first,
// and sends the events to the handlers of the hit object or, failing that, of its nearest ancestor that has one
// (bubbling). A press that moves more than the drag threshold begins a drag on the nearest drag handler and can no
// longer click. The wheel scrolls the scroll handler under the pointer. Handlers are components that implement the
// interfaces below. Everything arrives through the input queue, so the driver's taps and real fingers are the same.
// Main thread only.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Object;
} // namespace engine

namespace engine::ui {

class Graphic;

/// One pointer's state, handed to every handler. Positions are screen pixels from the bottom-left corner.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    /// Moved since the last event of this pointer.
    glm::vec2 delta{0.0f};
    /// Where the press that is going on went down.
    glm::vec2 pressPosition{0.0f};
    /// Wheel movement in screen pixels (y > 0: away from the user).
    glm::vec2 scrollDelta{0.0f};
    /// The object under the pointer (the hit graphic's), and the one the press went to.
    Handle<Object> pointerEnter, pointerPress, rawPointerPress, pointerDrag;
    /// The camera of the hit canvas; null for overlays.
    Camera* pressEventCamera = nullptr;
    Camera* enterEventCamera = nullptr;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    /// A handler may set it; nothing reads it but handlers.
    bool used = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
/// Called on the drag handler when a press goes down on it, before any drag: a chance to stop inertia.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

/// Sending an event to an object: every active and enabled component of it that implements the handler.
class ExecuteEvents {
public:
    template <class Handler>
    using Function = void (Handler::*)(PointerEventData&);

    /// True when the object had a handler.
    template <class Handler>
    static bool Execute(Object* object, PointerEventData& data, Function<Handler> function);
    /// The object itself or its nearest ancestor that has a handler, which receives the event; null when none.
    template <class Handler>
    static Object* ExecuteHierarchy(Object* object, PointerEventData& data, Function<Handler> function);
    /// The object itself or its nearest ancestor that has an active and enabled handler.
    template <class Handler>
    static Object* GetEventHandler(Object* object);
};

/// One hit of a pointer.
struct RaycastResult {
    Graphic* graphic = nullptr;
    Camera* camera = nullptr;
};

class EventSystem {
public:
    /// Screen pixels a press must move before it becomes a drag (and no longer clicks).
    static inline float pixelDragThreshold = 10;
    /// Screen pixels of one wheel notch.
    static inline float pixelsPerScrollNotch = 100;
    /// While false, no pointer events are sent (fingers still go down and up in the touch list).
    static inline bool sendNavigationEvents = true;

    /// The raycast-target graphics under a screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screen);
    /// The object of the topmost hit, or null.
    static Object* ObjectUnder(glm::vec2 screen);
    /// A pointer that is down or dragging, by finger id; null when none.
    static const PointerEventData* Pointer(int pointerId);
    /// Whether any pointer is over a raycast-target graphic.
    static bool IsPointerOverGameObject(int pointerId = -1);

    /// The PointerEvents step (installed at start).
    static void Process();
    /// Forgets every pointer (a fresh game).
    static void Reset();
};

} // namespace engine::ui

#include "engine/ui/EventSystemImpl.h"
