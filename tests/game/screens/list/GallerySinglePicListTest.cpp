/*
 * Drives a gallery category page against a running content server and checks the rows it shows,
 * its paging, its remembered scroll position and its answers to taps. A test makes the page, binds
 * it to a category, waits for the load to come back and then compares the row names or the live
 * row objects. Paging is set off by calling the pull widget's handlers directly, so no drag has to
 * be simulated. Loading flags, scroll records, events and offline mode are reached through static
 * calls, so the fixture and the tests put back what they change.
 */
#include "game/screens/list/GallerySinglePicList.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "framework/ui/lists/GalleryScrollView.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "game/screens/list/BasePictureComp.h"
#include "game/screens/list/GalleryMainListItem.h"
#include "game/screens/list/PullRefresh.h"
#include "game/screens/popups/Panel_CommonErrorView.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "tests/game/screens/list/ListTestSupport.h"

namespace pv::test {
namespace {

using Strings = std::vector<std::string>;

class GalleryPageThreaded : public GalleryListThreaded {
protected:
    /// The live picture rows, first to last.
    static std::vector<GalleryMainListItem*> LiveRows(GallerySinglePicList& page) {
        std::vector<GalleryMainListItem*> rows;
        page.myScrollView->ForeachItem([&](ScrollViewItem& view) {
            // Tip, loading and end rows are other item types, so the cast gives null for them and
            // they are left out. Indexes into the result therefore count pictures, not list rows.
            if (auto* row = dynamic_cast<GalleryMainListItem*>(&view)) rows.push_back(row);
        });
        return rows;
    }
    bool UntilThumbnailsShown(GallerySinglePicList& page) {
        return FramesUntil([&] {
            auto rows = LiveRows(page);
            // The empty check is needed because all_of is true for an empty range: without it the
            // wait would succeed before a single row exists.
            return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](GalleryMainListItem* row) {
                return row->pictureComp->TextureIsReady();
            });
        });
    }
};

TEST_F(GalleryPageThreaded, AnEmptyCategoryAsksForItsFirstPageThenPagesOnToItsEnd) {
    GallerySinglePicList* page = MakePage();
    ASSERT_NE(page, nullptr);
    Bind(*page, 2, "Animal");
    // Binding alone starts the request, and the list shows one placeholder row meanwhile. This is
    // read before further frames run, so the answer has not replaced the placeholder yet.
    EXPECT_EQ(Rows(*page), Strings{"GalleryNoDataTip"});
    EXPECT_TRUE(DataHelper::IsCategoryDataLoading(2));
    ASSERT_TRUE(UntilLoaded(2));
    EXPECT_EQ(Rows(*page), (Strings{"fox", "owl"}));
    EXPECT_TRUE(page->pullRefresh->enabled());
    EXPECT_TRUE(UntilThumbnailsShown(*page));

    // Letting go near the end asks for the next page; the list shows it is loading and stays scrollable.
    ASSERT_TRUE(page->pullRefresh->tailRefreshSetting.enable) << "the template switches paging on";
    EXPECT_FALSE(page->pullRefresh->tailRefreshSetting.triggerHandler());
    EXPECT_EQ(Rows(*page), (Strings{"fox", "owl", "GalleryInsertLoading"}));
    ASSERT_TRUE(UntilLoaded(2));
    EXPECT_EQ(Rows(*page), (Strings{"fox", "owl", "cat", "dog", "EndTipPanel"}));
    EXPECT_FALSE(page->pullRefresh->enabled());
    // The handler is called although the widget is disabled, to show that the page itself refuses
    // at the end of the category: the rows stay as they are and the request count below remains 2,
    // one for each page loaded.
    EXPECT_FALSE(page->pullRefresh->pullUpSetting.triggerHandler());
    EXPECT_EQ(Rows(*page), (Strings{"fox", "owl", "cat", "dog", "EndTipPanel"}));
    EXPECT_EQ(ApiCalls("gallery").size(), 2u);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
}

