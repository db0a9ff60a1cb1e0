#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/media/Image.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/lists/GalleryScrollView.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"
#include "game/core/catalogue/NetAssetDataProxy.h"
#include "game/core/catalogue/NetConfigDataLoadHelper.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/data/TimeManager.h"
#include "game/core/loading/AssetbundleProxy.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/screens/list/GallerySinglePicList.h"
#include "game/screens/list/ListPosRecordUtil.h"
#include "game/services/Services.h"
#include "tests/game/core/net/ApiTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/support/PackedTemplates.h"

namespace pv::test {

/// The gallery panel as a category list sees it, with the header's numbers set by the test.
class TestGalleryHost : public engine::Component, public IGalleryListHost, public IPictureWindowAgent {
public:
    float topHeight = 600, bottomHeight = 220, bannerHeight = 300;
    // Lower bound for the position a list restores: with 300 here, a remembered 260 becomes 300.
    // Tests change it between refreshes.
    int headerY = 0;
    std::vector<std::pair<glm::vec2, glm::vec2>> scrolls;

    float GetMaxTopRectHeight() const override { return topHeight; }
    float GetBottomMenuHeight() const override { return bottomHeight; }
    int GetTopViewPosY() const override { return headerY; }
    float TopBannerHeight() const override { return bannerHeight; }
    // Keeps each pair of last and current position in call order and moves nothing, so headerY
    // changes only when a test sets it.
    void UpdateTopRectPosByScroll(glm::vec2 lastPos, glm::vec2 curPos) override {
        scrolls.emplace_back(lastPos, curPos);
    }
    // Returning itself lets a test compare the window carried by a click with galleryHost.
    IPictureWindowAgent* PictureWindowAgent() override { return this; }
    engine::ui::RectTransform* GetPictureRectTransform(const std::string&) override { return nullptr; }
    PicViewType GetPicViewType() const override { return PicViewType::Gallery; }
};

/// A gallery category page on the real content server: the fixture's pictures with real PNG thumbnails, the
/// catalogue and player proxies, and the page template built under a 1080 x 1920 canvas.
class GalleryListThreaded : public ApiTest {
protected:
    // The base setup comes first because it provides the server and the content folder that the
    // thumbnails are written to. The screen size matches the canvas that MakePage builds.
    void SetUp() override {
        ApiTest::SetUp();
        PaintGpu::Ensure();
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        for (const char* id : {"fox", "owl", "cat", "dog"})
            ServeThumbnail(id);
        // The server reads its catalogue when it starts.
        host->Stop();
        host.reset();
        StartServer();
        Boot();
        UIManager::Instance();
        DataHelper::lastGlobalClickTime = 0; // the clock starts again with each test
    }
    // The retry is stopped before the state it might use is taken down. Positions are static and
    // keyed by category id, so a 260 left for category 2 would move the list in the next test.
    // Services are reset last, after the base has finished.
    void TearDown() override {
        NetConfigDataLoadHelper::StopRetry();
        ListPosRecordUtil::Gallery.Clear();
        engine::Templates::SetSource({});
        ApiTest::TearDown();
        Services::Reset();
    }

    // Creates the folders, registers the proxies and then loads them. SetUp calls this after the
    // server restart, so that whatever is fetched comes from the edited catalogue.
    void Boot() {
        for (const char* folder : {"/NetConfig/", "/picNetConfig/", "/PicRaw/", "/PicTex/", "/pAB/", "/faAB/"})
            std::filesystem::create_directories(Under(folder));
        TimeManager::Instance().Init();
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<MD5ConfigDataProxy>());
        data.AddData(std::make_unique<NetAssetDataProxy>());
        data.AddData(std::make_unique<NetPictureDataProxy>());
        data.AddData(std::make_unique<PlayerDataProxy>());
        data.AddData(std::make_unique<AssetbundleProxy>(), false);
        // The three passes run strictly one after another: the lambda holds the routine of one
        // pass, and frames run until it ends before the next begins. A pass that doesn't finish
        // fails the test and leaves Boot early.
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            ASSERT_TRUE(FramesUntil([routine = m_Host.StartRoutine((data.*pass)())] { return !routine.IsRunning(); }));
    }

