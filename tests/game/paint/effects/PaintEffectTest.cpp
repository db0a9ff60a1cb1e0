/*
 * Checks two effects of painting: the highlight preset that is written into the picture material,
 * and the particle burst that a successful paint plays. The preset is applied by a direct call,
 * while the burst is triggered as in the game, by dispatching a paint event that carries the room,
 * the position, the result and the runtime data. Bursts come from a pool, so the tests watch its
 * size as well as the particles.
 */
#include "game/paint/effects/PaintEffect.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/PaintRuntimeData.h"
#include "game/paint/effects/PaintHighlightTexSetting.h"
#include "game/paint/model/PaintTextureData.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/game/paint/PaintGpu.h"

namespace pv {
namespace {

TEST(PaintHighlightTexSetting, ThePlayersPresetReachesThePictureMaterial) {
    test::PaintGpu::Ensure();
    auto material = engine::Material::Create("Paint/Picture");
    ASSERT_TRUE(material);
    PaintHighlightTexSetting setting;
    setting.highlightInfo0 = {.typeNumber = 1, .color1 = {1, 0, 0, 1}, .color2 = {0, 1, 0, 1}};
    setting.highlightInfo3 = {.typeNumber = 3, .color1 = {0, 0, 1, 1}, .color2 = {1, 1, 0, 1}};
    struct Case {
        int index, type;
        glm::vec4 color1;
    };
    // The index selects the preset: -1 turns to type 5 with a transparent white, 0 and 3 take
    // their own entries, and 7, which has none here, falls back to entry 0. One material serves
    // all cases, so each has to overwrite the values left by the one before.
    for (const Case c :
         {Case{-1, 5, {1, 1, 1, 0}}, Case{0, 1, {1, 0, 0, 1}}, Case{7, 1, {1, 0, 0, 1}}, Case{3, 3, {0, 0, 1, 1}}}) {
        setting.m_TypeIndex = c.index;
        setting.ApplySetting(material.get());
        EXPECT_EQ(material->GetFloat("_Highlight_TypeNumber"), static_cast<float>(c.type)) << c.index;
        EXPECT_EQ(material->GetVector("_Highlight_Color1"), c.color1) << c.index;
    }
    // A null material must be accepted without a crash, and there is nothing else to check.
    setting.ApplySetting(nullptr);
}

class PaintEffectTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        // The base fixture and the GPU have to be ready before the component is created.
        RuntimeTest::SetUp();
        test::PaintGpu::Ensure();
        effect = engine::Object::Create("PaintEffect")->AddComponent<PaintEffect>();
    }
    PaintEffect* effect = nullptr;
};

TEST_F(PaintEffectTest, TheBurstGrowsWithTheZoomBetweenItsSizes) {
    EXPECT_FLOAT_EQ(effect->EffectSize(20), 1) << "the default sizes are the same at every zoom";
    effect->effSize_Min = 0.5f;
    effect->effSize_Max = 2;
    // Zoom 8 lies halfway through the zoom range and gives 0.5 + 0.5 * (2 - 0.5) = 1.25. Zooms of
    // 20 and 0.7 give the largest and smallest size.
    for (const auto [zoom, size] : {std::pair{8.0f, 1.25f}, {20.0f, 2.0f}, {0.7f, 0.5f}})
        EXPECT_FLOAT_EQ(effect->EffectSize(zoom), size) << zoom;
    // Equal limits leave a zoom range of zero width, where a plain division would fail. The
    // smallest size is expected.
    effect->paintScaleSize_Max = effect->paintScaleSize_Min;
    EXPECT_FLOAT_EQ(effect->EffectSize(8), 0.5f);
}

TEST_F(PaintEffectTest, APaintPlaysATintedBurstAtTheTapAndAMissPlaysNone) {
    PaintTextureData data;
    auto group = std::make_shared<RoomGroup>();
    group->groupID = 1;
    group->color = {255, 255, 255, 255};
    auto room = std::make_shared<Room>(RoomGridStructureType::NormalList);
    room->roomID = 7;
    room->groupID = 1;
    room->isValid = true;
    room->color = group->color;
    room->Add(0);
    group->Add(room);
    data.rooms.push_back(room);
    data.roomGroups.push_back(group);
    // The hand-made picture has one room in one group, and it is processed before the runtime data
    // is set up from it.
    ASSERT_TRUE(data.ProcessData());
    auto runtime = std::make_shared<PaintRuntimeData>();
    runtime->Initialize(data);

    GameEventArgs::Paint_PaintRoom args;
    args.roomID = 7;
    args.triggerdWorldPos = {1, 2, 0};
    args.runtimeData = runtime;
    // The miss comes first, while no burst has played yet, so any living particle would have to be
    // its doing.
    args.result = PaintResultType::WrongColor;
    const std::size_t before = effect->PooledCount();
    EXPECT_EQ(before, 1u) << "one burst is made before the first paint";
    GameEventManager::DispatchEvent(GameEventType::Paint_PaintRoom_, args);
    Step();
    EXPECT_EQ(effect->PooledCount(), before);
    for (const auto* system : engine::Object::FindObjectsOfType<engine::ParticleSystem>(true))
        EXPECT_FALSE(system->IsAlive()) << "a wrong colour plays no burst";

    args.result = PaintResultType::Success;
    GameEventManager::DispatchEvent(GameEventType::Paint_PaintRoom_, args);
    auto* burst = engine::Object::FindObjectOfType<engine::ParticleSystem>();
    ASSERT_TRUE(burst);
    EXPECT_TRUE(burst->isPlaying());
    // The burst keeps the x and y of the tap, but its z goes from 0 to -1.
    EXPECT_EQ(burst->transform().position(), glm::vec3(1, 2, -1));
    // The white of the room is brightened to 1.12 without being cut off at 1, and alpha stays at
    // 1.
    EXPECT_EQ(burst->startColor.min, glm::vec4(1.12f, 1.12f, 1.12f, 1));
    // The burst has to end before the next paint, as only then can the pool hand it out again and
    // stay at one.
    Step(60);
    EXPECT_FALSE(burst->IsAlive());
    GameEventManager::DispatchEvent(GameEventType::Paint_PaintRoom_, args);
    EXPECT_EQ(effect->PooledCount(), 1u) << "an ended burst plays again";
}

} // namespace
} // namespace pv
