#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace engine::ui {
class Label;
class Image;
class RectTransform;
} // namespace engine::ui

namespace device {

/// What a test ad shows: a full-screen rewarded ad or interstitial, the banner strip, the consent form or the
/// network's debugger. Drawn on an overlay canvas above the game, in its colours, and plainly labelled "Test ad".
/// A full-screen view takes every touch. Main thread.
class TestAdView : public engine::Component {
public:
    enum class Kind { Rewarded, Interstitial, Banner, Consent, Debugger };

    /// A new view on its own object; the caller destroys the object to remove it.
    static TestAdView* Create(Kind kind, float seconds, std::function<void()> onClose);

    Kind kind = Kind::Rewarded;
    /// Unscaled seconds left until a full-screen ad has played to its end.
    float secondsLeft = 0;
    /// Runs once when a rewarded ad has played to its end.
    std::function<void()> onCompleted;
    /// Runs when the close button is pressed.
    std::function<void()> onClose;
    /// Text lines of the debugger view.
    void SetDetail(const std::string& text);
    bool IsCompleted() const { return m_Completed; }
    void PressClose();

protected:
    void Update() override;

private:
    void Build(float seconds);
    void Refresh();

    engine::ui::Label* m_Countdown = nullptr;
    engine::ui::Label* m_Detail = nullptr;
    engine::ui::Image* m_ProgressFill = nullptr;
    engine::Object* m_CloseButton = nullptr;
    float m_TotalSeconds = 0;
    bool m_Completed = false;
};

} // namespace device
