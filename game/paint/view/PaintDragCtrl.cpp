/*
 * Turns touches and the mouse wheel into movement and scaling of the canvas transform, while a
 * companion component fits the camera's orthographic size to narrow screens. LateUpdate reads the
 * input in a fixed order: pinch, wheel, single-finger press, then the change report; Update
 * carries the fling on and decides on the reset button. Input and tweens meet in two places:
 * ApplyScale writes the zoom and announces it, and ClampPosition bounds the movement. The focus,
 * reset and spring-back tweens write the same transform, so flags and tween handles tell the other
 * steps when to hold off. Start must run before a reset or a focus, since both work from the pose
 * it records.
 */
#include "game/paint/view/PaintDragCtrl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/host/Input.h"
#include "engine/motion/Tweens.h"
#include "engine/render/Material.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/view/PaintControllerViewHost.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintCameraCtrl);
ENGINE_REGISTER_CLASS(engine::Component, PaintDragCtrl);

namespace {

// Compared with squared lengths, so it stands for a difference of 1e-5 units.
constexpr float kUnchangedSquared = 1e-10f;
// Squared pixels: a drag step has to exceed about 0.71 pixels.
constexpr float kDragStepSquared = 0.5f;
// The elastic zoom limits, as factors of the hard ones.
constexpr float kScaleEdgeMinFactor = 0.6f;
// With limits of 1 and 10 a pinch can stretch the zoom from 0.6 to 17.
constexpr float kScaleEdgeMaxFactor = 1.7f;
constexpr float kResetButtonScaleMargin = 0.1f;
constexpr float kResetButtonMoveMargin = 0.1f;
// The zoom a hint's focus reaches for a room without radius, and the radius (pixels) from which it needs none.
constexpr float kFocusMaxScale = 15;
constexpr float kFocusFullRadius = 50;
// Start-view fill factors of a square picture on a tablet and on a phone.
constexpr float kPadSquareFill = 0.9f;
constexpr float kPhoneSquareFill = 0.935185f;

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// A clamp whose lower bound wins when it lies above the upper one (a picture smaller than its bounds).
float ClampLowerWins(float value, float lower, float upper) {
    // With value 0, lower 2 and upper -2, min gives -2 and max then gives 2. std::clamp is
    // undefined for such crossed bounds.
    return std::max(lower, std::min(value, upper));
}

// Skips the square root, so callers must compare against squared thresholds.
float SquaredLength(glm::vec3 v) {
    return glm::dot(v, v);
}

// The phases of a finger still down. Any other phase ends a press in FindRelease and a pinch in
// PinchStep.
bool IsPressPhase(engine::TouchPhase phase) {
    return phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Moved ||
           phase == engine::TouchPhase::Stationary;
}

} // namespace

// ---- PaintCameraCtrl ---------------------------------------------------------------------------------------------

void PaintCameraCtrl::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("designWidth", designWidth)("designHeight", designHeight);
}

void PaintCameraCtrl::Awake() {
    // The lookup and the adaptation belong in Awake so that Start records the size already
    // adapted.
    m_Camera = engine::Handle<engine::Camera>(GetComponent<engine::Camera>());
    AdaptScreen();
}

void PaintCameraCtrl::Start() {
    if (m_Camera) m_InitialSize = m_Camera->orthographicSize;
}

// Keeps the design width visible by enlarging the view. A design of 1080x1920 has the ratio
// 0.5625; a 1080x2400 target has 0.45, so the size grows by 0.5625 / 0.45 = 1.25. Wider screens
// are left alone, and a zero target size or design height returns before the division.
void PaintCameraCtrl::AdaptScreen() {
    if (!m_Camera || designHeight <= 0) return;
    const glm::ivec2 size = m_Camera->targetSize();
    if (size.x <= 0 || size.y <= 0) return;
    const float design = static_cast<float>(designWidth) / static_cast<float>(designHeight);
    const float screen = static_cast<float>(size.x) / static_cast<float>(size.y);
    if (screen < design) m_Camera->orthographicSize *= design / screen;
}

// ---- PaintDragCtrl -----------------------------------------------------------------------------------------------

void PaintDragCtrl::ClampInfo::Describe(engine::Fields& fields) {
    fields("left", left)("right", right)("up", up)("down", down);
}

void PaintDragCtrl::MoveInfo::Describe(engine::Fields& fields) {
    fields("moveDamping", moveDamping)("maxMoveSpeed", maxMoveSpeed);
}

