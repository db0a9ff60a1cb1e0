/*
 * Checks how scenes are loaded and in which order a frame runs. The loader behind LoadScene
 * refuses the name Missing and otherwise gives the scene one recording root object, so g_Hooks
 * shows when a scene's objects come and go. The frame test hangs callbacks on phases and compares
 * the hooks of two frames as one list.
 */
#include "engine/scene/Scene.h"

#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

class ScenesTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        SceneManager::SetLoader([](Scene& scene) {
            if (scene.name() == "Missing") return false;
            Object::Create(scene.name() + " root")->AddComponent<Recorder>();
            return true;
        });
    }
};

TEST_F(ScenesTest, AdditiveScenesStackAndASingleLoadKeepsOnlyPersistentObjects) {
    Object* keeper = Object::Create("keeper");
    keeper->AddComponent<Recorder>();
    Object* child = Object::Create("kept child", &keeper->transform());
    DontDestroyOnLoad(child);
    Scene* paint = SceneManager::LoadScene("Paint", LoadSceneMode::Additive);
    ASSERT_NE(paint, nullptr);
    // The scene present from the start and Paint; the persistent scene is not counted.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(paint->rootCount(), 1);
    EXPECT_EQ(keeper->scene(), SceneManager::PersistentScene()) << "the whole tree moves";
    TakeHooks();

    EXPECT_EQ(SceneManager::LoadScene("Missing", LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    errors.clear();

    Scene* home = SceneManager::LoadScene("Home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene(), home);
    // The old scene's object is torn down before the new one wakes. Nothing from keeper is listed:
    // it was neither disabled nor destroyed.
    EXPECT_EQ(TakeHooks(),
              (Hooks{"Paint root.OnDisable", "Paint root.OnDestroy", "Home root.Awake", "Home root.OnEnable"}));
    EXPECT_EQ(Object::Find("keeper/kept child"), child);
    EXPECT_FALSE(SceneManager::UnloadScene("Home")) << "the last scene stays";
    errors.clear();
}

TEST_F(ScenesTest, FrameLoopRunsPhasesInOrderAndCallbacksMayChangeTheirList) {
    Object::Create("a")->AddComponent<Recorder>();
    TakeHooks();
    // The phases outlive the test; its callbacks go with their owner.
    Tracked owner;
    auto mark = [&owner](const char* text) {
        return Delegate<void()>::Bind(&owner, [text] { g_Hooks.push_back(text); });
    };
    Delegate<void()> once;
    // Captures the variable by reference because RemovePhase needs the finished delegate. It
    // removes itself while its phase is running, and must neither run again nor disturb the phases
    // after it.
    once = Delegate<void()>::Bind(&owner, [&once] {
        g_Hooks.push_back("layout once");
        FrameLoop::RemovePhase(Phase::Layout, once);
    });
    // The order of these calls does not matter; the phase decides the place in the frame.
    FrameLoop::AddPhase(Phase::Cameras, mark("cameras"));
    FrameLoop::AddPhase(Phase::Layout, once);
    FrameLoop::AddPhase(Phase::Input, mark("input"));
    FrameLoop::AddPhase(Phase::Routines, mark("tweens"));
    FrameLoop::AddPhase(Phase::EndOfFrame, mark("end"));
    Step(2);
    // Nothing changed after the first frame, so the second leaves its cameras out.
    EXPECT_EQ(TakeHooks(), (Hooks{"input", "a.Start", "a.Update", "tweens", "a.LateUpdate", "layout once", "cameras",
                                  "end", "input", "a.Update", "tweens", "a.LateUpdate", "end"}));
}

} // namespace
} // namespace engine::test
