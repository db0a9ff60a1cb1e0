#pragma once

#include <functional>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "framework/ui/widgets/BaseUIComponent.h"
#include "game/screens/common/CanvasGroupDispaly.h"

namespace engine {
class RenderTarget;
class Texture;
namespace ui {
class Button;
class RawImage;
} // namespace ui
} // namespace engine

namespace pv {

struct PictureLoadContextInfo;

/// The picture area of the detail window: the still picture, the time-lapse image over it, and a tap on either.
/// Main thread.
class DetailPicturePanel : public BaseUIComponent {
public:
    engine::Handle<engine::ui::Button> btn;
    engine::Handle<engine::ui::RawImage> img_highPic;
    engine::Handle<engine::ui::RawImage> img_replayPic;
    std::string m_picName;
    /// The aspect of the textures loaded; the detail window always shows the normal one.
    bool isWallpaperPic = false;
    engine::Delegate<void()> btnHandler;

    void Describe(engine::Fields& fields) override;

    /// The painted low picture at once, then the high one into the same image: painted when the low one came, else
    /// unpainted. The still picture is shown and the time-lapse hidden first.
    virtual void OnLoadPicture();
    /// The painted low picture, or the unpainted one when it is missing.
    virtual void OnLoadLowPicture();

    void ShowReplayPicture(const engine::RenderTarget* target);
    /// Sets the image's texture and fits the image to the texture's shape inside the picture area, so that a tall
    /// picture shows narrower rather than squashed.
    void ShowTexture(engine::ui::RawImage* image, engine::Texture* texture);
    /// A load's answer that shows its texture in the image while both this panel and the image live.
    engine::Delegate<void(engine::Texture*, const PictureLoadContextInfo&)>
    ShowTextureIn(engine::Handle<engine::ui::RawImage> image);
    void SetHighPictureActive(bool active);
    void SetReplayPictureActive(bool active);
    /// Lets the images go of their textures.
    void ReleaseTextures();

protected:
    void OnInit() override;

private:
    void OnClick();
    void FitToShape(engine::ui::RawImage* image, glm::ivec2 size);

    /// The insets the template gives the images, taken before any fitting.
    bool m_HasInsets = false;
    glm::vec2 m_InsetMin{0}, m_InsetMax{0};
};

/// The badge that tells an exported picture will carry the game's mark; a tap on it offers to remove the mark.
class WaterMarkPanel : public engine::Component {
public:
    engine::Handle<engine::ui::Button> btn;
    engine::Handle<CanvasGroupDispaly> display;
    engine::Delegate<void()> btnHandler;

    /// Takes the click, finds or adds the badge's fade; with `autoHide` the badge hides at once.
    void Init(engine::Delegate<void()> clickHandler, bool autoHide);
    /// Always fades in.
    void Show(bool isEffect);
    void Hide(bool isEffect);
    bool isShown() const;

    void Describe(engine::Fields& fields) override;

private:
    void OnClick();
};

} // namespace pv
