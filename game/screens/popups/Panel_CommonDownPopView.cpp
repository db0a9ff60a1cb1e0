/*
 * Carries one question and its answer through a single showing of either sheet. ShowView packs the
 * record into a window context under "data", OnBeforeShow copies it into the window, and ApplyData
 * writes its texts. A press ends in OnClick, which runs the immediate action and then hides with
 * the answer in the hide context, where OnAfterHide reads it back for the second action. These
 * steps sit in a template over the record type; the two windows add their widgets, texts and
 * default answer.
 */
#include "game/screens/popups/Panel_CommonDownPopView.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/windows/UIManager.h"
#include "game/screens/common/LocalizationAgent.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_CommonDownPopView);
ENGINE_REGISTER_CLASS(engine::Component, Panel_CommonDownOneBtnView);

namespace {

void SetKey(const engine::Handle<LocalizationAgent>& agent, const std::string& key) {
    if (LocalizationAgent* text = agent.Get()) text->SetText(key);
}

} // namespace

template <class Data>
void CommonDownSheet<Data>::OnBeforeShow(const UIWindowContextData* showData) {
    // Held in a local because any_cast returns a pointer into it, which must stay valid until the
    // record has been copied.
    const std::any data = showData ? (*showData)["data"] : std::any();
    const auto* record = std::any_cast<Data>(&data);
    m_HasData = record != nullptr;
    viewData = record ? *record : Data{};
    // The cast is null when the context, the entry or the expected type is missing. The captions
    // are then emptied, as a default record would still read "OK", "Cancel" or "Confirm".
    if (!record) {
        viewData.okBtnStr.clear();
        // The one-button record has no noBtnStr, so for it the requires test drops this statement
        // at compile time.
        if constexpr (requires { viewData.noBtnStr; }) viewData.noBtnStr.clear();
    }
    ApplyData();
}

template <class Data>
void CommonDownSheet<Data>::OnClick(ActionType type) {
    if (IsLock()) return;
    // Called through a copy, so the delegate stays alive even if the action leads to viewData
    // being replaced.
    if (auto answer = viewData.action) answer(type);
    Hide(true, type);
}

template <class Data>
void CommonDownSheet<Data>::Hide(bool animate, ActionType actionType) {
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    if (!manager) return;
    UIWindowContextData hideData;
    // Must be stored as ActionType itself: OnAfterHide casts to exactly that type, and a plain int
    // would count as no answer.
    hideData.Add(kActionKey, actionType);
    manager->HideWindow(this, animate, &hideData);
}

template <class Data>
void CommonDownSheet<Data>::OnAfterHide(const UIWindowContextData* hideData) {
    const std::any stored = hideData ? (*hideData)[kActionKey] : std::any();
    const auto* type = std::any_cast<ActionType>(&stored);
    // A hide that did not come through OnClick has no entry under kActionKey, so the sheet's own
    // default stands in: no for two buttons, close for one.
    const ActionType answer = type ? *type : DefaultAnswer();
    const auto after = viewData.onAfterHideAction;
    // The record is cleared before the callback runs. Clearing it afterwards would wipe the new
    // record if the callback had shown the same sheet again.
    viewData = {};
    m_HasData = false;
    if (after) after(answer);
}

// The template's bodies are in this source file, so each record type has to be instantiated here;
// a sheet with a new record type needs its own line.
template class CommonDownSheet<CommonDownPopViewData>;
template class CommonDownSheet<CommonDownOneBtnViewData>;

// ---- two buttons ----

void Panel_CommonDownPopView::ShowView(const CommonDownPopViewData& data) {
    UIWindowContextData context;
    context.Add("data", data);
    UIManager::Instance().ShowWindow<Panel_CommonDownPopView>(&context);
}

void Panel_CommonDownPopView::Describe(engine::Fields& fields) {
    PopupSheet::Describe(fields);
    fields("title", title)("okBtn", okBtn)("okBtnTxt", okBtnTxt)("noBtn", noBtn)("noBtnTxt", noBtnTxt);
}

void Panel_CommonDownPopView::OnInit() {
    if (okBtn) okBtn->onClick.Add(Action::Bind(this, [this] { OnClick(ActionType::ok); }));
    if (noBtn) noBtn->onClick.Add(Action::Bind(this, [this] { OnClick(ActionType::no); }));
}

void Panel_CommonDownPopView::ApplyData() {
    SetKey(title, viewData.title);
    SetKey(okBtnTxt, viewData.okBtnStr);
    SetKey(noBtnTxt, viewData.noBtnStr);
}

// ---- one button ----

void Panel_CommonDownOneBtnView::ShowView(const CommonDownOneBtnViewData& data) {
    UIWindowContextData context;
    context.Add("data", data);
    UIManager::Instance().ShowWindow<Panel_CommonDownOneBtnView>(&context);
}

void Panel_CommonDownOneBtnView::Describe(engine::Fields& fields) {
    PopupSheet::Describe(fields);
    fields("oneTip", oneTip)("twoTip", twoTip)("title", title)("title1", title1)("tip1", tip1)("okBtn", okBtn)(
        "okBtnTxt", okBtnTxt)("closeBtn", closeBtn);
}

void Panel_CommonDownOneBtnView::OnInit() {
    if (okBtn) okBtn->onClick.Add(Action::Bind(this, [this] { OnClick(ActionType::ok); }));
    if (closeBtn) closeBtn->onClick.Add(Action::Bind(this, [this] { OnClick(ActionType::close); }));
}

void Panel_CommonDownOneBtnView::ApplyData() {
    // Two lines need both texts. With a title and an empty tip, oneTip is active and only title is
    // written; with both, twoTip is active and title1 and tip1 are written.
    const bool twoLines = !viewData.title.empty() && !viewData.tip.empty();
    if (oneTip) oneTip->SetActive(!twoLines);
    if (twoTip) twoTip->SetActive(twoLines);
    if (twoLines) {
        SetKey(title1, viewData.title);
        SetKey(tip1, viewData.tip);
    } else {
        SetKey(title, viewData.title);
    }
    SetKey(okBtnTxt, viewData.okBtnStr);
    // The new texts can change the size of the content, so it is laid out now and not at a later
    // layout pass.
    if (content) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

} // namespace pv
