/*
 * Runs a toast from request to hide on one tween sequence. ShowView asks the manager for the
 * window and hands it a callback that calls ShowTip, which sets the text, sizes the box and starts
 * the sequence. The sequence fades in, permits early dismissal, fades out and hides the window on
 * completion. A touch seen by OnUpdate merely completes the sequence early, so both endings take
 * the same path, while HideView kills it and hides the window itself.
 */
#include "game/screens/popups/Panel_CommonTipView.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/host/Input.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/windows/UIManager.h"
#include "game/screens/common/LocalizationAgent.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_CommonTipView);

void Panel_CommonTipView::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("content", content)("canvasGroup", canvasGroup)("tipBig", tipBig);
}

void Panel_CommonTipView::ShowView(const std::string& tipStr, float showTime) {
    // Text and time are captured by value, so the callback does not depend on the caller's string
    // still existing when it runs.
    UIManager::Instance().ShowWindow<Panel_CommonTipView>(nullptr, WindowAction([tipStr, showTime](BaseWindow* window) {
                                                              if (auto* tip =
                                                                      dynamic_cast<Panel_CommonTipView*>(window))
                                                                  tip->ShowTip(tipStr, showTime);
                                                          }));
}

void Panel_CommonTipView::ShowView(const std::string& tipStr, float showTime, glm::vec2 worldPos) {
    UIManager::Instance().ShowWindow<Panel_CommonTipView>(
        nullptr, WindowAction([tipStr, showTime, worldPos](BaseWindow* window) {
            if (auto* tip = dynamic_cast<Panel_CommonTipView*>(window))
                tip->ShowTip(tipStr, showTime, glm::vec3(worldPos, 0));
        }));
}

void Panel_CommonTipView::CheckToShowView(const std::string& tipStr) {
    if (tipStr.empty() || UIManager::Instance().IsWindowShown<Panel_CommonTipView>()) return;
    ShowView(tipStr, 2);
}

void Panel_CommonTipView::HideView() {
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    if (!manager) return;
    Panel_CommonTipView* tip = manager->GetWindow<Panel_CommonTipView>();
    if (!tip || !manager->IsWindowShown<Panel_CommonTipView>()) return;
    // Stopped first, so that the sequence's completion callback cannot hide the window a second
    // time.
    tip->StopTween();
    manager->HideWindow(tip, false, nullptr);
}

bool Panel_CommonTipView::IsShowing(std::string_view tipStr) {
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    // This test has to come before the text comparison: m_Asked is not cleared on hiding and still
    // holds the last toast's text.
    if (!manager || !manager->IsWindowShown<Panel_CommonTipView>()) return false;
    const Panel_CommonTipView* tip = manager->GetWindow<Panel_CommonTipView>();
    return tip && tip->m_Asked == tipStr;
}

void Panel_CommonTipView::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup2;
    property.bgMaskMode = UIWindowBgMaskMode::None;
    property.allowBecomeTopWindow = false;
}

void Panel_CommonTipView::OnInit() {
    // The resting place is noted before a positioned toast can move the box; OnBeforeHide puts the
    // box back there.
    if (content) original_AnchorPos = content->anchoredPosition();
}

std::string Panel_CommonTipView::Text() const {
    const engine::ui::Label* label = tipBig ? tipBig->label() : nullptr;
    return label ? label->text() : std::string();
}

void Panel_CommonTipView::ShowTip(const std::string& tipstrBig, float showTime) {
    m_Asked = tipstrBig;
    if (LocalizationAgent* agent = tipBig.Get()) {
        agent->SetText(tipstrBig);
        AdjustWordWidth(agent->label());
    }
    // An earlier sequence must not live on beside the new one, or its completion would hide this
    // toast too soon.
    StopTween();
    PlayShowAnimation(showTime);
}

