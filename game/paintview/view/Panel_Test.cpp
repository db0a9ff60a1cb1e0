/*
 * Forwards each button's click straight to the matching GameUtil call; the window itself keeps no
 * painting state.
 */
#include "game/paintview/view/Panel_Test.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Button.h"
#include "game/core/util/GameUtil.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_Test);

void Panel_Test::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("btn_autoPaintAll", btn_autoPaintAll)("btn_autoPaintGroupColor", btn_autoPaintGroupColor);
}

// The window sits on the top layer without a background mask and may not become the top window.
void Panel_Test::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Top;
    property.bgMaskMode = UIWindowBgMaskMode::None;
    property.allowBecomeTopWindow = false;
}

void Panel_Test::OnInit() {
    // Each handle is tested on its own, so a template that lacks one button still gets the other
    // one wired.
    if (engine::ui::Button* all = btn_autoPaintAll.Get())
        all->onClick.Add(Action(this, &Panel_Test::OnClickAutoPaintAll));
    if (engine::ui::Button* group = btn_autoPaintGroupColor.Get())
        group->onClick.Add(Action(this, &Panel_Test::OnClickAutoPaintGroupColor));
}

void Panel_Test::OnClickAutoPaintAll() {
    GameUtil::AutoPaintAll();
}

void Panel_Test::OnClickAutoPaintGroupColor() {
    GameUtil::AutoPaintGroupColor();
}

} // namespace pv
