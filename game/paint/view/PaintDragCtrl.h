#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "game/paint/view/IPaintViewHost.h"

namespace pv {

/// Sits on the paint camera and widens its view on screens narrower than the design shape.
class PaintCameraCtrl : public engine::Component {
public:
    engine::Camera* paintCamera() const { return m_Camera.Get(); }
    /// The orthographic size after adaptation.
    float initialSize() const { return m_InitialSize; }
    void AdaptScreen();

    void Describe(engine::Fields& fields) override;

    int designWidth = 1080;
    int designHeight = 1920;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Handle<engine::Camera> m_Camera;
    float m_InitialSize = 0;
};

/// Sits on the canvas object and turns touches into pan, pinch zoom, taps and long presses. The camera stays still:
/// the canvas moves and scales in front of it, kept inside bounds, with elastic zoom limits that spring back. It runs
/// the focus, reset and finish tweens of the view and raises `Paint_ZoomChanged_` and
/// `Paint_ShowOrHideResetViewButton_`. On a desktop the wheel zooms about the pointer. Positions handed to the
/// callbacks are screen pixels from the bottom-left. Main thread; idle until a host is set.
class PaintDragCtrl : public engine::Component {
public:
    struct ClampInfo {
        float left = -5.5f;
        float right = 5.5f;
        float up = 6.5f;
        float down = -5.0f;
        void Describe(engine::Fields& fields);
    };
    struct MoveInfo {
        /// World units per second per second.
        float moveDamping = 30;
        /// World units per second.
        float maxMoveSpeed = 40;
        void Describe(engine::Fields& fields);
    };

    /// The press travel (pixels) that starts a drag, and within which a release is a tap.
    static constexpr float kDragStartDistance = 13;
    static constexpr float kTapDistance = 50;
    static constexpr float kLongPressSeconds = 0.5f;
    static constexpr float kFlingSeconds = 0.2f;
    static constexpr float kViewTweenSeconds = 0.37f;
    static constexpr float kSpringBackSeconds = 0.2f;

    /// The zoom limits of the picture being started.
    void InitParams();
    /// The start view: `picRendererSize` is the picture renderer's local scale, the rectangles are the paint area
    /// with and without the top strip (screen pixels: x, y, width, height).
    void SetStartScale(glm::vec2 picRendererSize, PaintSizeType paintSizeType, const glm::vec4& outterRect,
                       const glm::vec4& innerRect);
    /// Back to the initial view and default switches; running tweens are killed without their completions.
    void DoReset();
    /// Brings a point in the controller's local coordinates to the world origin, at a zoom from 15 (factor 0) down
    /// to 1 (factor 50 or more).
    void TweenFocusWithFactor(glm::vec3 localFocusPos, float factor, std::function<void()> onFinish);
    void TweenResetView(std::function<void()> onFinish) { TweenResetView(kViewTweenSeconds, std::move(onFinish)); }
    void TweenFinish(std::function<void()> onFinish);
    void SetDragEnable(bool enable) { m_DragEnable = enable; }
    void SetLongPressEnable(bool enable) { m_LongPressEnable = enable; }
    float GetScale() const;

    bool IsInTweening() const {
        return m_IsFocusTweening || m_IsResetTweening || m_IsFinishTweening || IsClampScaleTweening();
    }
    bool IsFocusTweening() const { return m_IsFocusTweening; }
    bool IsChangedByFocusTween() const { return m_IsChangedByFocusTween; }
    bool IsResetTweening() const { return m_IsResetTweening; }
    bool IsClampScaleTweening() const { return static_cast<bool>(m_ClampScaleTween); }
    bool IsResetViewButtonShow() const { return m_IsResetViewButtonShow; }
    glm::vec3 StartPos() const { return m_StartPos; }
    glm::vec3 StartScale() const { return m_StartScale; }

    /// Clamps a position into the bounds of the current picture size type at a scale.
    glm::vec3 ClampPosition(glm::vec3 position, float scale) const;

    void Describe(engine::Fields& fields) override;

