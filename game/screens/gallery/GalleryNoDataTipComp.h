#pragma once

// The row a category list shows while it has no pictures: a spinner while its first page loads, else a way to ask
// for it again. Main thread only.

#include "engine/core/Handle.h"
#include "framework/ui/lists/ScrollViewItem.h"
#include "game/screens/list/GalleryListItemData.h"

namespace engine {
class Object;
}

namespace pv {

class ScaleButton;

class GalleryNoDataTipComp : public ScrollViewItem {
public:
    engine::Handle<engine::Object> loadingPanel;
    engine::Handle<engine::Object> refreshPanel;
    engine::Handle<ScaleButton> refresh_Btn;

    const GalleryNoDataTipData* itemData() const { return m_HasData ? &m_ItemData : nullptr; }
    void OnRefreshBtnClick();

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnRefreshData(int index, const std::any& data) override;
    void OnRefresh() override;
    void OnRecycle() override;

private:
    void ShowPanels();

    GalleryNoDataTipData m_ItemData;
    bool m_HasData = false;
};

} // namespace pv
