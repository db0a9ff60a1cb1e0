/*
 * Follows pictures and videos from their stored files into the phone's album, and checks the
 * layout of several pictures composed into one. Saving answers through game events: a test starts
 * a save, pumps until the event has filled its optional, and only then looks at the album. An
 * optional that is still filled would end the next wait at once, so it is reset between two saves.
 * The composer tests call PicComposer directly and need no event.
 */
#include "game/paintview/export/PicSaver.h"

#include <optional>

#include <gtest/gtest.h>

#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventManager.h"
#include "tests/game/paintview/export/ExportTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

constexpr glm::u8vec4 kSky{40, 36, 96, 255}, kGrass{53, 184, 154, 255};

class PicSaverTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        BootFacade();
        // One handler serves both events. The pointer to the result slot is captured by value,
        // because the loop's own variables are gone by the time an event arrives.
        for (auto [type, slot] : {std::pair{GameEventType::Share_Save_Photo_Result_, &photo},
                                  std::pair{GameEventType::Share_Save_Video_Result_, &video}})
            GameEventManager::RegistEvent(type, EventHandler::Bind(m_Owner, [slot](const std::any& payload) {
                                              *slot = std::any_cast<SavePhotoResult>(payload);
                                          }));
    }
    void PumpUntilAnswered(std::optional<SavePhotoResult>& answer) {
        // Gives up silently at its limit, so it is the check on the optional afterwards that fails
        // when no answer came.
        test::StepUntil([&] { return answer.has_value(); }, [] { Pump(); }, 120);
    }
    std::filesystem::path Album(const std::string& file) const { return root / "album" / file; }

    std::optional<SavePhotoResult> photo, video;

private:
    // The object the handlers are bound to; it lives as long as the fixture whose slots they write
    // to.
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

