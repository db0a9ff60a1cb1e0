/*
 * Checks skeletal animation from parsed text to finished vertices, then the track player on top of
 * it. The first group parses one shared character, poses a Skeleton by applying animations at
 * chosen times, and compares bones, slots and built meshes with values worked out by hand. The
 * second group lets an AnimationState advance time and raise callbacks, which a Recorder turns
 * into strings, so that both the kind and the order of the calls can be compared. Update moves the
 * tracks on and raises the callbacks; Apply then writes the resulting pose into a separate
 * Skeleton.
 */
#include "engine/motion/Skeleton.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/motion/AnimationState.h"

namespace engine {
namespace {

// A root with an arm 10 to its right, turned a quarter; a square on the root, a two-bone mesh on the arm.
constexpr const char* Hero = R"({
  "atlas": {"image": "hero", "width": 100, "height": 50, "regions": {"body": [0, 0, 50, 50], "cape": [50, 0, 50, 50]}},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "rotation": 90}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body", "color": "#ff0000"},
            {"name": "cape", "bone": "arm", "attachment": "cape"}],
  "skins": {
    "default": {"body": {"body": {"width": 4, "height": 2},
                         "alt": {"width": 8, "height": 8}},
                "cape": {"cape": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "weighted": true,
                                  "vertices": [1, 0, 0, 0, 1,   2, 0, 2, 0, 0.5, 1, 2, 0, 0.5,   1, 1, 0, 1, 1]}}},
    "gold": {"body": {"body": {"width": 6, "height": 6, "color": "#00ff00"}},
             "cape": {"cape": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                               "vertices": [0, 0, 1, 0, 0, 1]}}}
  },
  "events": {"step": {"int": 3, "string": "left"}},
  "animations": {
    "wave": {"duration": 1,
             "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": -90}],
                               "translate": [{"time": 0, "x": 0, "curve": "stepped"}, {"time": 1, "x": 10}]}},
             "events": [{"time": 0.5, "name": "step", "string": "right"}, {"time": 0, "name": "step"}]},
    "swap": {"slots": {"body": {"attachment": [{"time": 0.5, "name": "alt"}, {"time": 0.75, "name": null}],
                                "color": [{"time": 0, "color": "#ffffff"}, {"time": 1, "color": "#000000"}]}},
             "drawOrder": [{"time": 0.25, "order": ["cape", "body"]}]},
    "grow": {"bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": "inQuad"}, {"time": 2, "x": 3, "y": 2}]}}}
  }
})";

// Each call parses the text anew. The check is EXPECT because gtest's ASSERT macros need a
// function that returns void.
std::shared_ptr<const SkeletonData> LoadHero() {
    auto data = SkeletonData::Parse(Hero, "hero");
    EXPECT_TRUE(data);
    return data;
}

// Positions must lie exactly in the z = 0 plane; only x and y get a tolerance.
void ExpectNear(glm::vec3 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_EQ(actual.z, 0);
}
void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
}

TEST(SkeletonTest, SetupPoseBuildsRegionAndWeightedMesh) {
    Skeleton skeleton(LoadHero());
    Mesh mesh;
    skeleton.Build(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u + 3u);
    ASSERT_EQ(mesh.indices.size(), 6u + 3u);
    // The body square, centred on the root, its texture the left half of the atlas, red from its slot.
    ExpectNear(mesh.vertices[0].position, {-2, -1});
    ExpectNear(mesh.vertices[2].position, {2, 1});
    // The region covers pixels 0 to 50 of an atlas 100 wide, so u runs from 0 to 0.5. The corners
    // start at the bottom left and go on to the top left, where v is 1.
    ExpectNear(mesh.vertices[1].uv, {0, 1});
    ExpectNear(mesh.vertices[2].uv, {0.5f, 1});
    EXPECT_EQ(mesh.vertices[0].color, glm::u8vec4(255, 0, 0, 255));
    // The cape: vertex 0 on the root, vertex 1 half root half arm, vertex 2 on the arm (turned a quarter).
    ExpectNear(mesh.vertices[4].position, {0, 0});
    // A weighted vertex is stored as a bone count, then bone index, x, y and weight for each bone.
    // Here (2, 0) on the root gives (2, 0), and (2, 0) on the arm turns to (0, 2) and moves to
    // (10, 2). Half of each adds up to (6, 1).
    ExpectNear(mesh.vertices[5].position, {0.5f * 2 + 0.5f * 10, 0.5f * 2});
    // In the arm's space this vertex is (0, 1); the quarter turn makes it (-1, 0), and the arm's
    // position at x = 10 moves it to (9, 0).
    ExpectNear(mesh.vertices[6].position, {9, 0});
    ExpectNear(mesh.vertices[5].uv, {1, 0});
    ExpectNear(mesh.vertices[6].uv, {0.5f, 1});
    // The mesh's own triangle 0, 1, 2 is shifted by the four body vertices that precede it.
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.indices.begin() + 6, mesh.indices.end()),
              (std::vector<std::uint32_t>{4, 5, 6}));
}