// The zoom limits aren't among these fields; InitParams sets them for each picture.
void PaintDragCtrl::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("cameraCtrl", cameraCtrl)("moveInfo", moveInfo)("clampInfo_11", clampInfo_11)("clampInfo_12", clampInfo_12);
    fields("scaleSpeed_Min", scaleSpeed_Min)("scaleSpeed_Max", scaleSpeed_Max);
    fields("autoZoomOnFirstClick", autoZoomOnFirstClick)("autoZoomScale", autoZoomScale);
    fields("wheelZoomStep", wheelZoomStep);
}

// Records two poses: the initial one, which DoReset returns to, and the start view, which
// SetStartScale may replace and the reset tween aims at. The last reported pose starts out equal,
// so the first report doesn't count the scene's own placement as a change.
void PaintDragCtrl::Start() {
    engine::Transform& t = transform();
    m_InitialPos = t.position();
    m_InitialScale = t.localScale();
    m_InitialLocalToWorldMatrix = t.localToWorldMatrix();
    m_StartPos = m_LastPosition = m_InitialPos;
    m_StartScale = m_LastScale = m_InitialScale;
    m_ScaleEdge_Min = scaleMin * kScaleEdgeMinFactor;
    m_ScaleEdge_Max = scaleMax * kScaleEdgeMaxFactor;
    PublishScaleParams();
}

// The tweens' setters capture this object and write its transform, so they must not outlive it.
void PaintDragCtrl::OnDestroy() {
    StopTween(m_ClampScaleTween);
    StopTween(m_FocusTween);
    StopTween(m_ResetTween);
}

// Resolved on every call, so a host assigned later takes effect at once.
IPaintViewHost& PaintDragCtrl::Host() const {
    return PaintControllerViewHost::Or(host);
}

// The x axis speaks for both, because the zoom steps write the same factor to x and y.
float PaintDragCtrl::GetScale() const {
    return transform().localScale().x;
}

engine::Camera* PaintDragCtrl::ViewCamera() const {
    if (cameraCtrl && cameraCtrl->paintCamera()) return cameraCtrl->paintCamera();
    return engine::Camera::main();
}

// The orthographic size is half the visible height in world units, so it corresponds to half the
// pixel height. With a size of 9.6 and 1920 pixels, 100 pixels give 100 * 9.6 / 960 = 1 unit.
// Without a main camera the result is 0 and drags move nothing.
float PaintDragCtrl::ScreenSizeToWorldSize(float pixels) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || camera->pixelHeight() <= 0) return 0;
    return pixels * camera->orthographicSize / (static_cast<float>(camera->pixelHeight()) / 2);
}

// The first touch takes precedence; the pointer counts when no finger is down.
glm::vec2 PaintDragCtrl::PointerPosition() const {
    const auto& touches = engine::Input::Touches();
    if (!touches.empty()) return touches.front().position;
    return engine::Input::PointerPosition();
}

bool PaintDragCtrl::IsPointerOverUI() const {
    const auto& touches = engine::Input::Touches();
    if (touches.empty()) return engine::ui::EventSystem::ObjectUnder(engine::Input::PointerPosition()) != nullptr;
    // With fingers down the fingers decide, not wherever the mouse was left: two fingers pinch unless one of them is
    // on the paint view's bars.
    return std::any_of(touches.begin(), touches.end(), [](const engine::Touch& touch) {
        return engine::ui::EventSystem::ObjectUnder(touch.position) != nullptr;
    });
}

// A global shader vector of minimum, maximum and current zoom. It has to be republished whenever a
// limit or the scale changes, which is why the methods that write either one end up here.
void PaintDragCtrl::PublishScaleParams() const {
    engine::Material::SetGlobalVector("_PaintScaleParams", {scaleMin, scaleMax, GetScale(), 0});
}

// Zooming leaves the depth scale at its initial value. The transform is written first because both
// the shader vector and the event read the zoom back from it.
void PaintDragCtrl::ApplyScale(glm::vec2 scale) {
    transform().SetLocalScale({scale.x, scale.y, m_InitialScale.z});
    PublishScaleParams();
    GameEventManager::DispatchEvent(GameEventType::Paint_ZoomChanged_,
                                    GameEventArgs::Paint_ZoomChanged{GetScale(), scaleMin, scaleMax});
}

// The configured bounds hold at scale 1 and widen by as much as half the picture grows. For a
// picture 10 wide at scale 3, extra.x is 5 * 2 = 10, so a right bound of 5.5 becomes 15.5. Below
// scale 1 extra is negative and the bounds close in: at 0.5 it is -2.5, leaving 3. The depth
// passes through unchanged.
glm::vec3 PaintDragCtrl::ClampPosition(glm::vec3 position, float scale) const {
    const ClampInfo& bounds = Host().CurrentPaintSizeType() == PaintSizeType::_1_2 ? clampInfo_12 : clampInfo_11;
    const glm::vec2 half = Host().RendererSize() * 0.5f;
    const glm::vec2 extra = half * (scale - 1);
    position.x = ClampLowerWins(position.x, bounds.left - extra.x, bounds.right + extra.x);
    position.y = ClampLowerWins(position.y, bounds.down - extra.y, bounds.up + extra.y);
    return position;
}

