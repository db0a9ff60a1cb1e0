/*
 * Checks Transform's world and local values, reparenting and sibling order on small hierarchies
 * built afresh in each test. The steps within a test build on one another, so moving one changes
 * the values expected after it.
 */
#include "engine/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

class TransformTest : public SceneTest {};

// Compares with a tolerance because the 90-degree rotation leaves small float residues.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "component " << i;
}

TEST_F(TransformTest, WorldValuesComeThroughTheParentsAndSurviveReparenting) {
    Transform& parent = Object::Create("parent")->transform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 1});
    Transform& child = Object::Create("child", &parent)->transform();
    child.SetLocalPosition({1, 0, 0});

    // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0)
    // and moves to (10, 2, 0).
    ExpectNear(child.position(), {10, 2, 0});
    ExpectNear(parent.InverseTransformPoint(child.position()), {1, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 1});

    // By default the world values are kept, so they become the local ones once there is no parent.
    child.SetParent(nullptr);
    ExpectNear(child.position(), {10, 2, 0});
    ExpectNear(child.localScale(), {2, 2, 1});
    // With false the local values are kept instead, so the child moves in the world.
    child.SetParent(&parent, false);
    ExpectNear(child.localPosition(), {10, 2, 0});

    child.SetPosition({0, 0, 0});
    ExpectNear(child.position(), {0, 0, 0});
    EXPECT_FALSE(parent.IsChildOf(child));
    // The child is still under the parent here, so this would close a loop; the refusal reports
    // the one error counted below.
    parent.SetParent(&child);
    EXPECT_EQ(parent.parent(), nullptr) << "a cycle is refused";
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TransformTest, SiblingOrderIsKeptAndChangeableForChildrenAndRoots) {
    Transform& parent = Object::Create("parent")->transform();
    Transform& a = Object::Create("a", &parent)->transform();
    Transform& b = Object::Create("b", &parent)->transform();
    Transform& c = Object::Create("c", &parent)->transform();
    c.SetAsFirstSibling();
    // An index past the end means last: a, b, c became c, a, b and now becomes c, b, a.
    a.SetSiblingIndex(99);
    EXPECT_EQ(parent.children(), (std::vector<Transform*>{&c, &b, &a}));
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    EXPECT_EQ(parent.GetChild(3), nullptr);

    Transform& other = Object::Create("other")->transform();
    // Roots are ordered among themselves in the same way, and a, b and c are not listed with them.
    other.SetAsFirstSibling();
    EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects(),
              (std::vector<Object*>{&other.gameObject(), &parent.gameObject()}));
}

} // namespace
} // namespace engine::test
