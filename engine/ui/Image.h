#pragma once

// Image: a texture (or a part of one) drawn over the rectangle, whole, nine-sliced or partly filled, with the rounded
// corners and shadow of a shape. RawImage: a whole texture with a free uv rectangle (thumbnails, video frames).
// Both batch with every other image of the same texture. Main thread only.

#include <glm/vec4.hpp>

#include "engine/core/EnumNames.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

ENGINE_ENUM(ImageType, int, Simple = 0, Sliced = 1, Filled = 3)
ENGINE_ENUM(FillMethod, int, Horizontal = 0, Vertical = 1, Radial360 = 4)

class Image : public ShapedGraphic, public ILayoutElement {
public:
    /// None: white.
    Handle<Texture> texture;
    /// The part of the texture: u0, v0, u1, v1.
    glm::vec4 uvRect{0, 0, 1, 1};
    /// Nine-slice margins in texture pixels: left, bottom, right, top.
    glm::vec4 border{0.0f};
    /// Texture pixels per unit of the margins (2: margins drawn at half size).
    float pixelsPerUnitMultiplier = 1;
    ImageType type = ImageType::Simple;
    /// Simple: keep the picture's shape inside the rectangle, centred.
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0 to 1: how much of the image is drawn.
    float fillAmount = 1;
    /// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;

    void SetSprite(const Sprite& sprite);
    Sprite sprite() const;
    /// The drawn part of the texture in pixels (0 without a texture).
    glm::vec2 nativeSize() const;

    TextureRef mainTexture() const override;
    void SetNativeSize() override;

    float preferredWidth() const override { return nativeSize().x; }
    float preferredHeight() const override { return nativeSize().y; }

    void Describe(Fields& fields) override;

protected:
    void OnPopulateMesh(Mesh& mesh) override;
    std::size_t SettingsHash() const override;

private:
    void AppendFilled(Mesh& mesh, const Rect& rect, glm::u8vec4 color) const;
};

class RawImage : public ShapedGraphic {
public:
    Handle<Texture> texture;
    glm::vec4 uvRect{0, 0, 1, 1};

    TextureRef mainTexture() const override;
    void SetNativeSize() override;
    void Describe(Fields& fields) override;

protected:
    void OnPopulateMesh(Mesh& mesh) override;
    std::size_t SettingsHash() const override;
};

} // namespace engine::ui
