#pragma once

// Camera: an orthographic view of the layers in its culling mask, drawn into the screen or into a target texture.
// It looks along its object's +z; the view is `orthographicSize` world units from its centre to its top edge. Each
// frame the Cameras step draws every active and enabled camera in order of depth (then of creation): the pre-render
// hooks, the clear and the draw (both done by the drawer that the render layer installs), the post-render hooks. A
// camera with renderOnDemand draws only in frames after RequestRender(); Render() draws any camera at once.
// Screen points are pixels from the bottom-left corner of the camera's target, z the distance in front of the camera.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Redraw.h"

namespace engine {

ENGINE_ENUM(CameraClearFlags, int, Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4)

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Lower depths draw first.
    float depth = 0;
    std::uint32_t cullingMask = AllLayers;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};
    /// The part of the target drawn into, as fractions of its size: x, y, width, height.
    glm::vec4 rect{0, 0, 1, 1};
    /// Null: the screen.
    Handle<Tracked> targetTexture;
    bool renderOnDemand = false;

    /// Hooks around each draw of this camera.
    DelegateList<void(Camera&)> onPreRender;
    DelegateList<void(Camera&)> onPostRender;

    /// The size in pixels of what it draws into: the target's size when one is set, else the screen's.
    void SetTargetTexture(Handle<Tracked> target, glm::ivec2 size);
    glm::ivec2 targetSize() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// A ray from the near plane through the screen point, along the camera's view.
    Ray ScreenPointToRay(glm::vec2 screen) const;

    /// Draws now, enabled or not.
    void Render();
    /// From a pre-render hook, by what draws opaque pixels over the whole of this camera's target later in the same
    /// frame: this camera's clear and draws are left out this once (its hooks still run).
    void LeaveOutThisFrame() { m_LeftOut = true; }
    /// With renderOnDemand: draw in the next Cameras step.
    void RequestRender() {
        m_RenderRequested = true;
        Redraw::Mark();
    }

    void Describe(Fields& fields) override;

    /// The camera named "Main Camera" if there is an active and enabled one, else the first active and enabled one.
    static Camera* main();
    /// Active and enabled cameras in drawing order.
    static std::vector<Camera*> allCameras();

    /// Clears and draws one camera; installed by the render layer.
    static void SetDrawer(Delegate<void(Camera&)> drawer);
    /// The screen's size in pixels; set by the host whenever the window changes.
    static void SetScreenSize(glm::ivec2 size);
    static glm::ivec2 ScreenSize();

    /// The Cameras step of the frame loop.
    static void RenderAll();
    /// Whether any camera's view (its fields, target, being on) changed since the last call: the cameras' redraw test.
    static bool ViewsChanged();

private:
    /// What its fields were when the redraw test last looked.
    std::size_t m_SeenHash = 0;
    glm::ivec2 m_TargetSize{0};
    bool m_RenderRequested = false;
    bool m_Rendering = false;
    bool m_LeftOut = false;
};

} // namespace engine