    /// None: the scene's paint controller.
    IPaintViewHost* host = nullptr;
    engine::Handle<PaintCameraCtrl> cameraCtrl;
    engine::Delegate<void(glm::vec2)> onPressUp;
    engine::Delegate<void(glm::vec2)> onLongPress;
    engine::Delegate<void(bool)> onAfterUpdate;

    MoveInfo moveInfo;
    ClampInfo clampInfo_11;
    ClampInfo clampInfo_12;
    float scaleMin = 1;
    float scaleMax = 10;
    float scaleSpeed_Min = 0.3f;
    float scaleSpeed_Max = 0.6f;
    bool autoZoomOnFirstClick = false;
    float autoZoomScale = 2;
    /// How much one wheel notch zooms.
    float wheelZoomStep = 0.15f;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    IPaintViewHost& Host() const;
    engine::Camera* ViewCamera() const;
    float ScreenSizeToWorldSize(float pixels) const;
    glm::vec2 PointerPosition() const;
    bool IsPointerOverUI() const;
    void PublishScaleParams() const;
    void ApplyScale(glm::vec2 scale);
    void MoveAndClamp(glm::vec3 delta);
    void ClampCurrentPosition();
    void PinchStep();
    void WheelStep();
    void DoScale(float delta, bool useScaleEdge);
    void CorrectToPivot();
    void SpringBack();
    void StopTween(engine::Handle<engine::Tween>& tween);
    void _TweenFocusWithScale(glm::vec3 localFocusPos, float scale, std::function<void()> onFinish);
    void TweenResetView(float duration, std::function<void()> onFinish);
    void _OnPressUp(glm::vec2 screenPos);
    void CheckResetViewButton();

    /// One finger on the canvas, from its press to its release. A press is still until it travels past
    /// kDragStartDistance; a still press fires one long press after kLongPressSeconds, unless long presses are off.
    enum class Press : std::uint8_t {
        None,
        AwaitingLongPress,
        /// Still, with no long press to come.
        Held,
        LongPressed,
        Dragging,
        /// A release after a long press is never a tap, even once the finger moved.
        DraggingAfterLongPress,
    };
    struct Release {
        glm::vec2 position{0};
        bool longPressed = false;
    };
    bool IsPressed() const { return m_Press != Press::None; }
    void ClearPress();
    /// The steps of a frame with at most one finger: a press begins, ends, is held or moves, and is released.
    void PressStep();
    void BeginPress(int fingerId);
    std::optional<Release> FindRelease();
    void HoldStep();
    void Released(const Release& release);
    /// Tells `onAfterUpdate` whether the view moved or zoomed this frame.
    void ReportChange();

    Press m_Press = Press::None;
    glm::vec2 m_LastPos{0};
    glm::vec2 m_DownStartPos{0};
    float m_DownStartTime = 0;
    bool m_Move = false;
    float m_MoveSpeed = 0;
    glm::vec3 m_MoveDir{0};
    glm::vec3 m_InitialPos{0};
    glm::vec3 m_InitialScale{1};
    glm::mat4 m_InitialLocalToWorldMatrix{1};
    glm::vec3 m_StartPos{0};
    glm::vec3 m_StartScale{1};
    bool m_IsResetViewButtonShow = false;
    glm::vec3 m_ZoomStartPivotWorldPos{0};
    glm::vec3 m_ZoomStartPivotLocalPos{0};
    float m_ScaleEdge_Min = 0.6f;
    float m_ScaleEdge_Max = 17;
    bool m_IsFocusTweening = false;
    bool m_IsChangedByFocusTween = false;
    bool m_IsFinishTweening = false;
    bool m_IsResetTweening = false;
    engine::Handle<engine::Tween> m_ClampScaleTween;
    engine::Handle<engine::Tween> m_FocusTween;
    engine::Handle<engine::Tween> m_ResetTween;
    bool m_IsAlreadyClicked = false;
    bool m_IsAlreadyZoomed = false;
    bool m_IsAlreadyFocused = false;
    glm::vec3 m_LastPosition{0};
    glm::vec3 m_LastScale{1};
    bool m_DragEnable = true;
    bool m_LongPressEnable = true;
    int m_ClickTouchFingerId = 0;
    glm::vec2 m_LastDelta{0};
    bool m_IsZooming = false;
};

} // namespace pv
