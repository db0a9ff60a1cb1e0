#pragma once

// The splash screen: an opening skeletal animation with two logos that fade in and out, the quote of the day with
// its author, and the loading progress while the boot goes on; at the end it fades out and goes away. It draws on
// its own canvas, before the asset package and the window manager exist. Main thread only.

#include <functional>
#include <map>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/common/LocalizationAgent.h"

namespace pv {

class SplashCtrl : public engine::Component {
public:
    static constexpr std::string_view kOpeningAnimation = "animation2";
    static constexpr float kOpeningSeconds = 3.7f;
    static constexpr float kExitSeconds = 0.9f;

    engine::Handle<engine::ui::RectTransform> skeletonRoot;
    engine::Handle<engine::SkeletonAnimation> skeletonPlayer;
    engine::Handle<engine::ParticleSystem> effect;
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<engine::ui::Graphic> icon;
    engine::Handle<engine::ui::Graphic> icon1;
    engine::Handle<TText> txt_tip;
    engine::Handle<TText> txt_author;
    engine::Handle<engine::ui::Label> txt_process;

    bool isPlaying = false;

    /// The quote shown when none is stored yet, by language name; English for a language without one.
    static const std::map<std::string, std::string>& DefaultQuoteContent();
    static const std::map<std::string, std::string>& DefaultQuoteAuthor();

    /// Completes when the opening animation has ended.
    engine::Routine PlaySplash();
    void UpdateProcess(const std::string& str);
    /// Fades the splash out, then calls onfinish and, with autoDestroy, destroys the splash object.
    void PlayExitAnimation(bool autoDestroy, std::function<void()> onfinish);

    void Describe(engine::Fields& fields) override;

protected:
    void Start() override;

private:
    void FitSkeleton();
    void ChooseQuote();
    void StartOpening();
};

} // namespace pv
