#pragma once

// The first tutorial of painting: a hand over the first unfinished colour of the strip until the player picks it, or
// for at most 10 s. A tap on the colour chooses it through the paint view; the guide is then recorded as finished and
// hides. A picture whose colours are all finished has nothing to point at: the guide is recorded at once. Main thread.

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/ui/guide/BasicGuidePanel.h"

namespace engine::ui {
class RectTransform;
}

namespace pv {

class Guide_ClickBlockItem : public BasicGuidePanel {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/PaintView/Guide_ClickBlockItem.yaml";
    /// Game seconds before the guide passes by itself.
    static constexpr float kAutoFinishSeconds = 10;

    /// The scene object of the strip item of a colour group.
    static std::string BlockItemName(int groupId);

    /// The pointing hand; the tip box; the anchor the tip box follows vertically.
    engine::Handle<engine::ui::RectTransform> rect, rect_tip, rect_tipPos;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void SetStages() override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;

private:
    void OnStageBegin(int stageIndex);
    engine::Routine AutoFinish();

    engine::RoutineHandle m_Wait;
    bool m_SentShow = false;
};

} // namespace pv
