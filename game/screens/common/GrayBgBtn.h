#pragma once

// GrayBgBtn: a button that can be greyed out (its normal and grey backgrounds swap, a grey effect switches) and that
// carries translated captions. StarItem: one star of a rating row, which reports its clicks to its owner. Main
// thread only.

#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "framework/ui/effects/UIGray.h"
#include "framework/ui/widgets/ScaleButton.h"
#include "framework/ui/windows/BaseWindow.h"
#include "game/screens/common/LocalizationAgent.h"

namespace pv {

class GrayBgBtn : public ScaleButton {
public:
    engine::Handle<engine::Object> normalBg;
    engine::Handle<engine::Object> grayBg;
    engine::Handle<UIGray> bg_uigray;
    std::vector<engine::Handle<LocalizationAgent>> btnTxts;

    void SetGray(bool gray);
    /// With setGray, a disabled button also looks grey.
    void SetEnable(bool enable, bool setGray);
    void SetBtnTxt(const std::string& txt);

    void Describe(engine::Fields& fields) override;
};

class StarItem : public WindowListener {
public:
    engine::Handle<engine::ui::Image> _image;
    engine::Handle<engine::ui::Button> _btn;
    int _id = 0;
    int _suffix = 0;
    engine::Delegate<void(StarItem*)> BtnHandler;

    engine::ui::Image* StarImage() const { return _image.Get(); }
    engine::ui::Button* Btn() const { return _btn.Get(); }
    int Id() const { return _id; }
    int Suffix() const { return _suffix; }

    void OnWindowInit() override;

private:
    void OnClick();
};

} // namespace pv
