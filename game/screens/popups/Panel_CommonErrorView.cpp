/*
 * Shows one of two error causes and reports the dialogue's life to the statistics. ShowView wraps
 * cause and action in a record, and OnBeforeShow chooses icon and title from it and sends the show
 * event. The ways out meet in OnDismiss, which sends its event, runs the action and starts the
 * hide. The record stays until OnAfterHide, because SendEvent reads the cause from it and sends
 * nothing without one.
 */
#include "game/screens/popups/Panel_CommonErrorView.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/windows/UIManager.h"
#include "game/screens/common/LocalizationAgent.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_CommonErrorView);

void Panel_CommonErrorView::Describe(engine::Fields& fields) {
    PopupSheet::Describe(fields);
    fields("title", title)("icon", icon)("okBtn", okBtn)("okBtnTxt", okBtnTxt)("closeBtn", closeBtn)("noNet", noNet)(
        "loadImageDataError", loadImageDataError);
}

void Panel_CommonErrorView::ShowView(ViewType type, Action action) {
    ShowView(CommonErrorViewData{type, std::move(action)});
}

void Panel_CommonErrorView::ShowView(const CommonErrorViewData& data) {
    UIWindowContextData context;
    context.Add("data", data);
    UIManager::Instance().ShowWindow<Panel_CommonErrorView>(&context);
}

void Panel_CommonErrorView::OnInit() {
    if (okBtn) okBtn->onClick.Add(Action(this, &Panel_CommonErrorView::OnClick));
    if (closeBtn) closeBtn->onClick.Add(Action::Bind(this, [this] { OnDismiss(Action_Dlg_Error::close); }));
}

void Panel_CommonErrorView::OnBeforeShow(const UIWindowContextData* showData) {
    const std::any data = showData ? (*showData)["data"] : std::any();
    const auto* record = std::any_cast<CommonErrorViewData>(&data);
    m_HasData = record != nullptr;
    // Without a record the default applies, whose cause is noNet, so the pop-up takes the
    // no-network look.
    viewData = record ? *record : CommonErrorViewData{};

    const bool loadFail = viewData.viewType == ViewType::loadingImageDataFail;
    if (noNet) noNet->SetActive(!loadFail);
    if (loadImageDataError) loadImageDataError->SetActive(loadFail);
    if (title) title->SetText(loadFail ? kLoadFailTitle : kNoNetTitle);
    if (okBtnTxt) okBtnTxt->SetText(kRefreshText);
    // Comes last because SendEvent depends on m_HasData and viewData, both set above.
    SendEvent(Action_Dlg_Error::show);
}

void Panel_CommonErrorView::OnDismiss(Action_Dlg_Error how) {
    if (IsLock()) return;
    // The event goes out before the action, while the record surely still names the cause. The
    // action then runs from a copy, so a change to viewData during the call cannot destroy it.
    SendEvent(how);
    if (Action action = viewData.action) action();
    Hide(true);
}

void Panel_CommonErrorView::OnAfterHide(const UIWindowContextData*) {
    viewData = {};
    m_HasData = false;
}

void Panel_CommonErrorView::SendEvent(Action_Dlg_Error action) {
    if (!m_HasData) return;
    const Source_Dlg_Error source =
        viewData.viewType == ViewType::noNet ? Source_Dlg_Error::no_network : Source_Dlg_Error::other_problem;
    // The scene is asked for at each event, so it names where the player is at that moment; with
    // no delegate set it is "library".
    StatisticsHelper::Send_Dlg_Error_Event(action, source, {}, dlgErrorScene ? dlgErrorScene() : "library");
}

} // namespace pv
