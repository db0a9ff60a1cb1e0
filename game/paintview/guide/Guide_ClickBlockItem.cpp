/*
 * Points the player at the first unfinished colour item in the paint view's strip and finishes by
 * itself if nothing is tapped in time. SetStages adds the single step, OnStageBegin places the
 * hand and the tip, and OnAfterShow starts the timer. The item is looked up by object name, so the
 * name built here must match the one the item carries. A shown event and its completion are sent
 * as a pair through m_SentShow.
 */
#include "game/paintview/guide/Guide_ClickBlockItem.h"

#include <fmt/format.h>

#include "engine/core/Fields.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/paintview/view/PaintBlockCtrl.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/services/analytics/StatisticsHelper.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Guide_ClickBlockItem);

namespace {

// Returns -1 when the manager, the paint view or its strip is missing; SetStages takes any
// negative id as nothing to show.
int FirstUnfinishedGroupId() {
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    const Panel_PaintView* view = manager ? manager->GetWindow<Panel_PaintView>() : nullptr;
    const PaintBlockCtrl* strip = view ? view->BlockPanel() : nullptr;
    return strip ? strip->GetFirstUnselectItemGroupId() : -1;
}

} // namespace

// Used for both the step's target and the lookup in OnStageBegin, so the two cannot drift apart.
// Group 7 gives BlockItem_7.
std::string Guide_ClickBlockItem::BlockItemName(int groupId) {
    return fmt::format("BlockItem_{}", groupId);
}

void Guide_ClickBlockItem::Describe(engine::Fields& fields) {
    BasicGuidePanel::Describe(fields);
    fields("rect", rect)("rect_tip", rect_tip)("rect_tipPos", rect_tipPos);
}

void Guide_ClickBlockItem::OnInit() {
    BasicGuidePanel::OnInit();
    guideBeginAct = engine::Delegate<void(int)>(this, &Guide_ClickBlockItem::OnStageBegin);
}

// With no unfinished group no step is added, and OnAfterShow allows for the guide having hidden
// itself.
void Guide_ClickBlockItem::SetStages() {
    const int groupId = FirstUnfinishedGroupId();
    if (groupId < 0) return;
    AddStep(
        guideMask ? guideMask->HoleTexture() : nullptr, BlockItemName(groupId), GuideType::EnForce,
        [] { GameEventManager::DispatchEvent(GameEventType::Guide_BlockItemClick); }, true);
}

void Guide_ClickBlockItem::OnStageBegin(int) {
    engine::Object* item = engine::Object::Find(BlockItemName(FirstUnfinishedGroupId()));
    if (!item) return;
    if (engine::ui::RectTransform* hand = rect.Get()) hand->SetPosition(item->transform().position());
    engine::ui::RectTransform* tip = rect_tip.Get();
    const engine::ui::RectTransform* anchor = rect_tipPos.Get();
    if (!tip || !anchor) return;
    // Only the tip's height should follow the anchor. The move is made in world space, which can
    // shift the anchored x, so that value is saved here and written back at the end.
    const float keptX = tip->anchoredPosition().x;
    glm::vec3 position = tip->position();
    position.y = anchor->position().y;
    tip->SetPosition(position);
    tip->SetAnchoredPosition({keptX, tip->anchoredPosition().y});
}

void Guide_ClickBlockItem::OnAfterShow(const UIWindowContextData* showData) {
    BasicGuidePanel::OnAfterShow(showData);
    // A guide with nothing to point at has already hidden itself.
    if (UIManager* manager = UIManager::InstanceNotAutoCreate(); !manager || !manager->IsWindowShown(this)) return;
    // Stops an earlier timer first, so that showing the guide again does not leave two running.
    m_Wait.Stop();
    m_Wait = StartRoutine(AutoFinish());
    m_SentShow = true;
    StatisticsHelper::Guide(GuideProp::show, GuideStatus::pick_color);
}

engine::Routine Guide_ClickBlockItem::AutoFinish() {
    co_await engine::Seconds(kAutoFinishSeconds);
    NextStep_AutoFinished();
}

void Guide_ClickBlockItem::OnBeforeHide(const UIWindowContextData* hideData) {
    BasicGuidePanel::OnBeforeHide(hideData);
    // Without this the timer could advance a guide that is already hidden.
    m_Wait.Stop();
    // Reads and clears the flag in one step: completion is sent once per reported show, and not at
    // all if the guide hid before reporting one.
    if (!std::exchange(m_SentShow, false)) return;
    StatisticsHelper::Guide(GuideProp::complete_guide, GuideStatus::pick_color);
}

} // namespace pv