TEST_F(PicSaverTest, APictureGoesToTheAlbumUprightWithTheMarkUntilTheMarkIsRemoved) {
    // Different halves show whether the picture was turned over on its way through the encoder.
    StorePainted("fox", TwoHalves(512, 512, kGrass, kSky));
    PicSaver::Instance().SavePictureToPhotoAlbumOrSetWallpaper("fox", false);
    PumpUntilAnswered(photo);
    ASSERT_EQ(photo, SavePhotoResult::Success);
    // Android pictures are JPEG, named so, and their colours are compared loosely.
    EXPECT_FALSE(std::filesystem::exists(Album("fox_wm.png")));
    const auto marked = ReadImage(Album("fox_wm.jpg"));
    ASSERT_TRUE(marked);
    const auto near = [](glm::u8vec4 a, glm::u8vec4 b) {
        // The channels are promoted to int before the subtraction, so a difference may be negative
        // and abs sees its true size.
        return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
    };
    EXPECT_TRUE(near(At(*marked, 100, 400), kSky)) << "the sky stays on top";
    EXPECT_TRUE(near(At(*marked, 100, 100), kGrass));
    // A 512-wide picture carries the mark at half size in x 487 to 507 and y 2 to 12; this is the
    // middle of it.
    EXPECT_TRUE(near(At(*marked, 497, 7), kMark));

    photo.reset();
    DataHelper::RemovePictureWatermark("fox");
    PicSaver::Instance().SavePictureToPhotoAlbumOrSetWallpaper("fox", false);
    PumpUntilAnswered(photo);
    ASSERT_EQ(photo, SavePhotoResult::Success);
    // Without the mark the file also loses the _wm in its name, so the marked copy saved before is
    // not the one read here.
    const auto plain = ReadImage(Album("fox.jpg"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(near(At(*plain, 497, 7), kGrass));
}

TEST_F(PicSaverTest, APictureWithNeitherItsStoredImageNorAPackageToReplayFailsItsSave) {
    PicSaver::Instance().SavePictureToPhotoAlbumOrSetWallpaper("owl", true, false);
    PumpUntilAnswered(photo);
    EXPECT_EQ(photo, SavePhotoResult::Failed) << "the player hears of it";
    // A failed save has to release the lock as a successful one does, or later saves would find
    // the saver still busy.
    EXPECT_FALSE(PicSaver::Instance().IsLocked());
    EXPECT_FALSE(std::filesystem::exists(root / "album"));
}

TEST_F(PicSaverTest, AVideoThatMayNotBeStoredIsReportedAsAFailedSave) {
    const std::string video1 = GamePathDefine::GetVideoCachePath("fox_wm.mp4");
    // The content is no real video; the test only needs a file in the cache under the name that
    // the marked video has.
    ASSERT_TRUE(engine::WriteFileAtomic(video1, engine::AsBytes("video"), false));
    PicSaver::Instance().SaveVideoToAlbum("fox", true);
    PumpUntilAnswered(video);
    EXPECT_EQ(video, SavePhotoResult::Success);
    EXPECT_TRUE(std::filesystem::exists(Album("fox_wm.mp4")));

    // The player refuses storage access on a phone that holds it back.
    device::Device::Stop();
    StartDevice(R"({"storagePermission": false})");
    video.reset();
    PicSaver::Instance().SaveVideoToAlbum("fox", true);
    PumpUntilAnswered(video);
    ASSERT_TRUE(video);
    // Any answer but success will do, as long as the refusal is reported at all.
    EXPECT_NE(*video, SavePhotoResult::Success);
}

TEST_F(PicSaverTest, ComposedPicturesFillTwoCellsARowFromTheTop) {
    struct Size {
        int count, width, height, smallWidth, smallHeight;
    };
    // The size is two cells wide with count / 2 rows: six pictures in cells of 800 make 1600 x
    // 2400. Three give a single row, 1600 x 800, and one picture keeps a single cell. The small
    // size halves both sides, except for one picture.
    for (const Size& s :
         {Size{1, 1024, 1024, 1024, 1024}, Size{2, 2048, 1024, 1024, 512}, Size{4, 2048, 2048, 1024, 1024},
          Size{6, 1600, 2400, 800, 1200}, Size{3, 1600, 800, 800, 400}}) {
        int w = 0, h = 0;
        PicComposer::CalcRenderSize(s.count, true, w, h);
        EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(s.width, s.height)) << s.count;
        PicComposer::CalcRenderSize(s.count, false, w, h);
        EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(s.smallWidth, s.smallHeight)) << s.count;
    }
    const auto cells = PicComposer::CalcVertexInfos(4);
    ASSERT_EQ(cells.size(), 4u);
    // Positions run from 0 to 1 with y upwards, so the first cell touches the top edge at 1 and
    // the fourth ends in the bottom right corner at (1, 0).
    EXPECT_FLOAT_EQ(cells[0].TL[1], 1.0f);
    EXPECT_FLOAT_EQ(cells[1].BL[0], 0.5f);
    EXPECT_FLOAT_EQ(cells[3].BR[0], 1.0f);
    EXPECT_FLOAT_EQ(cells[3].BR[1], 0.0f);
    // A single picture needs no cells.
    EXPECT_TRUE(PicComposer::CalcVertexInfos(1).empty());

    const glm::u8vec4 colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // Each 64 x 64 picture is stretched over a cell of 1024. Solid colours survive that unchanged,
    // so the pixels below are compared exactly.
    for (int i = 0; i < 4; ++i)
        StorePainted("p" + std::to_string(i), Solid(64, 64, colours[i]));
    auto composed = PicComposer::CreateComposedTex(true, {"p0", "p1", "p2", "p3"});
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->Size(), glm::ivec2(2048, 2048));
    const engine::Image image = TextureToImage(*composed);
    // Rows count from the bottom, so y = 1500 lies in the upper row: p0 and p1 are above, p2 and
    // p3 below.
    EXPECT_EQ(At(image, 500, 1500), colours[0]);
    EXPECT_EQ(At(image, 1500, 1500), colours[1]);
    EXPECT_EQ(At(image, 500, 500), colours[2]);
    EXPECT_EQ(At(image, 1500, 500), colours[3]);
    // Three pictures are refused although a size can be calculated for them, and one missing
    // picture is enough to refuse a pair.
    EXPECT_FALSE(PicComposer::CreateComposedTex(true, {"p0", "p1", "p2"}));
    EXPECT_FALSE(PicComposer::CreateComposedTex(true, {"p0", "missing"}));
    // The name is built from the first picture and the number of pictures.
    EXPECT_EQ(PicSaver::ComposedName({"p0", "p1"}), "p0_2");
}

} // namespace
} // namespace pv::test
