/*
 * Runs the subscribed hooks after a camera has rendered and draws the shapes they ask for. The
 * static calls reach the current drawer through s_Instance; a shape opens a block, emits plain
 * triangles into it and closes it, and Close submits the block with the matrix of its coordinate
 * type. Inside a batch the shapes' own Open and Close do nothing, so everything lands in one block
 * that EndBatch submits. The hook list is shared by all drawers and guarded by s_HooksLock, while
 * colour, coordinates and vertices belong to the drawer. GizmosDrawer_World builds its rectangle
 * from these same calls.
 */
#include "framework/ui/debug/GLDrawer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/render/Drawer.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GLDrawer);
ENGINE_REGISTER_CLASS(engine::Component, GizmosDrawer_World);

namespace {
engine::Handle<GLDrawer> s_Instance;
} // namespace

GLDrawer* GLDrawer::Instance() {
    return s_Instance.Get();
}

void GLDrawer::Init() {
    if (s_Instance) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Error("Drawer: Init() can't find main camera!");
        return;
    }
    if (!camera->GetComponent<GLDrawer>()) camera->gameObject().AddComponent<GLDrawer>();
}

void GLDrawer::Awake() {
    m_DrawMat = engine::Material::Create("UI/Default", "GLDrawer");
    if (auto* camera = GetComponent<engine::Camera>()) camera->onPostRender.Add({this, &GLDrawer::OnPostRender});
    // The last drawer to wake takes over; an earlier one stays subscribed to its camera, but its
    // OnPostRender returns at once.
    s_Instance = engine::Handle<GLDrawer>(this);
    engine::Redraw::AddTest(engine::Redraw::Test(this, &GLDrawer::HasDrawHooks));
}

bool GLDrawer::HasDrawHooks() {
    // A replaced drawer must not answer for hooks it no longer runs.
    if (s_Instance.Get() != this) return false;
    std::lock_guard lock(s_HooksLock);
    return !s_Hooks.empty();
}

void GLDrawer::OnDestroy() {
    if (auto* camera = GetComponent<engine::Camera>()) camera->onPostRender.RemoveTarget(this);
    // The hooks go with the current drawer, so subscribers have to add themselves again for the
    // next one. The id counter is not reset, which keeps an old id from removing a newer hook.
    if (s_Instance.Get() == this) {
        s_Instance = {};
        std::lock_guard lock(s_HooksLock);
        s_Hooks.clear();
    }
}

int GLDrawer::AddOnDraw(DrawHook hook) {
    std::lock_guard lock(s_HooksLock);
    s_Hooks.emplace_back(++s_NextHook, std::move(hook));
    return s_NextHook;
}

void GLDrawer::RemoveOnDraw(int id) {
    std::lock_guard lock(s_HooksLock);
    std::erase_if(s_Hooks, [id](const auto& hook) { return hook.first == id; });
}

void GLDrawer::OnPostRender(engine::Camera& camera) {
    if (s_Instance.Get() != this) return;
    // Colour and coordinates start afresh in each pass but carry over from one hook to the next
    // within it.
    m_CurrentColor = {1, 1, 1, 1};
    m_CoordsType = CoordsType::Pixel;
    m_DrawingCamera = &camera;
    std::vector<std::pair<int, DrawHook>> hooks;
    {
        std::lock_guard lock(s_HooksLock);
        // The hooks run from a copy, outside the lock, so that one may add or remove hooks without
        // locking the mutex twice. Such a change counts from the next pass: a hook removed by an
        // earlier one still runs in this pass.
        hooks = s_Hooks;
    }
    for (const auto& [id, hook] : hooks)
        if (hook) hook();
    // A batch left open is closed while m_DrawingCamera is still set, so its shapes are drawn and
    // the next pass does not begin inside it.
    if (m_IsInBatch) {
        EndBatch();
        engine::Log::Warning("you should call EndBatch() when you use BeginBatch() !");
    }
    m_DrawingCamera = nullptr;
}

void GLDrawer::Open() {
    if (m_IsInBatch) return;
    m_Block.clear();
    // The coordinates are fixed when the block opens: SetCoordsType inside a batch affects only
    // the next block, while SetColor works at once because colour is stored per vertex.
    m_BlockCoords = m_CoordsType;
    m_IsGLBegin = true;
}