void PaintDragCtrl::ClampCurrentPosition() {
    transform().SetPosition(ClampPosition(transform().position(), GetScale()));
}

// Movement beyond the bounds is dropped, not remembered, so reversing a drag at the edge takes
// effect immediately.
void PaintDragCtrl::MoveAndClamp(glm::vec3 delta) {
    transform().SetPosition(transform().position() + delta);
    ClampCurrentPosition();
}

// A killed tween doesn't run its completion, so flags that the completion would clear are left to
// the caller. Emptying the handle matters too: IsClampScaleTweening tests nothing else.
void PaintDragCtrl::StopTween(engine::Handle<engine::Tween>& tween) {
    if (tween) tween->Kill();
    tween = {};
}

// The elastic edges derive from the limits and must be recomputed with them. The current zoom
// isn't touched here.
void PaintDragCtrl::InitParams() {
    const bool apScene = Host().IsUseAPScene();
    scaleMin = apScene ? PaintSetting::paintScale_Min_APScene : PaintSetting::paintScale_Min;
    scaleMax = apScene ? PaintSetting::paintScale_Max_APScene : PaintSetting::paintScale_Max;
    m_ScaleEdge_Min = scaleMin * kScaleEdgeMinFactor;
    m_ScaleEdge_Max = scaleMax * kScaleEdgeMaxFactor;
    PublishScaleParams();
}

// Computes the view that a picture opens with and that the reset tween returns to. It must follow
// DoReset, which puts the start view back to the initial pose. The host converts the screen
// rectangles into two world corners, whose differences are taken as absolute values so that their
// order doesn't matter.
void PaintDragCtrl::SetStartScale(glm::vec2 picRendererSize, PaintSizeType paintSizeType, const glm::vec4& outterRect,
                                  const glm::vec4& innerRect) {
    engine::Transform& t = transform();
    if (Host().IsPad()) {
        const glm::vec4& rect = paintSizeType == PaintSizeType::_1_2 ? outterRect : innerRect;
        const glm::vec3 a = Host().ScreenPosToWorldPos({rect.x, rect.y});
        const glm::vec3 b = Host().ScreenPosToWorldPos({rect.x + rect.z, rect.y + rect.w});
        if (paintSizeType == PaintSizeType::_1_2) {
            // A tall picture on a tablet is fitted by height alone, to the full outer rectangle.
            const float s = std::abs(b.y - a.y) / picRendererSize.y;
            m_StartScale = {s, s, 1};
        } else {
            const float w = std::abs(b.x - a.x);
            const float h = std::abs(b.y - a.y);
            // The shorter side of the area decides. An area of 8 by 10 units and a 4 by 4 picture
            // give 8 / 4 * 0.9 = 1.8.
            const float s = (w > h ? h / picRendererSize.y : w / picRendererSize.x) * kPadSquareFill;
            m_StartScale = {s, s, kPadSquareFill};
        }
        m_StartPos = {(a.x + b.x) / 2, (a.y + b.y) / 2, t.position().z};
        t.SetLocalScale(m_StartScale);
        t.SetPosition(m_StartPos);
    } else if (paintSizeType == PaintSizeType::_1_1) {
        const engine::Camera* camera = engine::Camera::main();
        if (camera && picRendererSize.x > 0) {
            // Twice the orthographic size times the aspect is the visible width. Size 9.6 and
            // aspect 0.5625 give 10.8 units, so a picture 5.4 wide gets 2 * 0.935185, about 1.87.
            // The position isn't changed in this branch.
            const float s = camera->orthographicSize * camera->aspect() * 2 / picRendererSize.x * kPhoneSquareFill;
            m_StartScale = {s, s, kPhoneSquareFill};
            t.SetLocalScale(m_StartScale);
        }
    } else if (picRendererSize.x > 0 && picRendererSize.y > 0) {
        // A tall picture is taller than a phone's paint area: it starts whole between the bars, framed as a square
        // one is, so that no part of it begins under the colour strip.
        const glm::vec3 a = Host().ScreenPosToWorldPos({innerRect.x, innerRect.y});
        const glm::vec3 b = Host().ScreenPosToWorldPos({innerRect.x + innerRect.z, innerRect.y + innerRect.w});
        // The tighter axis wins so that the whole picture fits: an area of 10 by 14 and a picture
        // of 5 by 10 give min(2, 1.4) = 1.4.
        const float fit = std::min(std::abs(b.x - a.x) / picRendererSize.x, std::abs(b.y - a.y) / picRendererSize.y);
        // An area without width or height gives 0, which would collapse the canvas; the previous
        // start view stays instead.
        if (fit > 0) {
            const float s = fit * kPhoneSquareFill;
            m_StartScale = {s, s, kPhoneSquareFill};
            m_StartPos = {(a.x + b.x) / 2, (a.y + b.y) / 2, t.position().z};
            t.SetLocalScale(m_StartScale);
            t.SetPosition(m_StartPos);
        }
    }
    PublishScaleParams();
}

