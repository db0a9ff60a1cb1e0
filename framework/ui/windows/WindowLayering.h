#pragma once

// How windows are stacked and masked: the highest drawing order under an object, the numbering of a window's canvas
// and render-order components from its MinPanelDepth, and the background mask "_WindowBg". Main thread only.

#include <glm/vec4.hpp>

namespace engine {
class Object;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace pv {

class BaseWindow;

struct WindowLayering {
    /// The larger of the highest canvas sorting order and the highest render-order sorting order under the object
    /// (itself included), each -1 when there is none.
    static int GetTargetMaxPanelDepth(engine::Object* obj, bool includeInactive);
    /// The window's own canvas gets MinPanelDepth, its render-order components (inactive ones included) the next
    /// orders, one each, in ascending order of their authored orders.
    static void ReCalcRenderOrder(BaseWindow* window);
    /// The "_WindowBg" under `target`: found when there is one (`isNew` false), else made as the first child of the
    /// lowest-ordered canvas under the target (or of the target), a full-size image coloured clear when
    /// `isTransparent` and `color` otherwise. Null for a missing target.
    static engine::Object* AddBgColliderToTarget(engine::Object* target, bool isTransparent, bool& isNew,
                                                 glm::vec4 color);
    /// Stretches the rectangle over its whole parent.
    static void FillInCanvas(engine::ui::RectTransform* rect);
};

} // namespace pv
