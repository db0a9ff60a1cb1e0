/*
 * Switches panels on and off, at once or with a fade. Show and Hide of the fading class both go
 * through Fade, which ends a running fade and then either writes the end state directly or starts
 * a tween on the group's alpha. The tween's kill callback settles the group and clears the tweener
 * handle, which is what IsFading reads.
 */
#include "game/screens/common/CanvasGroupDispaly.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, BaseDisplay);
ENGINE_REGISTER_CLASS(engine::Component, CanvasGroupDispaly);

void BaseDisplay::Hide(bool) {
    gameObject().SetActive(false);
}

void BaseDisplay::Show(bool) {
    gameObject().SetActive(true);
}

engine::ui::CanvasGroup* CanvasGroupDispaly::Group() {
    if (!canvasGroup)
        canvasGroup = engine::Handle<engine::ui::CanvasGroup>(gameObject().GetComponent<engine::ui::CanvasGroup>());
    return canvasGroup.Get();
}

void CanvasGroupDispaly::StopAllAnimation() {
    if (engine::Tween* running = tweener.Get()) running->Kill();
    tweener = {};
}

void CanvasGroupDispaly::Show(bool needAnimation) {
    Fade(true, needAnimation);
}

void CanvasGroupDispaly::Hide(bool needAnimation) {
    Fade(false, needAnimation);
}

void CanvasGroupDispaly::Fade(bool show, bool needAnimation) {
    engine::ui::CanvasGroup* group = Group();
    // Must come before the new state is written: killing the old fade puts the group in the old
    // fade's end state.
    StopAllAnimation();
    if (!group) return;
    const float target = show ? 1.0f : 0.0f;
    if (!needAnimation) {
        group->alpha = target;
        group->blocksRaycasts = show;
        group->interactable = show;
        return;
    }
    // The callbacks hold handles and test them, because the group or this component may be
    // destroyed while the tween runs.
    engine::Handle<engine::ui::CanvasGroup> handle(group);
    // The input flags change here and not at the start, so a group fading in from hidden takes the
    // pointer only once alpha is 1.
    auto settle = [handle, target, show] {
        if (!handle) return;
        handle->alpha = target;
        handle->blocksRaycasts = show;
        handle->interactable = show;
    };
    auto& tween = engine::Tweens::To<float>([handle] { return handle ? handle->alpha : 0.0f; },
                                            [handle](const float& alpha) {
                                                if (handle) handle->alpha = alpha;
                                            },
                                            target, kFadeSeconds);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    engine::Handle<CanvasGroupDispaly> self(this);
    // Killing the fade, early or after it completed, leaves the group in the fade's end state.
    tween.OnKill(engine::TweenCallback([self, settle] {
        settle();
        if (self) self->tweener = {};
    }));
    tweener = engine::Handle<engine::Tween>(&tween);
}

void CanvasGroupDispaly::Describe(engine::Fields& fields) {
    fields("canvasGroup", canvasGroup);
}

} // namespace pv
