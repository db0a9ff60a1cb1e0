/*
 * Follows a scene change from request to arrival: the old scene is left during the call, the new
 * one is entered in the next frame. Both events are recorded in one list, so their order is
 * checked too.
 */
#include "framework/runtime/assets/CSceneManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

class CSceneManagerTest : public test::RuntimeTest {
protected:
    void TearDown() override {
        engine::SceneManager::SetLoader({});
        RuntimeTest::TearDown();
    }
};

TEST_F(CSceneManagerTest, ARequestLeavesTheCurrentSceneAndEntersTheNewOneInTheNextFrame) {
    // The loader knows a single scene, "Paint". It is static, so TearDown removes it for the next
    // test.
    engine::SceneManager::SetLoader([](engine::Scene& scene) { return scene.name() == "Paint"; });
    auto& scenes = CSceneManager::Instance();
    const std::string start = scenes.currentScene();
    EXPECT_FALSE(start.empty());
    std::vector<std::string> events;
    scenes.act_onSceneChange_Quit.Add([&](const std::string& name) { events.push_back("quit " + name); });
    scenes.act_onSceneChange_Enter.Add([&](const std::string& name) { events.push_back("enter " + name); });

    // Asking for the current scene or for an empty name does nothing; a quit event here would have
    // no enter event to follow it.
    CSceneManager::LoadScene(start);
    CSceneManager::LoadScene("");
    EXPECT_TRUE(events.empty());

    CSceneManager::LoadScene("Paint");
    EXPECT_EQ(events, (std::vector<std::string>{"quit " + start}));
    // The name changes with the request, a frame before the engine's active scene does. Until then
    // IsLoading() tells the two states apart.
    EXPECT_EQ(scenes.currentScene(), "Paint");
    EXPECT_TRUE(scenes.IsLoading());
    Step();
    EXPECT_EQ(events.back(), "enter Paint");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Paint");
    EXPECT_FALSE(scenes.IsLoading());
}

} // namespace
} // namespace pv
