#include "game/paintview/guide/Guide_ClickColoringRoom.h"

#include "engine/core/Fields.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/util/InputSystemHelper.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/util/StaticToolUI.h"
#include "framework/ui/windows/UIManager.h"
#include "game/paint/control/UIBridge.h"
#include "game/paint/effects/NumberHintEffect.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "game/services/analytics/StatisticsHelper.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Guide_ClickColoringRoom);

void Guide_ClickColoringRoom::Describe(engine::Fields& fields) {
    BasicGuidePanel::Describe(fields);
    fields("rect", rect);
}

void Guide_ClickColoringRoom::SetStages() {
    AddStep(GuideType::AlwaysPass, {}, true);
}

void Guide_ClickColoringRoom::OnBeforeShow(const UIWindowContextData* showData) {
    BasicGuidePanel::OnBeforeShow(showData);
    if (engine::ui::RectTransform* hand = rect.Get()) hand->SetAnchoredPosition(kParkedPosition);
    // The engine's hint on the chosen colour brings a room into view and, while this guide shows, hands its
    // number's position here instead of marking it.
    NumberHintEffect::guideTarget = engine::Delegate<bool(glm::vec3)>::Bind(this, [this](glm::vec3 world) {
        UIManager* manager = UIManager::InstanceNotAutoCreate();
        if (!manager || !manager->IsWindowShown(this)) return false;
        SetTargetPos(world);
        return true;
    });
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    const Panel_PaintView* view = manager ? manager->GetWindow<Panel_PaintView>() : nullptr;
    if (view && !UIBridge::onClickHelpGame.Empty()) {
        ClickHelpGameArgs args;
        args.groupId = view->GetGroupId();
        UIBridge::Raise(UIBridge::onClickHelpGame, args);
    }
    m_SentShow = true;
    StatisticsHelper::Guide(GuideProp::show, GuideStatus::click_area);
}

void Guide_ClickColoringRoom::SetTargetPos(glm::vec3 worldPosition) {
    engine::ui::RectTransform* hand = rect.Get();
    if (!hand) return;
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    const engine::Camera* uiCamera = manager && manager->uiCamera() ? manager->uiCamera()->currentCamera() : nullptr;
    const glm::vec2 screen = StaticToolUI::WorldToScreen(engine::Camera::main(), worldPosition);
    hand->SetAnchoredPosition(StaticToolUI::ScreenToCanvas(uiCamera, screen) + glm::vec2(0, kHandLift));
}

void Guide_ClickColoringRoom::OnUpdate() {
    BasicGuidePanel::OnUpdate();
    if (currentStage() && InputSystemHelper::GetClickDown()) NextStep_AutoFinished();
}

void Guide_ClickColoringRoom::OnBeforeHide(const UIWindowContextData* hideData) {
    BasicGuidePanel::OnBeforeHide(hideData);
    Panel_CommonTipView::HideView();
    if (!std::exchange(m_SentShow, false)) return;
    StatisticsHelper::Guide(GuideProp::complete_guide, GuideStatus::click_area);
}

void Guide_ClickColoringRoom::OnAfterHide(const UIWindowContextData* hideData) {
    BasicGuidePanel::OnAfterHide(hideData);
    NumberHintEffect::guideTarget = nullptr;
}

} // namespace pv
