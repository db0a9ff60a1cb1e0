/*
 * Turns a copy of a card template into a texture, using a camera and a canvas kept for this
 * purpose and a routine that runs over several frames. Both public renders enter DoRenderPic,
 * which copies the template under the canvas, fills it, waits for its pictures, draws it once into
 * a new target and makes the texture from that. The camera and canvas are shared by all renders,
 * so m_IsRenderingPic is held for the whole run. Once it is set, each return in the routine has to
 * clear it, or later renders are refused.
 */
#include "game/paintview/export/SavePicRenderController.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/util/TextureHelper.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, SavePicRenderController);

namespace {

// An absolute tolerance in canvas units: 600 by 600.005 counts as square, 600 by 601 does not.
constexpr float kEqual = 0.01f;
constexpr int kHighBase = 2048, kNormalBase = 1024, kTallHighWidth = 1600, kTallNormalWidth = 800;
constexpr int kAchievementWidth = 512;

bool Equal(float a, float b) {
    return std::abs(a - b) < kEqual;
}

// The camera made in OnInit draws kRenderLayer alone, so a child left on another layer would be
// absent from the picture.
void SetLayerDeep(engine::Object& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.transform().children())
        SetLayerDeep(child->gameObject(), layer);
}

// The height that keeps the card's proportions at the given width, rounded down: 600 by 800 at a
// width of 2048 gives 2730. Holding the divisor to at least 1 avoids a division by zero for a card
// without width.
int HeightFor(glm::vec2 size, int width) {
    return static_cast<int>(std::floor(size.y / std::max(size.x, 1.0f) * static_cast<float>(width)));
}

} // namespace

void SavePicRenderController::Describe(engine::Fields& fields) {
    fields("renderCamera", renderCamera)("renderCanvas", renderCanvas);
}

void SavePicRenderController::OnInit() {
    if (engine::Layers::LayerToName(kRenderLayer).empty()) engine::Layers::Define(kRenderLayer, "RenderPic");
    if (!renderCamera) {
        engine::Object* object = engine::Object::Create("RenderCamera");
        object->transform().SetParent(&transform(), false);
        object->SetLayer(kRenderLayer);
        auto* camera = object->AddComponent<engine::Camera>();
        camera->cullingMask = 1u << kRenderLayer;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = {1, 1, 1, 1};
        renderCamera = engine::Handle<engine::Camera>(camera);
    }
    // The canvas comes second because it needs renderCamera as its world camera.
    if (!renderCanvas) {
        engine::Object* object = engine::Object::CreateWith<engine::ui::RectTransform>("RenderCanvas", &transform());
        object->SetLayer(kRenderLayer);
        auto* canvas = object->AddComponent<engine::ui::Canvas>();
        canvas->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = renderCamera;
        auto* scaler = object->AddComponent<engine::ui::CanvasScaler>();
        // With a constant pixel size the scale is scaleFactor alone, which
        // AdaptCanvasAndRenderSize sets anew for each card.
        scaler->uiScaleMode = engine::ui::ScaleMode::ConstantPixelSize;
        renderCanvas = engine::Handle<engine::ui::Canvas>(canvas);
    }
    // The camera draws only when a render asks it to.
    renderCamera->SetEnabled(false);
}

// A card of 600 by 1200 gives 1600 by 3200, or 800 by 1600 without high resolution; 600 by 800
// gives 2048 by 2730, or 1024 by 1365. A size of zero by zero passes the square test and still
// gives the full base square.
void SavePicRenderController::CalcRenderSize(glm::vec2 size, bool highResolution, int& width, int& height) {
    const int base = highResolution ? kHighBase : kNormalBase;
    if (Equal(size.x, size.y)) {
        width = height = base;
    } else if (Equal(2 * size.x, size.y)) {
        width = highResolution ? kTallHighWidth : kTallNormalWidth;
        height = HeightFor(size, width);
    } else {
        width = base;
        height = HeightFor(size, base);
    }
}

// The height follows the proportions: 600 by 900 gives 512 by 768.
void SavePicRenderController::CalcRenderSize_Achievement(glm::vec2 size, int& width, int& height) {
    width = kAchievementWidth;
    height = Equal(size.x, size.y) ? kAchievementWidth : HeightFor(size, kAchievementWidth);
}

// The template itself is left as it is; only the copy is centred and activated. The caller has to
// pass the copy to DestroyImageObj. Null when the template or the canvas is missing.
engine::Object* SavePicRenderController::CreateImageObj(const engine::Object* cardTemplate) {
    if (!cardTemplate || !renderCanvas) return nullptr;
    engine::Object* card = engine::Instantiate(*cardTemplate, &renderCanvas->transform());
    card->transform().SetLocalPosition({0, 0, 0});
    card->SetActive(true);
    return card;
}

void SavePicRenderController::DestroyImageObj(engine::Object* obj) {
    if (obj) engine::Destroy(obj);
}

std::unique_ptr<engine::RenderTarget> SavePicRenderController::CreateRenderRT(int width, int height) {
    return engine::RenderTarget::Create(width, height, "renderPic");
}