TEST(SkeletonTest, AnimationPosesBonesAsOffsetsFromSetup) {
    Skeleton skeleton(LoadHero());
    const Animation* wave = skeleton.Data().FindAnimation("wave");
    ASSERT_TRUE(wave);
    // The calls below follow each other without a reset: Apply sets setup plus offset, so nothing
    // piles up from one call to the next.
    wave->Apply(skeleton, 0.5f, false);
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].rotation, 90 - 45);
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].position.x, 10); // stepped: holds the first key's offset
    wave->Apply(skeleton, 1.0f, false);
    // The last key's offset of 10 is added to the setup x of 10.
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].position.x, 20);
    // 1.25 s wraps to 0.25 s in an animation of 1 s, so a quarter of the -90 degrees applies.
    wave->Apply(skeleton, 1.25f, true); // wraps
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].rotation, 90 - 22.5f);
    wave->Apply(skeleton, 7, false); // clamps
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].rotation, 0);

    // Apply changes only the local pose; the world transforms have to be updated before they are
    // read. The arm now stands at x = 20 unturned, which takes (1, 0) to (21, 0).
    skeleton.UpdateWorldTransform();
    ExpectNear(skeleton.Bones()[1].world.Apply({1, 0}), {21, 0});

    skeleton.SetToSetupPose();
    const Animation* grow = skeleton.Data().FindAnimation("grow");
    // This animation states no duration, so it gets the time of its last key.
    EXPECT_FLOAT_EQ(grow->duration, 2);
    grow->Apply(skeleton, 1, false);
    EXPECT_FLOAT_EQ(skeleton.Bones()[0].scale.x, 1 + 2 * 0.25f); // in-quad at half the way
}

TEST(SkeletonTest, SlotTimelinesDrawOrderSkinsAndTint) {
    Skeleton skeleton(LoadHero());
    const Animation* swap = skeleton.Data().FindAnimation("swap");
    swap->Apply(skeleton, 0.3f, false);
    // The draw order key at 0.25 has passed, so slot 1, the cape, comes first. The first
    // attachment key at 0.5 has not, so the setup attachment still shows.
    EXPECT_EQ(skeleton.DrawOrder(), (std::vector<int>{1, 0}));
    EXPECT_EQ(skeleton.Slots()[0].attachment, "body");
    // From white to black over one second, 0.3 s leaves 1 - 0.3 = 0.7.
    EXPECT_NEAR(skeleton.Slots()[0].color.r, 0.7f, 1e-5);
    swap->Apply(skeleton, 0.6f, false);
    EXPECT_EQ(skeleton.Slots()[0].attachment, "alt");
    swap->Apply(skeleton, 0.8f, false);
    // A null name in the key at 0.75 clears the slot, as opposed to leaving it unchanged.
    EXPECT_FALSE(skeleton.Slots()[0].attachment);
    Mesh mesh;
    skeleton.Build(mesh);
    EXPECT_EQ(mesh.vertices.size(), 3u); // the body shows nothing

    // This brings back the draw order too: below, the body's vertices come before the cape's
    // again.
    skeleton.SetSlotsToSetupPose();
    // An unknown skin is refused and reported through the return value.
    EXPECT_FALSE(skeleton.SetSkin("silver"));
    ASSERT_TRUE(skeleton.SetSkin("gold"));
    skeleton.color = {1, 1, 1, 0.5f};
    mesh.Clear();
    skeleton.Build(mesh);
    // The gold body is 6 x 6, so its top-right corner lies at (3, 3) instead of the default skin's
    // (2, 1).
    ExpectNear(mesh.vertices[2].position, {3, 3});
    // A red slot times a green attachment, at half alpha.
    EXPECT_EQ(mesh.vertices[0].color, glm::u8vec4(0, 0, 0, ToVertexColor(glm::vec4(0.5f)).a));
    // The gold cape is unweighted: its vertices are in the arm's space.
    ASSERT_EQ(mesh.vertices.size(), 7u);
    // (1, 0) in the arm's space turns to (0, 1) and moves by the arm's x of 10.
    ExpectNear(mesh.vertices[5].position, {10, 1});
    ExpectNear(mesh.vertices[6].position, {9, 0});
    // Not in the gold skin: the default skin still has it.
    EXPECT_TRUE(skeleton.SetAttachment("body", "alt"));
    // The name exists, but under the cape slot: the lookup goes by slot and name together. A
    // refused name leaves the current attachment in place.
    EXPECT_FALSE(skeleton.SetAttachment("body", "cape"));
    EXPECT_EQ(skeleton.Slots()[0].attachment, "alt");
}

