/*
 * Spreads a grey state and a caption over a button's parts, and passes a star's click on to its
 * owner. Each part is tested before use, so a template may leave some out.
 */
#include "game/screens/common/GrayBgBtn.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GrayBgBtn);
ENGINE_REGISTER_CLASS(engine::Component, StarItem);

void GrayBgBtn::SetGray(bool gray) {
    if (normalBg) normalBg->SetActive(!gray);
    if (grayBg) grayBg->SetActive(gray);
    if (bg_uigray) bg_uigray->SetUseGray(gray);
}

void GrayBgBtn::SetEnable(bool enable, bool setGray) {
    SetEnabled(enable);
    // Without setGray the look stays as it last was, even when the button is enabled again.
    if (setGray) SetGray(!enable);
}

void GrayBgBtn::SetBtnTxt(const std::string& txt) {
    for (auto& caption : btnTxts)
        if (caption) caption->SetText(txt);
}

void GrayBgBtn::Describe(engine::Fields& fields) {
    ScaleButton::Describe(fields);
    fields("normalBg", normalBg);
    fields("grayBg", grayBg);
    fields("bg_uigray", bg_uigray);
    fields("btnTxts", btnTxts);
}

void StarItem::OnWindowInit() {
    _image = engine::Handle<engine::ui::Image>(gameObject().GetComponent<engine::ui::Image>());
    _btn = engine::Handle<engine::ui::Button>(gameObject().GetComponent<engine::ui::Button>());
    if (_btn) _btn->onClick += engine::Delegate<void()>(this, &StarItem::OnClick);
}

void StarItem::OnClick() {
    // Passing the star itself lets one handler serve a whole row and read _id and _suffix.
    if (BtnHandler) BtnHandler(this);
}

} // namespace pv
