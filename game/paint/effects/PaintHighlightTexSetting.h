#pragma once

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Material;
} // namespace engine

namespace pv {

/// The looks of the selected colour group's mark on the picture, of which the player picks one in the settings; the
/// picture material draws the mark from its type and two colours. Main thread.
class PaintHighlightTexSetting : public engine::Component {
public:
    struct HighlightTexInfo {
        int typeNumber = 0;
        glm::vec4 color1{1};
        glm::vec4 color2{1};
        void Describe(engine::Fields& fields);
    };
    /// The mark's type when no pattern is chosen: a plain tint of no colour.
    static constexpr int kNoPatternType = 5;

    /// Index 1 to 6 gives that preset; any other gives the first.
    const HighlightTexInfo& GetHighlightTexInfo(int typeIndex) const;
    void SetType(int typeIndex) { m_TypeIndex = typeIndex; }
    /// Writes "_Highlight_TypeNumber", "_Highlight_Color1" and "_Highlight_Color2"; nothing without a material.
    void ApplySetting(engine::Material* material) const;

    void Describe(engine::Fields& fields) override;

    HighlightTexInfo highlightInfo0, highlightInfo1, highlightInfo2, highlightInfo3, highlightInfo4, highlightInfo5,
        highlightInfo6;
    /// -1: no pattern.
    int m_TypeIndex = 0;
};

} // namespace pv
