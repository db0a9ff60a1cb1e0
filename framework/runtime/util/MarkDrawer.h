#pragma once

// cBaseMarkDrawer<T>: a singleton on a camera that draws queued debug marks, rings and rectangle frames, in world
// space after the camera has drawn, every frame until they are cleared. The marks' geometry is worked out when they
// are queued. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/host/Preferences.h"
#include "engine/render/Material.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Redraw.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/util/ColorTools.h"

namespace pv {

/// A ring: `radius` world units about `pos`, `widthInScreen` pixels wide.
struct MarkCircleInfo {
    engine::Handle<engine::Camera> _camera;
    glm::vec3 pos{0.0f};
    float radius = 0;
    float baseRadius = 0;
    glm::vec4 color{1, 0, 0, 1};
    float widthInScreen = 1;
    int angleSegmentCount = 36;
    std::vector<glm::vec3> vertices_inner, vertices_outter;
    float m_WidthInWorld = -1;

    void CalcVertices(bool calcWidthInWorld);
};

/// A rectangle frame: the band between the inner and the outer rectangle.
struct MarkRectInfo {
    explicit MarkRectInfo(engine::Camera* camera) : _camera(camera) {}
    engine::Handle<engine::Camera> _camera;
    glm::vec3 pos_inner_min{0.0f}, pos_inner_max{0.0f}, pos_outter_min{0.0f}, pos_outter_max{0.0f};
    glm::vec4 color{1, 0, 0, 1};
    std::vector<glm::vec3> vertices_inner, vertices_outter;

    /// Four corners of each rectangle: (min x, min y), (min x, max y), (max x, max y), (max x, min y); the first at
    /// the minimum's depth, the third at the maximum's, the others at 0. The flag changes nothing for rectangles.
    void CalcVertices(bool calcWidthInWorld);
};

/// What every mark drawer holds and does; cBaseMarkDrawer puts it on its camera.
class MarkDrawing {
public:
    bool draw = false;
    glm::vec4 color{1, 0, 0, 1};
    glm::mat4 m_MultiMatrix{1.0f};
    std::vector<MarkCircleInfo> m_CircleList;
    std::vector<MarkRectInfo> m_RectList;

    void SetColor(const glm::vec4& value);
    void DrawCircle(engine::Camera* camera, glm::vec3 pos, float radius, float baseRadius, glm::vec4 circleColor,
                    float widthInScreen, int angleSegmentCount);
    void DrawRect(engine::Camera* camera, glm::vec3 worldPosMin, glm::vec3 worldPosMax, float worldWidth);
    void ClearAll();
    /// The triangles of every mark, in world space (what a draw sends).
    void BuildTriangles(std::vector<engine::Vertex>& vertices, std::vector<std::uint32_t>& indices) const;
    /// Draws into the camera's target after it has drawn.
    void Render(engine::Camera& camera, const engine::Material* material) const;
};

template <class T>
class cBaseMarkDrawer : public ComponentSingleton<T> {
public:
    using RectInfo = MarkRectInfo;
    using CircleInfo = MarkCircleInfo;

    bool draw() const { return m_Marks.draw; }
    /// The marks draw after the camera; whatever changes them has the next frame draw.
    void SetDraw(bool value) {
        if (m_Marks.draw != value) engine::Redraw::Mark();
        m_Marks.draw = value;
    }
    glm::vec4 color() const { return m_Marks.color; }
    /// Also recolours the queued rings (not the rectangles); the same colour changes nothing.
    void SetColor(const glm::vec4& value) {
        if (m_Marks.color != value) engine::Redraw::Mark();
        m_Marks.SetColor(value);
    }

    void DrawCircle(glm::vec3 pos, float radius, float widthInScreen) {
        m_Marks.DrawCircle(Camera(), pos, radius, radius, m_Marks.color, widthInScreen, 36);
        engine::Redraw::Mark();
    }
    void DrawCircle(glm::vec3 pos, float radius, float baseRadius, glm::vec4 circleColor, float widthInScreen,
                    int angleSegmentCount = 36) {
        m_Marks.DrawCircle(Camera(), pos, radius, baseRadius, circleColor, widthInScreen, angleSegmentCount);
        engine::Redraw::Mark();
    }
    void DrawRect(glm::vec3 worldPos, glm::vec2 worldSize, float worldWidth) {
        const glm::vec3 half(worldSize / 2.0f, 0);
        m_Marks.DrawRect(Camera(), worldPos - half, worldPos + half, worldWidth);
        engine::Redraw::Mark();
    }
    void DrawRect(glm::vec3 worldPosMin, glm::vec3 worldPosMax, float worldWidth) {
        m_Marks.DrawRect(Camera(), worldPosMin, worldPosMax, worldWidth);
        engine::Redraw::Mark();
    }
    void ClearAll() {
        m_Marks.ClearAll();
        engine::Redraw::Mark();
    }
    void RefreshAllPos(glm::vec3 offset) {
        m_Marks.m_MultiMatrix = glm::translate(glm::mat4(1.0f), offset);
        engine::Redraw::Mark();
    }
    const MarkDrawing& marks() const { return m_Marks; }

    /// The preference that keeps the colour between runs. Only a drawer with a key of its own keeps it: the shared
    /// default key is read but never written.
    virtual std::string GetSaveKey_Color() const { return std::string(kDefaultColorKey); }
    virtual glm::vec4 GetInitDefaultColor() const { return {1, 0, 0, 1}; }

    static constexpr std::string_view kDefaultColorKey = "MarkDeafaultColorKey";

protected:
    void OnInit() override {
        m_Camera = engine::Handle<engine::Camera>(this->template GetComponent<engine::Camera>());
        drawMat = engine::Material::Create("UI/Default", "MarkDrawer");
        if (engine::Camera* camera = m_Camera.Get())
            camera->onPostRender.Add(engine::Delegate<void(engine::Camera&)>::Bind(
                engine::DelegateTarget(static_cast<engine::Tracked*>(this)),
                [this](engine::Camera& drawn) { m_Marks.Render(drawn, drawMat.get()); }));
        m_Marks.color = ColorTools::ParseColor32(
            engine::Preferences::GetString(GetSaveKey_Color(), ColorTools::EncodeColor32(GetInitDefaultColor())));
    }
    void OnDestroy() override {
        ComponentSingleton<T>::OnDestroy();
        const std::string key = GetSaveKey_Color();
        if (key != kDefaultColorKey) engine::Preferences::SetString(key, ColorTools::EncodeColor32(m_Marks.color));
    }
    engine::Camera* Camera() const { return m_Camera.Get(); }

private:
    engine::Handle<engine::Camera> m_Camera;
    std::unique_ptr<engine::Material> drawMat;
    MarkDrawing m_Marks;
};

} // namespace pv
