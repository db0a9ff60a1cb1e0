/*
 * Drives a skeleton player through waking, playing, pausing and missing data. The fixture replaces
 * the global skeleton loader with one that knows a single name, "star", whose data holds one clip,
 * "wave", of one second. Players are made on inactive objects, so a test can ask for a play before
 * the skeleton is ready and then wake it. A skeleton that fails to load leaves the player
 * uninitialised, and its calls must then be harmless.
 */
#include "framework/ui/widgets/CSkeletonPlayer.h"

#include "engine/motion/AnimationState.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/scene/Object.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv::test {
namespace {

class CSkeletonPlayerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Other names give null, which is how the second test gets a skeleton without data.
        engine::SkeletonAnimation::Loader = [](std::string_view name) -> std::shared_ptr<const engine::SkeletonData> {
            return name == "star" ? engine::SkeletonData::Parse(engine::test::scene::kStar, "star") : nullptr;
        };
    }
    void TearDown() override {
        // The loader is static and shared by the whole program, so it is cleared here to keep
        // later tests from loading this data.
        engine::SkeletonAnimation::Loader = nullptr;
        RuntimeTest::TearDown();
    }
    /// A player beside a skeleton of `dataName`, made while inactive.
    CSkeletonPlayer* Make(const char* dataName, engine::Object** object) {
        *object = engine::Object::Create("Logo");
        (*object)->SetActive(false);
        (*object)->AddComponent<engine::SkeletonAnimation>()->dataName = dataName;
        // The skeleton and its data name are in place before the player is added, and both sleep
        // until the caller activates the object. The object is handed back through the out
        // parameter for that purpose.
        return (*object)->AddComponent<CSkeletonPlayer>();
    }
    // Name of the clip on track 0, or an empty string when the track has none. It asks for the
    // state, so it needs a player that has initialised.
    static std::string Playing(CSkeletonPlayer* player) {
        auto entry = player->SceneAnimPlayer()->state()->Current(0);
        return entry && entry->animation ? entry->animation->name : "";
    }
};

TEST_F(CSkeletonPlayerTest, APlayAskedBeforeWakingIsCarriedOutAndTheCompletionFiresOnce) {
    engine::Object* object = nullptr;
    CSkeletonPlayer* player = Make("star", &object);
    EXPECT_EQ(player->CurAniName(), "");
    // Nothing can play yet; the request is kept and carried out when the object wakes.
    player->Play(false, true);
    object->SetActive(true);
    ASSERT_TRUE(player->HaveInit());
    EXPECT_EQ(player->AnimationNameList(), std::vector<std::string>{"wave"});
    EXPECT_EQ(Playing(player), "wave");
    EXPECT_FLOAT_EQ(player->GetAnimationDurationByStr("wave"), 1);
    // One clip exists, so index 3 is out of range and gives a duration of 0 instead of failing. An
    // unknown name is likewise refused, and the current clip stays.
    EXPECT_FLOAT_EQ(player->GetAnimationDurationByIndex(3), 0);
    EXPECT_FALSE(player->PoseWithAnimation("jump", 0.5f));
    EXPECT_EQ(player->CurAniName(), "wave");

    int completions = 0;
    player->Play("wave", CSkeletonPlayer::Action::Bind(nullptr, [&] { ++completions; }), false);
    // 70 frames are about 1.17 s, enough to pass the end of the one-second clip once.
    Step(70);
    EXPECT_EQ(completions, 1);
    player->Play(false, true);
    Step(70);
    // The callback belongs to the play it came with; the later play completes too but must not
    // call it again.
    EXPECT_EQ(completions, 1) << "one-shot";

    // Paused, it stands still; resumed, it goes on.
    player->Play(true, true);
    // Ten frames before the pause and ten after resuming make a third of a second, so the looping
    // clip does not wrap and a larger time really means progress.
    Step(10);
    player->Pause();
    const float before = player->SceneAnimPlayer()->state()->Current(0)->AnimationTime();
    Step(10);
    EXPECT_FLOAT_EQ(player->SceneAnimPlayer()->state()->Current(0)->AnimationTime(), before);
    player->Resume();
    Step(10);
    EXPECT_GT(player->SceneAnimPlayer()->state()->Current(0)->AnimationTime(), before);

    int finished = 0;
    player->PlayAnimationSegement("jump", 0, CSkeletonPlayer::Action::Bind(nullptr, [&] { ++finished; }));
    // The callback still has to run, or a caller waiting for the segment would wait forever.
    EXPECT_EQ(finished, 1) << "an unknown clip finishes at once";
}

TEST_F(CSkeletonPlayerTest, ASkeletonWithoutClipsWarnsAndOnlyRecordsPlays) {
    engine::Object* object = nullptr;
    CSkeletonPlayer* player = Make("missing", &object);
    object->SetActive(true);
    EXPECT_FALSE(player->HaveInit());
    // The warning names the object, "Logo", not the data that was asked for.
    EXPECT_TRUE(Logged("The animation file holds no animation: Logo"));
    player->Play(true);
    player->Pause();
    EXPECT_FLOAT_EQ(player->GetAnimationDurationByStr("wave"), 0);
}

} // namespace
} // namespace pv::test
