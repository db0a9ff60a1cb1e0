/*
 * Loads a named picture into an image and fits it to the panel, and drives a badge that fades.
 * Both load methods need m_picName set beforehand and deliver through ShowTexture, which hands the
 * texture to the cache's SetTexture and then calls FitToShape. ShowReplayPicture writes its
 * texture directly but shares the fitting and the remembered insets. WaterMarkPanel leaves its
 * fading to a CanvasGroupDispaly that Init finds or adds.
 */
#include "game/screens/common/DetailPicturePanel.h"

#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/loading/TextureLoadAgent.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, DetailPicturePanel);
ENGINE_REGISTER_CLASS(engine::Component, WaterMarkPanel);

void DetailPicturePanel::Describe(engine::Fields& fields) {
    fields("btn", btn)("img_highPic", img_highPic)("img_replayPic", img_replayPic);
}

void DetailPicturePanel::OnInit() {
    if (engine::ui::Button* button = btn.Get())
        button->onClick.Add(engine::Delegate<void()>(this, &DetailPicturePanel::OnClick));
}

void DetailPicturePanel::OnClick() {
    if (btnHandler) btnHandler();
}

void DetailPicturePanel::OnLoadPicture() {
    SetHighPictureActive(true);
    SetReplayPictureActive(false);
    // Without a name nothing is loaded, but the images have already been switched and the still
    // one keeps the texture it had.
    if (m_picName.empty()) return;
    const PicAspectType aspect = isWallpaperPic ? PicAspectType::Wallpaper : PicAspectType::Normal;
    const engine::Handle<engine::ui::RawImage> image = img_highPic;
    // Copied so that the second load asks for the same picture even if m_picName changes while the
    // first is under way.
    const std::string picName = m_picName;
    CacheExtension::LoadPicture(
        image.Get(), picName, PicTextureType::Paint_Low, aspect, PicSourceType::Default, LoadPriority::High,
        CacheExtension::Finish::Bind(
            this, [this, image, picName, aspect](engine::Texture* low, const PictureLoadContextInfo&) {
                if (!image) return;
                if (low) ShowTexture(image.Get(), low);
                // The sharp picture replaces the small one in the same image once it is there.
                const PicTextureType high = low ? PicTextureType::Paint_High : PicTextureType::NoPaint_High;
                CacheExtension::LoadPicture(image.Get(), picName, high, aspect, PicSourceType::Default,
                                            LoadPriority::High, ShowTextureIn(image));
            }));
}

void DetailPicturePanel::OnLoadLowPicture() {
    SetHighPictureActive(true);
    SetReplayPictureActive(false);
    if (m_picName.empty()) return;
    const engine::Handle<engine::ui::RawImage> image = img_highPic;
    CacheExtension::LoadPictureSmart(image.Get(), m_picName, PicSourceType::Default, LoadPriority::High,
                                     ShowTextureIn(image));
}

void DetailPicturePanel::ShowReplayPicture(const engine::RenderTarget* target) {
    engine::ui::RawImage* image = img_replayPic.Get();
    if (!image) return;
    // A null target empties the image and skips the fitting, so the offsets stay as they were.
    image->texture = engine::Handle<engine::Texture>(target ? target->ColorTexture() : nullptr);
    image->SetVerticesDirty();
    if (target) FitToShape(image, {target->Width(), target->Height()});
    SetReplayPictureActive(true);
}

CacheExtension::Finish DetailPicturePanel::ShowTextureIn(engine::Handle<engine::ui::RawImage> image) {
    return CacheExtension::Finish::Bind(this, [this, image](engine::Texture* texture, const PictureLoadContextInfo&) {
        // A load that brings no texture leaves the image alone, so a missing high picture keeps
        // the low one on screen.
        if (image && texture) ShowTexture(image.Get(), texture);
    });
}

void DetailPicturePanel::ShowTexture(engine::ui::RawImage* image, engine::Texture* texture) {
    if (!image || !texture) return;
    CacheExtension::SetTexture(image, texture);
    FitToShape(image, texture->Size());
}