// The tween flags are cleared by hand because the completions that normally clear them don't run
// after a kill. The start view falls back to the initial pose until SetStartScale is called again.
void PaintDragCtrl::DoReset() {
    StopTween(m_ClampScaleTween);
    StopTween(m_FocusTween);
    StopTween(m_ResetTween);
    m_IsResetViewButtonShow = false;
    m_Move = false;
    m_IsFocusTweening = m_IsChangedByFocusTween = m_IsFinishTweening = m_IsResetTweening = false;
    m_IsAlreadyClicked = m_IsAlreadyZoomed = m_IsAlreadyFocused = false;
    m_DragEnable = m_LongPressEnable = true;
    transform().SetPosition(m_InitialPos);
    ApplyScale(m_InitialScale);
    m_StartPos = m_InitialPos;
    m_StartScale = m_InitialScale;
}

// Zooms in further the smaller the factor is, falling linearly: factor 25 gives t = 0.5 and a
// scale of 15 - 14 * 0.5 = 8. Negative factors stay at 15, and those above 50 stay at 1.
void PaintDragCtrl::TweenFocusWithFactor(glm::vec3 localFocusPos, float factor, std::function<void()> onFinish) {
    const float t = factor / kFocusFullRadius;
    const float scale = t < 0 ? kFocusMaxScale : kFocusMaxScale - (kFocusMaxScale - 1) * std::min(t, 1.0f);
    _TweenFocusWithScale(localFocusPos, scale, std::move(onFinish));
}

void PaintDragCtrl::_TweenFocusWithScale(glm::vec3 localFocusPos, float scale, std::function<void()> onFinish) {
    // The stored matrix is used rather than the live one, so the target doesn't depend on how the
    // canvas is panned or zoomed right now.
    const glm::vec3 w = glm::vec3(m_InitialLocalToWorldMatrix * glm::vec4(localFocusPos, 1));
    // Moves the canvas opposite to the point's scaled offset. From an initial x of 0 and scale 1,
    // a point at x = 2 focused at scale 3 gives -6, and -6 + 3 * 2 puts the point at 0.
    const glm::vec3 targetPos{(m_InitialPos.x - w.x) * scale, (m_InitialPos.y - w.y) * scale, m_InitialPos.z - w.z};
    const glm::vec2 targetScale{scale, scale};
    const glm::vec3 fromPos = transform().position();
    const glm::vec2 fromScale = glm::vec2(transform().localScale());
    // Keeps a later first tap from triggering the automatic zoom.
    m_IsAlreadyFocused = true;
    StopTween(m_ClampScaleTween);
    // Two flags because they end at different times: the first with the tween, the second after
    // the next change report, so that the tween's last movement is still attributed to the focus.
    m_IsFocusTweening = m_IsChangedByFocusTween = true;
    auto& tween = engine::Tweens::To<float>([] { return 0.0f; },
                                            [this, fromPos, fromScale, targetPos, targetScale](const float& value) {
                                                const float v = Clamp01(value);
                                                // The scale goes first, since the clamp below
                                                // derives its bounds from the current zoom. Near a
                                                // border the clamp can keep the point from reaching
                                                // the origin.
                                                ApplyScale(glm::mix(fromScale, targetScale, v));
                                                transform().SetPosition(glm::mix(fromPos, targetPos, v));
                                                ClampCurrentPosition();
                                            },
                                            1.0f, kViewTweenSeconds);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    tween.OnComplete(engine::TweenCallback::Bind(this, [this, onFinish = std::move(onFinish)] {
        // State is cleared before the callback runs. A callback that starts another focus would
        // otherwise have its new flag and handle wiped.
        m_IsFocusTweening = false;
        m_FocusTween = {};
        if (onFinish) onFinish();
    }));
    m_FocusTween = engine::Handle<engine::Tween>(&tween);
}

