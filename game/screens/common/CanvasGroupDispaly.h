#pragma once

// Ways for a panel to show and hide. BaseDisplay switches its object on and off; CanvasGroupDispaly fades a canvas
// group over 0.25 s and lets the pointer through only while the group is fully shown. Main thread only.

#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"

namespace pv {

class BaseDisplay : public engine::Component {
public:
    /// The flag is ignored: the object is switched at once.
    virtual void Hide(bool needAnimation);
    virtual void Show(bool needAnimation);
};

class CanvasGroupDispaly : public BaseDisplay {
public:
    static constexpr float kFadeSeconds = 0.25f;

    /// Found on the same object on first use when not set.
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;

    void Show(bool needAnimation) override;
    void Hide(bool needAnimation) override;
    /// A running fade ends in its final state.
    void StopAllAnimation();
    bool IsFading() const { return static_cast<bool>(tweener); }

    void Describe(engine::Fields& fields) override;

protected:
    void OnDisable() override { StopAllAnimation(); }

private:
    void Fade(bool show, bool needAnimation);
    engine::ui::CanvasGroup* Group();

    engine::Handle<engine::Tween> tweener;
};

} // namespace pv
