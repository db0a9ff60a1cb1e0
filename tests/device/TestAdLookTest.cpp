/*
 * Draws test ads off screen and judges them by their pixels, then checks that a rewarded ad pays
 * out while game time stands still. The GL context and renderer are shared by the whole program,
 * while each test gets its own render target, which SetUp makes the current screen. A test creates
 * a view, Draw runs freshly cleared frames into the target, and Shot reads the pixels back for At
 * and CountNear.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "device/AdNetwork.h"
#include "device/TestAdView.h"
#include "engine/core/Files.h"
#include "engine/core/Time.h"
#include "engine/host/GlContext.h"
#include "engine/host/Input.h"
#include "engine/media/Image.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/CanvasDrawing.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/SourceTree.h"

namespace device::test {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// One GL context and renderer for the program, as the game has.
struct Gpu {
    std::unique_ptr<engine::GlContext> context;
    // Members are destroyed in reverse order, so the renderer goes while its context still exists.
    std::unique_ptr<engine::Renderer> renderer;
};
// If creating the context fails, the pointer stays null and the next call tries again; SetUp turns
// the null into a test failure.
Gpu& SharedGpu() {
    static Gpu gpu;
    if (!gpu.context) {
        std::string error;
        gpu.context = engine::GlContext::Create({.width = 64, .height = 64, .hidden = true}, error);
        if (gpu.context)
            gpu.renderer = std::make_unique<engine::Renderer>(
                engine::Renderer::Settings{{pv::test::SourcePath("assets/shaders")}});
    }
    return gpu;
}

/// The test ads drawn on the real renderer, as a player sees them.
class TestAdLook : public DeviceTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(SharedGpu().context);
        DeviceTest::SetUp();
        engine::Material::ResetGlobals();
        m_Screen = engine::RenderTarget::Create(kWidth, kHeight);
        engine::Screen::Set(m_Screen.get(), {kWidth, kHeight});
        engine::Camera::SetScreenSize({kWidth, kHeight});
        engine::ui::CanvasDrawing::Install();
    }
    void TearDown() override {
        DeviceTest::TearDown();
        // Screen was given a raw pointer to m_Screen, so it is cleared before the fixture destroys
        // the target.
        engine::Screen::Set(nullptr, {0, 0});
    }
    void Draw(int frames = 2) {
        for (int i = 0; i < frames; ++i) {
            m_Screen->Clear({0.2f, 0.2f, 0.2f, 1});
            engine::Input::BeginFrame();
            Step();
        }
    }
    engine::Image Shot(const char* name) {
        engine::Image image(kWidth, kHeight);
        image.pixels = m_Screen->ReadPixels();
        // Kept for a look when asked for.
        if (const char* folder = std::getenv("PRISMVALE_SHOT_DIR"))
            engine::WriteFileAtomic(std::filesystem::path(folder) / name, engine::EncodePng(image), false);
        return image;
    }
    static glm::u8vec4 At(const engine::Image& image, int x, int y) {
        const std::uint8_t* p = image.Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    static int CountNear(const engine::Image& image, glm::u8vec4 colour) {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const auto p = At(image, x, y);
                // A channel may be off by at most 7, and alpha is ignored. Paper is 250, 247, 242,
                // so against white its green is off by 8 and it doesn't count as card.
                if (std::abs(p.r - colour.r) < 8 && std::abs(p.g - colour.g) < 8 && std::abs(p.b - colour.b) < 8)
                    ++count;
            }
        return count;
    }
    std::unique_ptr<engine::RenderTarget> m_Screen;
};

constexpr glm::u8vec4 kPaper{0xFA, 0xF7, 0xF2, 255}, kGold{0xFF, 0xC9, 0x5C, 255}, kNight{0x2B, 0x24, 0x60, 255};

TEST_F(TestAdLook, AFullScreenAdCoversTheGameInItsColoursWithItsLabel) {
    TestAdView::Create(TestAdView::Kind::Rewarded, 5, nullptr);
    Draw();
    const engine::Image shot = Shot("test-ad-rewarded.png");
    // Paper all round the white card, and the gold "TEST AD" label on it.
    EXPECT_EQ(At(shot, 4, 4), kPaper);
    EXPECT_EQ(At(shot, kWidth - 4, kHeight - 4), kPaper);
    EXPECT_GT(CountNear(shot, kGold), 2000);
    // A third of 540 by 960 pixels is 172800.
    EXPECT_GT(CountNear(shot, {255, 255, 255, 255}), kWidth * kHeight / 3);
}

TEST_F(TestAdLook, TheInterstitialAndTheBannerAreLabelledToo) {
    engine::Object* interstitial = &TestAdView::Create(TestAdView::Kind::Interstitial, 3, nullptr)->gameObject();
    Draw();
    EXPECT_GT(CountNear(Shot("test-ad-interstitial.png"), kGold), 2000);
    // The interstitial has to be gone before the banner is drawn, or its gold label could satisfy
    // the banner's count.
    engine::Destroy(interstitial);
    Step();

    TestAdView::Create(TestAdView::Kind::Banner, 0, nullptr);
    Draw();
    const engine::Image banner = Shot("test-ad-banner.png");
    // A night strip along the bottom with its gold badge; the game shows above it.
    EXPECT_EQ(At(banner, kWidth - 10, 5), kNight);
    EXPECT_NE(At(banner, kWidth / 2, kHeight / 2), kNight);
    EXPECT_GT(CountNear(banner, kGold), 300);
}

TEST_F(TestAdLook, ARewardedAdRewardsOnlyAtItsEndInUnscaledTime) {
    int rewards = 0;
    bool closed = false;
    TestAdView* view = TestAdView::Create(TestAdView::Kind::Rewarded, 1, [&] { closed = true; });
    view->onCompleted = [&] { ++rewards; };
    engine::Time::SetTimeScale(0);
    // 70 steps of 1/60 make about 1.17 seconds, a little past the length of 1 given to Create.
    // With the time scale at 0, a countdown in scaled time would never finish.
    for (int i = 0; i < 70; ++i)
        Step();
    // The scale is global, so it is restored before anything else is checked.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(rewards, 1);
    view->PressClose();
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace device::test
