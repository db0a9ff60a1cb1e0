/*
 * Subscribes one handler to each UIBridge slot it serves and passes the payloads on to the paint
 * controller. A click on a colour sets selectedGroupID, and a later bucket use is accepted only
 * for that same group. Both ways out of painting, back from the paint view and leaving the finish
 * view, meet in ExitPaint. The handlers look the controller up through its handle at each call and
 * do without it when it is gone.
 */
#include "game/paint/control/PaintUIBridge.h"

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/GameUtil.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/view/PaintDragCtrl.h"

namespace pv {
namespace {

template <class Args>
using Slot = engine::DelegateList<void(const Args&)>;

template <class Args>
using Handler = engine::Delegate<void(const Args&)>;

/// Every slot with its handler, in the order they are subscribed and removed.
template <class Visit>
void ForEachSlot(PaintUIBridge* bridge, Visit&& visit) {
    // Init and Destroy both walk this list, so a slot added here is subscribed and removed alike.
    // Each handler is made afresh from the bridge and a method, and must come out the same in both
    // walks for Remove to find it.
    visit(UIBridge::onClickColorBlock, Handler<ClickColorBlockArgs>(bridge, &PaintUIBridge::OnClickColorBlock));
    visit(UIBridge::onClickResetEvent, Handler<ClickResetEventArgs>(bridge, &PaintUIBridge::OnClickResetEvent));
    visit(UIBridge::onUseBucket, Handler<UseBucketArgs>(bridge, &PaintUIBridge::OnUseBucket));
    visit(UIBridge::onPaintViewAfterShow,
          Handler<PaintViewAfterShowArgs>(bridge, &PaintUIBridge::OnPaintViewAfterShow));
    visit(UIBridge::onBeforePaintViewExit, Handler<PaintViewExitArgs>(bridge, &PaintUIBridge::OnBeforePaintViewExit));
    visit(UIBridge::onBeforePaintFinishViewExit,
          Handler<PaintFinishViewExitArgs>(bridge, &PaintUIBridge::OnBeforePaintFinishViewExit));
    visit(UIBridge::onPaintHighlightTextureSelect,
          Handler<PaintHighlightTextureSelectArgs>(bridge, &PaintUIBridge::OnPaintHighlightTextureSelect));
    visit(UIBridge::onPaintAreaRectangleChanged,
          Handler<PaintAreaRectangleChanegedArgs>(bridge, &PaintUIBridge::OnPaintAreaRectangleChanged));
}

using TriggerType = GameEventArgs::Paint_SelectedRoomGroup::TriggerType;

// The screen's enum and the game event's are separate types, so the values are matched by name.
// Any value other than the two automatic ones counts as Manual.
TriggerType ToTriggerType(ClickColorBlockArgs::TriggerType type) {
    switch (type) {
    case ClickColorBlockArgs::TriggerType::FirstAutoSelected:
        return TriggerType::FirstAutoSelected;
    case ClickColorBlockArgs::TriggerType::AutoSelected:
        return TriggerType::AutoSelected;
    default:
        return TriggerType::Manual;
    }
}

} // namespace

void PaintUIBridge::Init(PaintController* controller) {
    m_PaintController = controller;
    ForEachSlot(this, [](auto& slot, auto handler) { slot.Add(std::move(handler)); });
}

void PaintUIBridge::Destroy() {
    ForEachSlot(this, [](auto& slot, const auto& handler) { slot.Remove(handler); });
}

// Ignored unless the controller is Ready, which leaves the selection as it was. With group 3
// selected, a click on 5 sends groupID 5, oldGroupID 3 and isNewGroup true; for the first choice
// after a reset oldGroupID is -1.
void PaintUIBridge::OnClickColorBlock(const ClickColorBlockArgs& args) {
    auto* controller = m_PaintController.Get();
    if (!controller || controller->CurrentState() != PaintController::State::Ready) return;
    const int old = selectedGroupID;
    // Set before the highlight and the event, so that whatever they call already reads the new
    // group here.
    selectedGroupID = args.groupId;
    controller->ShowHighlightRoomGroup(args.groupId, !args.isRepeat);
    GameEventManager::DispatchEvent(GameEventType::Paint_SelectedRoomGroup_,
                                    GameEventArgs::Paint_SelectedRoomGroup{
                                        .groupID = args.groupId,
                                        .oldGroupID = old,
                                        .isNewGroup = !args.isRepeat,
                                        .type = ToTriggerType(args.triggerType),
                                        .runtimeData = controller->GetCurrentRuntimeData(),
                                    });
}

void PaintUIBridge::OnClickResetEvent(const ClickResetEventArgs&) {
    auto* controller = m_PaintController.Get();
    if (!controller || controller->CurrentState() != PaintController::State::Ready) return;
    // A reset asked for while the view is tweening is dropped, not queued.
    if (auto* drag = controller->dragCtrl(); drag && !drag->IsInTweening()) drag->TweenResetView(nullptr);
}

// Each path reports exactly once through onUseResult, if the caller set it, and does so before
// returning. A refusal reports false and paints nothing; otherwise the result is what
// PaintRoomGroup returns.
void PaintUIBridge::OnUseBucket(const UseBucketArgs& args) {
    const auto report = [&](bool result) {
        if (args.onUseResult) args.onUseResult(result);
    };
    if (selectedGroupID == -1) {
        engine::Log::Warning("PaintUIBridge: OnUseBucket(): selectedGroupID == -1");
        report(false);
        return;
    }
    // The bucket must be meant for the selected colour: with 5 selected, a request for 4 is
    // refused.
    if (args.groupId != selectedGroupID) {
        engine::Log::Warning("PaintUIBridge: OnUseBucket(): args.groupId != selectedGroupID");
        report(false);
        return;
    }
    auto* controller = m_PaintController.Get();
    const auto* camera = engine::Camera::main();
    if (!controller || !camera) {
        report(false);
        return;
    }
    // The bucket's place in the UI, through the UI's camera onto the screen, then onto the picture's plane.
    glm::vec3 screen(GameUtil::TransformUIWorldPos_To_ScreenPos(args.position_bucket), 0);
    // ScreenToWorldPoint takes the depth from the camera in z. With the camera at z -10 and the
    // picture at 0 this gives 10; left at 0, the point would not land on the picture's plane. The
    // difference is along the world's z axis only, so it holds for a camera that looks along it.
    screen.z = controller->transform().position().z - camera->transform().position().z;
    report(controller->PaintRoomGroup(args.groupId, true, camera->ScreenToWorldPoint(screen)));
}

void PaintUIBridge::OnPaintViewAfterShow(const PaintViewAfterShowArgs&) {
    if (auto* controller = m_PaintController.Get()) controller->CheckFinishPaint(true);
}

void PaintUIBridge::OnBeforePaintViewExit(const PaintViewExitArgs& args) {
    auto* controller = m_PaintController.Get();
    if (!controller) return;
    // Only ClickBack leaves painting in full. ClickNext hides the picture without the save, the
    // Paint_Exit_ event or the reset that ExitPaint does. PaintFinish does nothing here, as
    // ExitPaint runs later, when the finish view is left.
    switch (args.exitReason) {
    case PaintViewExitArgs::ExitReason::ClickBack:
        ExitPaint();
        break;
    case PaintViewExitArgs::ExitReason::ClickNext:
        controller->Hide();
        break;
    case PaintViewExitArgs::ExitReason::PaintFinish:
        break;
    }
}

void PaintUIBridge::OnBeforePaintFinishViewExit(const PaintFinishViewExitArgs&) {
    ExitPaint();
}

void PaintUIBridge::OnPaintHighlightTextureSelect(const PaintHighlightTextureSelectArgs& args) {
    auto* controller = m_PaintController.Get();
    if (!controller) return;
    controller->SetHighlightTexture(args.paintHighlightTextureName);
    controller->SetHighlightTextureColor(args.paintHighlightTextureColor);
}

void PaintUIBridge::OnPaintAreaRectangleChanged(const PaintAreaRectangleChanegedArgs& args) {
    if (auto* controller = m_PaintController.Get())
        controller->CalcAndApplyStartScale(args.screenRect, args.screenRect_withoutTopUI);
}

// The order matters. The save and the event's payload read the controller's current picture, so
// both come before ResetPaint. Paint_Exit_ also stops a running replay in PaintPlaybackOnFinish,
// which therefore ends before the picture is hidden and reset.
void PaintUIBridge::ExitPaint() {
    auto* controller = m_PaintController.Get();
    if (!controller) return;
    controller->SavePicDataIfNeed(false, 0);
    // The payload is filled after the save, so isPainted is what IsPaintDirty says at that point,
    // not before it.
    GameEventManager::DispatchEvent(GameEventType::Paint_Exit_,
                                    GameEventArgs::Paint_Exit{
                                        .picNameID = controller->currentPicNameID(),
                                        .isPainted = controller->IsPaintDirty(),
                                        .isFinishPaint = controller->GetIsFinishAllPaint(),
                                        .paintDuration = controller->GetDurationFromPaintStart(),
                                        .runtimeData = controller->GetCurrentRuntimeData(),
                                    });
    controller->Hide();
    controller->ResetPaint(true);
}

} // namespace pv
