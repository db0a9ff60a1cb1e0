/*
 * Keeps a copy of the row's data and chooses between the spinner and the refresh button from its
 * loading state. The list fills the row, may refresh it in place, and recycles it, after which a
 * click does nothing until new data comes.
 */
#include "game/screens/gallery/GalleryNoDataTipComp.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "framework/ui/widgets/ScaleButton.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GalleryNoDataTipComp);

void GalleryNoDataTipComp::Describe(engine::Fields& fields) {
    fields("loadingPanel", loadingPanel)("refreshPanel", refreshPanel)("refresh_Btn", refresh_Btn);
}

void GalleryNoDataTipComp::OnInit() {
    ScrollViewItem::OnInit();
    if (ScaleButton* button = refresh_Btn.Get())
        button->onClick.Add(engine::Delegate<void()>(this, &GalleryNoDataTipComp::OnRefreshBtnClick));
}

// Without data both panels are hidden; with data exactly one of the two is meant to be active.
void GalleryNoDataTipComp::ShowPanels() {
    const bool loading = m_HasData && m_ItemData.InLoading();
    if (loadingPanel) loadingPanel->SetActive(m_HasData && loading);
    if (refreshPanel) refreshPanel->SetActive(m_HasData && !loading);
}

void GalleryNoDataTipComp::OnRefreshData(int, const std::any& data) {
    // The pointer form of any_cast gives null for another type instead of throwing, so foreign
    // data leaves an empty row.
    const auto* tip = std::any_cast<GalleryNoDataTipData>(&data);
    m_HasData = tip != nullptr;
    m_ItemData = tip ? *tip : GalleryNoDataTipData{};
    ShowPanels();
}

void GalleryNoDataTipComp::OnRefresh() {
    if (m_HasData) ShowPanels();
}

// Resetting the copy also lets go of the click callback it holds.
void GalleryNoDataTipComp::OnRecycle() {
    m_HasData = false;
    m_ItemData = {};
}

void GalleryNoDataTipComp::OnRefreshBtnClick() {
    // The loading state is asked again at the click, so a page that began loading after the last
    // refresh is not requested twice.
    if (!m_HasData || !m_ItemData.onClick || m_ItemData.InLoading()) return;
    m_ItemData.onClick();
}

} // namespace pv
