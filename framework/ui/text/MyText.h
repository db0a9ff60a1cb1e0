#pragma once

// MyText reports its natural width (on one line, however wide its box) each time its mesh is made, and MyUnderLine
// follows that width, never wider than the text's box, one frame later. Main thread only.

#include "engine/core/Delegate.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace pv {

class MyText : public engine::ui::Label {
public:
    engine::DelegateList<void(float)> onWidthChange;

protected:
    void BuildParts(std::vector<Part>& parts, float pixelsPerUnit) override;
};

class MyUnderLine : public engine::Component {
public:
    engine::Handle<MyText> myText;
    float recordWidth = 0;

    void SetWidth();

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnWidthChange(float width);

    engine::Handle<engine::ui::RectTransform> rect, rect_myText;
};

} // namespace pv
