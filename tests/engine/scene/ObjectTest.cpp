/*
 * Pins down the life of objects and components by comparing the hooks that Recorder components
 * leave in g_Hooks. The tests follow an object through creation, activation, frames and
 * destruction, then turn to finding objects and copying them. The components declared here each
 * serve one test: SelfDestroyer ends its own object in mid-call, Greeter is found through an
 * interface, and Panel describes fields that a copy carries over.
 */
#include "engine/scene/Object.h"

#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

class ObjectTest : public SceneTest {};

TEST_F(ObjectTest, HooksRunInOrderAndAwakeWaitsForAnActiveObject) {
    Object* active = Object::Create("a");
    active->AddComponent<Recorder>();
    EXPECT_EQ(TakeHooks(), (Hooks{"a.Awake", "a.OnEnable"})) << "inside AddComponent";

    Object* sleeping = Object::Create("b");
    sleeping->SetActive(false);
    auto* late = sleeping->AddComponent<Recorder>();
    EXPECT_TRUE(TakeHooks().empty()) << "not on an inactive object";

    Step();
    // Start waits for the first frame and runs once, before Update; Awake and OnEnable ran
    // earlier, inside AddComponent.
    EXPECT_EQ(TakeHooks(), (Hooks{"a.Start", "a.Update", "a.LateUpdate"}));
    sleeping->SetActive(true);
    EXPECT_EQ(TakeHooks(), (Hooks{"b.Awake", "b.OnEnable"}));
    late->SetEnabled(false);
    Step();
    EXPECT_EQ(TakeHooks(), (Hooks{"b.OnDisable", "a.Update", "a.LateUpdate"})) << "no Start while disabled";
    late->SetEnabled(true);
    Step();
    // The Updates of a frame all come before its first LateUpdate. OnEnable ran inside SetEnabled,
    // so it stands ahead of the Start that was held back until this frame.
    EXPECT_EQ(TakeHooks(), (Hooks{"b.OnEnable", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(ObjectTest, ActiveStateIsInheritedAndDeactivatingStopsRoutines) {
    Object* parent = Object::Create("parent");
    Object* child = Object::Create("child", &parent->transform());
    auto* recorder = child->AddComponent<Recorder>();
    auto steps = std::make_shared<int>(0);
    // The counter comes in as a parameter and not as a capture: parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object, which a coroutine may outlive.
    auto counting = [](std::shared_ptr<int> steps) -> Routine {
        while (true) {
            ++*steps;
            co_await NextFrame();
        }
    };
    recorder->StartRoutine(counting(steps));
    TakeHooks();

    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(recorder->isActiveAndEnabled());
    EXPECT_EQ(TakeHooks(), Hooks{"child.OnDisable"});
    EXPECT_EQ(recorder->RunningRoutineCount(), 0u);
    EXPECT_FALSE(recorder->StartRoutine(counting(steps)).IsRunning());
    errors.clear();

    Step(2);
    // StartRoutine ran the body up to its first co_await, which gives the 1. Deactivating the
    // parent then stopped that routine, and the second one was refused before its body began.
    EXPECT_EQ(*steps, 1);
    parent->SetActive(true);
    EXPECT_EQ(TakeHooks(), Hooks{"child.OnEnable"});
}

TEST_F(ObjectTest, DestroyWaitsForTheEndOfTheFrameWhileDestroyImmediateActsNow) {
    Object* deferred = Object::Create("deferred");
    deferred->AddComponent<Recorder>();
    Object* now = Object::Create("now");
    Object* child = Object::Create("child", &now->transform());
    child->AddComponent<Recorder>();
    Handle<Object> deferredHandle(deferred), childHandle(child);
    TakeHooks();

    // This only queues the object: its handle stays valid and it still gets a full last frame,
    // Start included, with OnDisable and OnDestroy after LateUpdate.
    Destroy(deferred);
    EXPECT_TRUE(deferredHandle);
    DestroyImmediate(now);
    // Destroying the parent takes the child along and clears its handle at once. The child gets
    // OnDestroy although it never had a Start.
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(TakeHooks(), (Hooks{"child.OnDisable", "child.OnDestroy"}));
    EXPECT_EQ(child->name(), "child") << "memory lasts until the end of the frame";

    Step();
    EXPECT_FALSE(deferredHandle);
    EXPECT_EQ(TakeHooks(), (Hooks{"deferred.Start", "deferred.Update", "deferred.LateUpdate", "deferred.OnDisable",
                                  "deferred.OnDestroy"}));
    EXPECT_EQ(Object::All(true).size(), 0u);
}

// Destroys its own object from each place a callback can come from; ASan checks that nothing is touched afterwards.
struct SelfDestroyer : Component {
    enum class From { Update, Routine, Delegate, Immediate } from = From::Update;
    Delegate<void()> callback;
    bool after = false;

    void Update() override {
        switch (from) {
        case From::Update:
            DestroyImmediate(&gameObject());
            // Reads and writes members after the object is destroyed, which relies on the memory
            // being kept until the end of the frame.
            after = name() == "self";
            break;
        case From::Routine:
            StartRoutine(DestroyLater());
            break;
        case From::Delegate:
            callback = Delegate<void()>(this, &SelfDestroyer::Die);
            break;
        case From::Immediate:
            break;
        }
    }
    Routine DestroyLater() {
        co_await NextFrame();
        DestroyImmediate(&gameObject());
        // The same holds here up to the co_await. The routine must not be resumed after it: by the
        // next frame the component's memory is gone, and the last assignment would write into it.
        after = enabled();
        co_await NextFrame();
        after = false;
    }
    void Die() {
        DestroyImmediate(&gameObject());
        after = true;
    }
};

TEST_F(ObjectTest, AnObjectMayDestroyItselfFromItsUpdateRoutineOrDelegate) {
    for (auto from : {SelfDestroyer::From::Update, SelfDestroyer::From::Routine, SelfDestroyer::From::Delegate}) {
        Object* object = Object::Create("self");
        auto* self = object->AddComponent<SelfDestroyer>();
        self->from = from;
        Handle<SelfDestroyer> handle(self);
        Step(2);
        // Copied out, so that the delegate being called does not live in the component it
        // destroys. In the other two cases the object is gone by now and the delegate is empty;
        // calling it does nothing.
        Delegate<void()> callback = handle ? handle->callback : nullptr;
        callback();
        EXPECT_FALSE(handle) << static_cast<int>(from);
        // The owner is dead by now, so a delegate bound to it has to do nothing as well.
        callback();
        Step(2);
    }
}

struct Greeting {
    virtual ~Greeting() = default;
    virtual std::string Hello() const = 0;
};
struct Greeter : Component, Greeting {
    std::string Hello() const override { return "hello from " + name(); }
};

TEST_F(ObjectTest, FindsByNamePathClassAndInterfaceWithInactiveOnRequest) {
    Object* canvas = Object::Create("Canvas");
    Object* home = Object::Create("Home", &canvas->transform());
    Object* title = Object::Create("Title", &home->transform());
    title->AddComponent<Greeter>();
    Object* hidden = Object::Create("Hidden", &canvas->transform());
    hidden->AddComponent<Greeter>();
    hidden->SetActive(false);

    EXPECT_EQ(Object::Find("Title"), title);
    EXPECT_EQ(Object::Find("Canvas/Home/Title"), title);
    // A leading slash ties the path to a root object, and Home is a child of Canvas.
    EXPECT_EQ(Object::Find("/Home"), nullptr);
    EXPECT_EQ(Object::Find("Hidden"), nullptr);
    EXPECT_EQ(canvas->transform().Find("Hidden"), &hidden->transform()) << "children are found inactive or not";
    EXPECT_EQ(canvas->transform().Find("Home/Missing"), nullptr);

    EXPECT_EQ(Object::FindObjectsOfType<Greeting>().size(), 1u);
    EXPECT_EQ(Object::FindObjectsOfType<Greeting>(true).size(), 2u);
    EXPECT_EQ(canvas->GetComponentInChildren<Greeting>()->Hello(), "hello from Title");
    EXPECT_EQ(title->GetComponentInParent<Transform>(), &title->transform());
    // The Transform is itself a component and comes first, so asking for the base class returns it
    // and not the Greeter.
    EXPECT_EQ(hidden->GetComponent<Component>(), &hidden->transform());
}

struct Panel : Component {
    Handle<Transform> content;
    Handle<Panel> outside;
    std::vector<Handle<Object>> items;
    int count = 0;
    // Holds what Awake saw, with -1 for an Awake that has not run. It is left out of Describe, so
    // a copy's value comes from its own Awake.
    int countAtAwake = -1;
    void Awake() override { countAtAwake = count; }
    void Describe(Fields& fields) override {
        fields("content", content);
        fields("outside", outside);
        fields("items", items);
        fields("count", count);
    }
};
ENGINE_REGISTER_CLASS(Component, Panel);

TEST_F(ObjectTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheCopy) {
    Object* other = Object::Create("Other");
    auto* outsidePanel = other->AddComponent<Panel>();
    Object* original = Object::Create("Panel");
    // Inactive while it is being filled in, so that Awake waits for SetActive(true) and sees the
    // finished fields.
    original->SetActive(false);
    auto* panel = original->AddComponent<Panel>();
    Object* content = Object::Create("Content", &original->transform());
    content->SetLayer(5);
    content->transform().SetLocalPosition({1, 2, 3});
    panel->content = &content->transform();
    panel->outside = outsidePanel;
    panel->items = {content, other};
    panel->count = 4;
    original->SetActive(true);

    Object* copy = Instantiate(*original);
    auto* copied = copy->GetComponent<Panel>();
    ASSERT_NE(copied, nullptr);
    Transform* copiedContent = copy->transform().Find("Content");
    ASSERT_NE(copiedContent, nullptr);
    EXPECT_NE(copiedContent, &content->transform());
    EXPECT_EQ(copied->content.Get(), copiedContent);
    EXPECT_EQ(copied->outside.Get(), outsidePanel) << "references outside the copy stay";
    // `content` lies inside the copied tree and is replaced by its twin; `other` lies outside and
    // is shared.
    EXPECT_EQ(copied->items, (std::vector<Handle<Object>>{&copiedContent->gameObject(), other}));
    EXPECT_EQ(copied->countAtAwake, 4) << "Awake sees the copied fields";
    EXPECT_EQ(copiedContent->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copiedContent->gameObject().layer(), 5);

    FieldRef count{};
    ASSERT_TRUE(Object::FindComponentField("Panel.count", count));
    // Three Panels exist by now; the lookup by class and field name settles on the oldest.
    EXPECT_EQ(static_cast<int*>(count.target), &outsidePanel->count) << "the first Panel made";
    EXPECT_FALSE(Object::FindComponentField("Panel.missing", count));
    EXPECT_FALSE(Object::FindComponentField("Nothing.count", count));
}

} // namespace
} // namespace engine::test