    /// A real PNG for the picture's thumbnail, listed with its digest.
    void ServeThumbnail(const std::string& id) {
        // File and digest come from the same bytes, so they agree. Whoever changes the image must
        // keep both derived from png.
        const engine::Bytes png = engine::EncodePng(engine::Image(8, 8));
        const std::string file = fmt::format("pictures/{}/{}.png", id, id);
        ASSERT_TRUE(engine::WriteFileAtomic(ContentFolder() / "cdn" / file, png, false));
        EditCatalogued(id, [&](engine::Json& picture) {
            picture["assets"]["picThumbnail"] = {{"url", file}, {"md5", server::Md5Hex(engine::AsText(png))}};
        });
    }

    /// The page, bound to a category as the pager binds it.
    GallerySinglePicList* MakePage() {
        engine::Object* canvas = engine::Object::CreateWith<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        static_cast<engine::ui::RectTransform&>(canvas->transform()).SetSizeDelta({1080, 1920});
        // The host is put on the canvas before the page is instantiated beneath it, so it is
        // already among the page's ancestors when the page is created and initialised.
        galleryHost = canvas->AddComponent<TestGalleryHost>();
        engine::Object* made = engine::Templates::Instantiate("List/SinglePictureList", &canvas->transform());
        EXPECT_NE(made, nullptr) << (errors.empty() ? std::string() : errors.back());
        // ASSERT macros can't be used in a function that returns a value, so the failure is
        // recorded by EXPECT and null is returned. Callers should check it before binding.
        if (!made) return nullptr;
        auto* page = made->GetComponent<GallerySinglePicList>();
        page->Create("SinglePictureList");
        page->Init();
        return page;
    }
    // Activates the page first and then hands it the category, with page index 0. Binding another
    // category to a used page is preceded by Recycle in the tests.
    static void Bind(GallerySinglePicList& page, int classId, const std::string& name) {
        page.Activate();
        page.RefreshData(0, std::make_shared<PictureClass>(classId, name));
    }
    // Gives one name for each record: the picture's name for a picture row, the template's name
    // for any other. Two pictures with a loading row below read "fox", "owl",
    // "GalleryInsertLoading".
    static std::vector<std::string> Rows(const GallerySinglePicList& page) {
        std::vector<std::string> rows;
        for (const ScrollViewRecord& record : page.myScrollView->dataList()) {
            // The pointer form of any_cast yields null when the stored type differs, where the
            // reference form would throw. That null is what marks a row without a picture.
            const auto* picture = std::any_cast<std::shared_ptr<GalleryListItemData>>(&record->GetData());
            rows.push_back(picture ? (*picture)->GetPicName() : record->GetTemplateName());
        }
        return rows;
    }
    /// Frames until the category's load has come back.
    bool UntilLoaded(int classId) {
        // The extra frame runs only if the flag cleared in time, and gives the page a turn after
        // the load. The comma drops Frame's result so the whole is true. A failed load also counts
        // as come back.
        return FramesUntil([classId] { return !DataHelper::IsCategoryDataLoading(classId); }) && (Frame(), true);
    }
    // Puts a record straight into the live save data. It needs the player proxy from Boot and
    // should come before Bind if the first fill is to show it.
    static void SetProgress(const std::string& id, float progress, bool finished) {
        auto record = std::make_shared<MyPictureInfo>();
        record->picNameID = id;
        record->paintProgress = progress;
        record->isFinished = finished;
        auto* player = DataManager::Instance().GetData<PlayerDataProxy>();
        static_cast<PlayerSaveData*>(player->GetSaveData())->AddPic(record);
    }

    // Null until MakePage runs. The canvas object owns the component; this is just a way to reach
    // it.
    TestGalleryHost* galleryHost = nullptr;
    engine::RoutineHost m_Host;
};

} // namespace pv::test
