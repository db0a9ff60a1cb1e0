#pragma once

// MyScrollRect: the scroll rectangle every list of the framework derives from. On top of the engine's control it can
// ignore the player altogether, hold a drag back until the finger has moved a minimum distance, reject drags that run
// across its scrolling axis, and forward every drag event to the scroll rectangles that enclose it, so that a vertical
// list inside a horizontal pager keeps vertical swipes and hands sideways ones to the pager. It stamps the game time
// at which a handled drag began and ended. Pointer positions are screen pixels. Main thread only.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/ui/ScrollRect.h"

namespace pv {

using PointerEvent = engine::ui::PointerEventData;

class MyScrollRect : public engine::ui::ScrollRect {
public:
    using DragCallback = engine::DelegateList<void(PointerEvent&)>;

    /// A drag begins and the control starts its own drag at once (not for a begin held back by the minimum distance).
    DragCallback onDragBegin;
    /// Each drag step the control handles.
    DragCallback onDraging;
    /// Every drag end, handled or rejected.
    DragCallback onDragEnd;

    bool OpenMinDisLimit = false;
    /// Screen pixels between the press and the pointer before the control starts its own drag.
    float MinDisLimit = 50;
    /// Set while a begin is held back by the minimum distance.
    bool MaskOnBeginDrag = false;
    bool OpenAutoSendScrollEvent = false;
    bool OpenXIgnore = true;

    bool Ignore() const { return m_Ignore; }
    bool AllowPlayerTouch() const { return m_AllowPlayerTouch; }
    void SetAllowPlayerTouch(bool allow) { m_AllowPlayerTouch = allow; }
    /// Seconds of game time between the begin and the end of the last handled drag.
    float totalDragTime() const { return m_dragEndTime - m_dragStartTime; }
    /// The enclosing scroll rectangles gathered at the last drag begin, nearest first.
    const std::vector<engine::Handle<MyScrollRect>>& sendList() const { return m_sendList; }

    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;

    void Describe(engine::Fields& fields) override;

protected:
    void CallOnBeginDrag(PointerEvent& e);
    void CallOnDrag(PointerEvent& e);
    void CallOnEndDrag(PointerEvent& e);
    /// Decides whether the drag runs across the enabled axis (a 45-degree drag is accepted on either).
    void CheckSection(const PointerEvent& e);
    /// Hands a drag step to the enclosing scroll rectangles, when forwarding is on.
    void ForwardDrag(PointerEvent& e);

    bool m_Ignore = false;
    bool m_AllowPlayerTouch = true;
    float m_dragStartTime = 0;
    float m_dragEndTime = 0;

private:
    std::vector<engine::Handle<MyScrollRect>> m_sendList;
};

/// The corners of one glyph quad while a text widget re-centres its mesh.
struct BendingPointRecord {
    glm::vec3 Point0{0.0f}, Point1{0.0f}, Point2{0.0f}, Point3{0.0f};
    glm::vec3 anchorV3{0.0f};
    glm::vec3 ChangeV3{0.0f};
};

} // namespace pv
