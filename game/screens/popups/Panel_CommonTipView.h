#pragma once

// The toast: a short text that fades in, stays and fades out, then hides its window. It cannot be dismissed in its
// first two seconds; after that any touch ends it. It never becomes the top window, so the back key goes to the
// window below. A toast asked for while one is on screen is dropped, and the visible one keeps its text and timing.
// Main thread only.

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine::ui {
class CanvasGroup;
class Label;
class RectTransform;
} // namespace engine::ui

namespace pv {

class LocalizationAgent;

class Panel_CommonTipView : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Popup/Panel_CommonTipView.yaml";
    static constexpr float kFadeInSeconds = 0.25f;
    static constexpr float kFadeOutSeconds = 0.15f;
    /// A toast can be touched away only after this long, whatever its show time.
    static constexpr float kMinShowSeconds = 2;
    static constexpr float kNarrowWidth = 400;
    static constexpr float kWideWidth = 800;
    static constexpr float kBoxPaddingX = 56;
    static constexpr float kBoxPaddingY = 30;
    static constexpr float kMinBoxHeight = 120;

    /// `tipStr` is a translation key or text already translated.
    static void ShowView(const std::string& tipStr, float showTime = 2);
    static void ShowView(const std::string& tipStr, float showTime, glm::vec2 worldPos);
    /// Nothing for an empty text or while a toast is shown.
    static void CheckToShowView(const std::string& tipStr);
    static void HideView();
    /// True while a toast of this text, as it was asked for, is on screen.
    static bool IsShowing(std::string_view tipStr);

    void ShowTip(const std::string& tipstrBig, float showTime);
    void ShowTip(const std::string& tipstrBig, float showTime, glm::vec3 worldPos);
    bool CanHideNow() const { return m_CanHideNow; }
    /// The shown text, translated.
    std::string Text() const;

    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::RectTransform> content;
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<LocalizationAgent> tipBig;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnUpdate() override;

private:
    void PlayShowAnimation(float showTime);
    void AdjustWordWidth(engine::ui::Label* text);
    /// Without its callbacks.
    void StopTween();
    /// At once, with its callbacks: the toast hides.
    void CompleletTween();
    void SetAlpha(float alpha);

    engine::Handle<engine::Tween> showViewTween;
    /// The text of this showing as it was asked for, before translation.
    std::string m_Asked;
    bool m_CanHideNow = false;
    glm::vec2 original_AnchorPos{0.0f};
};

} // namespace pv