TEST_F(GalleryPageThreaded, AFailedNextPageTakesItsLoadingRowAwayAndAnotherCategorysPageChangesNothing) {
    GallerySinglePicList* page = MakePage();
    Bind(*page, 2, "Animal");
    ASSERT_TRUE(UntilLoaded(2));
    // The record at index 0 is kept for comparison. An event for category 3 must leave this page,
    // bound to category 2, with the very same record instead of a newly built one.
    const ScrollViewRecord first = page->myScrollView->GetDataByIndex(0);
    GameEventArgs::FinishLoadNetPictureDataListArgs other;
    other.picClassId = 3;
    GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadNetPictureDataList_, other);
    EXPECT_EQ(page->myScrollView->GetDataByIndex(0), first) << "not rebuilt";

    // The fault goes in after the first page has arrived, so the next page's request is the one
    // that meets it. The wait below still ends, because it watches the loading flag and not
    // whether the load succeeded.
    host->Faults().Inject("/hva01/v1/gallery", server::testing::Fault::ServerError);
    page->pullRefresh->pullUpSetting.triggerHandler();
    EXPECT_EQ(Rows(*page).back(), "GalleryInsertLoading");
    ASSERT_TRUE(UntilLoaded(2));
    EXPECT_EQ(Rows(*page), (Strings{"fox", "owl"}));
    EXPECT_TRUE(page->pullRefresh->enabled()) << "the player can pull up again";
}

TEST_F(GalleryPageThreaded, ACategoryLeftAndComeBackToIsWhereItWasButNeverAboveTheHeader) {
    GallerySinglePicList* page = MakePage();
    Bind(*page, 2, "Animal");
    ASSERT_TRUE(UntilLoaded(2));
    // The second page is loaded too, so the position is set on a list of four pictures and the end
    // row.
    page->pullRefresh->tailRefreshSetting.triggerHandler();
    ASSERT_TRUE(UntilLoaded(2));
    GalleryScrollView& list = *page->myScrollView;
    list.SetContentPosition({0, 260}, false);
    Frame();
    ASSERT_NE(ListPosRecordUtil::Gallery.GetLastPos(2), nullptr);
    EXPECT_FLOAT_EQ(ListPosRecordUtil::Gallery.GetLastPos(2)->contentPos.y, 260);

    // Recycling empties the list, but the position lives in a static record keyed by category id.
    // Category 2 therefore gets its 260 back, while category 3, which has no record, starts at 0.
    page->Recycle();
    EXPECT_EQ(list.DataCount(), 0);
    Bind(*page, 3, "Flower");
    ASSERT_TRUE(UntilLoaded(3));
    EXPECT_FLOAT_EQ(list.content->anchoredPosition().y, 0);
    page->Recycle();
    Bind(*page, 2, "Animal");
    EXPECT_FLOAT_EQ(list.content->anchoredPosition().y, 260);

    // The header now stands at 300, below the remembered 260. The larger of the two wins, so the
    // refresh puts the content at 300.
    galleryHost->headerY = 300;
    page->Refresh();
    EXPECT_FLOAT_EQ(list.content->anchoredPosition().y, 300);
}

TEST_F(GalleryPageThreaded, ARowShowsTheProgressTickOrVideoMarkOfItsPicture) {
    // Progress is written before the page is bound, so the rows find it when they are first
    // filled. 0.004 is 0.4 percent, which would be 0 as a whole number; the badge shows 1%
    // instead.
    SetProgress("fox", 0.004f, false);
    SetProgress("owl", 1, true);
    GallerySinglePicList* page = MakePage();
    Bind(*page, 2, "Animal");
    ASSERT_TRUE(UntilLoaded(2));
    auto rows = LiveRows(*page);
    ASSERT_EQ(rows.size(), 2u);
    GalleryPicTagComp& fox = *rows[0]->picTagComp;
    GalleryPicTagComp& owl = *rows[1]->picTagComp;
    EXPECT_TRUE(fox.progressObj->activeSelf());
    EXPECT_EQ(fox.progressTxt->text(), "1%");
    EXPECT_FALSE(fox.completeObj->activeSelf());
    EXPECT_TRUE(owl.completeObj->activeSelf());
    EXPECT_FALSE(owl.progressObj->activeSelf());
    EXPECT_TRUE(fox.newObj->activeSelf()) << "fox is today's picture";
    EXPECT_FALSE(owl.newObj->activeSelf());
}