void DetailPicturePanel::FitToShape(engine::ui::RawImage* image, glm::ivec2 size) {
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&image->transform());
    auto* area = dynamic_cast<engine::ui::RectTransform*>(&transform());
    // A positive height also keeps the division for the shape valid; when a check fails, the
    // layout is left untouched.
    if (!rect || !area || size.x <= 0 || size.y <= 0) return;
    // Read once, before the offsets are first overwritten below. Reading them again on a later fit
    // would take the last margins for insets and shrink the picture each time. The one pair serves
    // both images, so they need the same insets in the template.
    if (!m_HasInsets) {
        m_InsetMin = rect->offsetMin();
        m_InsetMax = rect->offsetMax();
        m_HasInsets = true;
    }
    // The room the template gives the picture, and the picture's shape inside it, centred.
    const glm::vec2 room = area->rect().size() - m_InsetMin + m_InsetMax;
    // An area 1040 wide with insets of 20 and -20 leaves a room of 1040 - 20 - 20 = 1000.
    if (room.x <= 0 || room.y <= 0) return;
    const float shape = static_cast<float>(size.x) / static_cast<float>(size.y);
    glm::vec2 fitted = room;
    // In a room of 1000 x 1000, a 512 x 1024 picture has shape 0.5, below the room's 1, so it
    // keeps the full height and becomes 500 wide with a margin of 250 on either side. A 2048 x
    // 1024 picture has shape 2 and becomes 1000 x 500.
    if (shape < room.x / room.y)
        fitted.x = room.y * shape;
    else
        fitted.y = room.x / shape;
    const glm::vec2 margin = (room - fitted) * 0.5f;
    rect->SetOffsetMin(m_InsetMin + margin);
    rect->SetOffsetMax(m_InsetMax - margin);
}

void DetailPicturePanel::SetHighPictureActive(bool active) {
    if (engine::ui::RawImage* image = img_highPic.Get()) image->gameObject().SetActive(active);
}

void DetailPicturePanel::SetReplayPictureActive(bool active) {
    if (engine::ui::RawImage* image = img_replayPic.Get()) image->gameObject().SetActive(active);
}

void DetailPicturePanel::ReleaseTextures() {
    // The still picture was set through the cache's SetTexture, so it is let go through the same
    // call.
    if (engine::ui::RawImage* image = img_highPic.Get()) CacheExtension::SetTexture(image, nullptr);
    if (engine::ui::RawImage* image = img_replayPic.Get()) {
        // The time-lapse image borrows the replay's target, which is not a cached texture.
        image->texture = {};
        image->SetVerticesDirty();
    }
}

// --- the watermark badge ---

void WaterMarkPanel::Describe(engine::Fields& fields) {
    fields("btn", btn)("display", display);
}

void WaterMarkPanel::Init(engine::Delegate<void()> clickHandler, bool autoHide) {
    if (engine::ui::Button* button = btn.Get()) {
        // Cleared first, so that calling Init again does not leave two handlers that both fire on
        // one tap.
        button->onClick.Clear();
        button->onClick.Add(engine::Delegate<void()>(this, &WaterMarkPanel::OnClick));
    }
    btnHandler = std::move(clickHandler);
    if (!display) {
        CanvasGroupDispaly* found = gameObject().GetComponent<CanvasGroupDispaly>();
        if (!found) found = gameObject().AddComponent<CanvasGroupDispaly>();
        display = engine::Handle<CanvasGroupDispaly>(found);
    }
    if (autoHide) Hide(false);
}

void WaterMarkPanel::Show(bool) {
    // Hide(false) leaves the object inactive, so it has to be activated before the fade can be
    // seen.
    gameObject().SetActive(true);
    if (CanvasGroupDispaly* fade = display.Get()) fade->Show(true);
}

void WaterMarkPanel::Hide(bool isEffect) {
    CanvasGroupDispaly* fade = display.Get();
    if (!fade || !isEffect) {
        gameObject().SetActive(false);
        // Also brings alpha to 0 at once, so that the next Show fades up from nothing instead of
        // starting fully visible.
        if (fade) fade->Hide(false);
        return;
    }
    // The object stays active here; the fade hides it through alpha 0 and switched-off input.
    fade->Hide(true);
}

bool WaterMarkPanel::isShown() const {
    // Reads the object's own active flag, not the alpha of the fade.
    return gameObject().activeSelf();
}

void WaterMarkPanel::OnClick() {
    if (btnHandler) btnHandler();
}

} // namespace pv
