/*
 * Two windows built on the hooks of BaseWindow. The first takes an id and an action out of its
 * show data, hands the action a callback that hides the window, and forgets both when the hide
 * begins. The second shows a text with a close button. It takes its text and close action from the
 * show data, or straight from its setters when it is on screen already.
 */
#include "framework/ui/windows/ActionLinkWindow.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/util/MRVPair.h"
#include "framework/ui/widgets/UITweenHelper.h"
#include "framework/ui/windows/UIManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, ActionLinkWindow);
ENGINE_REGISTER_CLASS(engine::Component, AttentionWindow);

void ActionLinkWindow::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Normal;
    property.bgMaskMode = UIWindowBgMaskMode::Black;
}

void ActionLinkWindow::OnAfterShow(const UIWindowContextData* showData) {
    if (showData) {
        // The pointer form of any_cast gives null for data of another type instead of throwing, so
        // both fields then keep the empty state that the last hide left.
        if (const auto* pair = std::any_cast<MRVPair<int, PopAction>>(&showData->data)) {
            act_id = pair->t;
            doAct = pair->k;
        }
    }
    CoroutineController::DelayDoActionNextFrame(Action(this, &ActionLinkWindow::RunAction));
}

void ActionLinkWindow::RunAction() {
    // A hide that comes before the delayed call has emptied doAct, and then nothing runs.
    if (!doAct) return;
    // Taken out first: the action may hide this window at once, which clears it.
    PopAction action = doAct;
    action(Action::Bind(this, [this] { BaseWindow::Hide(); }));
}

void ActionLinkWindow::OnBeforeHide(const UIWindowContextData*) {
    act_id = -1;
    doAct = {};
}

void AttentionWindow::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("m_attentionText", m_attentionText)("m_closeBtn", m_closeBtn);
}

void AttentionWindow::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Debug;
    property.bgMaskMode = UIWindowBgMaskMode::None;
}

void AttentionWindow::OnInit() {
    if (engine::ui::Button* button = m_closeBtn.Get())
        button->onClick.Add(Action(this, &AttentionWindow::OnClickClose));
}

void AttentionWindow::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    // onComplete carries the rest of the show: until it is called the window stays locked and
    // OnAfterShow does not run.
    UITweenHelper::PopupOpen2(transform().Find("Panel"), nullptr, std::move(onComplete));
}

void AttentionWindow::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    UITweenHelper::PopupClose2(transform().Find("Panel"), nullptr, std::move(onComplete));
}

void AttentionWindow::OnClickClose() {
    // Copied and called after Hide has started: by then the window is off the shown list, so a
    // close action that calls Show again gets a full new show with its own data.
    Action close = m_ClickCloseAct;
    BaseWindow::Hide();
    if (close) close();
}

void AttentionWindow::OnBeforeShow(const UIWindowContextData* showData) {
    // Each show brings its own close action, or none: never the previous caller's.
    m_ClickCloseAct = {};
    if (!showData) return;
    if (!showData->name.empty()) SetText(showData->name);
    if (const auto* action = std::any_cast<Action>(&showData->data)) m_ClickCloseAct = *action;
}

void AttentionWindow::SetText(const std::string& text) {
    if (engine::ui::Label* label = m_attentionText.Get()) label->SetText(text);
}

void AttentionWindow::Show(const std::string& attentionStr, Action onClickClose) {
    UIManager& manager = UIManager::Instance();
    // Base_ShowWindow returns a shown window without calling its hooks, so a new text and action
    // have to be set directly here.
    if (AttentionWindow* shown = manager.GetWindow<AttentionWindow>(); shown && manager.IsWindowShown(shown)) {
        shown->SetText(attentionStr);
        shown->SetClickAct(std::move(onClickClose));
        return;
    }
    // An empty action is passed as an empty any, which fails the cast in OnBeforeShow and so
    // leaves no close action.
    UIWindowContextData data(attentionStr, onClickClose ? std::any(onClickClose) : std::any());
    manager.ShowWindow<AttentionWindow>(true, &data);
}

} // namespace pv
