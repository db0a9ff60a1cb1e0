/*
 * Tests the order in which Singletons::Shutdown takes things down: routines stop, thread stoppers
 * run, then singletons are destroyed, the last registered first. Second asks for First during its
 * own OnInit, so First is registered earlier and destroyed later. Each stage appends to g_Events,
 * and the whole list is compared at the end.
 */
#include "engine/core/Singletons.h"

#include <mutex>
#include <string>
#include <vector>

#include "tests/engine/core/CoreTestSupport.h"

namespace engine {
namespace {

std::vector<std::string> g_Events;

// The shape a singleton base takes over the registry: the instance is stored before OnInit runs, and registered after
// it, so that a singleton created by another one's OnInit outlives it.
template <class T>
class Single {
public:
    static T& Instance() {
        std::lock_guard lock(s_Mutex);
        if (!s_Instance) {
            s_Instance = new T();
            s_Instance->OnInit();
            // The exchange clears s_Instance before the destructor runs, so a later Instance()
            // builds a new object instead of returning the deleted one.
            Singletons::Add(s_Instance, [] { delete std::exchange(s_Instance, nullptr); });
        }
        return *s_Instance;
    }
    static T* InstanceNotAutoCreate() { return s_Instance; }

private:
    static inline T* s_Instance = nullptr;
    // Recursive because OnInit runs under the lock and may call Instance() again on the same
    // thread, as First does.
    static inline std::recursive_mutex s_Mutex;
};

struct First : Single<First> {
    void OnInit() { g_Events.push_back(&Instance() == this ? "first init sees itself" : "first init sees another"); }
    ~First() { g_Events.push_back("first destroyed"); }
};

struct Second : Single<Second> {
    void OnInit() {
        First::Instance();
        g_Events.push_back("second init");
        Singletons::AddThreadStopper([] { g_Events.push_back("threads joined"); });
    }
    ~Second() { g_Events.push_back(Routines::RunningCount() == 0 ? "second destroyed" : "routines still running"); }
};

class SingletonsTest : public test::CoreTest {};

// Never ends by itself, so the count of 0 that ~Second looks for can only come from the shutdown.
Routine Endless() {
    while (true)
        co_await NextFrame();
}

TEST_F(SingletonsTest, ShutdownStopsRoutinesJoinsThreadsThenDestroysNewestFirst) {
    g_Events.clear();
    Second::Instance();
    Routines::Start(Endless());
    Frames(2);
    Singletons::Shutdown();
    EXPECT_EQ(g_Events, (std::vector<std::string>{"first init sees itself", "second init", "threads joined",
                                                  "second destroyed", "first destroyed"}));
    EXPECT_EQ(First::InstanceNotAutoCreate(), nullptr);
    EXPECT_EQ(Time::frameCount(), 0);

    g_Events.clear();
    First::Instance();
    EXPECT_EQ(g_Events, std::vector<std::string>{"first init sees itself"}) << "a fresh boot";
}

} // namespace
} // namespace engine