void Panel_CommonTipView::ShowTip(const std::string& tipstrBig, float showTime, glm::vec3 worldPos) {
    ShowTip(tipstrBig, showTime);
    if (engine::ui::RectTransform* box = content.Get()) {
        // The world position is applied first and the horizontal offset then zeroed, so only the
        // height counts: an anchored position of (120, 300) becomes (0, 300).
        box->SetPosition(worldPos);
        box->SetAnchoredPosition({0, box->anchoredPosition().y});
    }
}

void Panel_CommonTipView::AdjustWordWidth(engine::ui::Label* text) {
    if (!text) return;
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&text->transform());
    if (!rect) return;
    // Two widths only: a text preferring 250 gets 400, one preferring 650 gets 800 and wraps if it
    // needs more. Exactly 400 already takes the wide one. The width is set before the height is
    // read, because the wrapping depends on it.
    const float width = text->preferredWidth() < kNarrowWidth ? kNarrowWidth : kWideWidth;
    rect->SetSizeDelta({width, rect->sizeDelta().y});
    // The box follows its text: the width chosen, and as many lines as the text wraps into.
    const float height = text->preferredHeight();
    rect->SetSizeDelta({width, height});
    // Padding counts on both sides, so the box is 512 or 912 wide. A text 40 high would give 100
    // and is raised to 120; one 90 high gives 150.
    if (engine::ui::RectTransform* box = content.Get())
        box->SetSizeDelta({width + 2 * kBoxPaddingX, std::max(kMinBoxHeight, height + 2 * kBoxPaddingY)});
}

void Panel_CommonTipView::SetAlpha(float alpha) {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->alpha = alpha;
}

void Panel_CommonTipView::PlayShowAnimation(float showTime) {
    m_CanHideNow = false;
    SetAlpha(0);
    // The tween's lambdas hold this handle and not the window, and test it at each step, so a
    // canvas group that has gone is skipped.
    engine::Handle<engine::ui::CanvasGroup> group = canvasGroup;
    auto fade = [group](float to, float seconds) -> engine::Tween& {
        return engine::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                         [group](const float& alpha) {
                                             if (group) group->alpha = alpha;
                                         },
                                         to, seconds);
    };
    // The show time counts from the end of the fade-in: 3 seconds start the fade-out at 3.25,
    // which ends at 3.4. Zero or less falls back to the minimum of 2, so the fade-out starts at
    // 2.25.
    const float fadeOutAt = showTime > 0 ? showTime + kFadeInSeconds : kMinShowSeconds + kFadeInSeconds;
    engine::Sequence& sequence = engine::Tweens::NewSequence();
    sequence.Insert(0, fade(1, kFadeInSeconds));
    sequence.Insert(fadeOutAt, fade(0, kFadeOutSeconds));
    sequence.InsertCallback(kMinShowSeconds, engine::TweenCallback::Bind(this, [this] { m_CanHideNow = true; }));
    sequence.SetTarget(engine::Handle<engine::Tracked>(this));
    sequence.OnComplete(engine::TweenCallback::Bind(this, [this] {
        // Forgotten before hiding, so that nothing called from Hide can reach the finished
        // sequence through the handle.
        showViewTween = {};
        Hide(false);
    }));
    showViewTween = engine::Handle<engine::Tween>(&sequence);
}

void Panel_CommonTipView::StopTween() {
    if (engine::Tween* running = showViewTween.Get()) running->Kill(false);
    showViewTween = {};
}

void Panel_CommonTipView::CompleletTween() {
    if (engine::Tween* running = showViewTween.Get()) running->Complete();
}

void Panel_CommonTipView::OnUpdate() {
    if (!m_CanHideNow || engine::Input::TouchCount() == 0) return;
    // Cleared before completing, so a finger that stays down does not trigger this again on the
    // next update.
    m_CanHideNow = false;
    CompleletTween();
}

void Panel_CommonTipView::OnBeforeHide(const UIWindowContextData*) {
    m_CanHideNow = false;
    // Undoes the move of a positioned toast, so that a later one without a position appears at the
    // resting place.
    if (content) content->SetAnchoredPosition(original_AnchorPos);
}

} // namespace pv
