/*
 * Lets scene tests check behaviour as text: Recorder components append their hooks to one shared
 * list while Step runs frames, and TakeHooks hands that list over for comparison. Taking it also
 * empties it, so an expectation covers just what happened since the one before.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {

/// Every hook of every Recorder, as "object.Hook".
inline std::vector<std::string> g_Hooks;

struct Recorder : Component {
    int updates = 0;
    void Record(const char* hook) { g_Hooks.push_back(name() + "." + hook); }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        ++updates;
        Record("Update");
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
};

class SceneTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The list is one global for the whole test program, so leftovers of an earlier test have
        // to go.
        g_Hooks.clear();
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            FrameLoop::Step(1.0f / 60);
    }
    /// The hooks recorded since the last call.
    static std::vector<std::string> TakeHooks() { return std::exchange(g_Hooks, {}); }
};

using Hooks = std::vector<std::string>;

} // namespace engine::test