TEST(SkeletonTest, RejectsFilesThatDoNotHoldTogether) {
    // Each text breaks one rule: a top level that is no object, no bones, a parent declared after
    // its child, a repeated name, an unknown bone, a triangle index past the last vertex, a bone
    // index past the last bone, fewer influences than the count promises, a draw order that
    // repeats a slot, an unknown event, an unknown curve, a negative time, text for a number, and
    // numbers too large for an integer.
    const char* bad[] = {
        "[]",
        R"({"bones": []})",
        R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
        R"({"bones": [{"name": "a"}, {"name": "a"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"d": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 1, 1]}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"d": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "triangles": [], "weighted": true, "vertices": [1, 5, 0, 0, 1]}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"d": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "triangles": [], "weighted": true, "vertices": [3, 0, 0, 0, 1]}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}, {"name": "t", "bone": "a"}],
            "animations": {"x": {"drawOrder": [{"time": 0, "order": ["s", "s"]}]}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"events": [{"time": 0, "name": "nope"}]}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": "wobble"}]}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})",
        R"({"bones": [{"name": "a", "x": "far"}]})",
        R"({"bones": [{"name": "a"}], "events": {"e": {"int": 1e20}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"d": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "triangles": [], "weighted": true, "vertices": [1e30, 0, 0, 0, 1]}}}}})",
    };
    // The console setting is global and outlasts the test, so it is switched back after the loop.
    // The checks inside are EXPECT, which lets the loop reach that line even when one of them
    // fails.
    Log::SetConsole(false);
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(SkeletonData::Parse(text, "bad", &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    Log::SetConsole(true);
}

// Writes the state's callbacks down in the order they arrive. The handlers hold a pointer to this
// object, so it must stay where it is while the state can still call them.
struct Recorder {
    std::vector<std::string> calls;
    void Listen(AnimationState& state) {
        using Entry = Delegate<void(TrackEntry&)>;
        state.onStart += Entry([this](TrackEntry& e) { calls.push_back("start " + e.animation->name); });
        state.onComplete += Entry([this](TrackEntry& e) { calls.push_back("complete " + e.animation->name); });
        state.onEnd += Entry([this](TrackEntry& e) { calls.push_back("end " + e.animation->name); });
        state.onEvent +=
            Delegate<void(TrackEntry&, const SkeletonEvent&)>([this](TrackEntry&, const SkeletonEvent& event) {
                // The values are those of the event as fired. A key in wave overrides only the
                // string, so it gives "step 3 right", while a key without values gives the
                // defaults, "step 3 left".
                calls.push_back(fmt::format("{} {} {}", event.Name(), event.intValue, event.stringValue));
            });
    }
};

using Calls = std::vector<std::string>;

TEST(AnimationStateTest, LoopingTrackReportsEventsAndCompletionsInOrder) {
    auto data = LoadHero();
    AnimationState state(data);
    Recorder recorder;
    recorder.Listen(state);
    // The start is raised inside SetAnimation, so the recorder has to listen before this call to
    // see it.
    ASSERT_TRUE(state.SetAnimation(0, "wave", true));
    state.Update(0.25f);
    // Time goes from 0.25 to 2.75. Events fire by time, not in file order, and at a loop end the
    // completion comes before the next loop's event at 0.
    state.Update(2.5f); // over two loop ends in one step
    EXPECT_EQ(recorder.calls, (Calls{"start wave", "step 3 left", "step 3 right", "complete wave", "step 3 left",
                                     "step 3 right", "complete wave", "step 3 left", "step 3 right"}));
    Skeleton skeleton(data);
    state.Apply(skeleton);
    // 2.75 s is 0.75 s into the third loop: 90 * 0.75 = 67.5 degrees of offset.
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].rotation, 90 - 67.5f);
}

