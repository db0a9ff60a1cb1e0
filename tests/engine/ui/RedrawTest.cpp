#include "engine/scene/Redraw.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/motion/ClipPlayer.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/Tweens.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

int g_Updates = 0;

struct UpdateCounter : Component {
    void Update() override { ++g_Updates; }
};

// Clears a target of its own every frame, as a mask kept for effects would be, and draws into it when asked, as a
// routine rendering an offscreen picture would.
struct OffscreenPainter : Component {
    RenderTarget* target = nullptr;
    bool paint = false;
    void Update() override {
        target->Clear({0, 0, 0, 0});
        if (std::exchange(paint, false)) Graphics::Blit(Texture::White(), *target);
    }
};

class RedrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_Canvas = MakeCanvas();
        m_Group = m_Canvas->AddComponent<CanvasGroup>();
        m_Box = MakeRect("Box", m_Canvas, {0, 0}, {100, 100});
        m_Image = m_Box->AddComponent<Image>();
        m_Image->color = {0, 0, 1, 1};
        Step(2);
    }
    bool StepDrew() {
        Step();
        return Redraw::LastFrameDrew();
    }
    glm::u8vec4 Centre() const { return m_Screen->ReadPixel(kWidth / 2, kHeight / 2); }

    Object* m_Canvas = nullptr;
    Object* m_Box = nullptr;
    Image* m_Image = nullptr;
    CanvasGroup* m_Group = nullptr;
};

