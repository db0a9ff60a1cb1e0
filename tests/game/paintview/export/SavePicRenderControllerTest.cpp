/*
 * Checks how a card template is rendered to a texture and how a rectangle of the screen is
 * captured. The render tests share one inactive template, whose SolidCard plays a card that loads
 * pictures: the controller hands it data, waits for its loaded flag and passes the finished
 * texture to a callback. Results land in optionals, so a test can tell a callback that has not run
 * from one that ran without a texture. Step and Frame move the waiting work on, so the number of
 * frames is part of what is checked.
 */
#include "game/paintview/export/SavePicRenderController.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/paintview/export/PicSaver.h"
#include "tests/framework/ui/UiScreenTest.h"

namespace pv::test {
namespace {

/// A card of one colour whose picture arrives when told.
class SolidCard : public engine::Component, public IRenderImageObject {
public:
    glm::vec2 size{100, 100};
    bool loaded = false;
    void SetData(const std::any& data, bool) override {
        // The pointer form of any_cast gives null for an empty any or another type, so such data
        // leaves the size as it was instead of throwing.
        if (const auto* wanted = std::any_cast<glm::vec2>(&data)) size = *wanted;
        if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta(size);
    }
    glm::vec2 GetSize() const override { return size; }
    bool IsPictureLoadFinish() const override { return loaded; }
    void Describe(engine::Fields& fields) override { fields("size", size)("loaded", loaded); }
};
ENGINE_REGISTER_CLASS(engine::Component, SolidCard);

class SavePicRenderControllerTest : public UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        card = engine::Object::CreateWith<engine::ui::RectTransform>("Card");
        auto* image = card->AddComponent<engine::ui::Image>();
        image->color = {0.424f, 0.310f, 0.847f, 1};
        cardComponent = card->AddComponent<SolidCard>();
        cardComponent->loaded = true;
        card->SetActive(false);
    }
    engine::Object* card = nullptr;
    SolidCard* cardComponent = nullptr;
};

TEST_F(SavePicRenderControllerTest, CardsRenderAtTheSizeOfTheirShape) {
    struct Case {
        glm::vec2 size;
        glm::ivec2 high, normal;
    };
    // The expected sizes keep the card's shape at a width of 2048 unless the height would pass
    // 3200. For 1000 by 2000 that width would need a height of 4096, so the height becomes 3200
    // and the width 1600; 1000 by 1500 gives 3072 and fits. The normal sizes are half of these.
    for (const Case& c : {Case{{500, 500}, {2048, 2048}, {1024, 1024}}, Case{{1000, 2000}, {1600, 3200}, {800, 1600}},
                          Case{{1000, 1500}, {2048, 3072}, {1024, 1536}}}) {
        glm::ivec2 size;
        SavePicRenderController::CalcRenderSize(c.size, true, size.x, size.y);
        EXPECT_EQ(size, c.high);
        SavePicRenderController::CalcRenderSize(c.size, false, size.x, size.y);
        EXPECT_EQ(size, c.normal);
    }
    glm::ivec2 size;
    SavePicRenderController::CalcRenderSize_Achievement({300, 600}, size.x, size.y);
    EXPECT_EQ(size, glm::ivec2(512, 1024));
}

TEST_F(SavePicRenderControllerTest, ACardBecomesAPictureAndASecondRequestMeanwhileGetsNone) {
    std::optional<std::unique_ptr<engine::Texture>> first, second;
    auto& controller = SavePicRenderController::Instance();
    cardComponent->loaded = false;
    controller.RenderPic_Album(card, glm::vec2(400, 800),
                               [&](std::unique_ptr<engine::Texture> tex) { first = std::move(tex); });
    // The first request is still waiting for its pictures, so this one is answered inside the
    // call, with a null texture, and the first goes on undisturbed.
    controller.RenderPic_Album(card, {}, [&](std::unique_ptr<engine::Texture> tex) { second = std::move(tex); });
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    Step(20);
    EXPECT_FALSE(first.has_value()) << "waits for the card's pictures";
    EXPECT_TRUE(controller.IsRendering());
    // Goes by type, as cardComponent belongs to the template and not to the instance being
    // rendered.
    for (SolidCard* made : engine::Object::FindObjectsOfType<SolidCard>())
        made->loaded = true;
    Step(20);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(*first);
    // The size passed as data decides the shape: 400 by 800 gives 800 by 1600, where the
    // template's own 100 by 100 would have given a square.
    EXPECT_EQ((*first)->Size(), glm::ivec2(800, 1600));
    const engine::Image picture = TextureToImage(**first);
    const std::uint8_t* middle = picture.Pixel(400, 800);
    // The card's red of 0.424 is 108 of 255 and its blue of 0.847 is 216.
    EXPECT_NEAR(middle[0], 108, 3);
    EXPECT_NEAR(middle[2], 216, 3);
    EXPECT_FALSE(controller.IsRendering());
}

TEST_F(SavePicRenderControllerTest, ATemplateWithoutACardRootIsRefusedAndFreesTheController) {
    engine::Object* plain = engine::Object::CreateWith<engine::ui::RectTransform>("Plain");
    plain->SetActive(false);
    std::optional<bool> got;
    SavePicRenderController::Instance().RenderPic_Achievement(
        plain, {}, [&](std::unique_ptr<engine::Texture> tex) { got = static_cast<bool>(tex); });
    // An empty optional does not equal false, so this also proves that the callback ran, and ran
    // before RenderPic_Achievement returned.
    EXPECT_EQ(got, false);
    EXPECT_TRUE(Logged("IRenderImageObject"));
    EXPECT_FALSE(SavePicRenderController::Instance().IsRendering());
}

TEST_F(SavePicRenderControllerTest, AScreenshotOfARectangleHoldsWhatTheScreenShowsThereAtItsOwnSize) {
    engine::Object* shown = MakeRect("Shown", {-100, 60}, {120, 60});
    shown->AddComponent<engine::ui::Image>()->color = {0, 1, 0, 1};
    Frame();
    std::optional<std::unique_ptr<engine::Texture>> shot;
    PicSaver::CaptureByRectTransform(&static_cast<engine::ui::RectTransform&>(shown->transform()),
                                     [&](std::unique_ptr<engine::Texture> tex) { shot = std::move(tex); });
    Frame();
    EXPECT_FALSE(shot.has_value()) << "read at the end of the frame, handed over two frames later";
    Frame(2);
    ASSERT_TRUE(shot.has_value() && *shot);
    EXPECT_EQ((*shot)->Size(), glm::ivec2(120, 60));
    const engine::Image image = TextureToImage(**shot);
    const std::uint8_t* middle = image.Pixel(60, 30);
    EXPECT_LT(middle[0], 10);
    EXPECT_GT(middle[1], 245);

    // Wholly off the screen, or no rectangle: none, at once.
    engine::Object* away = MakeRect("Away", {2000, 2000}, {50, 50});
    std::vector<bool> got;
    PicSaver::CaptureByRectTransform(&static_cast<engine::ui::RectTransform&>(away->transform()),
                                     [&](std::unique_ptr<engine::Texture> tex) { got.push_back(tex != nullptr); });
    PicSaver::CaptureByRectTransform(nullptr,
                                     [&](std::unique_ptr<engine::Texture> tex) { got.push_back(tex != nullptr); });
    EXPECT_EQ(got, (std::vector<bool>{false, false}));
}

} // namespace
} // namespace pv::test
