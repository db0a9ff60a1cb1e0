#pragma once

// What the pager pages of pictures share (a gallery category, a my-paintings tag): one game event heard while the
// page is active, the measures of its cells, and a tap on a picture turned into the picture-tap event. Main thread
// only.

#include <memory>

#include <glm/vec2.hpp>

#include "framework/runtime/core/CEventManager.h"
#include "framework/ui/lists/ScrollViewItem.h"
#include "game/core/events/GameEventType.h"
#include "game/screens/common/ListSizeHelper.h"

namespace pv {

class IPicData;
class IPictureWindowAgent;
class PictureClass;

class PictureListPage : public PageViewItem {
public:
    /// The spacer row at the end of the list.
    static constexpr const char* kSpaceRow = "ListSpaceItem";
    /// Seconds of the scroll back to the top.
    static constexpr float kScrollToTopSeconds = 0.2f;

protected:
    /// The event the page hears from its activation until it is recycled or destroyed; set once, in OnInit.
    void ListenWhileActive(GameEventType type, EventHandler handler);
    void OnActivate() override;
    void OnRecycle() override { RemoveEvent(); }
    void OnRefresh() override { RefreshSubList(); }
    void OnDestroy() override { RemoveEvent(); }
    void RemoveEvent();
    /// Builds the rows anew from the page's data.
    virtual void RefreshSubList() = 0;

    /// Raises UI_PictureItemClick_ for the picture at `dataIndex`, opened from `agent` (none: from no window) in
    /// `category` (none outside the gallery).
    static void DispatchPictureClick(const std::shared_ptr<IPicData>& picData, IPictureWindowAgent* agent,
                                     std::shared_ptr<PictureClass> category, int dataIndex);

    ListAdaptType listAdapt = ListAdaptType::normal;
    glm::vec2 itemSize{0.0f};

private:
    GameEventType m_EventType{};
    EventHandler m_Event;
    bool m_EventRegistered = false;
};

} // namespace pv
