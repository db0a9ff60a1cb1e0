#pragma once

// GuideMask: the full-screen shade of a tutorial guide with a hole over the control it points at. The hole shows the
// stage's picture stretched over the target; the frame around it shows the mask's colour (through the picture's
// lower-left texel). It watches taps itself: a press and its release raise GUIDE_CLICK_MASK_ with whether the
// press was on the target. Presses inside the hole are caught too unless rayStop is off, in which case they also
// reach the control below. Without a target it draws nothing and every tap counts as on target. Main thread only.

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Delegate.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace pv {

class GuideMask : public engine::ui::RawImage, public engine::ui::ICanvasRaycastFilter {
public:
    /// A press inside the hole is still caught by the mask.
    bool rayStop = true;
    /// A release reports the tap; when off every release reports a miss and the press stays recorded.
    bool sendClickMessage = true;
    /// The stage picture's corner radius as a share of half its side: 0.5 rounds a card, 1 makes a round hole.
    float holeRoundness = 0.5f;

    /// The area the mask covers: the canvas's active size.
    void Init();
    /// Points the hole at a control (none: no hole, nothing drawn).
    void SetTarget(engine::ui::RectTransform* target);
    void RefreshView();
    /// The target's bounds in the mask's space (min and max corner), from the last refresh.
    const engine::ui::Rect& Bounds() const { return _bounds; }
    glm::vec2 holeMin() const { return targetMin; }
    glm::vec2 holeMax() const { return targetMax; }
    engine::ui::RectTransform* target() const { return _targetItem.Get(); }
    /// Called with whether the press was on the target.
    void SetPointDownAct(engine::Delegate<void(bool)> act) { _pointDownAct = std::move(act); }
    /// A stage picture for round-cornered controls: clear in the middle with a soft rounded edge, opaque outside,
    /// so that the frame (the picture's lower-left texel) keeps the mask's colour. Made once per mask.
    engine::Texture* HoleTexture();
    /// How many times the hole's geometry changed (each rebuilds the mesh).
    int meshChanges() const { return m_MeshChanges; }

    bool IsRaycastLocationValid(glm::vec2 screen, const engine::Camera* eventCamera) override;
    void Describe(engine::Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPopulateMesh(engine::Mesh& mesh) override;
    std::size_t SettingsHash() const override;

private:
    engine::Handle<engine::ui::RectTransform> _targetItem;
    glm::vec2 targetMin{0.0f}, targetMax{0.0f};
    bool _isRaycastTarget = false;
    glm::vec2 _maskRect{0.0f};
    engine::ui::Rect _bounds;
    bool _run = false;
    bool _haveRecordDown = false;
    engine::Delegate<void(bool)> _pointDownAct;
    int m_MeshChanges = 0;
    std::unique_ptr<engine::Texture> m_HoleTexture;
};

} // namespace pv
