#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Bytes.h"
#include "engine/core/Files.h"
#include "engine/host/Input.h"
#include "engine/media/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/effects/UICamera.h"
#include "tests/framework/runtime/GlTestSupport.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/SourceTree.h"

namespace pv::test {

/// The shared renderer of the UI tests, made on the shared hidden context on first use and ended after the last test.
class UiRenderer : public ::testing::Environment {
public:
    static bool Ensure() {
        if (s_Renderer) return true;
        if (!EnsureGlContext()) return false;
        s_Renderer = std::make_unique<engine::Renderer>(engine::Renderer::Settings{{SourcePath("assets/shaders")}});
        return true;
    }
    void TearDown() override { s_Renderer.reset(); }

private:
    static inline std::unique_ptr<engine::Renderer> s_Renderer;
};

inline const auto* g_UiRendererEnvironment = ::testing::AddGlobalTestEnvironment(new UiRenderer);

/// A fresh game with a screen of its own, a UI camera and an overlay canvas in screen pixels.
class UiScreenTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ASSERT_TRUE(UiRenderer::Ensure());
        engine::Input::Reset();
        engine::Material::ResetGlobals();
        m_Screen = engine::RenderTarget::Create(kWidth, kHeight);
        engine::Screen::Set(m_Screen.get(), {kWidth, kHeight});
        engine::Camera::SetScreenSize({kWidth, kHeight});
        engine::ui::CanvasDrawing::Install();
        engine::Object* cameraObject = engine::Object::Create("UICamera");
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
        uiCamera = cameraObject->AddComponent<UICamera>();
        canvas = engine::Object::CreateWith<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        engine::Input::Reset();
        engine::Screen::Set(nullptr, {0, 0});
        m_Screen.reset();
        engine::Material::ResetGlobals();
    }

    static constexpr int kWidth = 480, kHeight = 480;

    /// A UI object under `parent` (the canvas when null): centred at `at` from the parent's centre, `size` units.
    engine::Object* MakeRect(const char* name, glm::vec2 at, glm::vec2 size, engine::Object* parent = nullptr) {
        engine::Object* object =
            engine::Object::CreateWith<engine::ui::RectTransform>(name, &(parent ? parent : canvas)->transform());
        auto& rect = static_cast<engine::ui::RectTransform&>(object->transform());
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(at);
        return object;
    }

    /// A frame of the game as the host runs it: input, then every phase with the cameras drawing.
    static void Frame(int frames = 1, float seconds = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame();
            engine::FrameLoop::Step(seconds);
        }
    }

    /// The pixel at (x, y) from the bottom-left corner of the last frame.
    glm::u8vec4 Pixel(int x, int y) const { return m_Screen->ReadPixel(x, y); }

    /// Keeps the last frame as a PNG when PRISMVALE_SHOT_DIR names a folder, so that people can look at it.
    void Shot(const std::string& name) const {
        const char* folder = std::getenv("PRISMVALE_SHOT_DIR");
        if (!folder) return;
        engine::Image image(kWidth, kHeight);
        image.pixels = m_Screen->ReadPixels();
        engine::WriteFileAtomic(std::filesystem::path(folder) / (name + ".png"), engine::EncodePng(image));
    }

    /// A texture of w x h pixels from a function of (x, y) giving RGBA8.
    template <class F>
    static std::unique_ptr<engine::Texture> MakeTexture(int w, int h, F pixel) {
        auto texture = engine::Texture::Create(w, h, engine::TextureFormat::RGBA8);
        engine::Bytes bytes(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const glm::u8vec4 c = pixel(x, y);
                std::copy_n(&c.x, 4, bytes.data() + (static_cast<std::size_t>(y) * w + x) * 4);
            }
        texture->SetPixels(bytes);
        texture->Apply();
        return texture;
    }

    engine::Camera* camera = nullptr;
    UICamera* uiCamera = nullptr;
    engine::Object* canvas = nullptr;

private:
    std::unique_ptr<engine::RenderTarget> m_Screen;
};

} // namespace pv::test
