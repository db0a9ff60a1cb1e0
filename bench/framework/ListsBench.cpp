#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchPackages.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/core/TypeName.h"
#include "engine/host/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/effects/UICornerRadius.h"
#include "framework/ui/lists/GalleryScrollView.h"

// A gallery page of rounded thumbnails, scrolled a frame at a time: a frame costs the same with 10,000 pictures as
// with 100, and a full page draws in a few dozen calls. The gallery is drawn by a UI camera, as windows are, and each
// thumbnail is rounded by the corner effect that pictures in frames use. "calls" is the most draw calls of a frame,
// "views" the most live views.

namespace pv {

/// A picture cell: its thumbnail with rounded corners and a badge over its corner.
class BenchThumbnailCell : public ScrollViewItem {
public:
    static inline std::vector<std::unique_ptr<engine::Texture>>* thumbnails = nullptr;

protected:
    void OnRefreshData(int index, const std::any&) override {
        if (auto* image = GetComponent<engine::ui::RawImage>(); image && thumbnails && !thumbnails->empty())
            image->texture = (*thumbnails)[static_cast<std::size_t>(index) % thumbnails->size()].get();
    }
};

ENGINE_REGISTER_CLASS(engine::Component, BenchThumbnailCell);

namespace {

using engine::Object;
using engine::ui::RectTransform;

constexpr int kScreenWidth = 540, kScreenHeight = 960;
constexpr float kScrollRange = 9000;

struct Gpu {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::RenderTarget> screen;
    std::vector<std::unique_ptr<engine::Texture>> thumbnails;
};

Gpu* SharedGpu() {
    static std::unique_ptr<Gpu> gpu = [] {
        auto made = std::make_unique<Gpu>();
        std::string error;
        bench::EndGame();
        made->context = engine::GlContext::Create({.width = 16, .height = 16, .hidden = true}, error);
        if (!made->context) return std::unique_ptr<Gpu>();
        made->renderer =
            std::make_unique<engine::Renderer>(engine::Renderer::Settings{{bench::SourceDir() + "/assets/shaders"}});
        made->screen = engine::RenderTarget::Create(kScreenWidth, kScreenHeight);
        // One texture per picture on a page, as thumbnails are: no two cells on screen share one.
        for (int i = 0; i < 48; ++i) {
            auto texture = engine::Texture::Create(128, 128, engine::TextureFormat::RGBA8);
            auto pixels = texture->Pixels();
            for (std::size_t at = 0; at < pixels.size(); at += 4) {
                const auto pixel = static_cast<std::uint8_t>(at / 512 + i * 5);
                pixels[at] = pixel;
                pixels[at + 1] = static_cast<std::uint8_t>(255 - pixel);
                pixels[at + 2] = static_cast<std::uint8_t>(i * 40);
                pixels[at + 3] = 255;
            }
            texture->Apply();
            made->thumbnails.push_back(std::move(texture));
        }
        return made;
    }();
    return gpu.get();
}

/// A full-screen gallery of `count` pictures, every 25th of them a large featured one.
GalleryScrollView* MakeGallery(int count, bool draw) {
    Object* eye = Object::Create("UICamera");
    eye->transform().SetLocalPosition({0, 0, -100});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographicSize = 960;
    camera->SetEnabled(draw);
    eye->AddComponent<UICamera>();
    Object* canvas = Object::CreateWith<RectTransform>("Canvas");
    auto* drawn = canvas->AddComponent<engine::ui::Canvas>();
    drawn->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
    drawn->worldCamera = camera;
    canvas->AddComponent<engine::ui::CanvasScaler>();
    Object* root = Object::CreateWith<RectTransform>("Gallery", &canvas->transform());
    auto& rect = static_cast<RectTransform&>(root->transform());
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    root->AddComponent<engine::ui::Image>()->color = {0.96f, 0.95f, 0.93f, 1};
    root->AddComponent<engine::ui::RectMask2D>();
    Object* content = Object::CreateWith<RectTransform>("Content", &root->transform());
    Object* templates = Object::CreateWith<RectTransform>("Templates", &root->transform());
    for (auto [name, size] : {std::pair{"Cell", 320.0f}, std::pair{"Featured", 660.0f}}) {
        Object* cell = Object::CreateWith<RectTransform>(name, &templates->transform());
        static_cast<RectTransform&>(cell->transform()).SetSizeDelta({size, size});
        cell->AddComponent<engine::ui::RawImage>();
        cell->AddComponent<UICornerRadius_Rectangle>();
        cell->AddComponent<BenchThumbnailCell>();
        Object* badge = Object::CreateWith<RectTransform>("Badge", &cell->transform());
        auto& badgeRect = static_cast<RectTransform&>(badge->transform());
        badgeRect.SetAnchors({1, 1}, {1, 1});
        badgeRect.SetSizeDelta({88, 44});
        badgeRect.SetAnchoredPosition({-60, -38});
        auto* pill = badge->AddComponent<engine::ui::Image>();
        pill->cornerRadius = 22;
        pill->color = {1, 1, 1, 0.9f};
    }
    Object* pool = Object::CreateWith<RectTransform>("Pool", &root->transform());
    auto* gallery = root->AddComponent<GalleryScrollView>();
    gallery->content = static_cast<RectTransform*>(&content->transform());
    gallery->horizontal = false;
    gallery->rect_templatePool = static_cast<RectTransform*>(&templates->transform());
    gallery->rect_itemPool = static_cast<RectTransform*>(&pool->transform());
    gallery->SetPaddingLeft(40);
    gallery->SetPaddingRight(40);
    gallery->SetPaddingTop(40);
    gallery->SetSpace({20, 20});
    gallery->SetBaseItemSize({320, 320});
    engine::ui::Canvas::ForceUpdateCanvases();
    gallery->Init();
    for (int i = 0; i < count; ++i) {
        const bool featured = i % 25 == 7;
        gallery->AddData(std::make_shared<GalleryScrollViewItemData>(
            featured ? "Featured" : "Cell", i, featured ? glm::vec2(660, 660) : glm::vec2(320, 320), !featured));
    }
    gallery->Refresh();
    return gallery;
}

void Step() {
    engine::FrameLoop::Step(1.0f / 60);
}

int LiveViews(const GalleryScrollView& gallery) {
    int live = 0;
    for (const ScrollViewItem* view = gallery.FirstItem(); view; view = view->nextItem())
        ++live;
    return live;
}

/// One frame per iteration, the content moved by `stride` units a frame back and forth over the same stretch for
/// every list length; with `draw` off the camera is off, so the frame only scrolls, lays out and recycles.
void ScrollGallery(benchmark::State& state, float stride, bool draw) {
    Gpu* gpu = SharedGpu();
    if (!gpu) return state.SkipWithError("no GL context");
    engine::Singletons::Shutdown();
    engine::Log::SetFilter(engine::LogLevel::Warning);
    BenchThumbnailCell::thumbnails = &gpu->thumbnails;
    engine::Screen::Set(gpu->screen.get(), {kScreenWidth, kScreenHeight});
    engine::Camera::SetScreenSize({kScreenWidth, kScreenHeight});
    engine::ui::CanvasDrawing::Install();
    GalleryScrollView* gallery = MakeGallery(static_cast<int>(state.range(0)), draw);
    Step();
    const float range = std::min(kScrollRange, gallery->content->size().y - 1920);
    float y = 0, direction = 1;
    int calls = 0, views = 0;
    for ([[maybe_unused]] auto _ : state) {
        y += direction * stride;
        if (y > range || y < 0) {
            direction = -direction;
            y = std::clamp(y, 0.0f, range);
        }
        gallery->SetContentPosition({0, y}, false);
        Step();
        calls = std::max(calls, engine::ui::CanvasDrawing::LastCameraCalls());
        views = std::max(views, LiveViews(*gallery));
    }
    if (draw) state.counters["calls"] = calls;
    state.counters["views"] = views;
    engine::Singletons::Shutdown();
    engine::Screen::Set(nullptr, {0, 0});
    engine::Log::SetFilter(engine::LogLevel::Info);
}

// A finger's pace: a few rows a second.
void GalleryScroll(benchmark::State& state) {
    ScrollGallery(state, 45, true);
}
void GalleryScrollNoDraw(benchmark::State& state) {
    ScrollGallery(state, 45, false);
}
// A hard fling: more than a screen a frame, so every frame rebuilds the page.
void GalleryFling(benchmark::State& state) {
    ScrollGallery(state, 2100, false);
}

BENCHMARK(GalleryScroll)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GalleryScrollNoDraw)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GalleryFling)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pv
