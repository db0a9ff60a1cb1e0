/*
 * Lets the player pick a number of stars and act on it. Setting up the window numbers the star
 * items in the order they are found; a tap passes that number to `SetStarCount`, which recolours
 * the stars and updates the button. The button then stores the count and opens either the store
 * comment or the support mail. The stored count is also what keeps the window from being queued
 * again.
 */
#include "game/screens/rating/Panel_Comment.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/ui/windows/UIManager.h"
#include "game/screens/common/GrayBgBtn.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/native/GameHelper.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_Comment);

namespace {
constexpr int kNoRate = -1;
} // namespace

void Panel_Comment::Describe(engine::Fields& fields) {
    PopupSheet::Describe(fields);
    fields("starGroup", starGroup)("rateBtn", rateBtn)("closeBtn", closeBtn)("sprite_star", sprite_star)(
        "sprite_emptyStar", sprite_emptyStar);
}

void Panel_Comment::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup;
    property.bgMaskMode = UIWindowBgMaskMode::Black;
}

// Must run before `SetStarCount`: the list built here defines `StarTotal`, and with it the count
// at which the button rates instead of asking for feedback.
void Panel_Comment::OnInitEnd() {
    if (GrayBgBtn* rate = rateBtn.Get()) rate->onClick.Add(Action(this, &Panel_Comment::OnRateClick));
    if (engine::ui::Button* close = closeBtn.Get()) close->onClick.Add(Action(this, &Panel_Comment::OnCloseClick));
    _starItems.clear();
    if (!starGroup) return;
    for (StarItem* star : starGroup->GetComponentsInChildren<StarItem>(true)) {
        const int i = static_cast<int>(_starItems.size());
        // Ids start at 1 because they serve as the star count: the third star found gets id 3 and
        // suffix 2, and a tap on it gives three stars.
        star->_id = i + 1;
        star->_suffix = i;
        star->BtnHandler = engine::Delegate<void(StarItem*)>(this, &Panel_Comment::OnStarClick);
        _starItems.emplace_back(star);
    }
}

void Panel_Comment::OnBeforeShow(const UIWindowContextData*) {
    SetStarCount(0);
    StatisticsHelper::Send_Dlg_Rate(Action_Dlg_Rate::show, kNoRate);
}

void Panel_Comment::SetStarCount(int count) {
    _starCount = count;
    // Stars at positions below `count` are lit: with 3, positions 0 to 2 take `sprite_star`, 3 and
    // 4 the empty colour.
    for (int i = 0; i < StarTotal(); ++i) {
        StarItem* star = _starItems[static_cast<std::size_t>(i)].Get();
        if (!star) continue;
        // The star's look is its glyph's colour; the star's own image only takes the taps.
        if (auto* glyph = star->gameObject().GetComponentInChildren<engine::ui::Label>(true)) {
            glyph->color = i < count ? sprite_star : sprite_emptyStar;
            glyph->SetVerticesDirty();
        }
    }
    GrayBgBtn* rate = rateBtn.Get();
    if (!rate) return;
    // The caption matches what `OnRateClick` will do: with five stars, 1 to 4 read "Give Feedback"
    // and 5 reads "Rate". At 0 it also reads "Rate", but the button is disabled.
    const char* key = count > 0 && count < StarTotal() ? "Give Feedback" : "Rate";
    rate->SetEnable(count > 0, true);
    rate->SetBtnTxt(key);
}

void Panel_Comment::OnStarClick(StarItem* star) {
    if (star) SetStarCount(star->Id());
}

void Panel_Comment::OnRateClick() {
    if (IsLock() || _starCount <= 0) return;
    StatisticsHelper::Send_Dlg_Rate(Action_Dlg_Rate::rate, _starCount);
    // Only a rating reaches this line. Closing the window stores no count.
    GamePrefs::SetInt(CommentStarCountKey, _starCount);
    if (CanRate(_starCount))
        GameHelper::GotoComment();
    else
        GameHelper::GotoEmail_ContactUs();
    Hide();
}

void Panel_Comment::OnCloseClick() {
    if (IsLock()) return;
    StatisticsHelper::Send_Dlg_Rate(Action_Dlg_Rate::close, kNoRate);
    Hide();
}

void Panel_Comment::OnAndroidBackDown() {
    Hide();
}

void Panel_Comment::OnAfterHide(const UIWindowContextData*) {
    // The manager may be null here, and then no destruction is requested.
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->DestroyWindow(this);
}

} // namespace pv
