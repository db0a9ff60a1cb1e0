#pragma once

// GLDrawer: immediate drawing of lines, triangles, boxes and discs after its camera has drawn, for code that
// subscribes to onDraw. Coordinates are screen pixels, the camera's world, or the unit square of the view; each pass
// starts in white and pixels. Primitives are drawn as they are called, or together between BeginBatch and EndBatch.
// Main thread; subscribing and unsubscribing may happen on any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/EnumNames.h"
#include "engine/render/Material.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Camera.h"

namespace pv {

class GLDrawer : public engine::Component {
public:
    enum class CoordsType { Pixel = 0, World = 1, Ortho = 2 };
    using DrawHook = std::function<void()>;

    /// Puts a drawer on the main camera when there is none; an error when there is no main camera.
    static void Init();
    static GLDrawer* Instance();
    /// Returns an id for RemoveOnDraw.
    static int AddOnDraw(DrawHook hook);
    static void RemoveOnDraw(int id);

    static void SetColor(const glm::vec4& color);
    static void SetCoordsType(CoordsType type);
    static void BeginBatch();
    static void EndBatch();
    /// A band `width` wide (at least 1) from p1 to p2.
    static void DrawLine(glm::vec2 p1, glm::vec2 p2, float width);
    static void DrawTriangle(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);
    static void DrawBox(glm::vec2 center, float width, float height);
    /// A disc of 120 triangles.
    static void DrawCircle(glm::vec2 center, float radius);
    static bool IsGLBegin();

    /// The triangles of the last block drawn (three vertices each), in its coordinates.
    const std::vector<engine::Vertex>& lastBlock() const { return m_LastBlock; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnPostRender(engine::Camera& camera);
    /// What the hooks draw may differ in every frame: while there are any, every frame draws.
    bool HasDrawHooks();
    void Open();
    void Close();
    void Emit(std::initializer_list<glm::vec2> corners);

    std::unique_ptr<engine::Material> m_DrawMat;
    glm::vec4 m_CurrentColor{1, 0, 0, 1};
    CoordsType m_CoordsType = CoordsType::Pixel;
    CoordsType m_BlockCoords = CoordsType::Pixel;
    bool m_IsInBatch = false;
    bool m_IsGLBegin = false;
    std::vector<glm::vec2> m_PointTempList;
    std::vector<engine::Vertex> m_Block, m_LastBlock;
    engine::Camera* m_DrawingCamera = nullptr;

    static inline std::mutex s_HooksLock;
    static inline std::vector<std::pair<int, DrawHook>> s_Hooks;
    static inline int s_NextHook = 0;
};

ENGINE_ENUM(GizmosDrawerType, int, Draw_Rect = 0, Other = 1)

/// GizmosDrawer_World: outlines a rectangle of the world (w by h about `offset`) where the scene is laid out: thin
/// lines, or solid bars lineWidth / 100 units thick. The game never draws it; layout tools call DrawGizmos from a
/// GLDrawer hook.
class GizmosDrawer_World : public engine::Component {
public:
    GizmosDrawerType type = GizmosDrawerType::Draw_Rect;
    float w = 0, h = 0;
    glm::vec3 offset{0.0f};
    glm::vec4 color{1, 0, 0, 1};
    /// Below 2 is stored as 1 when drawn.
    int lineWidth = 1;

    void DrawGizmos();
    void Describe(engine::Fields& fields) override;
};

} // namespace pv
