/*
 * Drives the frame animation component by hand with chosen time steps and reads which frame it
 * shows after each one. Most of the tests' frame sets are built in memory with empty textures,
 * since only their count, rate and kind decide the sequence; the last test reads a set from a
 * bundle to check the defaults. Starting a new set on the same agent begins again at frame 0, so
 * the checks can follow one another.
 */
#include "game/core/loading/APTextureAnimAgent.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/media/Image.h"
#include "engine/scene/Object.h"
#include "game/core/loading/AssetbundleCache.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

using APTextureAnimAgentTest = test::RuntimeTest;

// The textures stay null; their number alone sets the length of the sequence.
std::shared_ptr<APFrameAnimData> Frames(int count, int fps, APFrameAnimData::AnimType type) {
    auto frames = std::make_shared<APFrameAnimData>();
    frames->fps = fps;
    frames->animType = type;
    frames->textures.resize(static_cast<std::size_t>(count));
    return frames;
}

// Reads the frame after each advance, so the starting frame is not in the result.
std::vector<int> Shown(APTextureAnimAgent& agent, int steps, float dt) {
    std::vector<int> shown;
    for (int i = 0; i < steps; ++i) {
        agent.Advance(dt);
        shown.push_back(agent.currentFrame());
    }
    return shown;
}

TEST_F(APTextureAnimAgentTest, FramesLoopOrBounceAtTheirRateOneStepAFrameAtMost) {
    auto* agent = engine::Object::Create("Picture")->AddComponent<APTextureAnimAgent>();
    agent->PlayFrames(Frames(4, 10, APFrameAnimData::AnimType::Loop));
    EXPECT_EQ(agent->currentFrame(), 0);
    EXPECT_EQ(Shown(*agent, 5, 0.1f), (std::vector{1, 2, 3, 0, 1}));

    agent->PlayFrames(Frames(4, 10, APFrameAnimData::AnimType::PingPong));
    // The ends are not shown twice: after 3 comes 2, and after 0 comes 1.
    EXPECT_EQ(Shown(*agent, 7, 0.1f), (std::vector{1, 2, 3, 2, 1, 0, 1}));

    // A long frame moves one step and keeps the rest for the next.
    agent->PlayFrames(Frames(4, 10, APFrameAnimData::AnimType::Loop));
    // At 10 frames a second a frame lasts 0.1 s. Of 0.25 s one step uses 0.1 and 0.15 stays; the
    // next call, with no new time, uses another 0.1; the last 0.05 is too little for a third step.
    EXPECT_EQ(Shown(*agent, 1, 0.25f), (std::vector{1}));
    EXPECT_EQ(Shown(*agent, 1, 0.0f), (std::vector{2}));
    EXPECT_EQ(Shown(*agent, 1, 0.0f), (std::vector{2}));

    agent->PlayFrames(Frames(4, 0, APFrameAnimData::AnimType::Loop));
    EXPECT_EQ(Shown(*agent, 3, 60), (std::vector{0, 0, 0})) << "a rate of 0 all but stands";
    // With a single frame there is no neighbour to bounce to, so the index has to stay 0.
    agent->PlayFrames(Frames(1, 10, APFrameAnimData::AnimType::PingPong));
    EXPECT_EQ(Shown(*agent, 2, 0.1f), (std::vector{0, 0}));

    agent->StopAndRelease();
    EXPECT_EQ(agent->state(), APTextureAnimAgent::State::None);
    EXPECT_FALSE(agent->frames());
}

TEST_F(APTextureAnimAgentTest, ARecordThatLeavesOutItsRateAndKindBouncesAtTenFrames) {
    engine::BundleWriter writer;
    const std::string record = R"({"textures": ["f0", "f1", "f2"]})";
    writer.Add("frames", engine::AssetKind::Text, engine::Bytes(record.begin(), record.end()));
    const engine::Image frame(2, 2);
    for (const char* name : {"f0", "f1", "f2"})
        writer.Add(name, engine::AssetKind::Texture, engine::EncodePng(frame));
    AssetbundleCache cache(engine::Bundle::OpenMemory(writer.Finish(), "fa_color_fox.aba"));
    const auto frames = APFrameAnimData::FromBundle(cache, "frames");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->textures.size(), 3u);

    auto* agent = engine::Object::Create("Picture")->AddComponent<APTextureAnimAgent>();
    agent->PlayFrames(frames);
    // Three frames that looped would give 1, 2, 0, 1, 2, so this sequence tells the default kind
    // apart, and one step per 0.1 s shows the default rate.
    EXPECT_EQ(Shown(*agent, 5, 0.1f), (std::vector{1, 2, 1, 0, 1}));
}

} // namespace
} // namespace pv
