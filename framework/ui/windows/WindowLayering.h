#pragma once

// How windows are stacked and masked: the highest drawing order under an object, the numbering of a window's canvas
// and render-order components from its MinPanelDepth, and the background mask "_WindowBg". Main thread only.

#include <vector>

#include <glm/vec4.hpp>

namespace engine {
class Object;
namespace ui {
class Canvas;
class RectTransform;
} // namespace ui
} // namespace engine

namespace pv {

class BaseWindow;
class IRenderOrder;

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
    /// The render-order components of the object and its descendants (in tree order, or ascending by sorting
    /// order with `sort`); the second form also gives their canvases.
    static void GetRenderOrderObj(engine::Object* target, bool includeInactive, bool sort,
                                  std::vector<IRenderOrder*>& list);
    static void GetRenderOrderObj(engine::Object* target, bool includeInactive, bool sort,
                                  std::vector<engine::ui::Canvas*>& canvasList, std::vector<IRenderOrder*>& list);
    /// The canvases of the object and its descendants, ascending by sorting order (tree order among equals).
    static void GetSortedPanel(engine::Object* target, bool includeInactive,
                               std::vector<engine::ui::Canvas*>& canvasList);
    /// The object of the highest (`isMax`) or lowest ordered canvas under the target, the first met among equals;
    /// null when there is none.
    static engine::Object* GetPanelDepthMaxMin(engine::Object* target, bool isMax, bool includeInactive);
    /// Stretches the rectangle over its whole parent.
    static void FillInCanvas(engine::ui::RectTransform* rect);
};

} // namespace pv
