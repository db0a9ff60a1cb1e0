#pragma once

// The screen over the canvas while a picture is painted: a top bar (back, hint, reset view) and a bottom bar with
// the colour strip above the banner. It is shared by reference count: the loading flow opens it, and the finish
// window and the back-to-home animation hold it while they animate over it; the last holder to let go hides it.
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "framework/ui/windows/BaseWindow.h"
#include "game/core/events/GameEventArgs.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/services/analytics/StatisticsImageFunnel.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
} // namespace engine::ui

namespace pv {

class CanvasGroupDispaly;
class PaintBlockCtrl;
class PaintViewHint;

struct PaintViewData {
    std::string picName;
    PicViewType picType = PicViewType::Gallery;
    std::shared_ptr<PaintGameLoadFinishData> finishData;
};

class Panel_PaintView : public BaseWindow, public IWindowAnimation {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/PaintView/Panel_PaintView.yaml";
    /// Seconds between two "pick a colour" toasts, and after a colour was completed.
    static constexpr float kPickToastCooldown = 5;
    /// Set once the long-press tip has been shown.
    static constexpr std::string_view kGuide_LongPress = "Guide_LongPress";
    static constexpr std::string_view kLongPressTip = "Long press the area & jump to the color";
    /// The tip after the first long press, and the window in which a second one completes it.
    static constexpr float kLongPressTipSeconds = 5;
    /// The tip after enough colours were picked by hand.
    static constexpr float kLongPressTipAfterPicksSeconds = 10;

    /// The first holder shows the window with `data` (a PaintViewData); later holders only count.
    static void ShowView(const UIWindowContextData* data);
    /// The last holder hides the window at once; a count already at 0 stays there and still hides.
    static void HideView();
    static void AddRef() { ShowView(nullptr); }
    static void ReduceRef() { HideView(); }
    static int RefCount() { return refCount; }
    /// Screen pixels as x min, y min, width, height, from the bars' corners: below the top bar's top, and below its
    /// bottom.
    static std::pair<glm::vec4, glm::vec4> CalcPaintArea(glm::vec2 bottomTopLeft, glm::vec2 topTopRight,
                                                         glm::vec2 topBottomRight);

    int GetGroupId() const;
    bool HaveSelectBlockItem() const { return GetGroupId() != -1; }
    int GetFirstGroupId() const;
    bool IsPreAllPaintFinished() const { return m_IsPreAllPaintFinished; }
    const std::string& PicNameID() const { return viewData.picName; }
    PaintBlockCtrl* BlockPanel() const { return blockPanel.Get(); }

    void ExitGameView(PaintViewExitArgs::ExitReason reason);

    void EnterAnimation(const UIWindowContextData* showData, Action onComplete) override;
    void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) override;
    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::RectTransform> rect_panel, rect_topPanel, rect_bottomPanel, rect_adContent;
    engine::Handle<engine::ui::RectTransform> rect_back, rect_hint, rect_reset;
    engine::Handle<engine::ui::Button> btn_back, btn_resetScale;
    engine::Handle<engine::ui::CanvasGroup> group_top, group_adLogo;
    /// The reset-view button fades in and out; hidden, it lets taps through to the canvas.
    engine::Handle<CanvasGroupDispaly> dispaly_reset;
    engine::Handle<engine::ui::Image> img_topMask;
    engine::Handle<PaintBlockCtrl> blockPanel;
    engine::Handle<PaintViewHint> hintCtrl;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnUpdate() override;

private:
    void Adapt();
    void ReportPaintArea();
    void RegisterEvents();
    void OnClickBack();
    void OnClickReset();
    void PlayEnter();

    void OnPaintRoom(const std::any& args);
    void OnRoomHitFailed(const std::any& args);
    void OnFinishRoomGroup(const std::any& args);
    void OnPreFinishAllPaint(const std::any& args);
    void OnFinishAllPaint(const std::any& args);
    void OnShowOrHideReset(const std::any& args);
    void OnRoomLongPress(const std::any& args);
    void OnSelectedRoomGroup(const std::any& args);
    void OnGuideBlockItemClick(const std::any& args);
    void OnStartAnimation(const std::any& args);
    void OnLoadingAnimationEnd(const std::any& args);
    void ShowPickColorToast();
    void LongPressTip();
    void MarkLongPressTipShown();
    static int player_SelectCount();
    void SendFunnel(StatisticsImageOperateType operate);

    static inline int refCount = 0;

    PaintViewData viewData;
    bool m_IsPreAllPaintFinished = false;
    int guide_LongPressCount = 50;
    bool enterGuide_longPress = false;
    float guide_longPress = 0;
    float cooldown_pickToast = -1000;
    bool needWaitEnterAnimation = false;
    bool haveAdapt = false;
    /// The enter animation's completion while it waits for the loading window.
    Action m_PendingEnter;
    int m_EnterFramesLeft = 0;
    float m_BottomHeight = 0;
};

} // namespace pv
