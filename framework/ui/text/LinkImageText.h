#pragma once

// LinkImageText: a text with tappable links and inline pictures. In its special mode (SetSpecilText) it reads
//     <a href=privacy>Privacy Policy</a>               a link: coloured, optionally underlined, tappable
//     <quad name=coin size=40 width=1 />              a picture: the named sprite, 40 units square, in the line
// and draws the rest as ordinary rich text. A press finds the link under it (hit boxes are the link's glyphs on each
// line, grown by 5 units on every side); a click raises onHrefClick with the link's name, or with none. Pictures are
// child images kept between refreshes. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace pv {

class LinkImageText : public engine::ui::Label,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler,
                      public engine::ui::IPointerClickHandler {
public:
    struct HrefInfo {
        /// First and last vertex of the link's glyphs.
        int startIndex = 0;
        int endIndex = 0;
        std::string name;
        /// One per line that the link spans, in local units, already grown for easier tapping.
        std::vector<engine::ui::Rect> boxes;
        /// The vertices of each box.
        std::vector<int> boxCount;
    };
    using SpriteLoader = std::function<std::optional<engine::Sprite>(const std::string& name)>;

    /// Loads the sprite of an inline picture; without one, defaultSpriteLoader (the game's resources) is asked.
    SpriteLoader funLoadSprite;
    static inline SpriteLoader defaultSpriteLoader;
    float ImgOffset_Y = 0;
    std::string m_HerfColor = "blue";
    bool isSpecilTxt = false;
    bool hasUnderLine = false;
    glm::vec4 UnderlineColor{57 / 255.0f, 104 / 255.0f, 1.0f, 1.0f};
    float underLineOffsetY = -1;

    engine::DelegateList<void(const std::string*)> onPointDown, onPointUp;

    void SetNormalText(std::string text);
    void SetSpecilText(std::string text);
    void SethasUnderLine(bool has, const glm::vec4& color, float offsetY);
    /// Empty reads as "blue".
    const std::string& herfColor() const;
    void SetHerfColor(std::string color) { m_HerfColor = std::move(color); }
    engine::DelegateList<void(const std::string*)>& onHrefClick() { return m_OnHrefClick; }

    /// The text with each link turned into colour markup; fills the link list with their vertex ranges.
    virtual std::string GetOutputText(const std::string& text);
    const std::string& outputText() const { return m_OutputText; }
    const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
    const std::vector<engine::Handle<engine::ui::Image>>& imagesPool() const { return m_ImagesPool; }

    void OnPointerDown(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;
    void OnPointerClick(engine::ui::PointerEventData& data) override;

    void Describe(engine::Fields& fields) override;

protected:
    std::size_t SettingsHash() const override;
    void BuildParts(std::vector<Part>& parts, float pixelsPerUnit) override;

private:
    // Parses the pictures of the output text and sets up their child images.
    void RefreshPictures();
    void PlacePictures(std::vector<Part>& parts);
    void BuildLinkBoxes(const std::vector<Part>& parts);
    void AddUnderlines(std::vector<Part>& parts, float pixelsPerUnit);

    struct Picture {
        std::string name;
        float size = 0;
    };
    std::string m_OutputText;
    // What is laid out: the output text with a placeholder glyph in place of each picture.
    std::string m_DrawnText;
    std::vector<Picture> m_Pictures;
    std::vector<engine::Handle<engine::ui::Image>> m_ImagesPool;
    std::vector<int> m_ImagesVertexIndex;
    std::vector<HrefInfo> m_HrefInfos;
    engine::DelegateList<void(const std::string*)> m_OnHrefClick;
    std::optional<std::size_t> m_PointDownHerf;
};

} // namespace pv
