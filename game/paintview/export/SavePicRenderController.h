#pragma once

#include <any>
#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace engine {
class Camera;
class Object;
class RenderTarget;
class Texture;
namespace ui {
class Canvas;
}
} // namespace engine

namespace pv {

/// The root component of a card that can be rendered into a picture.
class IRenderImageObject {
public:
    virtual ~IRenderImageObject() = default;
    /// Fills the card; `data` is whatever the card's kind expects.
    virtual void SetData(const std::any& data, bool useHighResolution) = 0;
    /// The card's size in canvas units.
    virtual glm::vec2 GetSize() const = 0;
    virtual bool IsPictureLoadFinish() const = 0;
};

/// Renders a card (a UI template filled with data) on an off-screen canvas into a new RGB texture, one card at a
/// time; the receiver owns the texture. Refused renders, and a card without an IRenderImageObject root, answer none.
/// A card whose pictures never finish loading keeps the controller busy. Main thread, with the GL context current.
class SavePicRenderController : public ComponentSingleton<SavePicRenderController> {
public:
    using Finish = std::function<void(std::unique_ptr<engine::Texture>)>;
    /// The layer of the render canvas: nothing else is drawn into the card's picture.
    static constexpr int kRenderLayer = 30;

    /// Made in the init hook when the scene does not give them.
    engine::Handle<engine::Camera> renderCamera;
    engine::Handle<engine::ui::Canvas> renderCanvas;

    void RenderPic_Album(const engine::Object* cardTemplate, std::any data, Finish onFinish);
    void RenderPic_Achievement(const engine::Object* cardTemplate, std::any data, Finish onFinish);

    /// Square cards at 2048 (1024), cards twice as tall as wide 1600 (800) wide, others 2048 (1024) wide.
    static void CalcRenderSize(glm::vec2 size, bool highResolution, int& width, int& height);
    /// 512 wide.
    static void CalcRenderSize_Achievement(glm::vec2 size, int& width, int& height);

    engine::Object* CreateImageObj(const engine::Object* cardTemplate);
    static void DestroyImageObj(engine::Object* obj);
    static std::unique_ptr<engine::RenderTarget> CreateRenderRT(int width, int height);
    /// The card fills the render width.
    void AdaptCanvasAndRenderSize(glm::vec2 size, int renderWidth, int renderHeight);

    bool IsRendering() const { return m_IsRenderingPic; }

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;

private:
    engine::Routine DoRenderPic(engine::Handle<engine::Object> cardTemplate, std::any data, bool achievement,
                                Finish onFinish);

    bool m_IsRenderingPic = false;
};

} // namespace pv
