// A whole screen built from a template: a clipped list that scrolls, a button, text in five scripts, a tween,
// particles and a skeleton, drawn by a camera canvas and answering taps and drags that go through the input queue.

#include "tests/engine/ui/UiScene.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/media/Image.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/motion/Tweens.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

class UiSceneTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SkeletonAnimation::Loader = scene::LoadSkeleton;
        m_Root = Templates::InstantiateText("UiScene", scene::SceneJson());
        ASSERT_NE(m_Root, nullptr) << (errors.empty() ? "" : errors.front());
    }
    void TearDown() override {
        SkeletonAnimation::Loader = nullptr;
        UiTest::TearDown();
    }
    RectTransform& Find(const char* path) const { return static_cast<RectTransform&>(*m_Root->transform().Find(path)); }
    // The centre of an object on the screen, from the bottom-left corner, as the input queue takes it.
    glm::vec2 CentreOf(const char* path) const {
        const glm::vec4 rect = RectTransformUtility::ScreenRectFromTopLeft(Find(path));
        return {rect.x + rect.z / 2, static_cast<float>(kHeight) - (rect.y + rect.w / 2)};
    }

    Object* m_Root = nullptr;
    std::vector<std::string> errors;
};

TEST_F(UiSceneTest, TheScreenDrawsInFewCallsAndAnswersTapsAndDrags) {
    int clicks = 0;
    Find("Canvas/Play").GetComponent<Button>()->onClick.Add([&] { ++clicks; });
    Tweens::Scale(Find("Canvas/Play/Caption"), glm::vec3(1.15f), 0.5f);
    Step(30);

    // The driver's view of the button: where it is in window pixels, from the top-left corner.
    const glm::vec4 play = RectTransformUtility::ScreenRectFromTopLeft(Find("Canvas/Play"));
    EXPECT_NEAR(play.z, 280, 0.5f);
    EXPECT_NEAR(play.w, 75, 0.5f);
    EXPECT_NEAR(play.x, 270 + 50 - 140, 0.5f);

    Tap(CentreOf("Canvas/Play"));
    EXPECT_EQ(clicks, 1);

    // A drag up the list scrolls it and clicks nothing.
    RectTransform& content = Find("Canvas/List/Content");
    const glm::vec2 list = CentreOf("Canvas/List");
    Gesture(0, {list, list + glm::vec2(0, 20), list + glm::vec2(0, 120), list + glm::vec2(0, 200)});
    EXPECT_GT(content.anchoredPosition().y, 150 * 2);
    Step(90);
    EXPECT_EQ(clicks, 1);

    RenderStats::Reset();
    Step();
    EXPECT_LE(RenderStats::drawCalls, 60);

    const Bytes pixels = m_Screen->ReadPixels();
    engine::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels = pixels;
    const Bytes png = EncodePng(image);
    std::ofstream(::testing::TempDir() + "ui-scene.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The header is drawn, the list is clipped to its rounded box, and the page behind shows between them.
    EXPECT_EQ(m_Screen->ReadPixel(10, kHeight - 10), glm::u8vec4(43, 36, 97, 255));
    EXPECT_EQ(m_Screen->ReadPixel(270, 349), glm::u8vec4(250, 247, 242, 255));
}

} // namespace
} // namespace engine::test