TEST(AnimationStateTest, OnceHoldsItsLastPoseAndCompletesOnce) {
    auto data = LoadHero();
    AnimationState state(data);
    Recorder recorder;
    recorder.Listen(state);
    auto entry = state.SetAnimation(0, "wave", false);
    int completions = 0;
    entry->onComplete = [&](TrackEntry&) { ++completions; };
    // Six steps of 0.4 s reach 2.4 s, well past the end at 1 s, yet the completion must not
    // repeat.
    for (int i = 0; i < 6; ++i)
        state.Update(0.4f);
    EXPECT_EQ(completions, 1);
    Skeleton skeleton(data);
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].rotation, 0);
    EXPECT_EQ(state.Current(0), entry);
    // An unknown name returns an empty entry and leaves the playing one untouched.
    EXPECT_FALSE(state.SetAnimation(0, "nothing", true));
    EXPECT_EQ(state.Current(0), entry);
}

TEST(AnimationStateTest, StartPointTimeScaleAndSegments) {
    auto data = LoadHero();
    AnimationState state(data);
    auto entry = state.SetAnimation(0, "wave", false);
    entry->animationStart = 0.5f;
    state.timeScale = 0.5f;
    // The two scales multiply: 0.5 * 2 = 1, so 0.25 s of updates moves the animation from 0.5 to
    // 0.75.
    entry->timeScale = 2;
    Recorder recorder;
    recorder.Listen(state);
    state.Update(0.25f);
    EXPECT_FLOAT_EQ(entry->AnimationTime(), 0.75f);
    state.Update(0.5f);
    // The event at 0 lies before the start point and never fires; the one at 0.5 fires at the start.
    EXPECT_EQ(recorder.calls, (Calls{"step 3 right", "complete wave"}));
    // From the start point at 0.5 to the end at 1. The entry completes after this span, not after
    // the full duration.
    EXPECT_FLOAT_EQ(entry->Span(), 0.5f);
}

TEST(AnimationStateTest, MixCrossFadesAndEndsTheOldEntry) {
    auto data = LoadHero();
    AnimationState state(data);
    Recorder recorder;
    recorder.Listen(state);
    // Asks for a cross-fade of one second for this pair, in this direction.
    state.SetMix("wave", "grow", 1);
    state.SetAnimation(0, "wave", true);
    state.Update(0.5f); // arm at 45 into the wave
    state.SetAnimation(0, "grow", false);
    state.Update(0.5f); // the wave goes on to 1.0 = 0 (rotation -90 offset); half mixed
    Skeleton skeleton(data);
    state.Apply(skeleton);
    // Arm from the wave at 1.0 s wrapped to 0: its setup pose, 90; grow does not touch it.
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].rotation, 90);
    // Root scale: wave leaves the setup 1, grow at 0.5 s is 1 + 2 * (0.25)^2 = 1.125; half of the way.
    EXPECT_NEAR(skeleton.Bones()[0].scale.x, 1 + 0.5f * 0.125f, 1e-5);
    // 0.5 + 0.6 s exceeds the mix of one second. Only now does the old entry end and leave
    // mixingFrom.
    state.Update(0.6f);
    EXPECT_FALSE(state.Current(0)->mixingFrom);
    EXPECT_EQ(recorder.calls.back(), "end wave");
}

TEST(AnimationStateTest, QueuedAnimationFollowsAndCallbacksMaySetAnimations) {
    auto data = LoadHero();
    AnimationState state(data);
    Recorder recorder;
    recorder.Listen(state);
    state.SetAnimation(0, "wave", false);
    // The delay counts from the end of the wave, so swap is due at 1 + 0.5 = 1.5 s.
    state.AddAnimation(0, "swap", false, 0.5f);
    state.Update(1.4f);
    EXPECT_EQ(state.Current(0)->animation->name, "wave");
    state.Update(0.2f);
    ASSERT_EQ(state.Current(0)->animation->name, "swap");
    // The step that reaches 1.6 s passes the switch by 0.1 s, and the new entry receives that
    // rest.
    EXPECT_NEAR(state.Current(0)->trackTime, 0.1f, 1e-5);

    // Replaces the entry while its own completion is being raised. The recorded order must still
    // be complete, end, then start of the new one.
    state.Current(0)->onComplete = [&](TrackEntry&) { state.SetAnimation(0, "grow", true); };
    state.Update(1);
    EXPECT_EQ(state.Current(0)->animation->name, "grow");
    // Clearing raises the end of the playing entry, which is the last call recorded.
    state.ClearTracks();
    EXPECT_FALSE(state.Current(0));
    EXPECT_EQ(recorder.calls, (Calls{"start wave", "step 3 left", "step 3 right", "complete wave", "end wave",
                                     "start swap", "complete swap", "end swap", "start grow", "end grow"}));
}

} // namespace
} // namespace engine
