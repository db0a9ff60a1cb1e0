#include "game/paintview/hint/PaintViewHint.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "framework/ui/guide/GuideDataProxy.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/control/UIBridge.h"
#include "game/paintview/guide/Guide_ClickBlockItem.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/services/Services.h"
#include "game/services/ads/UIAdLogicCtrl.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintViewHint);

std::string PaintViewHint::CountText(int count) {
    return count >= 1000 ? std::string("999+") : std::to_string(count);
}

void PaintViewHint::Describe(engine::Fields& fields) {
    fields("txt_hint", txt_hint)("obj_state_count", obj_state_count)("obj_state_ad", obj_state_ad)(
        "obj_state_noAd", obj_state_noAd)("btn_main", btn_main)("pv", pv);
}

void PaintViewHint::Init(Panel_PaintView* panel_paintView) {
    pv = engine::Handle<Panel_PaintView>(panel_paintView);
}

void PaintViewHint::OnBeforeShow() {
    Refresh();
    auto& book = GameEvetnCtrl::Instance();
    book.RegistEvent<PaintViewHint>(GameEventType::Data_PropCountChanged_, EventHandler(this, &PaintViewHint::Refresh));
    book.RegistEvent<PaintViewHint>(GameEventType::UI_TotalAdVideoUIStatusChanged_,
                                    EventHandler(this, &PaintViewHint::Refresh));
    if (engine::ui::Button* button = btn_main.Get()) {
        button->onClick.Clear();
        button->onClick.Add(engine::Delegate<void()>(this, &PaintViewHint::OnClick));
    }
}

void PaintViewHint::OnBeforeHide() {
    GameEvetnCtrl::Instance().RemoveAllEvent<PaintViewHint>();
}

bool PaintViewHint::CheckCanShowAd() const {
    return UIAdLogicCtrl::Instance().CanUIWatchVideoAd();
}

void PaintViewHint::Refresh(const std::any&) {
    const int count = DataHelper::GetPropCount(PropType::Hint);
    if (count <= 0)
        state = CheckCanShowAd() ? PaintViewHintState::Ad : PaintViewHintState::NoAd;
    else
        state = PaintViewHintState::Count;
    if (obj_state_count) obj_state_count->SetActive(state == PaintViewHintState::Count);
    if (obj_state_ad) obj_state_ad->SetActive(state == PaintViewHintState::Ad);
    if (obj_state_noAd) obj_state_noAd->SetActive(state == PaintViewHintState::NoAd);
    if (engine::ui::Label* label = txt_hint.Get()) label->SetText(CountText(count));
}

void PaintViewHint::PlayHint(int groupId) {
    if (UIBridge::onClickHelpGame.Empty()) return;
    ClickHelpGameArgs args;
    args.groupId = groupId;
    UIBridge::Raise(UIBridge::onClickHelpGame, args);
}

void PaintViewHint::OnClick() {
    Panel_PaintView* view = pv.Get();
    // A locked view is on its way out (or not yet in): a hint now would be spent on a closed picture.
    if (!view || view->IsLock()) return;
    const DataManager* data = DataManager::InstanceNotAutoCreate();
    const GuideDataProxy* guides = data ? data->GetData<GuideDataProxy>() : nullptr;
    if (!guides) return;
    if (!guides->IsFinishedGuideStep(std::string(engine::TypeNameOf<Guide_ClickBlockItem>()))) {
        UIManager::Instance().ShowWindow<Guide_ClickBlockItem>();
        return;
    }
    switch (state) {
    case PaintViewHintState::NoAd:
        OnBtnClicked_NoAd();
        break;
    case PaintViewHintState::Ad:
        OnBtnClicked_Ad();
        break;
    case PaintViewHintState::Count:
        if (view->HaveSelectBlockItem())
            OnBtnClicked_Count();
        else
            Services::ShowToast("Pick a color to start coloring", 2);
        break;
    }
}

void PaintViewHint::OnBtnClicked_Count() {
    DataHelper::AddPropCount(PropType::Hint, -1, PropChangedReason::Use, false, false);
    PlayHint(pv ? pv->GetGroupId() : -1);
}

void PaintViewHint::OnBtnClicked_Ad() {
    if (!m_Done) {
        m_Done = [](bool isSuc) {
            if (isSuc) DataHelper::AddPropCount(PropType::Hint, 1, PropChangedReason::WatchVideo, true, false);
        };
    }
    UIAdLogicCtrl::Instance().WatchAllAdWithCheckTip(Scenes_ShowAd::get_hint, "", m_Done);
}

void PaintViewHint::OnBtnClicked_NoAd() {
    Services::ShowToast("Loading ads, please try again later", 2);
}

} // namespace pv