void PaintDragCtrl::TweenResetView(float duration, std::function<void()> onFinish) {
    GameEventManager::DispatchEvent(GameEventType::Paint_ShowOrHideResetViewButton_,
                                    GameEventArgs::Paint_ShowOrHideResetViewButton{false});
    m_IsResetViewButtonShow = false;
    const glm::vec3 fromPos = transform().position();
    const glm::vec3 fromScale = transform().localScale();
    // Already at the start view: the callback runs inside this call, before it returns, so callers
    // must have their own state ready beforehand.
    if (SquaredLength(fromScale - m_StartScale) < kUnchangedSquared &&
        SquaredLength(fromPos - m_StartPos) < kUnchangedSquared) {
        if (onFinish) onFinish();
        return;
    }
    StopTween(m_ClampScaleTween);
    // While set, Update skips the reset button check, so the button just hidden doesn't reappear
    // on the way back.
    m_IsResetTweening = true;
    const glm::vec3 toPos = m_StartPos;
    const glm::vec2 toScale = glm::vec2(m_StartScale);
    auto& tween = engine::Tweens::To<float>([] { return 0.0f; },
                                            [this, fromPos, fromScale, toPos, toScale](const float& value) {
                                                const float v = Clamp01(value);
                                                ApplyScale(glm::mix(glm::vec2(fromScale), toScale, v));
                                                // Not clamped, unlike the focus tween, so the
                                                // recorded start position is reached exactly even
                                                // where the bounds would exclude it.
                                                transform().SetPosition(glm::mix(fromPos, toPos, v));
                                            },
                                            1.0f, duration);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    tween.OnComplete(engine::TweenCallback::Bind(this, [this, onFinish = std::move(onFinish)] {
        m_IsResetTweening = false;
        m_ResetTween = {};
        if (onFinish) onFinish();
    }));
    m_ResetTween = engine::Handle<engine::Tween>(&tween);
}

void PaintDragCtrl::TweenFinish(std::function<void()> onFinish) {
    // Set before the call because the reset may complete immediately; set afterwards, the flag
    // would stay true with nothing left to clear it.
    m_IsFinishTweening = true;
    TweenResetView(kViewTweenSeconds,
                   [this, handle = engine::Handle<PaintDragCtrl>(this), onFinish = std::move(onFinish)] {
                       // Checks the handle before touching members, in case the component is gone
                       // by the time the callback runs.
                       if (!handle) return;
                       m_IsFinishTweening = false;
                       if (onFinish) onFinish();
                   });
}

void PaintDragCtrl::Update() {
    // A fling and a tween would both write the position, so the tween wins and the fling is
    // dropped for good.
    if (m_IsFocusTweening || m_IsResetTweening || IsClampScaleTweening()) m_Move = false;
    if (m_Move) {
        const float dt = engine::Time::deltaTime();
        // Moves at the current speed, then brakes linearly. From 20 units per second with a
        // damping of 30 the canvas stops after about 0.67 seconds and 6.7 units. A speed that
        // falls below zero ends the fling before it could move the canvas backwards.
        MoveAndClamp(m_MoveDir * m_MoveSpeed * dt);
        m_MoveSpeed -= moveInfo.moveDamping * dt;
        if (m_MoveSpeed < 0.001f) m_Move = false;
    }
    if (Host().IsPaintReady() && !m_IsResetTweening) CheckResetViewButton();
}

// Zooming in by 0.1 or moving more than 0.1 units along either axis shows the button; zooming out
// alone doesn't. The event goes out on a change of state, not every frame.
void PaintDragCtrl::CheckResetViewButton() {
    const glm::vec3 position = transform().position();
    const bool show = GetScale() >= m_StartScale.x + kResetButtonScaleMargin ||
                      std::abs(position.x - m_StartPos.x) > kResetButtonMoveMargin ||
                      std::abs(position.y - m_StartPos.y) > kResetButtonMoveMargin;
    if (show == m_IsResetViewButtonShow) return;
    m_IsResetViewButtonShow = show;
    GameEventManager::DispatchEvent(GameEventType::Paint_ShowOrHideResetViewButton_,
                                    GameEventArgs::Paint_ShowOrHideResetViewButton{show});
}

void PaintDragCtrl::ClearPress() {
    m_Press = Press::None;
}

// The pinch runs first because it sets m_IsZooming, which the wheel and the press both consult.
// The report comes last so that it sees this frame's movement from every source.
void PaintDragCtrl::LateUpdate() {
    if (!Host().IsPaintReady()) {
        ClearPress();
        return;
    }
    PinchStep();
    WheelStep();
    // A second finger cancels the press. The finger left over after a pinch starts no tap or drag,
    // since a new press needs a touch that has just begun.
    if (m_IsZooming || engine::Input::Touches().size() >= 2) {
        ClearPress();
        m_Move = false;
    } else {
        PressStep();
    }
    ReportChange();
}

