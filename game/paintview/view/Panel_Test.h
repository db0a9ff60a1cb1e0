#pragma once

// A debug window over the paint view with two buttons: paint the whole picture, or the selected colour, through the
// debug hooks of GameUtil. Nothing in the game opens it. Main thread only.

#include "engine/core/Handle.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine::ui {
class Button;
}

namespace pv {

class Panel_Test : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/PaintView/Panel_Test.yaml";

    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::Button> btn_autoPaintAll, btn_autoPaintGroupColor;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;

private:
    void OnClickAutoPaintAll();
    void OnClickAutoPaintGroupColor();
};

} // namespace pv
