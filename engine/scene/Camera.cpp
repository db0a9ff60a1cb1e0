/*
 * Decides which cameras draw in a frame and in what order, and converts between world, viewport
 * and screen points. The first use of the shared state hooks RenderAll into the frame loop and
 * ViewsChanged into the redraw tests. RenderAll then passes each due camera to Render, which calls
 * the installed drawer between the two hook lists. The drawer and the screen size are shared by
 * all cameras, so both must be set before the first draw.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/FastCast.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"
#include "engine/scene/SceneWorld.h"

namespace engine {

ENGINE_REGISTER_CLASS(Component, Camera);

namespace {

struct CameraState {
    Delegate<void(Camera&)> drawer;
    glm::ivec2 screen{0};
};

// Every camera alive, in creation order; never destroyed, as cameras may outlive the other statics.
std::vector<Camera*>& Cameras() {
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

CameraState& State() {
    // The initializer of a static runs once, so the phase and the redraw test are registered a
    // single time, however many cameras are made.
    static CameraState state = [] {
        FrameLoop::AddPhase(Phase::Cameras, &Camera::RenderAll);
        Redraw::AddTest(&Camera::ViewsChanged);
        return CameraState();
    }();
    return state;
}

std::size_t Combine(std::size_t seed, std::size_t value) {
    // The shifted seed makes the result depend on the order of the values as well as on the values
    // themselves.
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

template <class... Floats>
std::size_t HashFloats(std::size_t seed, Floats... values) {
    ((seed = Combine(seed, std::hash<float>()(values))), ...);
    return seed;
}

// Cameras are plain fields that tweens and hooks write directly: compare each one's view with the last look.
std::size_t ViewHash(const Camera& camera) {
    // The target counts by identity: new contents in the same texture do not change the hash. The
    // camera's transform is not part of it either. A new field that affects the view must be added
    // here for this test to notice writes to it.
    std::size_t seed =
        Combine(camera.isActiveAndEnabled() ? 1 : 2, reinterpret_cast<std::uintptr_t>(camera.targetTexture.Raw()));
    seed = Combine(seed,
                   (static_cast<std::size_t>(camera.cullingMask) << 8) | static_cast<std::size_t>(camera.clearFlags));
    const glm::vec4& bg = camera.backgroundColor;
    const glm::vec4& rect = camera.rect;
    return HashFloats(seed, camera.orthographicSize, camera.nearClipPlane, camera.farClipPlane, camera.depth, bg.r,
                      bg.g, bg.b, bg.a, rect.x, rect.y, rect.z, rect.w);
}

} // namespace

bool Camera::ViewsChanged() {
    bool changed = false;
    for (Camera* camera : Cameras()) {
        const std::size_t hash = ViewHash(*camera);
        // No early return here: every camera's hash must be stored, or a second change from this
        // frame would be reported again on the next call.
        if (hash != camera->m_SeenHash) changed = true;
        camera->m_SeenHash = hash;
    }
    return changed;
}

Camera::Camera() {
    // Makes sure the frame loop knows about cameras before the first one can be drawn.
    State();
    Cameras().push_back(this);
}

Camera::~Camera() {
    std::erase(Cameras(), this);
    // ViewsChanged looks only at living cameras, so a removed one has to ask for the redraw
    // itself.
    Redraw::Mark();
}

void Camera::SetTargetTexture(Handle<Tracked> target, glm::ivec2 size) {
    targetTexture = std::move(target);
    // The size is stored beside the handle because targetSize() reads it from here, not from the
    // target.
    m_TargetSize = size;
}

glm::ivec2 Camera::targetSize() const {
    return targetTexture ? m_TargetSize : State().screen;
}

int Camera::pixelWidth() const {
    // The cast drops the fraction: a rect width of 0.5 on a 1281 pixel target gives 640.
    return static_cast<int>(rect.z * static_cast<float>(targetSize().x));
}

int Camera::pixelHeight() const {
    return static_cast<int>(rect.w * static_cast<float>(targetSize().y));
}

float Camera::aspect() const {
    int height = pixelHeight();
    // A height of zero, as before any screen size is set, gives 1 instead of a division by zero.
    return height > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(height) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The camera looks along +z; its view space looks along -z, as the projection expects.
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * transform().worldToLocalMatrix();
}

glm::mat4 Camera::projectionMatrix() const {
    float halfHeight = orthographicSize;
    // Only the height is set directly; the width follows the aspect. Size 5 on 1920x1080 gives
    // half extents of about 8.89 by 5.
    float halfWidth = halfHeight * aspect();
    return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // Maps 0..1 to -1..1 and scales to the half extents. With size 5 and aspect 1.6, viewport (1,
    // 1, 10) becomes view (8, 5, -10); z is negated because view space looks along -z.
    glm::vec3 view((viewport.x * 2 - 1) * orthographicSize * aspect(), (viewport.y * 2 - 1) * orthographicSize,
                   -viewport.z);
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(view, 1));
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec3 view(worldToCameraMatrix() * glm::vec4(world, 1));
    return {(view.x / (orthographicSize * aspect()) + 1) * 0.5f, (view.y / orthographicSize + 1) * 0.5f, -view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec2 size = targetSize();
    glm::vec2 origin(rect.x * size.x, rect.y * size.y);
    glm::vec2 pixels(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    // On an 800x600 target with rect (0.5, 0, 0.5, 1), screen (600, 300) less origin (400, 0),
    // over 400x600 pixels, gives (0.5, 0.5). The max avoids dividing by zero for an empty rect.
    glm::vec2 viewport = (glm::vec2(screen) - origin) / glm::max(pixels, glm::vec2(1));
    return ViewportToWorldPoint({viewport, screen.z});
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 viewport = WorldToViewportPoint(world);
    glm::vec2 size = targetSize();
    glm::vec2 origin(rect.x * size.x, rect.y * size.y);
    glm::vec2 pixels(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    return {origin + glm::vec2(viewport) * pixels, viewport.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    glm::vec3 origin = ScreenToWorldPoint({screen, nearClipPlane});
    // The projection is orthographic, so the rays of one camera are parallel and only their
    // origins differ.
    glm::vec3 forward = glm::normalize(transform().TransformDirection({0, 0, 1}));
    return {origin, forward};
}

void Camera::Render() {
    // A hook that renders its own camera again would never end.
    if (m_Rendering) return;
    m_Rendering = true;
    // A hook may destroy this camera, so the handle is tested before each later use of a member.
    Handle<Camera> self(this);
    onPreRender.Invoke(*this);
    // The exchange clears the leave-out mark as it reads it, so the next Render draws again.
    if (self && !std::exchange(m_LeftOut, false)) State().drawer(*this);
    if (self) onPostRender.Invoke(*this);
    if (self) m_Rendering = false;
}

void Camera::Describe(Fields& fields) {
    fields("orthographicSize", orthographicSize);
    fields("nearClipPlane", nearClipPlane);
    fields("farClipPlane", farClipPlane);
    fields("depth", depth);
    fields("cullingMask", cullingMask);
    fields("clearFlags", clearFlags);
    fields("backgroundColor", backgroundColor);
    fields("rect", rect);
    fields("targetTexture", targetTexture);
    fields("renderOnDemand", renderOnDemand);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    for (Component* component : World().components) {
        if (!SceneHooks::Live(*component) || !component->isActiveAndEnabled()) continue;
        if (auto* camera = FastCast<Camera>(component)) cameras.push_back(camera);
    }
    // Creation order breaks ties, as the components list keeps it.
    std::vector<std::size_t> order(cameras.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is not stable by itself, so equal depths compare by index: depths 1, 0, 0 give the
    // order 1, 2, 0.
    std::ranges::sort(order, [&cameras](std::size_t a, std::size_t b) {
        return cameras[a]->depth < cameras[b]->depth || (cameras[a]->depth == cameras[b]->depth && a < b);
    });
    std::vector<Camera*> sorted;
    sorted.reserve(order.size());
    for (std::size_t index : order)
        sorted.push_back(cameras[index]);
    return sorted;
}

Camera* Camera::main() {
    std::vector<Camera*> cameras = allCameras();
    // The list is in drawing order, so among several cameras of that name the one with the lowest
    // depth wins, and so does the fallback.
    auto named = std::ranges::find_if(cameras, [](Camera* camera) { return camera->name() == "Main Camera"; });
    if (named != cameras.end()) return *named;
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::SetDrawer(Delegate<void(Camera&)> drawer) {
    State().drawer = std::move(drawer);
}

void Camera::SetScreenSize(glm::ivec2 size) {
    // The screen size is not in ViewHash, so a change must mark the redraw here.
    if (State().screen != size) Redraw::Mark();
    State().screen = size;
}

glm::ivec2 Camera::ScreenSize() {
    return State().screen;
}

void Camera::RenderAll() {
    for (Camera* camera : allCameras()) {
        Handle<Camera> alive(camera);
        if (!alive) continue;
        // A request is used up by the draw it allows. It is read only with renderOnDemand set, so
        // one made while that is off stays pending.
        if (camera->renderOnDemand && !std::exchange(camera->m_RenderRequested, false)) continue;
        camera->Render();
    }
}

} // namespace engine