void PaintDragCtrl::PressStep() {
    const auto& touches = engine::Input::Touches();
    const bool pressDown = touches.size() == 1 && touches.front().phase == engine::TouchPhase::Began;
    if (pressDown && !IsPointerOverUI()) BeginPress(touches.front().fingerId);
    // Looked up before the hold step: finding a release clears the press, so the final frame
    // neither drags nor fires a long press.
    const std::optional<Release> release = FindRelease();
    if (IsPressed()) HoldStep();
    if (release) Released(*release);
}

// Putting a finger down also stops a running fling.
void PaintDragCtrl::BeginPress(int fingerId) {
    m_ClickTouchFingerId = fingerId;
    m_Press = m_LongPressEnable ? Press::AwaitingLongPress : Press::Held;
    m_LastPos = m_DownStartPos = PointerPosition();
    m_DownStartTime = engine::Time::time();
    m_Move = false;
}

// Follows the finger that began the press by its id. Returns nothing while it is still down;
// otherwise ends the press and hands over where it was lifted.
std::optional<PaintDragCtrl::Release> PaintDragCtrl::FindRelease() {
    if (!IsPressed()) return std::nullopt;
    const engine::Touch* touch = engine::Input::FindTouch(m_ClickTouchFingerId);
    if (!touch) {
        // The finger vanished without a release (a reset input): drop the press.
        ClearPress();
        return std::nullopt;
    }
    if (IsPressPhase(touch->phase)) return std::nullopt;
    // Must be read before ClearPress overwrites the state.
    const bool longPressed = m_Press == Press::LongPressed || m_Press == Press::DraggingAfterLongPress;
    ClearPress();
    return Release{.position = touch->position, .longPressed = longPressed};
}

void PaintDragCtrl::HoldStep() {
    const glm::vec2 p = PointerPosition();
    const bool dragging = m_Press == Press::Dragging || m_Press == Press::DraggingAfterLongPress;
    // Measured from where the press began, so slow creeping adds up to a drag as well. Once
    // dragging, the state holds even if the finger returns to its starting point.
    if (!dragging && glm::dot(p - m_DownStartPos, p - m_DownStartPos) > kDragStartDistance * kDragStartDistance) {
        m_Press = m_Press == Press::LongPressed ? Press::DraggingAfterLongPress : Press::Dragging;
        StopTween(m_ClampScaleTween);
    }
    if (m_Press == Press::Dragging || m_Press == Press::DraggingAfterLongPress) {
        // Smaller steps aren't lost: m_LastPos stays put until the distance is large enough. The
        // first step also covers the travel that started the drag, so the canvas catches up with
        // the finger.
        if (glm::dot(p - m_LastPos, p - m_LastPos) > kDragStepSquared && m_DragEnable) {
            const glm::vec2 d = p - m_LastPos;
            MoveAndClamp({ScreenSizeToWorldSize(d.x), ScreenSizeToWorldSize(d.y), 0});
            m_LastPos = p;
        }
    } else if (m_Press == Press::AwaitingLongPress && engine::Time::time() - m_DownStartTime > kLongPressSeconds) {
        // Switched off during the press, the long press passes without firing.
        m_Press = m_LongPressEnable ? Press::LongPressed : Press::Held;
        // The state has already left AwaitingLongPress, so one press can't fire this twice.
        if (m_LongPressEnable && onLongPress) onLongPress(p);
    }
}

// The tap radius is wider than the drag threshold: a release 30 pixels away has panned the canvas
// and still counts as a tap, unless a long press came first. With dragging off, distance no longer
// matters.
void PaintDragCtrl::Released(const Release& release) {
    const float distance = glm::length(release.position - m_DownStartPos);
    if (distance < kTapDistance || !m_DragEnable) {
        if (!release.longPressed) _OnPressUp(release.position);
        return;
    }
    // A quick release far enough from the press flings the canvas on.
    const glm::vec2 d = release.position - m_DownStartPos;
    const glm::vec3 displacement{ScreenSizeToWorldSize(d.x), ScreenSizeToWorldSize(d.y), 0};
    const float duration = engine::Time::time() - m_DownStartTime;
    if (duration >= kFlingSeconds || SquaredLength(displacement) < 1e-10f) return;
    // The average speed of the whole press, capped. A distance of 2 units in 0.1 seconds gives 20
    // units per second. The lower bound on the duration prevents division by zero.
    m_MoveSpeed = std::min(moveInfo.maxMoveSpeed, ScreenSizeToWorldSize(distance) / std::max(duration, 0.001f));
    const float length = glm::length(displacement);
    m_MoveDir = length > 1e-5f ? displacement / length : glm::vec3(0);
    m_Move = true;
}

