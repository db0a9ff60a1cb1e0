#pragma once

// The gallery's banner: the dusk sky with the game's name large, which fades into a small title as the header
// collapses. The sky moves and its particles fly only while the banner is more than half open. Main thread only.

#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "framework/ui/widgets/BaseUIComponent.h"

namespace engine {
class ClipPlayer;
namespace ui {
class Graphic;
class Label;
} // namespace ui
} // namespace engine

namespace pv {

class BaseEffect;

class GalleryBgComp : public BaseUIComponent {
public:
    /// The sky's motion and the mask that darkens it as the header collapses.
    engine::Handle<engine::ClipPlayer> bgAnimation;
    engine::Handle<engine::ui::Graphic> bgMask;
    engine::Handle<BaseEffect> effect;
    engine::Handle<engine::ui::Graphic> title;
    engine::Handle<engine::ui::Graphic> title_icon;
    /// The title's outline, whose alpha follows the title's; may be absent.
    engine::Handle<engine::ui::Label> titleOutline;
    glm::vec4 originOutlineColor{1, 1, 1, 1};
    bool IsPlayAni = false;

    /// `curY` of `maxMoveDistance` collapsed: 0 is fully open.
    void SetBgStatus(float curY, float maxMoveDistance);
    void CorrectionTitleOutLine();

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    /// Plays the particle effect in its place among the window's graphics.
    void PlayEffect();
    void FollowCanvasOrder();
    void SetSkyPlaying(bool playing);
};

} // namespace pv
