#pragma once

// Mesh modifiers for texts, run on the glyph quads (four vertices each, in glyph order) after the text has made them.
// Text_AutoMiddle centres the glyphs by their real extent, so that a line of any alignment sits in the middle of its
// box. CircleText bends the text onto an arc whose centre lies CenterY below its lowest point. A vertex count that is
// not a multiple of four is left alone, with a warning. Main thread only.

#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace pv {

class Text_AutoMiddle : public engine::Component, public engine::ui::IMeshModifier {
public:
    /// The last horizontal shift, and the game time it was made at.
    float Hoffset = 0;
    float preCalcTime = 0;
    /// Kept for templates; it changes nothing.
    float interval = 0;

    void ModifyMesh(engine::Mesh& mesh) override;
    void Describe(engine::Fields& fields) override;
};

class CircleText : public engine::Component, public engine::ui::IMeshModifier {
public:
    float CenterY = 0;

    void ModifyMesh(engine::Mesh& mesh) override;
    void Describe(engine::Fields& fields) override;
};

} // namespace pv
