/*
 * Checks how a rectangle's size and position follow from its anchors, pivot, size delta and
 * parent, with expected numbers that can be worked out by hand. Most tests build a small tree
 * without a canvas and read the answers straight back without stepping a frame, so a result has to
 * be current at the moment it is asked for. Others cover cloning, the swap of a plain transform
 * for a rectangle, and the "rect" key of templates. Local positions count from the parent's centre
 * here, with y upwards.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/Records.h"
#include "engine/scene/Template.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, ChildrenFollowTheirParentsSizeAtOnceEvenWhileInactive) {
    Object* parent = Object::CreateWith<RectTransform>("Parent");
    parent->SetActive(false);
    Rect(parent).SetSizeDelta({400, 200});
    Object* child = Object::CreateWith<RectTransform>("Child", &parent->transform());
    Rect(child).SetAnchors({0, 1}, {1, 1}); // stretched across the top
    Rect(child).SetPivot({0.5f, 1});
    Rect(child).SetSizeDelta({-20, 50});

    // The width is the parent's 400 across the full anchor span, less 20. The height has no span
    // between its anchors and is the 50 given. The pivot lies on the parent's top edge, 200 / 2 =
    // 100 above its centre.
    EXPECT_EQ(Rect(child).size(), glm::vec2(380, 50));
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(0, 100, 0));

    // The parent is inactive and no frame is stepped, so the setter or the read itself has to
    // carry the change down: 600 - 20 = 580 wide, 300 / 2 = 150 up.
    Rect(parent).SetSizeDelta({600, 300});
    EXPECT_EQ(Rect(child).size(), glm::vec2(580, 50));
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(0, 150, 0));
    EXPECT_EQ(child->transform().position(), glm::vec3(0, 150, 0));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    Object* parent = Object::CreateWith<RectTransform>("Parent");
    Rect(parent).SetSizeDelta({400, 200});
    Object* child = Object::CreateWith<RectTransform>("Child", &parent->transform());
    Rect(child).SetAnchors({0, 0}, {0, 0});
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(-200, -100, 0));

    child->transform().SetLocalPosition({-150, -90, 0}); // as a tween does
    // The anchor is the parent's lower left corner, at (-200, -100), so the new place is 50 and 10
    // away from it. When the parent widens to 800 the corner goes to x -400 and the distance of 50
    // is what is kept: -350.
    EXPECT_EQ(Rect(child).anchoredPosition(), glm::vec2(50, 10));
    Rect(parent).SetSizeDelta({800, 200});
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(-350, -90, 0));
}

// A checked rectangle is kept until something that can change it does: whatever changes an ancestor, a direct write
// of its fields or a new parent, the grandchild's next answer follows at once.
TEST_F(RectTransformTest, CheckedRectanglesFollowEveryChangeAboveThem) {
    Object* root = Object::CreateWith<RectTransform>("Root");
    Rect(root).SetSizeDelta({400, 200});
    Object* middle = Object::CreateWith<RectTransform>("Middle", &root->transform());
    Rect(middle).SetAnchors({0, 0}, {1, 1});
    Rect(middle).SetSizeDelta({-20, -20});
    Object* leaf = Object::CreateWith<RectTransform>("Leaf", &middle->transform());
    Rect(leaf).SetAnchors({0, 0}, {1, 1});
    Rect(leaf).SetSizeDelta({0, 0});
    // This read is part of the test: it leaves a checked rectangle behind, so that the changes
    // below have to get past a kept answer.
    EXPECT_EQ(Rect(leaf).size(), glm::vec2(380, 180));

    Rect(root).SetSizeDelta({600, 300}); // a setter two levels up
    EXPECT_EQ(Rect(leaf).size(), glm::vec2(580, 280));

    auto json = ParseJson(R"({"sizeDelta": [-100, -40], "pivot": [0, 0]})"); // as templates and the driver write
    ASSERT_TRUE(json);
    // Writes the fields without going through the setters. The middle becomes 600 - 100 = 500 by
    // 300 - 40 = 260, and the leaf fills it.
    ASSERT_TRUE(RecordFromJson(Rect(middle), *json));
    EXPECT_EQ(Rect(leaf).size(), glm::vec2(500, 260));
    EXPECT_EQ(Rect(leaf).rect().x, -250.0f); // around the leaf's own pivot, whatever its parent's

    Object* other = Object::CreateWith<RectTransform>("Other");
    Rect(other).SetSizeDelta({150, 70});
    middle->transform().SetParent(&other->transform(), false);
    // The size delta goes along to the new parent: 150 - 100 = 50 and 70 - 40 = 30.
    EXPECT_EQ(Rect(leaf).size(), glm::vec2(50, 30));

    Rect(other).SetPivot({0, 0}); // moves the middle, not its size: the leaf stays as it was
    EXPECT_EQ(Rect(leaf).size(), glm::vec2(50, 30));
    Rect(other).SetAnchors({0, 0}, {0, 0});
    EXPECT_EQ(Rect(leaf).size(), glm::vec2(50, 30));
}

TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    Object* parent = Object::CreateWith<RectTransform>("Parent");
    Rect(parent).SetSizeDelta({400, 200});
    Object* child = Object::CreateWith<RectTransform>("Child", &parent->transform());
    Rect(child).SetAnchors({0, 0}, {1, 1});
    Rect(child).SetSizeDelta({0, 0});
    Rect(child).SetOffsetMin({10, 20});
    Rect(child).SetOffsetMax({-30, -40});
    // Each offset changes size and position together, so the second call must not shift the edge
    // set by the first: 400 - 10 - 30 = 360 and 200 - 20 - 40 = 140.
    EXPECT_EQ(Rect(child).size(), glm::vec2(360, 140));
    EXPECT_EQ(Rect(child).offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(Rect(child).offsetMax(), glm::vec2(-30, -40));
}

TEST_F(RectTransformTest, ClonesUnderAnotherParentSitByTheirAnchors) {
    Object* small = Object::CreateWith<RectTransform>("Small");
    Rect(small).SetSizeDelta({100, 100});
    Object* big = Object::CreateWith<RectTransform>("Big");
    Rect(big).SetSizeDelta({300, 300});
    Object* item = Object::CreateWith<RectTransform>("Item", &small->transform());
    Rect(item).SetAnchors({1, 1}, {1, 1});
    Rect(item).SetAnchoredPosition({-10, -10});

    Object* copy = Instantiate(*item, &big->transform());
    ASSERT_NE(copy, nullptr);
    // The big parent's corner is 150 from its centre, less 10 gives 140. A copy that kept the
    // original's local position would sit at 40.
    EXPECT_EQ(copy->transform().localPosition(), glm::vec3(140, 140, 0));
}

TEST_F(RectTransformTest, AddingARectangleToAPlainObjectTakesThePlaceOfItsTransform) {
    Object* parent = Object::Create("Parent");
    Object* before = Object::Create("Before", &parent->transform());
    Object* node = Object::Create("Node", &parent->transform());
    Object* after = Object::Create("After", &parent->transform());
    Object* child = Object::Create("Child", &node->transform());
    node->transform().SetLocalPosition({3, 4, 0});
    node->transform().SetLocalScale({2, 2, 1});
    const Handle<Transform> old(&node->transform());

    // Replaces the transform instead of adding a second one, so a reference to the old transform
    // must not be used after this call. The parent, the place among the siblings, the children and
    // the local values have to be carried over.
    auto* rect = node->AddComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(&node->transform(), rect);
    EXPECT_FALSE(old) << "the plain transform is gone";
    EXPECT_EQ(node->GetComponents<Transform>().size(), 1u);
    EXPECT_EQ(rect->parent(), &parent->transform());
    EXPECT_EQ(rect->GetSiblingIndex(), 1) << "between its siblings, where the old one stood";
    EXPECT_EQ(before->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(after->transform().GetSiblingIndex(), 2);
    EXPECT_EQ(child->transform().parent(), rect);
    EXPECT_EQ(rect->localPosition(), glm::vec3(3, 4, 0));
    EXPECT_EQ(rect->localScale(), glm::vec3(2, 2, 1));
    EXPECT_EQ(child->transform().position(), glm::vec3(3, 4, 0));

    // Asking again, even for the base type, gives back the rectangle already there, since an
    // object has one transform.
    EXPECT_EQ(node->AddComponent<RectTransform>(), rect) << "one rectangle is enough";
    EXPECT_EQ(node->AddComponent<Transform>(), rect);
    DestroyImmediate(parent);
    FlushReleased();
}

TEST_F(RectTransformTest, TemplatesPlaceNodesByTheRectKey) {
    struct Case {
        const char* rect;
        glm::vec2 size, localPosition;
    };
    // The root is 1080 by 1920 around its centre. Top left is (-540, 960), so "at" [100, -110]
    // gives (-440, 850). The inset runs left, bottom, right, top: 1080 - 10 - 30 = 1040 wide, with
    // the centre at (10 - 30) / 2 = -10. The last case fills the lower left quarter, whose centre
    // is (-270, -480).
    const Case cases[] = {
        {R"("stretch")", {1080, 1920}, {0, 0}},
        {R"({"anchor": "top-left", "at": [100, -110], "size": [96, 96]})", {96, 96}, {-440, 850}},
        {R"({"anchor": "top-stretch", "size": [0, 200], "pivot": "top"})", {1080, 200}, {0, 960}},
        {R"({"anchor": "stretch", "inset": [10, 20, 30, 40]})", {1040, 1860}, {-10, -10}},
        {R"({"anchor": [0, 0, 0.5, 0.5]})", {540, 960}, {-270, -480}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"name": "Root", "rect": {"size": [1080, 1920]}, "children": [)") +
                                 R"({"name": "Node", "rect": )" + c.rect + "}]}";
        Object* root = Templates::InstantiateText("case", text);
        ASSERT_NE(root, nullptr) << c.rect;
        Transform* node = root->transform().Find("Node");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(static_cast<RectTransform*>(node)->size(), c.size) << c.rect;
        EXPECT_EQ(glm::vec2(node->localPosition()), c.localPosition) << c.rect;
        DestroyImmediate(root);
    }
    // An unknown anchor name fails the whole template; no object with some default anchor comes
    // back.
    EXPECT_EQ(Templates::InstantiateText("bad", R"({"name": "R", "rect": {"anchor": "sideways"}})"), nullptr);
}

} // namespace
} // namespace engine::test
