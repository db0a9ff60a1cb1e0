/*
 * Hands the chosen highlight preset to a material as three shader properties. SetType or the
 * "m_TypeIndex" field picks the preset; ApplySetting looks it up through GetHighlightTexInfo and
 * writes it. Changing the index alone touches no material, so a call to ApplySetting has to
 * follow.
 */
#include "game/paint/effects/PaintHighlightTexSetting.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Material.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintHighlightTexSetting);

void PaintHighlightTexSetting::HighlightTexInfo::Describe(engine::Fields& fields) {
    fields("typeNumber", typeNumber)("color1", color1)("color2", color2);
}

void PaintHighlightTexSetting::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("highlightInfo0", highlightInfo0)("highlightInfo1", highlightInfo1)("highlightInfo2", highlightInfo2);
    fields("highlightInfo3", highlightInfo3)("highlightInfo4", highlightInfo4)("highlightInfo5", highlightInfo5);
    fields("highlightInfo6", highlightInfo6)("m_TypeIndex", m_TypeIndex);
}

const PaintHighlightTexSetting::HighlightTexInfo& PaintHighlightTexSetting::GetHighlightTexInfo(int typeIndex) const {
    const HighlightTexInfo* presets[] = {&highlightInfo0, &highlightInfo1, &highlightInfo2, &highlightInfo3,
                                         &highlightInfo4, &highlightInfo5, &highlightInfo6};
    // An index such as 9 or -1 falls back to highlightInfo0, so the array is not read out of
    // range.
    return typeIndex >= 1 && typeIndex <= 6 ? *presets[typeIndex] : highlightInfo0;
}

void PaintHighlightTexSetting::ApplySetting(engine::Material* material) const {
    if (!material) return;
    int type = kNoPatternType;
    glm::vec4 color1{1, 1, 1, 0}, color2{1, 1, 1, 0};
    // -1 has to be caught before the lookup, which would turn it into highlightInfo0. It keeps
    // kNoPatternType and two whites of alpha 0.
    if (m_TypeIndex != -1) {
        const HighlightTexInfo& preset = GetHighlightTexInfo(m_TypeIndex);
        type = preset.typeNumber;
        color1 = preset.color1;
        color2 = preset.color2;
    }
    material->SetColor("_Highlight_Color1", color1);
    material->SetColor("_Highlight_Color2", color2);
    material->SetFloat("_Highlight_TypeNumber", static_cast<float>(type));
}

} // namespace pv
