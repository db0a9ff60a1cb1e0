#pragma once

// Canvas: the root of a tree of UI objects, or a nested canvas that sorts on its own. A root canvas sits at the root
// of the scene or under plain objects at the origin; its RectTransform is driven to cover the screen (overlay), or the
// view of its camera (camera mode), in canvas units: the screen's pixels divided by the scale factor of its
// CanvasScaler. Overlay canvases draw over every camera, in a pass of their own after the cameras; camera canvases draw
// in their camera's pass, sorted with the particles, skeletons and meshes that camera sees. CanvasGroup fades a subtree
// and turns off its input; GraphicRaycaster makes a canvas's graphics take pointer hits. Main thread only.

#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/render/Drawer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/ui/WatchList.h"

namespace engine::ui {

class RectTransform;

ENGINE_ENUM(RenderMode, int, ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2)

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Camera mode: the camera that draws it (none: drawn as an overlay). World space: the camera that draws it.
    Handle<Camera> worldCamera;
    /// Camera mode: how far in front of the camera the canvas stands, in world units.
    float planeDistance = 100;
    /// A nested canvas sorts by its own layer and order instead of its parent canvas's.
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    /// Runs just before this canvas's graphics are drawn, each time (UI material effects write their values here).
    DelegateList<void(Canvas&)> onWillRender;

    /// Canvas units to screen pixels; set by the CanvasScaler (1 without one).
    float scaleFactor() const { return m_ScaleFactor; }

    bool isRootCanvas() const;
    /// The outermost canvas above (or at) this one.
    Canvas* rootCanvas();
    /// The canvas whose sort key this one draws with: itself when root or overriding, else its parent's.
    SortKey sortKey() const;
    /// The camera whose view the canvas is in: worldCamera outside overlay mode, none for overlays.
    Camera* eventCamera() const;

    /// Screen pixels per canvas unit at this canvas (text is rasterised at this size).
    float pixelsPerUnit() const;

    /// Drives every root canvas's rectangle to the screen and runs the layout now.
    static void ForceUpdateCanvases();

    void Describe(Fields& fields) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    friend struct CanvasDriver;
    friend struct UiRedraw;
    float m_ScaleFactor = 1;
    // What the root's rectangle was last fitted to, and what it was left as: the same again needs no fitting.
    struct Fitted {
        glm::vec2 pixels{0.0f};
        float factor = 0, orthographicSize = 0, planeDistance = 0;
        const Camera* camera = nullptr;
        glm::quat eyeRotation{1, 0, 0, 0};
        glm::vec3 eyePosition{0.0f};
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f}, anchored{0.0f};
        glm::vec3 localPosition{0.0f}, localScale{0.0f};
        glm::quat localRotation{1, 0, 0, 0};
        bool operator==(const Fitted&) const = default;
    };
    std::optional<Fitted> m_Fitted;
    WatchList<Canvas> m_Watch{this};
};

ENGINE_ENUM(ScaleMode, int, ConstantPixelSize = 0, ScaleWithScreenSize = 1)
ENGINE_ENUM(ScreenMatchMode, int, MatchWidthOrHeight = 0, Expand = 1, Shrink = 2)

/// The scale factor of a root canvas. With ScaleWithScreenSize the canvas keeps the reference resolution's units:
/// Expand scales by the smaller of the two ratios (the canvas is at least the reference size on both axes), Shrink by
/// the larger, MatchWidthOrHeight blends the logarithms of the width ratio (0) and the height ratio (1).
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;
    glm::vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;

    /// The factor for a screen of this many pixels.
    float FactorFor(glm::vec2 screen) const;

    void Describe(Fields& fields) override;
};

/// Multiplies the alpha of every graphic below it, and can make its subtree ignore the pointer (`blocksRaycasts`) or
/// its controls not interactable.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Groups above this one do not count.
    bool ignoreParentGroups = false;

    void Describe(Fields& fields) override;

private:
    friend struct UiRedraw;
    WatchList<CanvasGroup> m_Watch{this};
};

/// Lets the pointer hit the graphics of its canvas (and of the canvases nested in it).
class GraphicRaycaster : public Component {
public:
    bool ignoreReversedGraphics = true;
    void Describe(Fields& fields) override;
};

} // namespace engine::ui