void PaintDragCtrl::ReportChange() {
    const glm::vec3 position = transform().position();
    const glm::vec3 scale = transform().localScale();
    const bool changed = SquaredLength(position - m_LastPosition) >= kUnchangedSquared ||
                         SquaredLength(scale - m_LastScale) >= kUnchangedSquared;
    // The reference pose advances just on a reported change, so very slow drift accumulates until
    // it crosses the threshold.
    if (changed) {
        m_LastPosition = position;
        m_LastScale = scale;
    }
    if (onAfterUpdate) onAfterUpdate(changed);
    // Cleared after the callback, which may still ask whether the focus tween caused the change.
    if (!m_IsFocusTweening) m_IsChangedByFocusTween = false;
}

// A pinch starts when one of exactly two fingers has just landed and neither is over UI. It lasts
// while both stay down; a lifted or an additional finger ends it and lets the zoom spring back.
void PaintDragCtrl::PinchStep() {
    if (!m_DragEnable) {
        m_IsZooming = false;
        return;
    }
    const auto& touches = engine::Input::Touches();
    if (touches.size() == 2 && IsPressPhase(touches[0].phase) && IsPressPhase(touches[1].phase)) {
        const engine::Touch& t0 = touches[0];
        const engine::Touch& t1 = touches[1];
        const bool began = t0.phase == engine::TouchPhase::Began || t1.phase == engine::TouchPhase::Began;
        if (began && !IsPointerOverUI()) {
            m_LastDelta = t0.position - t1.position;
            StopTween(m_ClampScaleTween);
            const glm::vec2 middle = (t0.position + t1.position) * 0.5f;
            if (engine::Camera* camera = ViewCamera()) {
                // ScreenToWorldPoint needs the distance from the camera to the canvas plane. The
                // pivot's depth is then set to the canvas's own, so that correcting to it moves
                // nothing in depth.
                const float depth = transform().position().z - camera->transform().position().z;
                m_ZoomStartPivotWorldPos = camera->ScreenToWorldPoint({middle, depth});
                m_ZoomStartPivotWorldPos.z = transform().position().z;
            }
            // The same point in canvas coordinates. It stays valid while the canvas scales, which
            // lets CorrectToPivot find where the point has drifted.
            m_ZoomStartPivotLocalPos = transform().InverseTransformPoint(m_ZoomStartPivotWorldPos);
            m_IsZooming = true;
        } else if (!m_IsZooming) {
            return;
        }
        if (t0.phase != engine::TouchPhase::Moved && t1.phase != engine::TouchPhase::Moved) return;
        const glm::vec2 delta = t0.position - t1.position;
        // Pixels by which the fingers moved apart; negative when they close in and the zoom
        // shrinks.
        const float change = glm::length(delta) - glm::length(m_LastDelta);
        if (std::abs(change) > 1e-5f) {
            DoScale(change, true);
            CorrectToPivot();
            m_IsAlreadyZoomed = true;
        }
        m_LastDelta = delta;
    } else if (m_IsZooming) {
        m_IsZooming = false;
        SpringBack();
    }
}

// Each wheel step takes a fresh pivot under the pointer. It stays within the hard limits, so no
// spring-back follows.
void PaintDragCtrl::WheelStep() {
    const float notches = engine::Input::ScrollDelta().y;
    if (notches == 0 || !m_DragEnable || m_IsZooming || !engine::Input::Touches().empty() || IsPointerOverUI() ||
        m_IsFocusTweening || m_IsResetTweening)
        return;
    engine::Camera* camera = ViewCamera();
    if (!camera) return;
    StopTween(m_ClampScaleTween);
    const float depth = transform().position().z - camera->transform().position().z;
    m_ZoomStartPivotWorldPos = camera->ScreenToWorldPoint({engine::Input::PointerPosition(), depth});
    m_ZoomStartPivotWorldPos.z = transform().position().z;
    m_ZoomStartPivotLocalPos = transform().InverseTransformPoint(m_ZoomStartPivotWorldPos);
    // Multiplying per notch makes equal turns up and down cancel out, short of the limits. With a
    // step of 0.15, two notches take scale 1 to 1.15 * 1.15 = 1.3225.
    const float next = std::clamp(GetScale() * std::pow(1 + wheelZoomStep, notches), scaleMin, scaleMax);
    ApplyScale({next, next});
    CorrectToPivot();
    m_IsAlreadyZoomed = true;
}

