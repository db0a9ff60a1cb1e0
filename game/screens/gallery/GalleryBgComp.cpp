/*
 * Turns how far the gallery header has folded into one fraction from 0 to 1, and from it sets the
 * fades, the sky's motion and the particles' emission. Initialisation must come before the first
 * title correction, because that scales the outline colour recorded there. The sorting of the
 * particles is separate from the fold and is renewed every frame.
 */
#include "game/screens/gallery/GalleryBgComp.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "framework/runtime/util/BaseExtensions.h"
#include "framework/ui/widgets/BaseEffect.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GalleryBgComp);

void GalleryBgComp::Describe(engine::Fields& fields) {
    fields("bgAnimation", bgAnimation)("bgMask", bgMask)("effect", effect)("title", title)("title_icon", title_icon)(
        "titleOutline", titleOutline);
}

void GalleryBgComp::OnInit() {
    originOutlineColor = titleOutline ? titleOutline->outlineColor : glm::vec4(1, 1, 1, 1);
    SetSkyPlaying(true);
    PlayEffect();
    IsPlayAni = true;
}

// A banner enabled again while more than half folded stays without sparkles, since IsPlayAni was
// left false by SetBgStatus.
void GalleryBgComp::OnEnable() {
    if (IsPlayAni) PlayEffect();
}

void GalleryBgComp::PlayEffect() {
    if (BaseEffect* sparkles = effect.Get()) {
        FollowCanvasOrder();
        sparkles->Play();
    }
}

void GalleryBgComp::FollowCanvasOrder() {
    // With the window canvas's own drawing key the sparkles draw in their place, over the sky and under the sheet;
    // the window manager renumbers the canvas as windows come and go.
    const BaseEffect* sparkles = effect.Get();
    const engine::ui::Canvas* canvas = gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (!sparkles || !canvas) return;
    for (engine::ParticleSystem* system : sparkles->gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        system->sort = canvas->sortKey();
}

// Copying the key once at the start would not be enough, as the canvas can be renumbered while the
// banner stays open.
void GalleryBgComp::LateUpdate() {
    FollowCanvasOrder();
}

void GalleryBgComp::SetSkyPlaying(bool playing) {
    engine::ClipPlayer* sky = bgAnimation.Get();
    if (!sky) return;
    // The player must be running before Current() is asked for its clip. Pausing is done with
    // speed 0, not by stopping, so the sky goes on from where it stood.
    if (!sky->IsPlaying()) sky->Play();
    if (const engine::AnimationClip* clip = sky->Current()) sky->SetSpeed(clip->name, playing ? 1.0f : 0.0f);
}

void GalleryBgComp::SetBgStatus(float curY, float maxMoveDistance) {
    // With 130 of 260 folded, t is 0.5: the mask gets 0.5, the title and the icon 0.25 each, and
    // the motion stops because 0.5 is not below the limit. A distance of 0 or less counts as fully
    // open.
    const float t = maxMoveDistance > 0 ? std::clamp(curY / maxMoveDistance, 0.0f, 1.0f) : 0.0f;
    BaseExtensions::SetAlpha(bgMask.Get(), t);
    BaseExtensions::SetAlpha(title.Get(), t * t);
    BaseExtensions::SetAlpha(title_icon.Get(), (1 - t) * (1 - t));
    CorrectionTitleOutLine();
    IsPlayAni = t < 0.5f;
    SetSkyPlaying(IsPlayAni);
    if (effect) effect->SetEmission(IsPlayAni);
}

void GalleryBgComp::CorrectionTitleOutLine() {
    if (!titleOutline || !title) return;
    const float alpha = title->color.a;
    // Avoids dividing by zero; the outline then keeps its last colour. Otherwise an original alpha
    // of 0.2 under a title alpha of 0.25 becomes 0.8.
    if (alpha <= 0) return;
    titleOutline->outlineColor = {originOutlineColor.r, originOutlineColor.g, originOutlineColor.b,
                                  originOutlineColor.a / alpha};
}

} // namespace pv