void GLDrawer::Close() {
    if (m_IsInBatch) return;
    m_IsGLBegin = false;
    // Kept before the early returns, so lastBlock is filled even when there is no camera or target
    // to draw to.
    m_LastBlock = m_Block;
    engine::Camera* camera = m_DrawingCamera;
    if (!camera || m_Block.empty()) return;
    const auto* target = camera->targetTexture ? dynamic_cast<const engine::RenderTarget*>(camera->targetTexture.Get())
                                               : engine::Screen::Target();
    if (!target) return;
    glm::mat4 viewProjection;
    switch (m_BlockCoords) {
    case CoordsType::Pixel:
        viewProjection = engine::Graphics::PixelProjection(static_cast<float>(camera->pixelWidth()),
                                                           static_cast<float>(camera->pixelHeight()));
        break;
    case CoordsType::Ortho:
        // A view of one by one pixel makes the coordinates fractions: (0.5, 0.5) is the centre.
        viewProjection = engine::Graphics::PixelProjection(1, 1);
        break;
    case CoordsType::World:
        viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        break;
    }
    // Emit shares no vertices between triangles, so the indices simply count up.
    std::vector<std::uint32_t> indices(m_Block.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint32_t>(i);
    engine::Drawer::Immediate(*target, viewProjection, {.material = m_DrawMat.get()}, m_Block, indices);
}

void GLDrawer::Emit(std::initializer_list<glm::vec2> corners) {
    const glm::u8vec4 color = engine::ToVertexColor(m_CurrentColor);
    for (glm::vec2 p : corners)
        m_Block.push_back({.position = {p, 0}, .color = color, .uv = {0, 0}, .extra = {}});
}

void GLDrawer::SetColor(const glm::vec4& color) {
    if (GLDrawer* drawer = Instance()) drawer->m_CurrentColor = color;
}

void GLDrawer::SetCoordsType(CoordsType type) {
    if (GLDrawer* drawer = Instance()) drawer->m_CoordsType = type;
}

bool GLDrawer::IsGLBegin() {
    GLDrawer* drawer = Instance();
    return drawer && drawer->m_IsGLBegin;
}

void GLDrawer::BeginBatch() {
    GLDrawer* drawer = Instance();
    if (!drawer) return;
    if (drawer->m_IsInBatch) {
        engine::Log::Error(
            "Drawer: BeginBatch() error, you are in batch, you should call EndBatch() before begin another!");
        return;
    }
    drawer->Open();
    // Set after Open, which does nothing once the flag is on; EndBatch clears it before Close for
    // the same reason.
    drawer->m_IsInBatch = true;
}

void GLDrawer::EndBatch() {
    GLDrawer* drawer = Instance();
    if (!drawer) return;
    if (!drawer->m_IsInBatch) {
        engine::Log::Error("Drawer: EndBatch() error, you are not in batch now, so you can't end it!");
        return;
    }
    drawer->m_IsInBatch = false;
    drawer->Close();
}

void GLDrawer::DrawLine(glm::vec2 p1, glm::vec2 p2, float width) {
    GLDrawer* drawer = Instance();
    if (!drawer) return;
    const glm::vec2 along = p2 - p1;
    glm::vec2 n{-along.y, along.x};
    const float length = glm::length(n);
    // When the points coincide the normal is zero, which gives an empty band instead of a division
    // by zero.
    n = length < 0.00001f ? glm::vec2(0.0f) : n / length;
    // Half the width goes to each side: from (0, 0) to (10, 0) at width 4 the band covers y from
    // -2 to 2.
    const glm::vec2 h = n * std::max(width, 1.0f) / 2.0f;
    drawer->Open();
    drawer->Emit({p1 - h, p1 + h, p2 + h, p1 - h, p2 + h, p2 - h});
    drawer->Close();
}

void GLDrawer::DrawTriangle(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    GLDrawer* drawer = Instance();
    if (!drawer) return;
    drawer->Open();
    drawer->Emit({p1, p2, p3});
    drawer->Close();
}

void GLDrawer::DrawBox(glm::vec2 center, float width, float height) {
    GLDrawer* drawer = Instance();
    if (!drawer) return;
    const float l = center.x - width / 2, r = center.x + width / 2, b = center.y - height / 2,
                t = center.y + height / 2;
    drawer->Open();
    drawer->Emit({{l, b}, {l, t}, {r, t}, {l, b}, {r, t}, {r, b}});
    drawer->Close();
}

void GLDrawer::DrawCircle(glm::vec2 center, float radius) {
    GLDrawer* drawer = Instance();
    if (!drawer) return;
    auto& points = drawer->m_PointTempList;
    points.clear();
    // 121 points, 3 degrees apart; the last wraps to angle 0 and so equals the first exactly,
    // closing the disc.
    for (int step = 0; step <= 120; ++step) {
        const float angle = glm::radians(static_cast<float>((step % 120) * 3));
        points.push_back(center + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    drawer->Open();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        drawer->Emit({center, points[i], points[i + 1]});
    drawer->Close();
}

void GizmosDrawer_World::DrawGizmos() {
    if (type != GizmosDrawerType::Draw_Rect) return;
    if (lineWidth < 2) lineWidth = 1;
    // Both settings stay in force for whatever is drawn later in the pass.
    GLDrawer::SetColor(color);
    GLDrawer::SetCoordsType(GLDrawer::CoordsType::World);
    // Only x and y of the offset place the rectangle; the object's own transform plays no part.
    const float ox = offset.x, oy = offset.y;
    const glm::vec2 a{ox - w / 2, oy - h / 2}, b{ox - w / 2, oy + h / 2}, c{ox + w / 2, oy + h / 2},
        d{ox + w / 2, oy - h / 2};
    if (lineWidth == 1) {
        GLDrawer::DrawLine(a, b, 1);
        GLDrawer::DrawLine(b, c, 1);
        GLDrawer::DrawLine(c, d, 1);
        GLDrawer::DrawLine(d, a, 1);
        return;
    }
    const float t = static_cast<float>(lineWidth) * 0.01f;
    // The bars are centred on the edges and lengthened by their thickness to fill the corners:
    // with w 4 and lineWidth 10, t is 0.1 and the horizontal bars are 4.1 long.
    GLDrawer::DrawBox({ox, oy + h / 2}, w + t, t);
    GLDrawer::DrawBox({ox, oy - h / 2}, w + t, t);
    GLDrawer::DrawBox({ox - w / 2, oy}, t, h + t);
    GLDrawer::DrawBox({ox + w / 2, oy}, t, h + t);
}

void GizmosDrawer_World::Describe(engine::Fields& fields) {
    fields("type", type)("w", w)("h", h)("offset", offset)("color", color)("lineWidth", lineWidth);
}

} // namespace pv
