/*
 * Reads and assigns the sorting orders of the canvases and IRenderOrder components under an
 * object, and gives it a background image. Each query walks the tree afresh and nothing is kept
 * between calls, so a result describes the tree only as it was at that moment. The lists hold
 * borrowed pointers, which must not be used once their components are destroyed. Sorted results go
 * through one helper that fixes the order of ties, and the lookup of the highest or lowest canvas
 * relies on that.
 */
#include "framework/ui/windows/WindowLayering.h"

#include <algorithm>
#include <climits>

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/util/StaticTool.h"
#include "framework/ui/widgets/RenderOrder.h"
#include "framework/ui/windows/BaseWindow.h"

namespace pv {
namespace {

// Asks for every component and lets the cast pick those that also implement IRenderOrder. The cast
// tests the object's real type, so a component needs no registration beyond deriving from the
// interface.
std::vector<IRenderOrder*> RenderOrdersUnder(engine::Object& object, bool includeInactive) {
    std::vector<IRenderOrder*> found;
    for (engine::Component* component : object.GetComponentsInChildren<engine::Component>(includeInactive)) {
        if (auto* order = dynamic_cast<IRenderOrder*>(component)) found.push_back(order);
    }
    return found;
}

// Ascending by key, tree order kept among equal keys.
template <class T, class Key>
void SortKeepingOrder(std::vector<T*>& items, Key key) {
    // std::sort may reorder equal elements, so each item carries its starting index as a
    // tie-breaker. Keys 5, 3, 5 at places 0, 1, 2 come out as places 1, 0, 2.
    std::vector<std::pair<T*, std::size_t>> indexed;
    indexed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        indexed.emplace_back(items[i], i);
    std::sort(indexed.begin(), indexed.end(), [&](const auto& a, const auto& b) {
        // The key is read again at each comparison, so it must not change while the sort runs.
        const int ka = key(a.first), kb = key(b.first);
        return ka != kb ? ka < kb : a.second < b.second;
    });
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = indexed[i].first;
}

} // namespace

int WindowLayering::GetTargetMaxPanelDepth(engine::Object* obj, bool includeInactive) {
    if (!obj || !obj->IsAlive()) return -1;
    int canvasMax = -1;
    bool anyCanvas = false;
    for (engine::ui::Canvas* canvas : obj->GetComponentsInChildren<engine::ui::Canvas>(includeInactive)) {
        canvasMax = anyCanvas ? std::max(canvasMax, canvas->sortingOrder) : canvas->sortingOrder;
        anyCanvas = true;
    }
    int orderMax = -1;
    bool anyOrder = false;
    for (IRenderOrder* order : RenderOrdersUnder(*obj, includeInactive)) {
        orderMax = anyOrder ? std::max(orderMax, order->sortingOrder()) : order->sortingOrder();
        anyOrder = true;
    }
    // The floor is -1 even when something was found: a lone canvas at -5 gives -1, while canvases
    // at -5 and 3 give 3.
    return std::max(anyCanvas ? canvasMax : -1, anyOrder ? orderMax : -1);
}

void WindowLayering::ReCalcRenderOrder(BaseWindow* window) {
    if (!window || !window->IsAlive()) return;
    // By authored order; equal ones keep their place in the tree.
    struct Entry {
        int original;
        std::size_t place;
        IRenderOrder* order;
    };
    std::vector<Entry> orders;
    // Sorting uses originalValue(), not the sortingOrder() that this method overwrites, so the
    // numbers handed out earlier do not decide the next ranking. orders.size() is read before the
    // entry is added, which makes it the entry's index in the walk.
    for (IRenderOrder* order : RenderOrdersUnder(window->gameObject(), true))
        orders.push_back({order->originalValue(), orders.size(), order});
    std::sort(orders.begin(), orders.end(), [](const Entry& a, const Entry& b) {
        return a.original != b.original ? a.original < b.original : a.place < b.place;
    });
    // With MinPanelDepth 100 and authored orders 5, 2, 5, the canvas gets 100, the 2 gets 101 and
    // the two 5s get 102 and 103. Without a panel canvas the components still start at 101. Other
    // canvases nested in the window keep their orders.
    int next = window->MinPanelDepth;
    if (engine::ui::Canvas* canvas = window->PanelCanvas()) canvas->sortingOrder = next;
    for (const Entry& entry : orders)
        entry.order->SetSortingOrder(++next);
}

engine::Object* WindowLayering::AddBgColliderToTarget(engine::Object* target, bool isTransparent, bool& isNew,
                                                      glm::vec4 color) {
    isNew = false;
    if (!target || !target->IsAlive()) return nullptr;
    // The name is the only mark of an existing mask, so renaming it here or at its creation would
    // add a second one on the next call. A mask that is found is returned as it stands;
    // `isTransparent` and `color` are not applied to it.
    if (engine::Transform* found = StaticTool::FindDeepChild(target, "_WindowBg")) return &found->gameObject();

    engine::Object* parent = target;
    int lowest = INT_MAX;
    for (engine::ui::Canvas* canvas : target->GetComponentsInChildren<engine::ui::Canvas>(true)) {
        // The strict comparison keeps the first canvas met among equals. With no canvas at all,
        // `parent` stays the target itself.
        if (canvas->sortingOrder < lowest) {
            lowest = canvas->sortingOrder;
            parent = &canvas->gameObject();
        }
    }
    engine::Object* mask = engine::Object::CreateWith<engine::ui::RectTransform>("_WindowBg");
    StaticTool::AddChildToTarget(parent, mask, true, true);
    // Index 0 puts the mask ahead of the siblings that the parent already has.
    mask->transform().SetSiblingIndex(0);
    auto* image = mask->AddComponent<engine::ui::Image>();
    image->color = isTransparent ? glm::vec4(0, 0, 0, 0) : color;
    // The cast is valid because the mask was created with a RectTransform as its transform.
    FillInCanvas(static_cast<engine::ui::RectTransform*>(&mask->transform()));
    isNew = true;
    return mask;
}

void WindowLayering::GetRenderOrderObj(engine::Object* target, bool includeInactive, bool sort,
                                       std::vector<IRenderOrder*>& list) {
    // Cleared before the target is checked, so a missing target leaves no entries from an earlier
    // call.
    list.clear();
    if (!target || !target->IsAlive()) return;
    list = RenderOrdersUnder(*target, includeInactive);
    if (sort) SortKeepingOrder(list, [](IRenderOrder* order) { return order->sortingOrder(); });
}

void WindowLayering::GetRenderOrderObj(engine::Object* target, bool includeInactive, bool sort,
                                       std::vector<engine::ui::Canvas*>& canvasList, std::vector<IRenderOrder*>& list) {
    // The two lists are sorted separately; nothing here merges canvases and render orders into one
    // sequence.
    GetRenderOrderObj(target, includeInactive, sort, list);
    canvasList.clear();
    if (!target || !target->IsAlive()) return;
    if (sort)
        GetSortedPanel(target, includeInactive, canvasList);
    else
        canvasList = target->GetComponentsInChildren<engine::ui::Canvas>(includeInactive);
}

void WindowLayering::GetSortedPanel(engine::Object* target, bool includeInactive,
                                    std::vector<engine::ui::Canvas*>& canvasList) {
    canvasList.clear();
    if (!target || !target->IsAlive()) return;
    canvasList = target->GetComponentsInChildren<engine::ui::Canvas>(includeInactive);
    SortKeepingOrder(canvasList, [](engine::ui::Canvas* canvas) { return canvas->sortingOrder; });
}

engine::Object* WindowLayering::GetPanelDepthMaxMin(engine::Object* target, bool isMax, bool includeInactive) {
    std::vector<engine::ui::Canvas*> canvases;
    GetSortedPanel(target, includeInactive, canvases);
    if (canvases.empty()) return nullptr;
    // Ties keep tree order, so the front is already the first met of the lowest.
    if (!isMax) return &canvases.front()->gameObject();
    // The first of the highest, as a walk in tree order would find it.
    const int highest = canvases.back()->sortingOrder;
    // back() is the last of the highest: for orders 1, 7, 7 it is the third canvas, while this
    // loop returns the second.
    for (engine::ui::Canvas* canvas : canvases)
        if (canvas->sortingOrder == highest) return &canvas->gameObject();
    // Not reached in practice, since `highest` was read from this same list.
    return nullptr;
}

void WindowLayering::FillInCanvas(engine::ui::RectTransform* rect) {
    if (!rect) return;
    // The anchors span the parent from corner to corner, so zero offsets leave no margin and the
    // rectangle follows the parent's size.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
}

} // namespace pv
