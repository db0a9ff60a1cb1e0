/*
 * Exercises cameras without drawing: the tests run on a 100 x 200 pixel screen, and the installed
 * drawer writes a line into g_Hooks in place of rendering, so draw order can be compared as text.
 * They cover conversion between pixels and world units, rays cast from a pixel against colliders,
 * and which cameras run in a frame with their hooks. The last test checks 2D box overlap with a
 * polygon and needs no camera.
 */
#include "engine/scene/Camera.h"

#include <utility>

#include "engine/scene/Redraw.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

class CameraTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Camera::SetScreenSize({100, 200});
        Camera::SetDrawer([](Camera& camera) { g_Hooks.push_back(camera.name() + " drawn"); });
    }
    void TearDown() override {
        // The drawer is static and would outlive the test, so it is taken down here, before the
        // base fixture.
        Camera::SetDrawer(nullptr);
        SceneTest::TearDown();
    }
    static Camera* MakeCamera(const char* name, glm::vec3 position, float depth = 0) {
        Object* object = Object::Create(name);
        object->transform().SetPosition(position);
        auto* camera = object->AddComponent<Camera>();
        camera->depth = depth;
        return camera;
    }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "component " << i;
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWaysWithinTheCameraRect) {
    Camera* camera = MakeCamera("Main Camera", {10, 0, -10});
    EXPECT_FLOAT_EQ(camera->aspect(), 0.5f);
    ExpectNear(camera->ScreenToWorldPoint({50, 100, 10}), {10, 0, 0});
    // The view is 10 units high, so 200 pixels give 20 pixels a unit, and the corner, 50 right and
    // 100 up from the centre, lies 2.5 and 5 units from the camera. The third component is the
    // distance in front of it: -10 + 10 = 0.
    ExpectNear(camera->ScreenToWorldPoint({100, 200, 10}), {12.5f, 5, 0});
    ExpectNear(camera->WorldToScreenPoint({7.5f, -5, 3}), {0, 0, 13});

    // The camera now fills the right half of the screen, x 50 to 100, so the middle of its view
    // moves to pixel 75.
    camera->rect = {0.5f, 0, 0.5f, 1};
    ExpectNear(camera->ScreenToWorldPoint({75, 100, 10}), {10, 0, 0});
    ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint({60, 30, 4})), {60, 30, 4});

    camera->SetTargetTexture(Handle<Tracked>(camera), {400, 400});
    // Measured against the target and not the screen: half of 400.
    EXPECT_EQ(camera->pixelWidth(), 200);
}

TEST_F(CameraTest, RaysFromTheCameraHitTheNearestQuadOnTheMaskedLayers) {
    Camera* camera = MakeCamera("Main Camera", {0, 0, -10});
    auto quad = [](const char* name, glm::vec3 at, int layer) {
        Object* object = Object::Create(name);
        object->transform().SetPosition(at);
        object->SetLayer(layer);
        object->AddComponent<BoxCollider2D>()->size = {2, 2};
        return object;
    };
    quad("far", {0, 0, 5}, 0);
    Object* nearQuad = quad("near", {0.5f, 0, 1}, 0);
    quad("ui", {0, 0, 0}, 5);

    Ray ray = camera->ScreenPointToRay({50, 100});
    auto hits = Physics::RaycastAll(ray, 1e30f, 1u << 0);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->name(), "near");
    // The ray starts 0.3 in front of the camera, at z -9.7, so the quad at z 1 is 10.7 away. Hits
    // come nearest first, and the mask drops the quad on layer 5 although it is nearer still.
    EXPECT_NEAR(hits[0].distance, 10.7f, 1e-3f);
    EXPECT_EQ(Physics::Raycast(ray).value().collider->name(), "ui");

    // Turned by 45 degrees, the 2 x 2 quad reaches about 1.41 to either side of x 0.5. Pixel 64 is
    // 14 / 20 = 0.7 units right of the centre and still meets it before the far quad.
    nearQuad->transform().SetLocalEulerAngles({0, 0, 45});
    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay({100, 100}), 1e30f, 1u)) << "1.5 off the centres";
    EXPECT_EQ(Physics::Raycast(camera->ScreenPointToRay({64, 100}), 1e30f, 1u).value().collider->name(), "near");
    nearQuad->SetActive(false);
    EXPECT_EQ(Physics::Raycast(ray, 1e30f, 1u).value().collider->name(), "far");
}

