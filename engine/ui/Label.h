#pragma once

// Label: text in a rectangle, laid out by the render layer's shaping (fallback fonts for every script, rich tags,
// wrapping, shrink to fit, outline). It knows its preferred size before it is first drawn, and takes part in layout
// with it. Every label is announced to `onLabelAwake` when it wakes, which is where the game attaches its translation
// listener; text changes go through the virtual SetText. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/render/Text.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

ENGINE_ENUM(HorizontalWrapMode, int, Wrap = 0, Overflow = 1)
ENGINE_ENUM(VerticalWrapMode, int, Truncate = 0, Overflow = 1)

class Label : public Graphic, public ILayoutElement {
public:
    std::string m_Text;
    /// The first font family to try; empty: the default chain.
    std::string font;
    float fontSize = 36;
    bool bold = false, italic = false;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    /// Shrink to fit: the largest size from resizeTextMinSize to fontSize at which the text fits.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10;
    float lineSpacing = 1;
    float outlineWidth = 0;
    glm::vec4 outlineColor{0, 0, 0, 1};

    const std::string& text() const { return m_Text; }
    virtual void SetText(std::string value);

    /// The style the text is laid out with, in this rectangle (box width 0 without wrapping).
    TextStyle Style(float pixelsPerUnit = 1) const;
    /// The size the text wants at its current width (without wrapping: on one line per paragraph).
    glm::vec2 preferredSize() const;

    void CalculateLayoutInputHorizontal() override {}
    float preferredWidth() const override;
    float preferredHeight() const override;

    /// Called with every label when it wakes: the game's translation hook.
    static inline DelegateList<void(Label&)> onLabelAwake;

    void Describe(Fields& fields) override;

protected:
    void Awake() override;
    std::size_t SettingsHash() const override;
    void BuildParts(std::vector<Part>& parts, float pixelsPerUnit) override;

private:
    struct Measured {
        std::size_t key;
        float width;
        glm::vec2 size;
    };
    // The size of the text in a box this wide (0: unwrapped), remembered for the current settings.
    glm::vec2 Measure(float width) const;

    mutable std::vector<Measured> m_Measured;
};

} // namespace engine::ui
