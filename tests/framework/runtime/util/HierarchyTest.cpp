/*
 * Builds small object trees and checks the helpers that walk or change them. The first test looks
 * down the tree by name or path and up it for components. The second attaches one child to a
 * target, then keeps changing the same tree, so its later expected positions and layers depend on
 * the earlier calls. Logged errors are read from the errors list inherited from the scene fixture.
 */
#include "engine/scene/Layers.h"
#include "framework/runtime/util/BaseExtensions.h"
#include "framework/runtime/util/StaticTool.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace pv {
namespace {

struct Marker : engine::Component {};
struct Other : engine::Component {};

class HierarchyTest : public engine::test::SceneTest {};

TEST_F(HierarchyTest, FindsChildrenDeepAndFillsAncestorComponents) {
    engine::Object* root = engine::Object::Create("Window");
    engine::Object* content = engine::Object::Create("Content", &root->transform());
    engine::Object* list = engine::Object::Create("List", &content->transform());
    engine::Object* item = engine::Object::Create("Item", &list->transform());
    engine::Object* sibling = engine::Object::Create("Back", &root->transform());
    engine::Object::Create("Item", &sibling->transform()); // later in order: not the first match

    EXPECT_EQ(StaticTool::FindDeepChild(root, "Item"), &item->transform());
    // A text with a slash is matched as a path: Content under the root, then List under Content.
    EXPECT_EQ(StaticTool::FindDeepChild(root, "Content/List"), &list->transform());
    EXPECT_EQ(StaticTool::FindDeepChild(root, "Nothing"), nullptr);
    EXPECT_EQ(StaticTool::FindDeepChild(root, ""), nullptr);
    EXPECT_EQ(StaticTool::FindDeepChild(nullptr, "Item"), nullptr);

    root->AddComponent<Marker>();
    auto* contentMarker = content->AddComponent<Marker>();
    item->AddComponent<Marker>(); // its own is not collected
    // The list goes in already holding content's marker and must come out holding it once, ahead
    // of the root's.
    std::vector<Marker*> markers = {contentMarker};
    StaticTool::GetAllComponentsInParent(item, markers);
    EXPECT_EQ(markers, (std::vector<Marker*>{contentMarker, root->GetComponent<Marker>()}));

    EXPECT_EQ(StaticTool::GetOrAddComponent<Marker>(root), root->GetComponent<Marker>());
    Other* added = StaticTool::GetOrAddComponent<Other>(root);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(BaseExtensions::GetOrAddComponent<Other>(contentMarker), content->GetComponent<Other>());
    EXPECT_EQ(StaticTool::GetOrAddComponent<Other>(nullptr), nullptr);
    engine::DestroyImmediate(sibling);
    // A destroyed object is still passed by its old pointer and must be treated like null.
    EXPECT_EQ(StaticTool::GetOrAddComponent<Other>(sibling), nullptr);
}

TEST_F(HierarchyTest, AttachesChildrenAndSetsLayersDownTheTree) {
    engine::Object* target = engine::Object::Create("Target");
    target->transform().SetPosition({10, 0, 0});
    target->SetLayer(engine::Layers::NameToLayer("UI"));
    engine::Object* child = engine::Object::Create("Child");
    engine::Object* grandchild = engine::Object::Create("Grandchild", &child->transform());
    child->transform().SetLocalPosition({1, 2, 3});
    child->transform().SetLocalScale({3, 3, 3});

    // With both flags false only the parent changes: the local position (1, 2, 3) and layer 0
    // stay.
    StaticTool::AddChildToTarget(target, child, false, false);
    EXPECT_EQ(child->transform().parent(), &target->transform());
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(1, 2, 3)); // the local placement is kept
    EXPECT_EQ(child->layer(), 0);
    // The child already hangs under the target, yet the flags still apply: position and scale are
    // reset, and the target's layer, 5, reaches the grandchild too.
    StaticTool::AddChildToTarget(target, child, true, true);
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(child->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(grandchild->layer(), 5);
    StaticTool::AddChildToTarget(nullptr, child, true, true);
    EXPECT_EQ(child->transform().parent(), &target->transform());

    StaticTool::SetLayer(target, "Default");
    EXPECT_EQ(grandchild->layer(), 0);
    // An unknown layer name logs one error and leaves the layers as they were.
    StaticTool::SetLayer(target, "No Such Layer");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(target->layer(), 0);

    // This sets the world height: the child stood at (10, 0, 0) through its parent, so its local
    // position becomes (0, 4, 0).
    BaseExtensions::ChangePositionY(&child->transform(), 4);
    EXPECT_EQ(child->transform().position(), glm::vec3(10, 4, 0));
    BaseExtensions::ChangeLocalPositionX(&child->transform(), -1);
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(-1, 4, 0));
    // The grandchild stood at (9, 4, 0) and lands on the target's own position, so the world
    // placement is not kept across the change of parent.
    BaseExtensions::SetParentIdentity(&grandchild->transform(), &target->transform());
    EXPECT_EQ(grandchild->transform().parent(), &target->transform());
    EXPECT_EQ(grandchild->transform().position(), glm::vec3(10, 0, 0));
    BaseExtensions::ChangePositionZ(nullptr, 1);
}

} // namespace
} // namespace pv
