/*
 * Fits the header background to the canvas and top inset and drives its animation and
 * transparency. Init runs Layout once, either from Awake or by a call from outside. Direct alpha
 * changes and fades both go through ApplyAlpha, which records the value in curAlpha, so a new fade
 * starts from what is on show.
 */
#include "game/screens/list/MainBgComp.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/CSkeletonPlayer.h"
#include "game/core/util/GameUtil.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, MainBgComp);

void MainBgComp::Describe(engine::Fields& fields) {
    fields("AutoInit", AutoInit)("skeletonRoot", skeletonRoot)("skeletonScaleRoot", skeletonScaleRoot)(
        "skeletonPlayer", skeletonPlayer)("topPanel", topPanel)("downPanel", downPanel)("mask", mask);
}

void MainBgComp::Awake() {
    if (AutoInit) Init();
}

void MainBgComp::Init() {
    // Layout adds the inset to the present sizes, so a second run would make the panels grow
    // again.
    if (hasInit) return;
    hasInit = true;
    Layout();
}

void MainBgComp::Layout() {
    const glm::vec2 canvas = GameUtil::GetUICanvasSize();
    const float inset = GameUtil::GetNotchHeight();
    if (engine::ui::RectTransform* holder = skeletonScaleRoot.Get()) {
        const glm::vec2 size = holder->size();
        // The larger scale wins so that both directions are covered. With a canvas 1200 wide, a
        // holder of 1000 by 500 and an inset of 50, the scales are 1.2 and 1.1, and 1.2 is used. A
        // zero size gives 1 instead of a division by zero.
        const float scaleX = size.x > 0 && canvas.x > size.x ? canvas.x / size.x : 1.0f;
        const float scaleY = size.y > 0 ? (inset + size.y) / size.y : 1.0f;
        const float scale = std::max(scaleX, scaleY);
        holder->SetLocalScale({scale, scale, 1});
    }
    for (engine::ui::RectTransform* grown : {skeletonRoot.Get(), topPanel.Get()})
        if (grown) grown->SetSizeDelta(grown->sizeDelta() + glm::vec2(0, inset));
    // Must follow the loop above, because it needs the grown height: a top panel of 200 with an
    // inset of 50 gives an offset of -250.
    if (engine::ui::RectTransform* below = downPanel.Get())
        below->SetOffsetMax({0, -(topPanel ? topPanel->size().y : 0.0f)});
}

void MainBgComp::PlaySkeleton() {
    if (CSkeletonPlayer* player = skeletonPlayer.Get()) player->Play(kLoopAnimation, true, true);
}

void MainBgComp::PauseSkeleton() {
    if (CSkeletonPlayer* player = skeletonPlayer.Get()) player->Pause();
}

void MainBgComp::ResumeSkeleton() {
    if (CSkeletonPlayer* player = skeletonPlayer.Get()) player->Resume();
}

// Changes the mask alone and leaves curAlpha as it is.
void MainBgComp::SetMaskAlpha(float alpha) {
    if (engine::ui::Graphic* graphic = mask.Get()) {
        glm::vec4 colour = graphic->color;
        colour.a = alpha;
        graphic->SetColor(colour);
    }
}

const std::vector<engine::Handle<engine::ui::Graphic>>& MainBgComp::Graphics() {
    // The search runs once, on first use, so graphics added later are not faded. The separate flag
    // keeps an empty result from being searched for again.
    if (!m_GraphicsCollected) {
        m_GraphicsCollected = true;
        for (engine::ui::Graphic* graphic : gameObject().GetComponentsInChildren<engine::ui::Graphic>(true))
            graphicArray.emplace_back(graphic);
    }
    return graphicArray;
}

void MainBgComp::ApplyAlpha(float alpha) {
    for (const auto& handle : Graphics())
        if (engine::ui::Graphic* graphic = handle.Get()) {
            glm::vec4 colour = graphic->color;
            colour.a = alpha;
            graphic->SetColor(colour);
        }
    // Kept on every step, so a fade cut short leaves its last alpha as the next start.
    curAlpha = alpha;
}

void MainBgComp::SetTotalAlpha(float alpha) {
    ApplyAlpha(alpha);
}

void MainBgComp::DOFadeAlpha(float alpha) {
    if (Graphics().empty()) return;
    StopAllTween();
    // Read after the old fade is stopped. From 1 to 0.2, half the progress gives 1 + 0.5 * (0.2 -
    // 1) = 0.6.
    const float pre = curAlpha;
    // The callbacks hold a handle instead of a bare pointer, so a step after the component is gone
    // does nothing.
    engine::Handle<MainBgComp> self(this);
    auto& fade = engine::Tweens::To<float>([] { return 0.0f; },
                                           [self, pre, alpha](const float& progress) {
                                               if (MainBgComp* bg = self.Get())
                                                   bg->ApplyAlpha(pre + progress * (alpha - pre));
                                           },
                                           1.0f, kFadeSeconds);
    fade.SetTarget(engine::Handle<engine::Tracked>(this));
    fade.OnComplete([self] {
        if (MainBgComp* bg = self.Get()) bg->tweener = {};
    });
    tweener = engine::Handle<engine::Tween>(&fade);
}

void MainBgComp::StopAllTween() {
    // The graphics keep the alpha they had reached; there is no jump to the target.
    if (engine::Tween* running = tweener.Get()) running->Kill(false);
    tweener = {};
}

} // namespace pv
