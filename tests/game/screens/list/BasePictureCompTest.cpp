/*
 * Drives a picture cell through real thumbnail loads and checks what it shows and what it answers.
 * The fixture first pulls two category lists, then wires a cell by hand and collects every answer
 * of its finish handle in order. Each test starts a load, runs frames until the expected number of
 * answers is in, and compares the spinner, the top panel and the texture state. Answers add up
 * over a test, so a second load is awaited with a count of two.
 */
#include "game/screens/list/BasePictureComp.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "tests/game/screens/list/ListTestSupport.h"

namespace pv::test {
namespace {

class PictureThumbnailThreaded : public GalleryListThreaded {
protected:
    void SetUp() override {
        GalleryListThreaded::SetUp();
        for (int category : {2, 3}) {
            // An empty value means that no answer has come yet; the wait ends on any answer,
            // whatever its type.
            std::optional<NetLoadResponseType> answer;
            NetConfigDataLoadHelper::LoadGalleryPictureListByPullDown(
                category, "", [&answer](NetLoadResponseType type, int) { answer = type; });
            ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
        }
        engine::Object* object = engine::Object::CreateWith<engine::ui::RectTransform>("Cell");
        image = object->AddComponent<engine::ui::RawImage>();
        engine::Object* loading =
            engine::Object::CreateWith<engine::ui::RectTransform>("Loading", &object->transform());
        engine::Object* top = engine::Object::CreateWith<engine::ui::RectTransform>("Top", &object->transform());
        picture = object->AddComponent<BasePictureComp>();
        picture->rawImage = image;
        picture->loadingObj = loading;
        picture->topPanel = top;
        picture->SetFinishLoadTextureHandle([this](bool arrived) { answers.push_back(arrived); });
    }
    // Loading shows as a pair: the spinner is on and the top panel off.
    bool Spinning() const { return picture->loadingObj->activeSelf() && !picture->topPanel->activeSelf(); }
    bool UntilAnswered(std::size_t count) {
        return FramesUntil([&] { return answers.size() >= count; });
    }

    engine::ui::RawImage* image = nullptr;
    BasePictureComp* picture = nullptr;
    std::vector<bool> answers;
};

TEST_F(PictureThumbnailThreaded, APaintedThumbnailThatIsMissingFallsBackToTheUnpaintedOne) {
    picture->LoadPicture("fox", true);
    EXPECT_TRUE(Spinning());
    ASSERT_TRUE(UntilAnswered(1));
    // One answer for two attempts: the missing painted thumbnail is not reported by itself, just
    // the outcome of the fallback.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(picture->TextureIsReady());
    EXPECT_FALSE(picture->loadingObj->activeSelf());
    EXPECT_TRUE(picture->topPanel->activeSelf());
    auto* agent = image->gameObject().GetComponent<TextureLoadAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->currentPicTextureType(), PicTextureType::NoPaint_Low);
}

TEST_F(PictureThumbnailThreaded, AFailedThumbnailSpinsUntilTheCellIsLoadedAgain) {
    picture->LoadPicture("rose", false); // its thumbnail on the server is no image
    ASSERT_TRUE(UntilAnswered(1));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(picture->TextureIsReady());
    EXPECT_TRUE(Spinning());
    // Another second without a new load brings neither a picture nor an end to the spinner.
    Pass(1);
    EXPECT_TRUE(Spinning());
    picture->LoadPicture("fox", false);
    ASSERT_TRUE(UntilAnswered(2));
    EXPECT_TRUE(answers.back());
    EXPECT_FALSE(Spinning());
}

TEST_F(PictureThumbnailThreaded, AnAbortedLoadShowsNothingAndAReleasedOneAnswersNever) {
    picture->LoadPicture("owl", true);
    // Both kinds are aborted, so that neither the painted load nor its fallback can deliver.
    for (PicTextureType type : {PicTextureType::Paint_Low, PicTextureType::NoPaint_Low})
        DataManager::Instance().AbortPictureLowLoading("owl", type, PicAspectType::Normal, PicSourceType::Default);
    ASSERT_TRUE(UntilAnswered(1));
    // The extra time would let a late fallback show itself as a second answer.
    Pass(0.5f);
    EXPECT_EQ(answers, std::vector<bool>{false}) << "no unpainted thumbnail after an abort";
    EXPECT_FALSE(picture->TextureIsReady());

    picture->LoadPicture("cat", false);
    picture->ReleaseTexture(false);
    Pass(1);
    // Silence cannot be awaited, so a second is allowed to pass; the one answer counted is still
    // the owl's.
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(picture->TextureIsReady());
}

} // namespace
} // namespace pv::test