TEST_F(CameraTest, CamerasDrawByDepthWithHooksAndOnDemandOnlyWhenAsked) {
    Camera* back = MakeCamera("back", {}, -1);
    Camera* front = MakeCamera("front", {}, 1);
    Camera* onDemand = MakeCamera("demand", {}, 0);
    onDemand->renderOnDemand = true;
    Camera* off = MakeCamera("off", {}, 0);
    off->SetEnabled(false);
    front->onPreRender += [](Camera& camera) { g_Hooks.push_back("before " + camera.name()); };
    front->onPostRender += [](Camera& camera) { g_Hooks.push_back("after " + camera.name()); };
    TakeHooks();

    Step();
    EXPECT_EQ(TakeHooks(), (Hooks{"back drawn", "before front", "front drawn", "after front"}));
    // A request lasts for one drawn frame: the later frames below leave this camera out again.
    onDemand->RequestRender();
    Step();
    EXPECT_EQ(TakeHooks(), (Hooks{"back drawn", "demand drawn", "before front", "front drawn", "after front"}));
    // Render draws at once, outside the frame loop, even for a disabled camera.
    off->Render();
    EXPECT_EQ(TakeHooks(), Hooks{"off drawn"});
    EXPECT_EQ(Camera::main(), back);

    // A hook may leave its camera's drawing out of one frame: the hooks run, the drawing does not, and only that once.
    bool leaveOut = true;
    front->onPreRender += [&leaveOut](Camera& camera) {
        if (std::exchange(leaveOut, false)) camera.LeaveOutThisFrame();
    };
    Redraw::Mark();
    Step();
    EXPECT_EQ(TakeHooks(), (Hooks{"back drawn", "before front", "after front"}));
    Redraw::Mark();
    Step();
    EXPECT_EQ(TakeHooks(), (Hooks{"back drawn", "before front", "front drawn", "after front"}));

    // A hook may destroy its own camera.
    back->onPreRender += Delegate<void(Camera&)>([](Camera& camera) { DestroyImmediate(&camera.gameObject()); });
    Redraw::Mark(); // something to show, or the frame would leave its cameras out
    Step();
    EXPECT_EQ(TakeHooks(), (Hooks{"before front", "front drawn", "after front"}));
}

TEST_F(CameraTest, BoxesOverlapConcavePolygonsOnlyWhereTheyTouchTheShape) {
    // A U open at the top: arms at x 0..1 and 3..4, base at y 0..1, notch between x 1 and 3 above y 1.
    Object* area = Object::Create("area");
    area->SetLayer(8);
    area->transform().SetPosition({10, 0, 0});
    area->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}};
    Object* other = Object::Create("other");
    other->AddComponent<BoxCollider2D>();

    struct Case {
        glm::vec2 center, size;
        bool overlaps;
    };
    const Case cases[] = {
        {{12, 3}, {1, 1}, false},         // inside the notch
        {{12, 3}, {2, 1}, true},          // touches both arms
        {{12, 1.75f}, {1, 1.5f}, true},   // touches the base
        {{10.5f, 2}, {0.2f, 0.2f}, true}, // inside an arm
        {{12, 2}, {10, 10}, true},        // around the whole shape
        {{20, 2}, {1, 1}, false},         // apart
    };
    for (const Case& test : cases) {
        auto found = Physics2D::OverlapBoxAll(test.center, test.size, 0, 1u << 8);
        // Edges that merely touch count as overlap: the box 2 wide spans x 11 to 13, exactly the
        // notch. It meets both arms, yet the collider is listed once.
        EXPECT_EQ(found.size(), test.overlaps ? 1u : 0u) << test.center.x << "," << test.center.y;
    }
    EXPECT_EQ(Physics2D::OverlapBoxAll({12, 3}, {1.5f, 1.5f}, 0, 1u << 8).size(), 0u);
    // The box is 1.5 wide in a notch of 2. Turned, its half diagonal is 1.06, so it spans x 10.94
    // to 13.06 and enters both arms.
    EXPECT_EQ(Physics2D::OverlapBoxAll({12, 3}, {1.5f, 1.5f}, 45, 1u << 8).size(), 1u) << "turned, its corners reach";
    // Halving the scale halves the shape about its position: the left arm is now x 10 to 10.5 and
    // the notch 10.5 to 11.5.
    area->transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(Physics2D::OverlapBoxAll({11, 1.5f}, {0.2f, 0.2f}, 0, 1u << 8).size(), 0u) << "in the scaled notch";
    EXPECT_EQ(Physics2D::OverlapBoxAll({10.25f, 1.5f}, {0.2f, 0.2f}, 0, 1u << 8).size(), 1u) << "in a scaled arm";
}

} // namespace
} // namespace engine::test
