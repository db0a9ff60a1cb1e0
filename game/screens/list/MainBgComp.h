#pragma once

// The animated header background of the home tabs and of the full-screen windows: it scales its skeletal animation
// to cover the canvas width and the screen's top inset, grows its top panel by that inset, and fades all of its
// graphics together. Laid out once per object. Main thread only.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Graphic;
class RectTransform;
} // namespace engine::ui

namespace pv {

class CSkeletonPlayer;

class MainBgComp : public engine::Component {
public:
    static constexpr const char* kLoopAnimation = "animation2";
    static constexpr float kFadeSeconds = 0.5f;

    bool AutoInit = false;
    engine::Handle<engine::ui::RectTransform> skeletonRoot, skeletonScaleRoot;
    engine::Handle<CSkeletonPlayer> skeletonPlayer;
    engine::Handle<engine::ui::RectTransform> topPanel, downPanel;
    engine::Handle<engine::ui::Graphic> mask;

    void Init();
    void PlaySkeleton();
    void PauseSkeleton();
    void ResumeSkeleton();
    void SetMaskAlpha(float alpha);
    /// Every graphic below the component.
    void SetTotalAlpha(float alpha);
    float TotalAlpha() const { return curAlpha; }
    /// From the last alpha set to `alpha` in half a second.
    void DOFadeAlpha(float alpha);
    void StopAllTween();
    bool HasInit() const { return hasInit; }

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnDisable() override { StopAllTween(); }

private:
    void Layout();
    const std::vector<engine::Handle<engine::ui::Graphic>>& Graphics();
    void ApplyAlpha(float alpha);

    std::vector<engine::Handle<engine::ui::Graphic>> graphicArray;
    bool m_GraphicsCollected = false;
    bool hasInit = false;
    float curAlpha = 1;
    engine::Handle<engine::Tween> tweener;
};

} // namespace pv