TEST_F(GalleryPageThreaded, ATapOpensAPictureOnlyOnceItsThumbnailIsThereAndNotTwiceInHalfASecond) {
    std::vector<GameEventArgs::PictureItemClickArgs> clicks;
    auto owner = std::make_shared<int>(0);
    GameEventManager::RegistEvent(GameEventType::UI_PictureItemClick_,
                                  EventHandler::Bind(owner, [&](const std::any& args) {
                                      clicks.push_back(std::any_cast<GameEventArgs::PictureItemClickArgs>(args));
                                  }));
    GallerySinglePicList* page = MakePage();
    Bind(*page, 2, "Animal");
    ASSERT_TRUE(UntilLoaded(2));
    GalleryMainListItem* owl = LiveRows(*page).at(1);

    owl->pictureComp->ReleaseTexture(true); // as if it had not arrived yet
    // More than the half second that must lie between two taps. Without this pause a tap could be
    // dropped by the time limit, and the test would not reach the check it is about.
    Pass(0.6f);
    owl->totalBtn->onClick();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_CommonTipView>());
    EXPECT_EQ(UIManager::Instance().GetWindow<Panel_CommonTipView>()->Text(), "Picture will be ready soon");

    // Refreshing the row asks for the released thumbnail again; the tap below may open the picture
    // once it is there.
    owl->Refresh();
    ASSERT_TRUE(UntilThumbnailsShown(*page));
    Pass(0.6f);
    owl->totalBtn->onClick();
    // No time passes between these two taps, so the second falls inside the half second and just
    // one click event is expected.
    owl->totalBtn->onClick();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].picData->GetPicNameID(), "owl");
    ASSERT_TRUE(clicks[0].customData);
    // Index 1 because owl is the second row. The picture window equals the test's host, since that
    // host hands itself out as the window agent.
    EXPECT_EQ(clicks[0].customData->indexInList, 1);
    EXPECT_EQ(clicks[0].customData->GetClassStr(), "Animal");
    EXPECT_EQ(clicks[0].customData->GetPictureWindow(), galleryHost);

    Pass(0.6f);
    // Two fingers with different ids go down, and BeginFrame makes the queued touches current. The
    // pause before rules out the half-second limit as the reason that no click follows. Reset
    // clears the touches, which would otherwise remain for later tests.
    engine::Input::Queue(0, engine::TouchChange::Down, {10, 10});
    engine::Input::Queue(1, engine::TouchChange::Down, {50, 10});
    engine::Input::BeginFrame();
    owl->totalBtn->onClick();
    EXPECT_EQ(clicks.size(), 1u) << "two fingers open nothing";
    engine::Input::Reset();
}

TEST_F(GalleryPageThreaded, WithoutANetworkATapOnAMissingThumbnailSaysSo) {
    GallerySinglePicList* page = MakePage();
    Bind(*page, 2, "Animal");
    ASSERT_TRUE(UntilLoaded(2));
    GalleryMainListItem* fox = LiveRows(*page).at(0);
    fox->pictureComp->ReleaseTexture(true);
    // Offline mode begins after the rows have loaded, so only the missing thumbnail is affected.
    // It is a static switch and is turned off again right after the tap, before anything is
    // checked.
    engine::HttpClient::SetOffline(true);
    bool tipped = false;
    Services::showNoNetworkTip = [&tipped] { tipped = true; };
    Pass(0.6f);
    fox->totalBtn->onClick();
    engine::HttpClient::SetOffline(false);
    EXPECT_TRUE(tipped);
    // The two tips exclude each other: without a network the player is not told that the picture
    // will be ready soon.
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_CommonTipView>());
}

TEST_F(GalleryPageThreaded, StartingAPictureDropsTheListsTexturesAndTheNextShowLoadsThemAgain) {
    GallerySinglePicList* page = MakePage();
    Bind(*page, 2, "Animal");
    ASSERT_TRUE(UntilLoaded(2));
    // The thumbnails must be there first, or the check after clearing would pass without anything
    // having been dropped.
    ASSERT_TRUE(UntilThumbnailsShown(*page));
    DataCacheHelper::ClearPicCache_OnStartPaint(true);
    for (GalleryMainListItem* row : LiveRows(*page))
        EXPECT_FALSE(row->pictureComp->TextureIsReady());
    // Clearing leaves the rows in place with no ready texture. It is the refresh that makes them
    // load again.
    page->Refresh();
    EXPECT_TRUE(UntilThumbnailsShown(*page));
}

} // namespace
} // namespace pv::test
