/*
 * Draws the shade as a frame of triangles around the target's rectangle and turns presses and
 * releases into hit or miss reports. The two halves meet in _isRaycastTarget: the raycast filter
 * writes it while the pointer is tested, and Update reads it when a press or a release arrives.
 * Update also follows the target each frame and marks the mesh dirty when the hole has moved. Init
 * has to run before the frame can show, because _maskRect is zero until then.
 */
#include "framework/ui/guide/GuideMask.h"

#include <algorithm>
#include <any>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Bytes.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/util/InputSystemHelper.h"
#include "framework/ui/windows/UIManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GuideMask);

namespace {

bool Same(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

} // namespace

void GuideMask::Init() {
    if (UIManager* manager = UIManager::InstanceNotAutoCreate())
        _maskRect = manager->GetCanvasActiveSize();
    else if (engine::ui::Canvas* root = canvas() ? canvas()->rootCanvas() : nullptr)
        _maskRect = {static_cast<engine::ui::RectTransform&>(root->transform()).rect().width,
                     static_cast<engine::ui::RectTransform&>(root->transform()).rect().height};
    else
        _maskRect = {rectTransform().rect().width, rectTransform().rect().height};
    _haveRecordDown = false;
    SetVerticesDirty();
}

void GuideMask::SetTarget(engine::ui::RectTransform* target) {
    _isRaycastTarget = false;
    _targetItem = engine::Handle<engine::ui::RectTransform>(target);
    RefreshView();
}

// A missing or inactive target collapses the hole to a point at the origin, while _bounds keeps
// the last visible rectangle.
void GuideMask::RefreshView() {
    glm::vec2 newMin{0.0f}, newMax{0.0f};
    engine::ui::RectTransform* target = _targetItem.Get();
    if (target && target->gameObject().activeInHierarchy()) {
        // The target's corners in the mask's own space.
        const engine::ui::Rect r = target->rect();
        // Goes from the target's space through world space into the mask's. All four corners are
        // needed because the target may be rotated: a 100 x 100 square turned by 45 degrees gets a
        // box about 141 wide.
        const glm::mat4 toMask = transform().worldToLocalMatrix() * target->localToWorldMatrix();
        glm::vec2 lo{1e30f}, hi{-1e30f};
        for (glm::vec2 corner : {r.min(), glm::vec2(r.x, r.y + r.height), r.max(), glm::vec2(r.x + r.width, r.y)}) {
            const glm::vec2 p{toMask * glm::vec4(corner, 0, 1)};
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        _bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        newMin = lo;
        newMax = hi;
    }
    // Update calls this every frame, so an unchanged hole must not rebuild the mesh. The
    // comparison is with the last accepted corners, not the last frame's, so a slow drift still
    // adds up to a change.
    if (Same(newMin, targetMin) && Same(newMax, targetMax)) return;
    targetMin = newMin;
    targetMax = newMax;
    ++m_MeshChanges;
    SetVerticesDirty();
}

std::size_t GuideMask::SettingsHash() const {
    return HashFloats(RawImage::SettingsHash(),
                      {targetMin.x, targetMin.y, targetMax.x, targetMax.y, _maskRect.x, _maskRect.y});
}

void GuideMask::OnPopulateMesh(engine::Mesh& mesh) {
    mesh.vertices.clear();
    mesh.indices.clear();
    if (!_targetItem) return;
    const float w = _maskRect.x, h = _maskRect.y;
    const glm::u8vec4 tintColor = engine::ToVertexColor(color * tint);
    // Numbered in left and right pairs from top to bottom: 0 and 1 outer top, 2 and 3 hole top, 4
    // and 5 hole bottom, 6 and 7 outer bottom. The outer ones are centred on the mask's origin, so
    // a 1920 x 1080 area spans -960 to 960 and -540 to 540.
    const glm::vec2 corners[8] = {{-w / 2, h / 2},
                                  {w / 2, h / 2},
                                  {targetMin.x, targetMax.y},
                                  {targetMax.x, targetMax.y},
                                  {targetMin.x, targetMin.y},
                                  {targetMax.x, targetMin.y},
                                  {-w / 2, -h / 2},
                                  {w / 2, -h / 2}};
    for (glm::vec2 corner : corners)
        mesh.vertices.push_back(
            {.position = {corner, 0}, .color = tintColor, .uv = {0, 0}, .extra = engine::ui::kShapeFull});
    // Two triangles for each side of the frame, in the order top, right, bottom, left. The indices
    // count from 0, which holds because the mesh was cleared above.
    for (std::uint32_t index :
         {2u, 0u, 1u, 2u, 1u, 3u, 3u, 1u, 7u, 3u, 7u, 5u, 5u, 7u, 6u, 5u, 6u, 4u, 4u, 6u, 0u, 4u, 0u, 2u})
        mesh.indices.push_back(index);
    // The hole: the stage's picture over the target.
    auto hole = [&](glm::vec2 at, glm::vec2 uv) {
        return engine::Vertex{.position = {at, 0}, .color = tintColor, .uv = uv, .extra = engine::ui::kShapeFull};
    };
    // The hole needs vertices of its own: they sit where the frame's inner corners are, but carry
    // the picture's full uv range.
    mesh.AddQuad(hole(corners[4], {0, 0}), hole(corners[2], {0, 1}), hole(corners[3], {1, 1}),
                 hole(corners[5], {1, 0}));
}

// holeRoundness is read when the texture is first made, so later changes to it do not alter the
// cached picture. After a failed creation nothing is cached and the next call tries again.
engine::Texture* GuideMask::HoleTexture() {
    if (m_HoleTexture) return m_HoleTexture.get();
    // 64 x 64: a rounded rectangle (or a circle), faded over two texels.
    constexpr int kSize = 64;
    constexpr float kHalf = kSize / 2.0f;
    const float kRadius = std::clamp(holeRoundness, 0.0f, 1.0f) * (kHalf - 1);
    engine::Bytes pixels(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Folds the texel's centre into one quadrant, as the shape is symmetric about the
            // middle.
            const glm::vec2 p{std::abs(x + 0.5f - kHalf), std::abs(y + 0.5f - kHalf)};
            const glm::vec2 q = p - glm::vec2(kHalf - kRadius - 1);
            // Signed distance to the rounded edge, negative inside. With roundness 0.5 the radius
            // is 15.5: the texel at x 63, y 32 gives q (16, -15), d 0.5 and alpha 0.75, while a
            // middle texel gives d -30.5 and alpha 0.
            const float d = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - kRadius;
            const float alpha = std::clamp((d + 1) / 2, 0.0f, 1.0f);
            std::uint8_t* pixel = pixels.data() + (static_cast<std::size_t>(y) * kSize + x) * 4;
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    m_HoleTexture = engine::Texture::Create(kSize, kSize, engine::TextureFormat::RGBA8, "GuideHole");
    if (!m_HoleTexture) return nullptr;
    m_HoleTexture->SetPixels(pixels);
    m_HoleTexture->Apply();
    return m_HoleTexture.get();
}

// The result says whether the mask takes the pointer; the hit flag is set on the side. With
// rayStop off, a point in the hole is let through yet still flagged as a hit.
bool GuideMask::IsRaycastLocationValid(glm::vec2 screen, const engine::Camera* eventCamera) {
    engine::ui::RectTransform* target = _targetItem.Get();
    if (!target || !raycastTarget || !target->gameObject().activeInHierarchy()) {
        _isRaycastTarget = true;
        return true;
    }
    if (engine::ui::RectTransformUtility::RectangleContainsScreenPoint(*target, screen, eventCamera)) {
        _isRaycastTarget = true;
        return rayStop;
    }
    _isRaycastTarget = false;
    return true;
}

void GuideMask::OnEnable() {
    RawImage::OnEnable();
    // Presses are watched from the next frame: one that began before the mask showed is never paired.
    CoroutineController::DelayDoActionNextFrame(
        engine::Delegate<void()>::Bind(engine::DelegateTarget(static_cast<const engine::Tracked*>(this)), [this] {
            // The mask may have been hidden again before this runs; _run must then stay false.
            if (gameObject().activeInHierarchy()) _run = true;
        }));
}

void GuideMask::OnDisable() {
    _run = false;
    // Otherwise a press cut off by hiding would pair with a release after the mask shows again.
    _haveRecordDown = false;
}

void GuideMask::Update() {
    if (_run && InputSystemHelper::GetClickDown()) {
        _haveRecordDown = true;
        _pointDownAct(_isRaycastTarget);
    }
    // Not an else branch, so a press and release within one frame are both handled. The value sent
    // is the flag as the latest raycast left it.
    if (_haveRecordDown && InputSystemHelper::GetClickUp()) {
        if (sendClickMessage) {
            _haveRecordDown = false;
            AppEventManager::DispatchEvent(AppEventType::GUIDE_CLICK_MASK_, std::any(_isRaycastTarget));
        } else {
            AppEventManager::DispatchEvent(AppEventType::GUIDE_CLICK_MASK_, std::any(false));
        }
    }
    if (_targetItem) RefreshView();
}

void GuideMask::Describe(engine::Fields& fields) {
    RawImage::Describe(fields);
    fields("rayStop", rayStop)("sendClickMessage", sendClickMessage)("holeRoundness", holeRoundness);
}

} // namespace pv