TEST_F(RedrawTest, AStillFrameDrawsNothingAndTheScreenKeepsTheLastPicture) {
    const std::int64_t drawn = Redraw::FramesDrawn(), skipped = Redraw::FramesSkipped();
    EXPECT_FALSE(StepDrew());
    Step(9);
    EXPECT_EQ(Redraw::FramesDrawn(), drawn);
    EXPECT_EQ(Redraw::FramesSkipped(), skipped + 10);
    EXPECT_EQ(Centre(), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(RedrawTest, EveryKindOfChangeDrawsOneFrameAndThenRestsAgain) {
    auto material = Material::Create("UI/Shape");
    ASSERT_TRUE(material);
    m_Image->material = Handle<Material>(material.get());
    auto texture = Texture::Create(4, 4, TextureFormat::RGBA8, "Pixels");
    std::ranges::fill(texture->Pixels(), std::uint8_t{255});
    texture->MarkDirty();
    texture->Apply();
    m_Image->texture = Handle<Texture>(texture.get());
    Step(2);

    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a colour written into the field", [&] { m_Image->color = {1, 0, 0, 1}; }},
        {"a tint", [&] { m_Image->tint = {0.5f, 0.5f, 0.5f, 1}; }},
        {"a corner radius", [&] { m_Image->cornerRadius = 12; }},
        {"a moved transform", [&] { m_Box->transform().SetLocalPosition({10, 0, 0}); }},
        {"a resized rectangle", [&] { Rect(m_Box).SetSizeDelta({120, 100}); }},
        {"a mesh marked dirty", [&] { m_Image->SetVerticesDirty(); }},
        {"a faded group", [&] { m_Group->alpha = 0.5f; }},
        {"a material's value", [&] { material->SetFloat("_Anything", 2); }},
        {"a global value", [&] { Material::SetGlobalFloat("_AnythingGlobal", 3); }},
        {"a texture's pixels",
         [&] {
             texture->Pixels()[0] = 0;
             texture->MarkDirty({0, 0, 1, 1});
             texture->Apply();
         }},
        {"a disabled graphic", [&] { m_Image->SetEnabled(false); }},
        {"an enabled graphic", [&] { m_Image->SetEnabled(true); }},
        {"a hidden object", [&] { m_Box->SetActive(false); }},
        {"a shown object", [&] { m_Box->SetActive(true); }},
        {"a new object", [&] { MakeRect("Other", m_Canvas, {100, 100}, {10, 10})->AddComponent<Image>(); }},
        {"a sibling order", [&] { m_Box->transform().SetAsLastSibling(); }},
        {"a destroyed object",
         [&] {
             // Gone at the end of the frame, which still shows it.
             Destroy(Object::Find("Canvas/Other"));
             Step();
         }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(StepDrew()) << c.what;
        EXPECT_FALSE(StepDrew()) << c.what << " keeps drawing";
    }
    Material::ClearGlobal("_AnythingGlobal");
}

TEST_F(RedrawTest, SettingWhatIsThereAlreadyChangesNothing) {
    m_Box->transform().SetLocalPosition(m_Box->transform().localPosition());
    Rect(m_Box).SetSizeDelta(Rect(m_Box).sizeDelta());
    m_Image->color = {0, 0, 1, 1};
    m_Image->SetEnabled(true);
    m_Box->SetActive(true);
    m_Box->transform().SetSiblingIndex(m_Box->transform().GetSiblingIndex());
    Material::SetGlobalFloat("_Same", 1);
    Step();
    Material::SetGlobalFloat("_Same", 1);
    EXPECT_FALSE(StepDrew());
    Material::ClearGlobal("_Same");
}

TEST_F(RedrawTest, TheChangedPictureIsDrawnAndKeptThroughTheFramesAfter) {
    m_Image->color = {1, 0, 0, 1};
    Step(3);
    EXPECT_EQ(Centre(), glm::u8vec4(255, 0, 0, 255));
    m_Box->SetActive(false);
    Step(3);
    EXPECT_EQ(Centre().a, 0);
}

TEST_F(RedrawTest, TheGameRunsOnInFramesThatDrawNothing) {
    m_Canvas->AddComponent<UpdateCounter>();
    float value = 0;
    Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 0.5f);
    Step();
    g_Updates = 0;
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(StepDrew()) << "a tween of a plain number draws nothing";
    EXPECT_EQ(g_Updates, 40);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(RedrawTest, ParticlesRedrawWhilePlayingAndRestOnceGone) {
    auto* system = m_Canvas->AddComponent<ParticleSystem>();
    system->Stop(false);
    system->rateOverTime = 0;
    system->startLifetime = {0.1f, 0.1f};
    Step(2);
    EXPECT_FALSE(StepDrew()) << "stopped and empty";
    system->Play();
    system->Emit(5);
    EXPECT_TRUE(StepDrew());
    EXPECT_TRUE(StepDrew());
    Step(20);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(StepDrew());
}

TEST_F(RedrawTest, ASlowLoopRedrawsAtItsOwnFrameRate) {
    auto clip = AnimationClip::Parse(R"({"name": "drift", "wrap": "Loop", "frameRate": 12, "tracks": [
        {"path": "Box", "property": "localPosition.x", "curve": {"keys": [{"time": 0, "value": 0},
                                                                          {"time": 2, "value": 100}]}}]})");
    ASSERT_TRUE(clip);
    auto* player = m_Canvas->AddComponent<ClipPlayer>();
    player->clips = {*clip};
    ASSERT_TRUE(player->Play("drift"));
    Step();
    const std::int64_t drawn = Redraw::FramesDrawn();
    Step(60);
    EXPECT_NEAR(static_cast<double>(Redraw::FramesDrawn() - drawn), 12, 1);
}

TEST_F(RedrawTest, DrawingOutsideTheFrameRedrawsButACameraDrawingIntoItsTargetDoesNot) {
    auto offscreen = MakeTarget(8, 8);
    auto* painter = m_Canvas->AddComponent<OffscreenPainter>();
    painter->target = offscreen.get();
    Step(2);
    EXPECT_FALSE(StepDrew()) << "clearing what is clear already";
    painter->SetEnabled(false);
    Step();
    auto cameraTarget = MakeTarget(8, 8);
    Object* cameraObject = Object::Create("Offscreen Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetTargetTexture(Handle<Tracked>(cameraTarget.get()), {8, 8});
    Step(2);
    EXPECT_FALSE(StepDrew()) << "the camera's own drawing into its target";

    painter->SetEnabled(true);
    Step();
    painter->paint = true;
    EXPECT_TRUE(StepDrew());
    EXPECT_TRUE(StepDrew()) << "the clear after the drawing";
    EXPECT_FALSE(StepDrew());

    camera->orthographicSize = 7;
    EXPECT_TRUE(StepDrew()) << "a camera's field";
    EXPECT_FALSE(StepDrew());
    camera->RequestRender();
    EXPECT_TRUE(StepDrew());
}

} // namespace
} // namespace engine::test
