#pragma once

// FPSDisplay: the frame rate in a small window at the top-left of the screen, read every `frequency` seconds of game
// time and tinted green, yellow or red by how smooth it is; the window can be dragged anywhere. Main thread only.

#include <string>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace pv {

class FPSDisplay : public engine::Component {
public:
    /// The window: x and y from the top-left corner of the screen, width and height, in pixels.
    glm::vec4 startRect{10, 10, 75, 50};
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;
    int nbDecimal = 0;
    glm::vec4 color{1.0f};
    std::string sFPS;

    /// The last display that started.
    static FPSDisplay* Instance();

    void Describe(engine::Fields& fields) override;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine Reading();
    void Drag();

    float accum = 0;
    int frames = 0;
    bool m_Dragging = false;
    engine::Handle<engine::ui::Image> m_Window;
    engine::Handle<engine::ui::Label> m_Label;
};

} // namespace pv
