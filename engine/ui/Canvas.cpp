/*
 * Fits root canvases to the screen or a camera and flattens their object trees into lists of items
 * to draw. CanvasDriver is installed as the RectTransform root driver, so checking a rectangle can
 * refit its root; CanvasScaler supplies the factor. DriveRootCanvases has to run before layout,
 * which works inside the fitted size. WalkCanvas then goes down the tree parent first, handing
 * sort key, clip, alpha and raycast state from each object to its children.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FastCast.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/MeshSource.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/DrawCache.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, Canvas);
ENGINE_REGISTER_CLASS(Component, CanvasScaler);
ENGINE_REGISTER_CLASS(Component, CanvasGroup);
ENGINE_REGISTER_CLASS(Component, GraphicRaycaster);
ENGINE_REGISTER_CLASS(Component, RectMask2D);

namespace {

// At least one pixel on each axis, since the results are divided by and go through log2.
glm::vec2 ScreenPixels() {
    const glm::ivec2 size = Screen::Size() != glm::ivec2(0) ? Screen::Size() : Camera::ScreenSize();
    return glm::vec2(glm::max(size, glm::ivec2(1)));
}

// Raised while a canvas is being fitted. Shared by all canvases, so a nested call to Drive returns
// at once, whichever root it is for.
bool s_Driving = false;

} // namespace

struct CanvasDriver {
    // Fits a root canvas's rectangle to the screen or to its camera's view.
    static void Drive(RectTransform& root) {
        auto* canvas = root.gameObject().GetComponent<Canvas>();
        if (!canvas || canvas->renderMode == RenderMode::WorldSpace || s_Driving) return;
        s_Driving = true;
        // Camera mode without a camera leaves this null, and the canvas is then fitted as an
        // overlay.
        Camera* camera = canvas->renderMode == RenderMode::ScreenSpaceCamera ? canvas->worldCamera.Get() : nullptr;
        const glm::vec2 pixels =
            camera ? glm::vec2(glm::max(glm::ivec2(camera->pixelWidth(), camera->pixelHeight()), glm::ivec2(1)))
                   : ScreenPixels();
        auto* scaler = root.gameObject().GetComponent<CanvasScaler>();
        const float factor = scaler && scaler->enabled() ? scaler->FactorFor(pixels) : 1.0f;
        canvas->m_ScaleFactor = factor;
        // Every rectangle's check reaches its root canvas: fitting it again to the same screen changes nothing.
        const auto fitted = [&] {
            // Holds both the inputs of the fit and the rectangle's own values, so a change to
            // either, such as a new screen size or an outside edit of sizeDelta, brings a new fit.
            Canvas::Fitted now{.pixels = pixels,
                               .factor = factor,
                               .planeDistance = canvas->planeDistance,
                               .camera = camera,
                               .anchorMin = root.anchorMin(),
                               .anchorMax = root.anchorMax(),
                               .pivot = root.pivot(),
                               .sizeDelta = root.sizeDelta(),
                               .anchored = root.anchoredPosition(),
                               .localPosition = root.localPosition(),
                               .localScale = root.localScale(),
                               .localRotation = root.localRotation()};
            if (camera) {
                now.orthographicSize = camera->orthographicSize;
                now.eyeRotation = camera->transform().rotation();
                now.eyePosition = camera->transform().position();
            }
            return now;
        };
        if (canvas->m_Fitted && *canvas->m_Fitted == fitted()) {
            // Every way out after the flag is raised must lower it, or no canvas would be fitted
            // again.
            s_Driving = false;
            return;
        }
        root.SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        root.SetPivot(glm::vec2(0.5f));
        // The size is in canvas units and the scale below undoes the division. With 1080x2400
        // pixels and a factor of 1.25 the rectangle is 864x1920 units and still covers 1080x2400
        // pixels.
        root.SetSizeDelta(pixels / factor);
        if (camera) {
            // The canvas stands in front of the camera and fills its view: one pixel is this many world units.
            const float unitsPerPixel = 2.0f * camera->orthographicSize / pixels.y;
            const Transform& eye = camera->transform();
            const glm::vec3 forward = eye.TransformDirection({0, 0, 1});
            root.SetLocalRotation(eye.rotation());
            // With orthographicSize 5 and 1000 pixels of height, a pixel is 10 / 1000 = 0.01 world
            // units; the canvas comes out 10 units high, the camera's full view.
            root.SetLocalScale(glm::vec3(factor * unitsPerPixel));
            const glm::vec3 at = eye.position() + forward * canvas->planeDistance;
            // World coordinates are written as local ones, which agree only while the objects
            // above the canvas stand at the origin, unrotated and unscaled. The anchored position
            // sets x and y; the next line keeps them and sets the depth.
            root.SetAnchoredPosition(glm::vec2(at));
            root.SetLocalPosition({root.localPosition().x, root.localPosition().y, at.z});
        } else {
            root.SetLocalRotation(glm::quat(1, 0, 0, 0));
            root.SetLocalScale(glm::vec3(factor, factor, 1));
            // The pivot is the centre, so half the screen puts the bottom-left corner at (0, 0),
            // and one world unit is one pixel.
            root.SetAnchoredPosition(pixels * 0.5f);
        }
        // Taken after the setters, so that the next call compares against the rectangle as it was
        // left. A snapshot from before them would miss and fit again.
        canvas->m_Fitted = fitted();
        s_Driving = false;
    }
};

namespace {

[[maybe_unused]] const bool s_DriverInstalled = (RectTransform::rootDriver = &CanvasDriver::Drive, true);

} // namespace

// Canvas

bool Canvas::isRootCanvas() const {
    Transform* parent = transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Goes on to the top instead of stopping at the first canvas found, so the last one assigned
    // is the outermost. Disabled canvases count too.
    for (Transform* at = transform().parent(); at; at = at->parent())
        if (auto* canvas = at->gameObject().GetComponent<Canvas>()) root = canvas;
    return root;
}

SortKey Canvas::sortKey() const {
    if (isRootCanvas() || overrideSorting) return {SortingLayers::ValueOf(sortingLayerName), sortingOrder};
    Transform* parent = transform().parent();
    // There is a canvas above, or isRootCanvas would have returned true. The recursion ends at the
    // nearest canvas that overrides sorting, or at the root.
    return parent->gameObject().GetComponentInParent<Canvas>()->sortKey();
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    // The root's mode decides; a nested canvas's own renderMode and worldCamera are not read. The
    // result is also null when worldCamera is not set.
    return root->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera.Get();
}

float Canvas::pixelsPerUnit() const {
    return const_cast<Canvas*>(this)->rootCanvas()->m_ScaleFactor;
}

void Canvas::Awake() {
    if (isRootCanvas() && FastCast<RectTransform>(&transform()))
        CanvasDriver::Drive(static_cast<RectTransform&>(transform()));
}

void Canvas::OnEnable() {
    Awake();
}

void Canvas::ForceUpdateCanvases() {
    // Fitting comes first because layout shares out the root's size. It covers inactive canvases
    // too, while the layout below runs only for active, enabled ones.
    DriveRootCanvases();
    for (Canvas* canvas : RootCanvases())
        if (auto* rect = FastCast<RectTransform>(&canvas->transform()))
            LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void Canvas::Describe(Fields& fields) {
    fields("renderMode", renderMode)("worldCamera", worldCamera)("planeDistance", planeDistance)(
        "overrideSorting", overrideSorting)("sortingLayerName", sortingLayerName)("sortingOrder", sortingOrder);
}

// CanvasScaler

float CanvasScaler::FactorFor(glm::vec2 screen) const {
    // A factor of zero or less becomes 1, as Drive divides by the result.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    const glm::vec2 ratio = screen / glm::max(referenceResolution, glm::vec2(1.0f));
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink:
        return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes halving and doubling cancel out: ratios 0.5 and 2 at match 0.5
    // give 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(std::lerp(std::log2(ratio.x), std::log2(ratio.y), match));
}

void CanvasScaler::Describe(Fields& fields) {
    fields("uiScaleMode", uiScaleMode)("scaleFactor", scaleFactor)("referenceResolution", referenceResolution)(
        "screenMatchMode", screenMatchMode)("matchWidthOrHeight", matchWidthOrHeight);
}

void CanvasGroup::Describe(Fields& fields) {
    fields("alpha", alpha)("interactable", interactable)("blocksRaycasts", blocksRaycasts)("ignoreParentGroups",
                                                                                           ignoreParentGroups);
}

void GraphicRaycaster::Describe(Fields& fields) {
    fields("ignoreReversedGraphics", ignoreReversedGraphics);
}

// RectMask2D

Rect RectMask2D::worldClip() const {
    auto* rect = FastCast<RectTransform>(&transform());
    if (!rect) return {};
    const Rect local = rect->rect();
    // Padding insets the rectangle: x left, y bottom, z right, w top.
    const glm::vec2 min = local.min() + glm::vec2(padding.x, padding.y);
    const glm::vec2 max = local.max() - glm::vec2(padding.z, padding.w);
    const glm::mat4 world = rect->localToWorldMatrix();
    glm::vec2 lo(1e30f), hi(-1e30f);
    // The clip is the axis-aligned box around the four placed corners, so under rotation it is
    // larger than the mask: a 10x10 square turned by 45 degrees clips to about 14.1x14.1.
    for (const glm::vec2 corner : {min, glm::vec2(min.x, max.y), max, glm::vec2(max.x, min.y)}) {
        const glm::vec2 at(world * glm::vec4(corner, 0, 1));
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    return Rect::MinMax(lo, glm::max(lo, hi));
}

void RectMask2D::Describe(Fields& fields) {
    fields("padding", padding);
}

// The walk

std::vector<Object*> SceneRoots() {
    std::vector<Object*> roots;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        if (Scene* scene = SceneManager::GetSceneAt(i)) {
            auto objects = scene->GetRootGameObjects();
            roots.insert(roots.end(), objects.begin(), objects.end());
        }
    }
    if (Scene* persistent = SceneManager::PersistentScene()) {
        auto objects = persistent->GetRootGameObjects();
        roots.insert(roots.end(), objects.begin(), objects.end());
    }
    return roots;
}

namespace {

// The outermost canvases at or below an object.
void FindRootCanvases(Transform& at, bool includeInactive, std::vector<Canvas*>& out) {
    Object& object = at.gameObject();
    if (!includeInactive && !object.activeInHierarchy()) return;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        if (includeInactive || canvas->enabled()) out.push_back(canvas);
        // The search stops even at a disabled canvas, so canvases nested in one are not taken for
        // roots.
        return;
    }
    for (Transform* child : at.children())
        FindRootCanvases(*child, includeInactive, out);
}

} // namespace

std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> canvases;
    for (Object* root : SceneRoots())
        FindRootCanvases(root->transform(), false, canvases);
    return canvases;
}

// Inactive and disabled canvases are included, so their rectangles already fit when they are
// shown.
void DriveRootCanvases() {
    std::vector<Canvas*> canvases;
    for (Object* root : SceneRoots())
        FindRootCanvases(root->transform(), true, canvases);
    for (Canvas* canvas : canvases)
        if (auto* rect = FastCast<RectTransform>(&canvas->transform())) rect->Validate();
}

namespace {

// What an object inherits from those above it. Walk takes it by value, so changes reach the
// subtree but not siblings. An unset clip means unclipped, which differs from an empty rectangle.
struct WalkState {
    SortKey sort;
    std::optional<Rect> clip;
    float alpha = 1;
    bool raycaster = false;
    bool blocks = true;
};

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const glm::vec2 lo = glm::max(a->min(), b.min());
    // Rectangles that do not meet must give an empty clip, not an unset one. For x ranges 0..10
    // and 20..30, lo is 20 and hi is max(20, 10) = 20, so the width is 0.
    const glm::vec2 hi = glm::max(lo, glm::min(a->max(), b.max()));
    return Rect::MinMax(lo, hi);
}

void WalkObject(Transform& at, Object& object, const WalkState& state, std::vector<CanvasItem>& out);

void Walk(Transform& at, WalkState state, bool isRoot, std::vector<CanvasItem>& out) {
    Object& object = at.gameObject();
    if (!object.activeInHierarchy()) return;
    // Comes before the mask below, whose clip is computed from this rectangle and its matrix.
    if (auto* rect = FastCast<RectTransform>(&at)) rect->Validate();
    if (auto* canvas = object.GetComponent<Canvas>()) {
        // A disabled nested canvas hides its whole subtree, while a disabled CanvasGroup or mask
        // merely has no effect.
        if (!canvas->enabled()) return;
        if (!isRoot && canvas->overrideSorting) state.sort = canvas->sortKey();
    }
    if (auto* raycaster = object.GetComponent<GraphicRaycaster>(); raycaster && raycaster->enabled())
        state.raycaster = true;
    object.ForEachComponent<CanvasGroup>([&state](CanvasGroup* group) {
        if (!group->enabled()) return;
        // Replaces the inherited values instead of combining them: under a group of alpha 0.5, a
        // group of 0.5 gives 0.25, but 0.5 with ignoreParentGroups.
        if (group->ignoreParentGroups) {
            state.alpha = group->alpha;
            state.blocks = group->blocksRaycasts;
        } else {
            state.alpha *= group->alpha;
            state.blocks = state.blocks && group->blocksRaycasts;
        }
    });
    if (auto* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled())
        state.clip = Intersect(state.clip, mask->worldClip());
    if (auto* cache = object.GetComponent<DrawCache>(); cache && cache->enabled()) {
        const std::size_t first = out.size();
        // The cache's own item goes ahead of its subtree, and the drawing code uses `cached` to
        // take the items after it as one block.
        out.push_back({.cache = cache, .sort = state.sort, .clip = state.clip, .alpha = state.alpha});
        WalkObject(at, object, state, out);
        // Reached by index because the vector may have moved its storage while growing. With the
        // head at 4 and a final size of 8, 8 - 4 - 1 = 3 items belong to the cache.
        out[first].cached = static_cast<std::uint32_t>(out.size() - first - 1);
        return;
    }
    WalkObject(at, object, state, out);
}

// Adds the object's own graphics before its children's, so with equal sort keys the list runs in
// hierarchy order, parents first.
void WalkObject(Transform& at, Object& object, const WalkState& state, std::vector<CanvasItem>& out) {
    object.ForEachComponent<Graphic>([&](Graphic* graphic) {
        if (!graphic->enabled()) return;
        out.push_back({.graphic = graphic,
                       .sort = state.sort,
                       .clip = state.clip,
                       .alpha = state.alpha,
                       .raycastable = state.raycaster && state.blocks});
    });
    // Particles and skeletons sort by their own key; with the canvas's key they draw in hierarchy order.
    object.ForEachComponent<MeshSource>([&](MeshSource* source) {
        auto* component = FastCast<Component>(source);
        if (!component || !component->enabled()) return;
        out.push_back({.source = source, .sort = source->sort, .clip = state.clip, .alpha = state.alpha});
    });
    for (Transform* child : at.children())
        Walk(*child, state, false, out);
}

} // namespace

// Appends to `out` without clearing it; the caller empties the list when it wants this canvas
// alone.
void WalkCanvas(Canvas& root, std::vector<CanvasItem>& out) {
    WalkState state;
    state.sort = root.sortKey();
    Walk(root.transform(), state, true, out);
}

} // namespace engine::ui