// The zoom speed rises with the square of the position between the limits. With limits 1 and 10
// and speeds 0.3 and 0.6, scale 5.5 gives t = 0.5 and a speed of 0.3 + 0.3 * 0.25 = 0.375. Equal
// limits would divide by zero, so t is 0 then.
void PaintDragCtrl::DoScale(float delta, bool useScaleEdge) {
    const float c = GetScale();
    const float t = scaleMax == scaleMin ? 0.0f : Clamp01((c - scaleMin) / (scaleMax - scaleMin));
    float speed = scaleSpeed_Min + (scaleSpeed_Max - scaleSpeed_Min) * std::min(t * t, 1.0f);
    // Resistance beyond the limits. With a maximum of 10 and an edge of 17, scale 13.5 halves the
    // speed and 17 stops it. Below a minimum of 1 with an edge of 0.6, scale 0.8 gives u = 0.5 and
    // a quarter of the speed.
    if (useScaleEdge) {
        if (c >= scaleMax) {
            const float range = m_ScaleEdge_Max - scaleMax;
            const float u = range == 0 ? 1.0f : Clamp01((c - scaleMax) / range);
            speed *= 1 - u;
        } else if (c <= scaleMin) {
            const float range = scaleMin - m_ScaleEdge_Min;
            const float u = range == 0 ? 0.0f : Clamp01((c - m_ScaleEdge_Min) / range);
            speed *= 0.5f * u;
        }
    }
    float next = c + speed * delta * engine::Time::deltaTime();
    // The inner max keeps the bounds ordered, which std::clamp requires.
    next = useScaleEdge ? std::clamp(next, m_ScaleEdge_Min, std::max(m_ScaleEdge_Min, m_ScaleEdge_Max))
                        : std::clamp(next, scaleMin, std::max(scaleMin, scaleMax));
    ApplyScale({next, next});
}

// Scaling happens about the canvas origin, so the pivot drifts and is shifted back. With the
// canvas at 0, a pivot at x = 2 lands at 4 when the scale doubles, and the canvas moves by -2.
// Must run after ApplyScale; at the bounds the clamp takes priority over the pivot.
void PaintDragCtrl::CorrectToPivot() {
    const glm::vec3 now = transform().TransformPoint(m_ZoomStartPivotLocalPos);
    MoveAndClamp(m_ZoomStartPivotWorldPos - now);
}

// Does nothing strictly inside the limits. The tween keeps using the pivot of the last pinch, so
// PinchStep and WheelStep stop it before they store a new one.
void PaintDragCtrl::SpringBack() {
    const float c = GetScale();
    float target = 0;
    if (c >= scaleMax)
        target = scaleMax;
    else if (c <= scaleMin)
        target = scaleMin;
    else
        return;
    StopTween(m_ClampScaleTween);
    auto& tween = engine::Tweens::To<float>([] { return 0.0f; },
                                            [this, c, target](const float& value) {
                                                const float s = c + value * (target - c);
                                                ApplyScale({s, s});
                                                CorrectToPivot();
                                            },
                                            1.0f, kSpringBackSeconds);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    // An empty handle is what marks the spring-back as finished.
    tween.OnComplete(engine::TweenCallback::Bind(this, [this] { m_ClampScaleTween = {}; }));
    m_ClampScaleTween = engine::Handle<engine::Tween>(&tween);
}

// With the automatic zoom on, the first tap zooms towards the tapped point and is consumed:
// onPressUp isn't called. The flag in GlobalData keeps that from repeating through other
// instances. If the user has already zoomed or a focus has run, the tap goes through as usual.
void PaintDragCtrl::_OnPressUp(glm::vec2 screenPos) {
    if (autoZoomOnFirstClick && !m_IsAlreadyClicked && !GlobalData::isAlreadyAutoZoomOnFirstClickInPainting()) {
        m_IsAlreadyClicked = true;
        GlobalData::SetIsAlreadyAutoZoomOnFirstClickInPainting(true);
        if (!m_IsAlreadyZoomed && !m_IsAlreadyFocused) {
            if (!m_IsFocusTweening) {
                const glm::vec3 world = Host().ScreenPosToWorldPos(screenPos);
                // The focus expects coordinates local to the paint transform, hence the way from
                // screen to world to local.
                const glm::vec3 local = Host().PaintTransform().InverseTransformPoint(world);
                _TweenFocusWithScale(local, autoZoomScale, nullptr);
            }
            return;
        }
    }
    if (!autoZoomOnFirstClick) m_IsAlreadyClicked = true;
    if (onPressUp) onPressUp(screenPos);
}

} // namespace pv
