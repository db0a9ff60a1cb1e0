#pragma once

// The window behind a queued action: it dims the screen behind a tap-catching mask and, in the frame after it has
// shown, runs the action with a callback that hides it. Until then its scene's pop-up slot stays taken.

#include "framework/ui/windows/BaseWindow.h"
#include "framework/ui/windows/PopManager.h"

namespace engine::ui {
class Button;
class Label;
} // namespace engine::ui

namespace pv {

class ActionLinkWindow : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/App/ActionLinkWindow.yaml";

    PopAction doAct;
    int act_id = -1;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;

private:
    void RunAction();
};

/// A plain notice over everything: a text and a close button on a card that pops in and out.
class AttentionWindow : public BaseWindow, public IWindowAnimation {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/App/AttentionWindow.yaml";

    /// Shows the notice, or when it is shown already, changes its text and its close action (none clears it).
    static void Show(const std::string& attentionStr, Action onClickClose = {});
    void SetClickAct(Action act) { m_ClickCloseAct = std::move(act); }
    void SetText(const std::string& text);

    engine::Handle<engine::ui::Label> m_attentionText;
    engine::Handle<engine::ui::Button> m_closeBtn;

    void Describe(engine::Fields& fields) override;
    void EnterAnimation(const UIWindowContextData* showData, Action onComplete) override;
    void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;

private:
    void OnClickClose();
    Action m_ClickCloseAct;
};

} // namespace pv
