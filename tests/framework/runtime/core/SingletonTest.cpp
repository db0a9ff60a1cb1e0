/*
 * Checks three ways to reach one shared instance: plain singletons, component singletons that live
 * on scene objects, and modules looked up by type. Addresses are compared to prove that callers
 * got the same instance, and OnInit runs are counted to prove that it was set up once. Instance
 * creates on demand, while InstanceNotAutoCreate only looks and may return null.
 * Singletons::Shutdown is called inside a test to see what a new start would do.
 */
#include "framework/runtime/core/Singleton.h"

#include <atomic>
#include <thread>
#include <vector>

#include "engine/scene/Scene.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

// Global because OnInit has no access to the fixture, so SetUp has to zero it for each test.
// Atomic because OnInit can run on any of the asking threads.
std::atomic<int> g_Inits = 0;

struct Counter : Singleton<Counter> {
    Counter* seenInInit = nullptr;
    int value = 0;

protected:
    void OnInit() override {
        ++g_Inits;
        // Asks for the instance from inside its own initialisation. The initialising thread must
        // get the object back here, without a second OnInit and without waiting for itself.
        seenInInit = &Instance();
        // Another thread asking meanwhile waits for this to finish.
        for (int i = 0; i < 1000; ++i)
            ++value;
    }
};

struct Service : ComponentSingleton<Service> {
    int inits = 0;

protected:
    void OnInit() override { ++inits; }
};

// Opts out of the persistent scene, so the component is destroyed when its own scene is unloaded.
struct SceneBound : ComponentSingleton<SceneBound> {
protected:
    bool ShouldAutoMarkPersistent() const override { return false; }
};

struct Module {
    virtual ~Module() = default;
    virtual int Answer() const = 0;
};
struct FortyTwo : Module {
    int Answer() const override { return 42; }
};

class SingletonTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_Inits = 0;
    }
};

TEST_F(SingletonTest, PlainInstanceIsMadeOnFirstUseAndInitialisedOnce) {
    EXPECT_EQ(Counter::InstanceNotAutoCreate(), nullptr);
    Counter& counter = Counter::Instance();
    EXPECT_EQ(counter.seenInInit, &counter) << "OnInit reads the instance it is running on";
    // Calling Init by hand on a finished instance must not run OnInit again; the count of 1 below
    // covers this call too.
    counter.Init();
    EXPECT_EQ(&Counter::Instance(), &counter);
    EXPECT_EQ(g_Inits, 1);

    engine::Singletons::Shutdown();
    EXPECT_EQ(Counter::InstanceNotAutoCreate(), nullptr);
    Counter::Instance();
    EXPECT_EQ(g_Inits, 2) << "a fresh boot makes a fresh instance";
}

TEST_F(SingletonTest, ComponentInstanceLivesOnAPersistentObjectNamedAfterItsClass) {
    Service& service = Service::Instance();
    EXPECT_EQ(service.gameObject().name(), "[Service]");
    EXPECT_EQ(service.gameObject().scene(), engine::SceneManager::PersistentScene());
    EXPECT_EQ(&Service::Instance(), &service);
    EXPECT_EQ(service.inits, 1);

    engine::Singletons::Shutdown();
    EXPECT_EQ(Service::InstanceNotAutoCreate(), nullptr);
}

TEST_F(SingletonTest, ComponentPlacedByHandRecordsItselfAndASecondOneIsLeftAlone) {
    // The object is active, so the component wakes as it is added and records itself before anyone
    // calls Instance.
    auto* placed = engine::Object::Create("Placed")->AddComponent<Service>();
    EXPECT_EQ(Service::InstanceNotAutoCreate(), placed);
    EXPECT_EQ(placed->gameObject().scene(), engine::SceneManager::PersistentScene());

    auto* second = engine::Object::Create("Second")->AddComponent<Service>();
    EXPECT_EQ(&Service::Instance(), placed);
    EXPECT_TRUE(second->IsAlive());
    // The duplicate stays alive but its OnInit is never run, so code that holds it must not expect
    // it to be set up.
    EXPECT_EQ(second->inits, 0);
}

TEST_F(SingletonTest, InactiveComponentIsAdoptedByInstance) {
    engine::Object* object = engine::Object::Create("Sleeping");
    // Switched off before the component is added, so that it cannot wake and record itself.
    // Instance then finds it, initialises it and moves its object to the persistent scene, and
    // makes no second one.
    object->SetActive(false);
    auto* sleeping = object->AddComponent<Service>();
    EXPECT_EQ(Service::InstanceNotAutoCreate(), nullptr) << "it has not woken";

    EXPECT_EQ(&Service::Instance(), sleeping);
    EXPECT_EQ(sleeping->inits, 1);
    EXPECT_EQ(object->scene(), engine::SceneManager::PersistentScene());
}

TEST_F(SingletonTest, DestroyedComponentIsReplacedByAFreshOne) {
    auto* scene = engine::SceneManager::CreateScene("Paint");
    // The new object goes into the active scene, so this must come before Create for the unload to
    // take the component with it.
    engine::SceneManager::SetActiveScene(scene);
    auto* bound = engine::Object::Create("Controller")->AddComponent<SceneBound>();
    EXPECT_EQ(bound->gameObject().scene(), scene) << "it stays with its scene";

    engine::SceneManager::UnloadScene("Paint");
    EXPECT_EQ(SceneBound::InstanceNotAutoCreate(), nullptr);
    SceneBound& fresh = SceneBound::Instance();
    // bound went with its scene, so only its address is used here.
    EXPECT_NE(&fresh, bound);
    EXPECT_EQ(fresh.gameObject().name(), "[SceneBound]");
}

TEST_F(SingletonTest, IocServesOneInstancePerRegisteredType) {
    EXPECT_TRUE((IocHelper::SetModule<Module, FortyTwo>()));
    EXPECT_FALSE((IocHelper::SetModule<Module, FortyTwo>()));
    auto module = IocHelper::GetModule<Module>();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Answer(), 42);
    EXPECT_EQ(IocHelper::GetModule<Module>(), module);
    // A module is found under the type it was registered for, not under its implementing class.
    // This lookup and the refused second SetModule account for the two errors.
    EXPECT_EQ(IocHelper::GetModule<FortyTwo>(), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

class SingletonThreaded : public SingletonTest {};

TEST_F(SingletonThreaded, ThreadsAskingAtOnceShareOneInitialisedInstance) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own element and nothing is
    // reallocated under them.
    std::vector<Counter*> seen(8);
    std::vector<int> values(8);
    threads.reserve(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            seen[i] = &Counter::Instance();
            // Read straight after Instance returns: less than 1000 would mean that a thread got
            // the object while OnInit was still counting.
            values[i] = seen[i]->value;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(g_Inits, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(values[i], 1000) << "no thread sees a half-initialised instance";
    }
}

} // namespace
} // namespace pv
