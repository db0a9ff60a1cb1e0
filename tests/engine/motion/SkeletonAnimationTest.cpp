/*
 * Puts a SkeletonAnimation on a scene object and checks what the frame loop and mesh building make
 * of it. A stubbed loader turns a name into parsed data when the object becomes active; stepping
 * the frame loop then poses the bone, and BuildMesh writes the posed square as vertices. The
 * second test takes the same path with a name that yields no data.
 */
#include "engine/motion/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine {
namespace {

// One bone that turns a quarter in a second, holding a 2 x 2 square.
constexpr const char* Spinner = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "box", "bone": "root", "attachment": "box"}],
  "skins": {"default": {"box": {"box": {"width": 2, "height": 2}}}},
  "animations": {"spin": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}
})";

class SkeletonAnimationTest : public test::SceneTest {
protected:
    void TearDown() override {
        // Loader is static, so one left set would carry over into the next test.
        SkeletonAnimation::Loader = nullptr;
        SceneTest::TearDown();
    }
};

TEST_F(SkeletonAnimationTest, LoadsByNamePlaysOnUnscaledTimeAndDrawsInTheObjectsSpace) {
    SkeletonAnimation::Loader = [](std::string_view name) {
        return name == "spinner" ? SkeletonData::Parse(Spinner, name) : nullptr;
    };
    Object* object = Object::Create("hero");
    // The names are set while the object is inactive, so they are in place when activation loads
    // the data.
    object->SetActive(false);
    auto* animation = object->AddComponent<SkeletonAnimation>();
    animation->dataName = "spinner";
    animation->animationName = "spin";
    object->transform().SetLocalPosition({100, 0, 0});
    object->transform().SetLocalScale({2, 2, 1});
    object->SetActive(true);
    ASSERT_TRUE(animation->HasData());

    Time::SetTimeScale(0);
    // Global time stands still, yet half a second turns the bone 90 * 0.5 = 45 degrees.
    FrameLoop::Step(0.5f);
    EXPECT_FLOAT_EQ(animation->skeleton()->Bones()[0].rotation, 45);
    animation->SetColor({1, 1, 1, 0.5f});
    Mesh mesh;
    animation->BuildMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // The bottom-left corner (-1, -1), turned 45 degrees, doubled and moved.
    EXPECT_NEAR(mesh.vertices[0].position.x, 100, 1e-4);
    // Turning (-1, -1) by 45 degrees gives (0, -sqrt 2); doubling and moving it gives (100, -2 *
    // sqrt 2).
    EXPECT_NEAR(mesh.vertices[0].position.y, -2 * std::sqrt(2.0f), 1e-4);
    EXPECT_EQ(mesh.vertices[0].color.a, ToVertexColor(glm::vec4(0.5f)).a);

    // The component's own scale does stop playback, while PoseAt sets a pose whatever that scale
    // is.
    animation->timeScale = 0;
    FrameLoop::Step(0.5f);
    EXPECT_FLOAT_EQ(animation->skeleton()->Bones()[0].rotation, 45);
    EXPECT_TRUE(animation->PoseAt("spin", 1));
    EXPECT_FLOAT_EQ(animation->skeleton()->Bones()[0].rotation, 90);
    EXPECT_FALSE(animation->PoseAt("jump", 1));
}

TEST_F(SkeletonAnimationTest, MissingDataIsReportedAndHarmless) {
    Object* object = Object::Create("hero");
    object->SetActive(false);
    auto* animation = object->AddComponent<SkeletonAnimation>();
    animation->dataName = "nobody";
    object->SetActive(true);
    EXPECT_FALSE(animation->HasData());
    EXPECT_EQ(errors.size(), 1u);
    FrameLoop::Step(0.1f);
    Mesh mesh;
    animation->BuildMesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());
}

} // namespace
} // namespace engine
