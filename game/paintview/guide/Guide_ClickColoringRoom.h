#pragma once

// The second tutorial of painting, shown once the player has picked a colour: a hand over a room of that colour,
// found and brought into view by the paint engine's hint, until the next tap anywhere. While it shows, the engine's
// number hint hands the room number's world position to SetTargetPos instead of drawing its mark. Main thread.

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "framework/ui/guide/BasicGuidePanel.h"

namespace engine::ui {
class RectTransform;
}

namespace pv {

class Guide_ClickColoringRoom : public BasicGuidePanel {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/PaintView/Guide_ClickColoringRoom.yaml";
    /// Where the hand waits until a room is found: far off the screen.
    static constexpr glm::vec2 kParkedPosition{5000, 0};
    /// The hand points this many canvas units above the number's centre.
    static constexpr float kHandLift = 5;

    /// Places the hand on a world point of the paint scene (seen by the main camera).
    void SetTargetPos(glm::vec3 worldPosition);

    /// The pointing hand.
    engine::Handle<engine::ui::RectTransform> rect;

    void Describe(engine::Fields& fields) override;

protected:
    void SetStages() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnUpdate() override;

private:
    bool m_SentShow = false;
};

} // namespace pv
