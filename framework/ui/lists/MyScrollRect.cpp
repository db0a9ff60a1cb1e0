/*
 * Filters a player's drag before the engine's ScrollRect acts on it, then, when forwarding is on,
 * passes the same event to the enclosing scroll rectangles. The begin step settles m_Ignore and
 * gathers m_sendList, and the later drag and end steps rely on both, so a gesture has to start
 * with OnBeginDrag. Each public handler runs its own Call step first and forwards afterwards, even
 * when this rectangle rejected the drag.
 */
#include "framework/ui/lists/MyScrollRect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, MyScrollRect);

// On a vertical list, a press at (100, 100) now at (130, 110) gives dx 30 and dy 10, so the drag
// is ignored. With OpenXIgnore off, m_Ignore keeps its value.
void MyScrollRect::CheckSection(const PointerEvent& e) {
    if (!OpenXIgnore) return;
    const float dx = std::abs(e.pressPosition.x - e.position.x);
    const float dy = std::abs(e.pressPosition.y - e.position.y);
    m_Ignore = (vertical && dx > dy) || (horizontal && dx < dy);
}

void MyScrollRect::OnBeginDrag(PointerEvent& e) {
    if (!m_AllowPlayerTouch) return;
    // Stamped ahead of the axis and distance checks, so the time a begin is held back counts in
    // totalDragTime().
    m_dragStartTime = engine::Time::time();
    CallOnBeginDrag(e);
    if (!OpenAutoSendScrollEvent) return;
    m_sendList.clear();
    for (engine::Transform* at = transform().parent(); at; at = at->parent()) {
        auto* enclosing = at->gameObject().GetComponent<MyScrollRect>();
        if (!enclosing || enclosing == this) continue;
        const engine::Handle<MyScrollRect> handle(enclosing);
        if (std::find(m_sendList.begin(), m_sendList.end(), handle) == m_sendList.end()) m_sendList.push_back(handle);
    }
    // Iterates over a copy, because a receiver's handlers could change m_sendList during the loop;
    // a handle that no longer resolves is skipped.
    for (const auto snapshot = m_sendList; const auto& receiver : snapshot)
        if (receiver) receiver->OnBeginDrag(e);
}

void MyScrollRect::CallOnBeginDrag(PointerEvent& e) {
    CheckSection(e);
    if (m_Ignore) return;
    if (OpenMinDisLimit && glm::distance(e.pressPosition, e.position) < MinDisLimit) {
        MaskOnBeginDrag = true;
        return;
    }
    onDragBegin(e);
    ScrollRect::OnBeginDrag(e);
}

void MyScrollRect::OnDrag(PointerEvent& e) {
    if (!m_AllowPlayerTouch) return;
    CallOnDrag(e);
    ForwardDrag(e);
}

void MyScrollRect::CallOnDrag(PointerEvent& e) {
    if (m_Ignore) return;
    // Steps are swallowed until the limit is reached: with 50, an offset of (30, 30) is about 42
    // and waits, while (30, 40) is exactly 50 and starts.
    if (OpenMinDisLimit && MaskOnBeginDrag) {
        if (glm::distance(e.pressPosition, e.position) < MinDisLimit) return;
        MaskOnBeginDrag = false;
        // The drag anchors where the finger crossed the limit, so the content does not jump by the distance.
        ScrollRect::OnBeginDrag(e);
    }
    onDraging(e);
    ScrollRect::OnDrag(e);
}

void MyScrollRect::ForwardDrag(PointerEvent& e) {
    if (!OpenAutoSendScrollEvent) return;
    for (const auto snapshot = m_sendList; const auto& receiver : snapshot)
        if (receiver) receiver->OnDrag(e);
}

void MyScrollRect::OnEndDrag(PointerEvent& e) {
    if (!m_AllowPlayerTouch) return;
    m_dragEndTime = engine::Time::time();
    CallOnEndDrag(e);
    if (!OpenAutoSendScrollEvent) return;
    for (const auto snapshot = m_sendList; const auto& receiver : snapshot)
        if (receiver) receiver->OnEndDrag(e);
}

void MyScrollRect::CallOnEndDrag(PointerEvent& e) {
    if (!m_Ignore) ScrollRect::OnEndDrag(e);
    onDragEnd(e);
}

void MyScrollRect::Describe(engine::Fields& fields) {
    ScrollRect::Describe(fields);
    fields("OpenMinDisLimit", OpenMinDisLimit)("MinDisLimit", MinDisLimit)(
        "OpenAutoSendScrollEvent", OpenAutoSendScrollEvent)("OpenXIgnore", OpenXIgnore);
}

} // namespace pv
