#pragma once

// A small top-layer window that flies a hint icon from the middle of the screen to a target point: the icon pops up,
// the opener's action runs, the icon shrinks away and, once a target is set, flies there; then the window hides.
// The icon waits for a target for as long as it takes. Main thread only.

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine::ui {
class Image;
class RectTransform;
} // namespace engine::ui

namespace pv {

class Panel_HintAnimation : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/PaintView/Panel_HintAnimation.yaml";
    /// Where the icon starts, below the middle.
    static constexpr glm::vec2 kStartPosition{0, -60};

    /// Shows the window; `doAct` runs once the icon has popped up.
    static void ShowView(Action doAct);
    /// A world position of the paint scene, seen by the main camera.
    void SetTargetPos(glm::vec3 pos);
    bool WaitsForTarget() const { return waitforTargetPosFill; }
    glm::vec3 TargetPos() const { return targetpos; }

    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::RectTransform> rect_hint;
    engine::Handle<engine::ui::Image> img_hint;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;

private:
    void Reset();
    engine::Routine DoAnimation(Action finish);

    Action act_do;
    glm::vec3 targetpos{0};
    bool waitforTargetPosFill = true;
    engine::RoutineHandle m_Animation;
};

} // namespace pv
