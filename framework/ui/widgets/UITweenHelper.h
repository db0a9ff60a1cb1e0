#pragma once

// Ready-made screen transitions: a page sliding in from the right and out to it, a bottom sheet rising and sinking,
// pop-ups that fade or pop, slides from the edges, a pulse and a flight to a target. Each builds one tween sequence
// and starts it at once; canvas sizes are the window manager's (the screen's without one). A missing mask only
// drops the fade. A new transition on a target stops the one still running there and first puts back the values
// that one rests at, so the new one never starts from half-way values. Main thread only.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/motion/Ease.h"

namespace engine {
class Transform;
namespace ui {
class CanvasGroup;
class Graphic;
class RectTransform;
} // namespace ui
} // namespace engine

namespace pv {

struct UITweenHelper {
    using Action = engine::Delegate<void()>;
    using Graphic = engine::ui::Graphic;

    /// From x = canvas width to 0 in 0.66 s (out-quart), the mask from 0 back to its alpha in 0.4 s.
    static void ScreenRightToCenter(engine::Transform* transform, Graphic* bgMask, Action onFinish);
    /// From 0 to x = canvas width in 0.75 s (out-quart), the mask to 0 in 0.45 s; then the mask's alpha is put back.
    static void ScreenCenterToRight(engine::Transform* transform, Graphic* bgMask, Action onFinish);
    /// A sheet rises by its height to its anchored y (`recordParamete`) or to 0 in 0.5 s (out-cubic); the mask goes
    /// from 0 to 0.8.
    static void PopViewMoveUp(engine::ui::RectTransform* content, Graphic* bgMask, Action onComplete,
                              bool recordParamete);
    /// The sheet sinks by its height in 0.4 s (in-sine) and the mask fades; then both are put back.
    static void PopViewMoveDown(engine::ui::RectTransform* content, Graphic* bgMask, Action onComplete);
    /// Group and mask alpha from 0 back to their values in 0.5 s (out-cubic), on unscaled time.
    static void PopupOpen(engine::ui::CanvasGroup* canvasGroup, Graphic* bgMask, Action onComplete);
    /// Group and mask alpha to 0 in 0.5 s (in-cubic), unscaled; then both are put back.
    static void PopupClose(engine::ui::CanvasGroup* canvasGroup, Graphic* bgMask, Action onComplete);
    /// Activates `bg` and pops it from half size past its scale and back (0.3 s + 0.2 s), unscaled, in-out-sine.
    static void PopupOpen2(engine::Transform* bg, Graphic* bgMask, Action onComplete);
    /// Swells it a little and shrinks it to nothing (0.2 s + 0.3 s), unscaled; then deactivates it and puts its
    /// scale and the mask's alpha back.
    static void PopupClose2(engine::Transform* bg, Graphic* bgMask, Action onComplete);
    static void ScreenLeftToCenter(engine::Transform* transform, Action onFinish);
    /// Ends with local x put back to 0.
    static void ScreenCenterToLeft(engine::Transform* transform, Action onFinish);
    static void ScreenBottomToCenter(engine::Transform* transform, Action onFinish);
    /// Ends with local y put back to 0.
    static void ScreenCenterToBottom(engine::Transform* transform, Action onFinish);
    /// To the current scale times `scale` in 0.2 s and back in 0.2 s.
    static void DoScaleEffect(engine::Transform* transform, float scale, Action onFinish);
    /// Flies along a parabola to `targetPos` (anchored): the scale pops from half to full in 0.2 s, the flight takes
    /// `moveTime` after `delayMove`, then the scale shrinks to 0.8 and the image fades to 0.6 in 0.1 s.
    static void DoAnchorPathToTargetPos(engine::ui::RectTransform* transform, glm::vec2 targetPos, engine::Ease ease,
                                        Action onFinish);
    static void DoAnchorPathToTargetPos(engine::ui::RectTransform* transform, glm::vec2 targetPos, engine::Ease ease,
                                        float delayMove, float moveTime, Action onFinish);
    /// The same flight, also sizing the rectangle to `size`.
    static void DoAnchorPathToTargetPos2(engine::ui::RectTransform* transform, glm::vec2 targetPos, glm::vec2 size,
                                         engine::Ease ease, float time, Action onFinish);
    /// Flies in local coordinates along a curve through five points that bows away from the straight line, to the
    /// left of the direction of travel (1) or to its right (2): the scale pops from half to full in 0.2 s, the flight
    /// takes 0.8 s with `ease`, then the scale shrinks to 0.8 and the image fades to 0.6 in 0.1 s.
    static void DoLocalPathToTargetPos1(engine::Transform* transform, glm::vec3 targetPos, engine::Ease ease,
                                        Action onFinish);
    static void DoLocalPathToTargetPos2(engine::Transform* transform, glm::vec3 targetPos, engine::Ease ease,
                                        Action onFinish);

    /// Whether a transition of this helper is running on the target.
    static bool IsRunning(const engine::Transform* target);
};

} // namespace pv