void SavePicRenderController::AdaptCanvasAndRenderSize(glm::vec2 size, int renderWidth, int) {
    engine::ui::Canvas* canvas = renderCanvas.Get();
    auto* scaler = canvas ? canvas->gameObject().GetComponent<engine::ui::CanvasScaler>() : nullptr;
    // Converts canvas units to target pixels: a card 600 wide on a target 2048 wide gets a factor
    // of about 3.41. The height needs no factor of its own, since the target was sized in the
    // card's proportions.
    if (scaler) scaler->scaleFactor = static_cast<float>(renderWidth) / std::max(size.x, 1.0f);
}

// The const is cast away only to form a handle, which lets the routine test whether the template
// still exists; the routine just copies from it.
void SavePicRenderController::RenderPic_Album(const engine::Object* cardTemplate, std::any data, Finish onFinish) {
    StartRoutine(DoRenderPic(engine::Handle<engine::Object>(const_cast<engine::Object*>(cardTemplate)), std::move(data),
                             false, std::move(onFinish)));
}

void SavePicRenderController::RenderPic_Achievement(const engine::Object* cardTemplate, std::any data,
                                                    Finish onFinish) {
    StartRoutine(DoRenderPic(engine::Handle<engine::Object>(const_cast<engine::Object*>(cardTemplate)), std::move(data),
                             true, std::move(onFinish)));
}

engine::Routine SavePicRenderController::DoRenderPic(engine::Handle<engine::Object> cardTemplate, std::any data,
                                                     bool achievement, Finish onFinish) {
    const char* routine = achievement ? "_DoRenderPic_Achievement()" : "_DoRenderPic()";
    // A second request is refused at once, not queued. The flag stays set here because it belongs
    // to the render that is still running.
    if (m_IsRenderingPic) {
        if (achievement)
            engine::Log::Error("_DoRenderPic_Achievement(): m_IsRenderingPic == true");
        else
            engine::Log::Error("_DoRenderPic(): m_IsRenderingPic == true");
        if (onFinish) onFinish(nullptr);
        co_return;
    }
    if (!onFinish) co_return;
    if (!cardTemplate) {
        engine::Log::Error("{}: there is no template to render", routine);
        onFinish(nullptr);
        co_return;
    }
    m_IsRenderingPic = true;
    engine::Handle<engine::Object> card(CreateImageObj(cardTemplate.Get()));
    IRenderImageObject* image = nullptr;
    // IRenderImageObject is not a component type, so each component of the root is cast to it and
    // the first that fits is taken.
    if (card)
        for (engine::Component* component : card->GetComponents<engine::Component>()) {
            image = dynamic_cast<IRenderImageObject*>(component);
            if (image) break;
        }
    if (!image) {
        engine::Log::Error("{}: the template's root has no IRenderImageObject", routine);
        DestroyImageObj(card.Get());
        m_IsRenderingPic = false;
        onFinish(nullptr);
        co_return;
    }
    // Cards are always filled for the large picture; the small one is scaled from it.
    image->SetData(data, true);
    co_await engine::NextFrame();
    // The card is tested before the call because `image` is a plain pointer into it and dangles
    // once the card is destroyed.
    while (card && !image->IsPictureLoadFinish())
        co_await engine::NextFrame();
    if (!card) {
        m_IsRenderingPic = false;
        onFinish(nullptr);
        co_return;
    }
    // Done after the loading, so that children added while the card was being filled are moved to
    // the layer too.
    SetLayerDeep(*card, kRenderLayer);
    co_await engine::NextFrame();

    const glm::vec2 size = image->GetSize();
    int width = 0, height = 0;
    if (achievement)
        CalcRenderSize_Achievement(size, width, height);
    else
        CalcRenderSize(size, true, width, height);
    auto target = CreateRenderRT(width, height);
    engine::Camera* camera = renderCamera.Get();
    if (!target || !camera) {
        DestroyImageObj(card.Get());
        m_IsRenderingPic = false;
        onFinish(nullptr);
        co_return;
    }
    camera->SetTargetTexture(engine::Handle<engine::Tracked>(target.get()), {width, height});
    AdaptCanvasAndRenderSize(size, width, height);
    // The layout settles over two frames.
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // The camera is disabled, so this call is what draws the card. It has to come after the layout
    // frames, or the picture would show the card at its old scale.
    if (engine::Camera* alive = renderCamera.Get()) alive->Render();
    co_await engine::EndOfFrame();
    co_await engine::NextFrame();

    std::unique_ptr<engine::Texture> texture;
    if (achievement) {
        texture = TextureHelper::CreateFromRT(target.get(), width, height, engine::TextureFormat::RGB24);
    } else {
        int smallWidth = 0, smallHeight = 0;
        CalcRenderSize(size, false, smallWidth, smallHeight);
        // The large picture is never handed out: the album gets the normal size, scaled from it.
        texture = TextureHelper::CreateFromRT(target.get(), smallWidth, smallHeight, engine::TextureFormat::RGB24);
    }
    // The camera lets go of the target before the target is destroyed, and the texture has been
    // made from it by then.
    if (engine::Camera* alive = renderCamera.Get()) alive->SetTargetTexture({}, {0, 0});
    target.reset();
    DestroyImageObj(card.Get());
    co_await engine::NextFrame();
    // Cleared before the call back, so the receiver can start the next render from inside it.
    m_IsRenderingPic = false;
    onFinish(std::move(texture));
}

} // namespace pv
